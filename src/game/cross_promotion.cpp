// The cross-promotion banner's fetch: the checks that start one (at start from the second
// launch on, on "More Games", and on returning after four hours), the service's answer, and
// the picture from the cache or else from the web. The banner's screen is in
// game/promotion_screen.cpp.
#include <vector>

#include "game/game.h"
#include "platform/http/http_client.h"
#include "platform/picture/picture_cache.h"
#include "platform/picture/picture_header.h"
#include "platform/system/system_services.h"
#include "runtime/date_time.h"
#include "runtime/log.h"
#include "runtime/stage.h"
#include "services/language_code.h"
#include "services/promotion_answer.h"

namespace plum {

namespace {

constexpr Ticks kBannerPeriod = 4LL * 60 * 60 * TICKS_PER_SECOND;  // 4 hours

// The waits for an answer hold what they wait for by plain pointer, as the routine keeps it
// itself: g++ 12 destroys a co_await operand with owning captures twice when the routine is
// destroyed while it waits.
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

// What the picture cache found, filled in when its answer comes.
struct CacheAnswer {
    bool done = false;
    std::shared_ptr<const Picture> picture;
};

WaitUntil answered(const CacheAnswer& answer) {
    const CacheAnswer* waited = &answer;
    return WaitUntil{[waited] { return waited->done; }};
}

// What decoding a downloaded picture gave: the picture, or none and whether its header
// declared more than any picture that is decoded.
struct DecodeAnswer {
    bool done = false;
    bool oversized = false;
    std::shared_ptr<const Picture> picture;
};

WaitUntil answered(const DecodeAnswer& answer) {
    const DecodeAnswer* waited = &answer;
    return WaitUntil{[waited] { return waited->done; }};
}

// Off the main thread: the header's size first, so that an oversized picture is refused
// before the codec allocates for it.
DecodeAnswer decodeDownloaded(const PictureCodec& codec, const std::vector<std::uint8_t>& bytes) {
    DecodeAnswer answer;
    answer.done = true;
    if (const auto size = declaredPictureSize(bytes); size && oversizedReason(*size)) {
        answer.oversized = true;
        return answer;
    }
    DecodedPicture decoded = codec.decode(bytes);
    if (auto* picture = std::get_if<std::shared_ptr<const Picture>>(&decoded))
        answer.picture = std::move(*picture);
    return answer;
}

}  // namespace

std::string Game::Language() const {
    return languageCodeOfLocale(context_.services.system.language());
}

void Game::CheckBannerOnStart() {
    const int openCount = saved_.get(SavedInt::OpenCount);
    if (openCount > 0) startRoutine(wwwBannerInfo());
    saved_.set(SavedInt::OpenCount, openCount >= INT32_MAX ? INT32_MAX : openCount + 1);
}

void Game::CheckBannerOnResume() {
    const Ticks now = stage()->clock().now();
    const std::string stored = saved_.bannerShownText();
    stage()->log().write(stored);
    std::optional<Ticks> shown = parseGeneralDateTime(stored);
    // Nothing stored starts the four-hour period. So does a text that is not a time: it
    // cannot say when a banner was shown, and would otherwise never be replaced.
    if (!shown) {
        shown = *parseGeneralDateTime(formatGeneralDateTime(now));
        saved_.setBannerShown(*shown);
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
    auto cached = std::make_shared<CacheAnswer>();
    context_.services.pictureCache.load(name, [cached](std::shared_ptr<const Picture> picture) {
        cached->picture = std::move(picture);
        cached->done = true;
    });
    co_await answered(*cached);
    if (cached->picture) {
        if (!isBanner) ShowBanner(cached->picture);
        co_return;
    }
    startRoutine(wwwBannerImage(answer->imageUrl));
}

Routine Game::wwwBannerImage(std::string imageUrl) {
    // A picture refused for its size would be refused again: it is not fetched twice a run.
    if (refusedPictures_.count(imageUrl)) co_return;
    std::shared_ptr<const HttpRequest> request =
        context_.services.http.get(imageUrl, HttpKind::Picture);
    co_await answered(*request);
    if (!isSuccess(request->result())) co_return;

    // Decoding takes a good part of a second for a large picture: it runs off the main thread
    // and its answer comes through the service pump in a later frame.
    auto decoding = std::make_shared<DecodeAnswer>();
    stage()->background().run(
        [codec = &context_.services.pictures, bytes = bytesOf(request->result().body)] {
            return decodeDownloaded(*codec, bytes);
        },
        [decoding](DecodeAnswer answer) { *decoding = std::move(answer); });
    request.reset();
    co_await answered(*decoding);
    if (decoding->oversized) {
        refusedPictures_.insert(imageUrl);
        co_return;
    }
    std::shared_ptr<const Picture> texture = decoding->picture;
    if (!texture) co_return;  // a broken picture is a failed request

    const std::string name = bannerFileName(imageUrl);
    if (name.size() < 3 || !isCacheableName(name)) co_return;
    context_.services.pictureCache.store(name, texture, cacheFormatOf(name));
    if (!isBanner) ShowBanner(texture);
}

}  // namespace plum
