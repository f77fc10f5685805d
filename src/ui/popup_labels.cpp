/*
 * Both helpers wrap addLabel with the popups' font and centred text, and return the label so that
 * callers can restyle or name it.
 */
#include "ui/popup_labels.h"

#include "ui/colors.h"
#include "ui/fonts.h"
#include "ui/view_kit.h"

namespace plum {

namespace {
constexpr int kCaptionSize = 35;
// The same box serves every button whatever its size, so captions on narrow buttons must be short.
constexpr Vec2 kCaptionBox{400, 100};
}  // namespace

Label& addGreyText(Node& panel, const std::string& text, int font_size, Vec2 label_size, Vec2 pos) {
    return addLabel(panel, COMMON_FONT, text, font_size, colors::kPanelText, label_size,
                    TextAnchor::MiddleCenter, pos);
}

Label& addButtonCaption(Node& button, const std::string& text) {
    Label& caption = addLabel(button, COMMON_FONT, text, kCaptionSize, colors::kWhite, kCaptionBox,
                              TextAnchor::MiddleCenter, {0, 0});
    caption.outline = Label::Outline{colors::kBlack, {1, -1}};
    return caption;
}

}  // namespace plum
