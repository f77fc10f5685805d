#pragma once
// The colours that more than one screen uses, each defined once: the popups' dim and texts
// and the red figures of the counters. A colour only one screen uses stays in its file, as
// one of these at another alpha where it is one.
#include "runtime/geometry.h"

namespace plum::colors {

// The grey of the texts on a popup's panel.
inline constexpr Color kPanelText = Color::rgb255(100, 90, 90);
// White texts: the buttons' captions, the waiting label, the displays' captions.
inline constexpr Color kWhite = Color::rgb255(255, 255, 255);
// The outline of a white caption.
inline constexpr Color kBlack = Color::rgb255(0, 0, 0);
// The dim behind a popup or a dialog.
inline constexpr Color kBackdrop = kBlack.withAlpha(0.5f);
// The red figures of the credit counters, and their darker outline.
inline constexpr Color kFigure = Color::rgb255(255, 0, 0);
inline constexpr Color kFigureOutline = Color::rgb255(150, 0, 0);

}  // namespace plum::colors
