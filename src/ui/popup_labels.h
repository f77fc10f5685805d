#pragma once
// The two kinds of text on the info view and the confirm dialog: grey captions on the panel
// and white outlined captions on the buttons, both in the popups' font.
#include <string>

#include "runtime/node.h"
#include "runtime/ui.h"

namespace plum {

// A grey (100, 90, 90), centred text of `font_size` in a `label_size` box at `pos`.
Label& addGreyText(Node& panel, const std::string& text, int font_size, Vec2 label_size, Vec2 pos);

// A button's white caption at size 35 with a black outline, centred on the button.
Label& addButtonCaption(Node& button, const std::string& text);

}  // namespace plum
