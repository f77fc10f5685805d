#pragma once
// The sizes that more than one screen uses, each defined once. A size only one screen uses
// stays in its file.
#include "runtime/geometry.h"

namespace plum::sizes {

// The box of the credit counter, on the main screen and on the free-credits popup.
inline constexpr Vec2 kCreditBox{252, 56};
// The figures of the counters, in the number font.
inline constexpr int kFigureFontSize = 45;
// The wide sliced button of a popup: the info view's review and rating buttons, the
// free-credits video button.
inline constexpr Vec2 kWideButton{316, 60};

}  // namespace plum::sizes
