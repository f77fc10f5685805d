// The controller's side of the outside services: the games service, the rewarded video, the
// advert a closing popup shows, the return reminders and the promotion banner's fetch. The
// services themselves are behind their interfaces in src/platform; the game's own rules for
// them (reminder times, promotion answers) are in src/services.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "game/game.h"
#include "platform/games/games_service.h"
#include "platform/http/http_client.h"
#include "platform/picture/picture_cache.h"
#include "platform/picture/picture_header.h"
#include "platform/system/system_services.h"
#include "runtime/date_time.h"
#include "runtime/log.h"
#include "runtime/stage.h"
#include "services/ads_controller.h"
#include "services/language_code.h"
#include "services/notifications.h"
#include "services/promotion_answer.h"

// The games service from the game's side: a silent sign-in at creation, the leaderboard and
// achievement screens from their buttons, and after every winning spin the all-time
// winnings as the leaderboard score and the achievement of the line's win type.
namespace plum {

void Game::signInWithoutPrompt() {
    context_.services.games.signIn(SignInMode::NoPrompt, {});
}

void Game::OnLeaderBoard() {
    openGamesScreen("OnLeaderBoard", [this](GamesService& games) {
        games.showLeaderboard(context_.serviceIds.leaderboard_total_wins);
    });
}

void Game::OnAchievement() {
    openGamesScreen("OnAchievement", [](GamesService& games) { games.showAchievements(); });
}

// A signed-out player is asked once to sign in; the screen is asked for at once, without
// waiting for that answer: what it shows meanwhile is the service's affair.
void Game::openGamesScreen(const char* logLine, const std::function<void(GamesService&)>& show) {
    stage()->log().write(logLine);
    PlaySound(buttonSound, 1, 0);
    GamesService& games = context_.services.games;
    if (!games.isSignedIn()) games.signIn(SignInMode::PromptOnce, {});
    show(games);
}

// The score is the saved total read back, so it is exactly what the store now holds.
void Game::reportResult() {
    const int win = spin_.win();
    if (win < 1) return;
    GamesService& games = context_.services.games;
    const std::int64_t score = saved_.get(SavedInt::WinAll);
    Log& log = stage()->log();  // outlives the stage and so any late answer
    games.postScore(score, context_.serviceIds.leaderboard_total_wins, [&log](bool success) {
        // "ReporotScore" is the log line's own spelling, which readers of the log match.
        log.write(success ? "ReporotScore: Success" : "ReporotScore: Fail");
    });
    const int achievements = static_cast<int>(achievementID.size());
    for (int p = 0; p < PAYLINES; ++p) {
        const int type = spin_.winType()[0][static_cast<std::size_t>(p)];
        if (type >= 1 && type <= achievements)
            games.reportProgress(achievementID[static_cast<std::size_t>(type - 1)], 100, {});
    }
}

}  // namespace plum

// The rewarded-video service seen from the controller: the video row's button, and the
// four listener callbacks. A video that finished pays the video reward whichever placement
// it was; GetVideoReward pays only while that reward is available.
namespace plum {

void Game::OnRewardVideo() {
    PlaySound(buttonSound, 1, 0);
    RewardedService& rewarded = context_.services.rewarded;
    if (!rewarded.isReady("rewardedVideo")) return;
    stage()->log().write("ShowRewardedVideo: rewardedVideo");
    rewarded.show("rewardedVideo");
    isWatchAd = true;
}

void Game::OnVideoAdFinished(const std::string& /*surfacingId*/, ShowResult showResult) {
    switch (showResult) {
        case ShowResult::Failed:
            stage()->log().write("The ad did not finish due to an error.");
            break;
        case ShowResult::Finished:
            GetVideoReward();
            break;
        case ShowResult::Skipped:
            break;
    }
}

void Game::OnVideoAdReady(const std::string& /*surfacingId*/) {}
void Game::OnVideoAdError(const std::string& /*message*/) {}
void Game::OnVideoAdStarted(const std::string& /*surfacingId*/) {}

}  // namespace plum

// The advert a closing popup (free credits, info) shows: a loaded interstitial first, whose
// close finishes the popup's own close; else the "video" placement, under which the popup
// finishes closing at once. Either way the rest of the close runs once.
namespace plum {

void Game::ShowCloseAdvert(std::function<void()> next) {
    AdsController* ads = adsController();
    if (ads && ads->node().activeInTree() && ads->enabled && ads->IsInterstitialLoaded()) {
        // The wrapper keeps its callback until the next interstitial replaces it, so a
        // second close event of the same advert finds it spent.
        auto once = std::make_shared<std::function<void()>>(std::move(next));
        ads->ShowInterstitial([once] {
            if (auto rest = std::exchange(*once, nullptr)) rest();
        });
        return;
    }
    RewardedService& rewarded = context_.services.rewarded;
    if (rewarded.isReady("video")) {
        stage()->log().write("ShowRewardedVideo: video");
        rewarded.show("video");
    }
    if (next) next();
}

}  // namespace plum

// The controller's side of the return reminders (services/notifications.h): the channel it
// registers at creation, both SendNotification operations and the pause handler's set.
namespace plum {

namespace {

// Schedules one reminder: a delivered copy is withdrawn first; a scheduled one takes the new
// record; any other status sends afresh. `fireTime` is asked after the status steps and may
// give nullopt, in which case nothing is sent or updated.
template <class FireTime>
void scheduleReminder(NotificationScheduler& scheduler, int id, const std::string& text,
                      FireTime fireTime) {
    const NotificationStatus status = scheduler.status(id);
    if (status == NotificationStatus::Delivered) scheduler.cancel(id);
    const std::optional<LocalDateTime> fire = fireTime();
    if (!fire) return;
    const Notification record{Game::PROJECT_NAME,  text,
                              REMINDER_SMALL_ICON, REMINDER_LARGE_ICON,
                              formatLocal(*fire),  REMINDER_CHANNEL};
    if (status == NotificationStatus::Scheduled) {
        scheduler.update(id, record);
    } else {
        scheduler.send(id, record);
    }
}

// Whole seconds from `utcNow` to `due`, the fraction cut off.
std::int64_t secondsUntil(Ticks utcNow, Ticks due) {
    return (due - utcNow) / TICKS_PER_SECOND;
}

}  // namespace

// Channel registration, the last step of the creation hook, at every start of the game.
void Game::RegisterNotificationChannel() {
    context_.services.notifications.registerChannel(reminderChannel());
}

void Game::SendNotification(int id, const std::string& fireDate, const std::string& text) {
    scheduleReminder(context_.services.notifications, id, text, [&] {
        const int hour =
            R(REMINDER_FIRST_HOUR, REMINDER_END_HOUR);  // drawn once per call, also when skipped
        return fireTimeByDate(fireDate, localFromUtc(stage()->clock().now()), hour);
    });
}

void Game::SendNotification(int id, std::int64_t delaySecond, const std::string& text) {
    scheduleReminder(context_.services.notifications, id, text, [&] {
        return std::optional(fireTimeByDelay(stage()->clock().now(), delaySecond));
    });
}

// The pause handler's set, in order. A bonus that can already be claimed leaves its
// reminder as it was.
void Game::ScheduleReturnReminders() {
    const Ticks now = stage()->clock().now();
    if (hourly > now) SendNotification(1, secondsUntil(now, hourly), HOURLY_REMINDER_TEXT);
    if (daily > now) SendNotification(2, secondsUntil(now, daily), DAILY_REMINDER_TEXT);
    for (const DelayReminder& r : COME_BACK_REMINDERS)
        SendNotification(r.id, r.delaySecond, r.text);
    for (const DateReminder& r : DATE_REMINDERS) SendNotification(r.id, r.fireDate, r.text);
}

}  // namespace plum

// The cross-promotion banner's fetch: the checks that start one (at start from the second
// launch on, on "More Games", and on returning after four hours), the service's answer, and
// the picture from the cache or else from the web. The banner's screen is in
// game/screens.cpp.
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
