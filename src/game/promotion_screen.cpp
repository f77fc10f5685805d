// The cross-promotion banner's screen: the picture over a dimmed screen, shrunk to fit,
// with its close and "DOWNLOAD" buttons. game/cross_promotion.cpp fetches what it shows.
#include <algorithm>

#include "game/encrypted_prefs.h"
#include "game/game.h"
#include "platform/system/system_services.h"
#include "runtime/date_time.h"
#include "runtime/log.h"
#include "runtime/stage.h"
#include "services/banner_link.h"
#include "ui/colors.h"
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

void Game::ShowBanner(std::shared_ptr<const Picture> texture) {
    if (!bannerView() || !texture) return;
    isBanner = true;
    Node& blackScreen =
        addImage(*bannerView(), "", Image::Kind::Simple, {W_WIDTH, W_HEIGHT}, {0, 0}, "BlackScreen");
    blackScreen.get<Image>()->color = kBlackScreenColor;

    const float w = static_cast<float>(texture->width);
    const float h = static_cast<float>(texture->height);
    Node& banner =
        addImage(blackScreen, "", Image::Kind::Simple, {w, h}, {0, BANNER_HEIGHT * 0.5f}, "Banner");
    banner.get<Image>()->picture = std::move(texture);
    const float freeHeight = (W_HEIGHT * 0.5f - BANNER_HEIGHT) * 2;
    if (w * kWidthAllowance > W_WIDTH || h > freeHeight) {
        const float s = std::max(w * kWidthAllowance / W_WIDTH, h / freeHeight);
        banner.scale = {1 / s, 1 / s};
    }

    // The close button sits on the drawn picture's top-right corner and DOWNLOAD a little
    // above its bottom, both kept inside the frame and out of the advert strip at the
    // bottom, and DOWNLOAD under the close button where a small picture would put them on
    // top of each other: a banner that cannot be closed by touch is never shown.
    const float halfW = w * 0.5f * banner.scale.x;
    const float halfH = h * 0.5f * banner.scale.y;
    const float centreY = BANNER_HEIGHT * 0.5f;
    Node& close = addButton(blackScreen, "Images/bt_close", {}, {0, 0}, [this] {
        PlaySound(buttonSound, 1, 0);
        closePromotion();
    });
    close.setName("BannerClose");
    const Vec2 closeHalf = close.size * 0.5f;
    close.position = {std::min(halfW, W_WIDTH * 0.5f - closeHalf.x),
                      std::min(centreY + halfH, W_HEIGHT * 0.5f - closeHalf.y)};
    const float downloadHalf = kDownloadSize.y * 0.5f;
    const float lowest = -W_HEIGHT * 0.5f + BANNER_HEIGHT + downloadHalf;
    const float belowClose = close.position.y - closeHalf.y - kButtonGap - downloadHalf;
    const float downloadY =
        std::max(lowest, std::min(centreY - halfH + kDownloadRaise, belowClose));
    Node& download = addImage(blackScreen, "Images/bt_blue", Image::Kind::Sliced, kDownloadSize,
                              {0, downloadY}, "BannerDownload");
    makeButton(download, [this] {
        // The link is the server's: a local file or another program's scheme is not opened.
        if (isOpenableLink(bannerLink, context_.storeScheme))
            context_.services.system.openUrl(bannerLink);
        else
            stage()->log().write("Banner link not opened: only web pages and store links are");
        PlaySound(buttonSound, 1, 0);
        closePromotion();
    });
    Label& label = addLabel(download, COMMON_FONT, "DOWNLOAD", kDownloadFontSize, colors::kWhite,
                            kDownloadSize, TextAnchor::MiddleCenter, {0, 0});
    label.outline = Label::Outline{colors::kBlack, {1, -1}};
    // The screens under the banner keep their look, but not their close buttons: the info
    // screen's would peek out beside the banner's own.
    ModalStack::showAgain(closesUnderBanner_);
    closesUnderBanner_ = stage()->modals().hideOpenUnder(blackScreen);
    stage()->modals().add(close);
    promotionScreen_ = NodeHandle(blackScreen);

    saved_.setBannerShown(stage()->clock().now());
}

void Game::closePromotion() {
    if (Node* screen = promotionScreen_.get()) screen->destroy();
    promotionScreen_.reset();
    ModalStack::showAgain(closesUnderBanner_);
    isBanner = false;
}

}  // namespace plum
