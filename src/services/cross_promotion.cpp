// The cross-promotion banner: the service's answer, the picture cache, the full-screen
// banner with its close and "DOWNLOAD" buttons, and the checks that start a fetch (at start
// from the second launch on, on "More Games", and on returning after four hours).
#include "services/cross_promotion.h"

#include <cctype>
#include <fstream>
#include <iterator>
#include <vector>

#include "game/encrypted_prefs.h"
#include "game/game.h"
#include "platform/http/http_client.h"
#include "platform/system/language_code.h"
#include "platform/system/system_services.h"
#include "runtime/date_time.h"
#include "runtime/log.h"
#include "runtime/stage.h"
#include "services/banner_link.h"
#include "ui/view_kit.h"

namespace plum {

namespace {

constexpr Ticks kBannerPeriod = 4LL * 60 * 60 * TICKS_PER_SECOND;  // 4 hours
const Color kBlackScreenColor{0, 0, 0, 0.3f};
const Color kLabelColor{1, 1, 1, 1};
const Color kLabelOutline{0, 0, 0, 1};
constexpr Vec2 kDownloadSize{240, 80};
constexpr int kDownloadFontSize = 40;
constexpr float kDownloadRaise = 80;     // the button's centre above the picture's bottom
constexpr float kWidthAllowance = 1.1f;  // the picture with a tenth of margin must fit

// The wait for a request's answer. It holds the request by plain pointer, as the routine
// keeps the request itself: g++ 12 destroys a co_await operand with owning captures twice
// when the routine is destroyed while it waits.
WaitUntil answered(const HttpRequest& request) {
    const HttpRequest* waited = &request;
    return WaitUntil{[waited] { return waited->done(); }};
}

bool isSuccess(const HttpResult& result) {
    return result.status >= 200 && result.status < 300;
}

const char* platformWord(PlatformKind platform) {
    return platform == PlatformKind::IPhone ? "ios" : "android";
}

std::vector<std::uint8_t> bytesOf(const std::string& text) {
    return {text.begin(), text.end()};
}

std::optional<std::vector<std::uint8_t>> readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                    std::istreambuf_iterator<char>());
    if (in.bad()) return std::nullopt;
    return bytes;
}

// Writes beside the final name and renames, so the cache never holds a torn picture.
void writeAtomically(const std::filesystem::path& folder, const std::string& name,
                     const std::vector<std::uint8_t>& bytes) {
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    const std::filesystem::path temporary = folder / ("." + name + ".part");
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size()));
        if (out.good()) {
            out.close();
            if (out.good()) {
                std::filesystem::rename(temporary, folder / name, error);
                if (!error) return;
            }
        }
    }
    std::filesystem::remove(temporary, error);
}

}  // namespace

std::optional<BannerAnswer> parseBannerAnswer(std::string_view body) {
    const std::size_t first = body.find('|');
    if (first == std::string_view::npos || first == 0) return std::nullopt;
    const std::string_view rest = body.substr(first + 1);
    return BannerAnswer{std::string(body.substr(0, first)),
                        std::string(rest.substr(0, rest.find('|')))};
}

std::string bannerFileName(std::string_view imageUrl) {
    const std::size_t slash = imageUrl.rfind('/');
    return std::string(slash == std::string_view::npos ? imageUrl : imageUrl.substr(slash + 1));
}

bool isCacheableName(std::string_view name) {
    if (name.empty() || name == "." || name == "..") return false;
    for (const char ch : name) {
        const auto byte = static_cast<unsigned char>(ch);
        if (byte < 0x20 || byte == 0x7F || ch == '\\' || ch == '/') return false;
    }
    return true;
}

PictureFormat cacheFormatOf(std::string_view name) {
    if (name.size() < 3) return PictureFormat::Jpeg;
    std::string last(name.substr(name.size() - 3));
    for (char& ch : last) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    return last == "png" ? PictureFormat::Png : PictureFormat::Jpeg;
}

std::string Game::Language() const {
    return languageCodeOfLocale(context_.services.system.language());
}

void Game::CheckBannerOnStart() {
    EncryptedPrefs& prefs = context_.prefs;
    const int openCount = prefs.GetInt("OpenCount", 0);
    if (openCount > 0) startRoutine(wwwBannerInfo());
    prefs.SetInt("OpenCount", openCount >= INT32_MAX ? INT32_MAX : openCount + 1);
}

void Game::CheckBannerOnResume() {
    EncryptedPrefs& prefs = context_.prefs;
    const Ticks now = stage()->clock().now();
    const std::string stored = prefs.GetString(bannerKey(), "");
    stage()->log().write(stored);
    std::optional<Ticks> shown = parseGeneralDateTime(stored);
    // Nothing stored starts the four-hour period. So does a text that is not a time: it
    // cannot say when a banner was shown, and would otherwise never be replaced.
    if (!shown) {
        shown = *parseGeneralDateTime(formatGeneralDateTime(now));
        prefs.SetString(bannerKey(), formatGeneralDateTime(*shown));
    }
    if (*shown + kBannerPeriod < now) startRoutine(wwwBannerInfo());
}

void Game::OnCompany() {
    PlaySound(buttonSound, 1, 0);
    startRoutine(wwwBannerInfo());
}

Routine Game::wwwBannerInfo() {
    if (CROSS_URL.empty()) co_return;
    const std::string url = CROSS_URL +
                            "&platform=" + platformWord(context_.services.system.platform()) +
                            "&lang=" + Language();
    std::shared_ptr<const HttpRequest> request = context_.services.http.get(url, HttpKind::Text);
    co_await answered(*request);
    if (!isSuccess(request->result())) co_return;
    const std::optional<BannerAnswer> answer = parseBannerAnswer(request->result().body);
    request.reset();
    if (!answer) co_return;
    bannerLink = answer->link;

    // The name comes from the server: one that could reach outside the cache folder is
    // neither looked up, nor cached, nor shown.
    const std::string name = bannerFileName(answer->imageUrl);
    if (!isCacheableName(name)) co_return;
    if (auto picture =
            cachedPicture(context_.services.system.cacheFolder().string() + "/" + name)) {
        if (!isBanner) ShowBanner(picture);
        co_return;
    }
    startRoutine(wwwBannerImage(answer->imageUrl));
}

std::shared_ptr<const Picture> Game::cachedPicture(const std::string& path) {
    std::error_code error;
    if (!std::filesystem::exists(path, error)) return nullptr;
    if (auto bytes = readFile(path)) {
        DecodedPicture decoded = context_.services.pictures.decode(*bytes);
        if (auto* picture = std::get_if<std::shared_ptr<const Picture>>(&decoded)) return *picture;
    }
    std::filesystem::remove(path, error);  // a broken file would show a broken banner forever
    return nullptr;
}

Routine Game::wwwBannerImage(std::string imageUrl) {
    std::shared_ptr<const HttpRequest> request =
        context_.services.http.get(imageUrl, HttpKind::Picture);
    co_await answered(*request);
    if (!isSuccess(request->result())) co_return;
    DecodedPicture decoded = context_.services.pictures.decode(bytesOf(request->result().body));
    request.reset();
    auto* texture = std::get_if<std::shared_ptr<const Picture>>(&decoded);
    if (!texture || !*texture) co_return;  // a broken picture is a failed request

    const std::string name = bannerFileName(imageUrl);
    if (name.size() < 3 || !isCacheableName(name)) co_return;
    EncodedPicture encoded = context_.services.pictures.encode(**texture, cacheFormatOf(name));
    if (auto* bytes = std::get_if<std::vector<std::uint8_t>>(&encoded))
        writeAtomically(context_.services.system.cacheFolder(), name, *bytes);
    if (!isBanner) ShowBanner(*texture);
}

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
    Label& label = addLabel(download, COMMON_FONT, "DOWNLOAD", kDownloadFontSize, kLabelColor,
                            kDownloadSize, TextAnchor::MiddleCenter, {0, 0});
    label.outline = Label::Outline{kLabelOutline, {1, -1}};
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
