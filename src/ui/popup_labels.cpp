/*
 * Fixes the colours, font and centring of popup texts in one place, so callers choose only wording
 * and, for panel texts, size, box and position.
 */
#include "ui/popup_labels.h"

#include "game/game.h"
#include "ui/view_kit.h"

namespace plum {

namespace {
const Color kGrey = Color::rgb255(100, 90, 90);
const Color kWhite = Color::rgb255(255, 255, 255);
const Color kBlack = Color::rgb255(0, 0, 0);
constexpr int kCaptionSize = 35;
// Independent of the button's size: the confirm dialog's buttons are 220 wide, so a long caption
// can pass their edges before it fills this box.
constexpr Vec2 kCaptionBox{400, 100};
}  // namespace

Label& addGreyText(Node& panel, const std::string& text, int font_size, Vec2 label_size, Vec2 pos) {
    return addLabel(panel, Game::COMMON_FONT, text, font_size, kGrey, label_size,
                    TextAnchor::MiddleCenter, pos);
}

Label& addButtonCaption(Node& button, const std::string& text) {
    Label& caption = addLabel(button, Game::COMMON_FONT, text, kCaptionSize, kWhite, kCaptionBox,
                              TextAnchor::MiddleCenter, {0, 0});
    caption.outline = Label::Outline{kBlack, {1, -1}};
    return caption;
}

}  // namespace plum
