// The cross-promotion banner's screen: the picture over a dimmed screen, shrunk to fit,
// with its close and "DOWNLOAD" buttons. services/cross_promotion.cpp fetches what it shows.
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

const Color kBlackScreenColor{0, 0, 0, 0.3f};
constexpr Vec2 kDownloadSize{240, 80};
constexpr int kDownloadFontSize = 40;
constexpr float kDownloadRaise = 80;     // the button's centre above the picture's bottom
constexpr float kWidthAllowance = 1.1f;  // the picture with a tenth of margin must fit

}  // namespace

void Game::ShowBanner(std::shared_ptr<const Picture> texture) {
    if (!bannerView || !texture) return;
    isBanner = true;
    Node& blackScreen =
        addImage(*bannerView, "", Image::Kind::Simple, {W_WIDTH, W_HEIGHT}, {0, 0}, "BlackScreen");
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

    // The buttons sit by the picture's unscaled size, also when it is drawn smaller.
    Node& close = addButton(blackScreen, "Images/bt_close", {},
                            {w * 0.5f, h * 0.5f + BANNER_HEIGHT * 0.5f}, [this] {
                                PlaySound(buttonSound, 1, 0);
                                closePromotion();
                            });
    close.setName("BannerClose");
    Node& download =
        addImage(blackScreen, "Images/bt_blue", Image::Kind::Sliced, kDownloadSize,
                 {0, BANNER_HEIGHT * 0.5f - h * 0.5f + kDownloadRaise}, "BannerDownload");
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
    popups.add(close);
    promotionScreen_ = NodeHandle(blackScreen);

    context_.prefs.SetString(bannerKey(), formatGeneralDateTime(stage()->clock().now()));
}

void Game::closePromotion() {
    if (Node* screen = promotionScreen_.get()) screen->destroy();
    promotionScreen_.reset();
    isBanner = false;
}

}  // namespace plum
