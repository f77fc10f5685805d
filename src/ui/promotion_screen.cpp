#include "ui/promotion_screen.h"

#include <algorithm>

#include "runtime/ui.h"
#include "ui/colors.h"
#include "ui/fonts.h"
#include "ui/view_kit.h"

namespace plum {

namespace {

const Color kBlackScreenColor = colors::kBlack.withAlpha(0.3f);
constexpr Vec2 kDownloadSize{240, 80};
constexpr int kDownloadFontSize = 40;
constexpr float kDownloadRaise = 80;     // the button's centre above the picture's bottom
constexpr float kWidthAllowance = 1.1f;  // the picture with a tenth of margin must fit
constexpr float kButtonGap = 10;         // kept between the close and DOWNLOAD buttons

}  // namespace

PromotionScreenParts openPromotionScreen(Node& parent, const ScreenContext& screen,
                                         std::shared_ptr<const Picture> texture,
                                         const PromotionScreenActions& actions) {
    const float width = screen.frame.x;
    const float height = screen.frame.y;
    const float strip = screen.bannerHeight;  // the advert strip at the bottom
    Node& blackScreen =
        addImage(parent, "", Image::Kind::Simple, {width, height}, {0, 0}, "BlackScreen");
    blackScreen.get<Image>()->color = kBlackScreenColor;

    const float w = static_cast<float>(texture->width);
    const float h = static_cast<float>(texture->height);
    Node& banner =
        addImage(blackScreen, "", Image::Kind::Simple, {w, h}, {0, strip * 0.5f}, "Banner");
    banner.get<Image>()->picture = std::move(texture);
    const float freeHeight = (height * 0.5f - strip) * 2;
    if (w * kWidthAllowance > width || h > freeHeight) {
        const float s = std::max(w * kWidthAllowance / width, h / freeHeight);
        banner.scale = {1 / s, 1 / s};
    }

    // The close button sits on the drawn picture's top-right corner and DOWNLOAD a little
    // above its bottom, both kept inside the frame and out of the advert strip at the
    // bottom, and DOWNLOAD under the close button where a small picture would put them on
    // top of each other: a banner that cannot be closed by touch is never shown.
    const float halfW = w * 0.5f * banner.scale.x;
    const float halfH = h * 0.5f * banner.scale.y;
    const float centreY = strip * 0.5f;
    Node& close = addButton(blackScreen, "Images/bt_close", {}, {0, 0}, actions.close);
    close.setName("BannerClose");
    const Vec2 closeHalf = close.size * 0.5f;
    close.position = {std::min(halfW, width * 0.5f - closeHalf.x),
                      std::min(centreY + halfH, height * 0.5f - closeHalf.y)};
    const float downloadHalf = kDownloadSize.y * 0.5f;
    const float lowest = -height * 0.5f + strip + downloadHalf;
    const float belowClose = close.position.y - closeHalf.y - kButtonGap - downloadHalf;
    const float downloadY =
        std::max(lowest, std::min(centreY - halfH + kDownloadRaise, belowClose));
    Node& download = addImage(blackScreen, "Images/bt_blue", Image::Kind::Sliced, kDownloadSize,
                              {0, downloadY}, "BannerDownload");
    makeButton(download, actions.download);
    Label& label = addLabel(download, COMMON_FONT, "DOWNLOAD", kDownloadFontSize, colors::kWhite,
                            kDownloadSize, TextAnchor::MiddleCenter, {0, 0});
    label.outline = Label::Outline{colors::kBlack, {1, -1}};
    return {blackScreen, close};
}

}  // namespace plum
