#pragma once
// Small builders for the screens the desktop stand-ins draw over the game (the adverts, the
// games service's screens). They borrow the game's caption font so those screens look at
// home, but are platform code: the game's own view kit is not theirs to use.
#include <functional>
#include <string>

#include "runtime/geometry.h"
#include "runtime/node.h"
#include "runtime/ui.h"

namespace plum::standin {

// The game's caption font, used by every stand-in screen.
inline constexpr const char* kFont = "Fonts/Rambla-Bold";

// A child of `size` at `pos` (design units, centre offset from the parent's centre).
Node& addNode(Node& parent, const std::string& name, Vec2 size, Vec2 pos);
// A plain rectangle of one colour.
Node& addRect(Node& parent, Color color, Vec2 size, Vec2 pos);
// An image of `sprite` on `node`.
Image& addPicture(Node& node, const std::string& sprite, Image::Kind kind);
// A best-fit caption in the stand-ins' font that takes no pointer presses.
Label& addText(Node& parent, const std::string& text, int size, Color color, Vec2 box, Vec2 pos,
               TextAnchor anchor = TextAnchor::MiddleCenter);
// A button on a sliced sprite of `size` at `pos`.
Node& addSlicedButton(Node& parent, const std::string& name, const std::string& sprite, Vec2 size,
                      Vec2 pos, std::function<void()> onClick);

}  // namespace plum::standin
