/*
 * Plays the part of an advert service from three pieces of state: which placements are ready,
 * which one is playing, and who listens. Readiness changes through setReady, whether steered from
 * outside or timed by readyLater, and a video ends through finish, whether steered, skipped or
 * counted down. Listener callbacks are posted to the pump, so they come from there and not from
 * inside show or set.
 */
#include "platform/rewarded/stand_in_rewarded.h"

#include <algorithm>
#include <iterator>

#include "platform/advert_screen.h"
#include "runtime/service_pump.h"

namespace plum {

namespace {

bool isPlacement(const std::string& name) {
    return std::find(std::begin(StandInRewarded::kPlacements),
                     std::end(StandInRewarded::kPlacements),
                     name) != std::end(StandInRewarded::kPlacements);
}

}  // namespace

void StandInRewarded::registerListener(RewardedListener* listener) {
    calls_.record("register_listener");
    listener_ = listener;
}

void StandInRewarded::initialize(const std::string& gameId, bool testMode) {
    calls_.record("initialize", {{"game_id", gameId}, {"test_mode", testMode}});
    for (const char* placement : kPlacements) readyLater(placement);
}

void StandInRewarded::readyLater(const std::string& placement) {
    if (!screen_ || !screen_->autoplay()) return;
    screen_->after(AdvertScreen::kLoadSeconds, [this, placement] {
        // The same path as a steered change, so the listener is told only if the placement is
        // still not ready by then.
        setReady({{placement, true}});
    });
}

bool StandInRewarded::isReady(const std::string& placement) {
    calls_.record("is_ready", {{"placement", placement}});
    return ready_[placement];
}

void StandInRewarded::show(const std::string& placement) {
    calls_.record("show", {{"placement", placement}});
    // A show during another video, or of a placement that is not ready, fails by callback alone:
    // the video that plays goes on and no readiness is used up.
    if (playing_ || !ready_[placement]) {
        pump_.post([this, placement] {
            if (listener_) listener_->OnVideoAdFinished(placement, ShowResult::Failed);
        });
        return;
    }
    ready_[placement] = false;
    playing_ = placement;
    if (screen_)
        screen_->showVideo(
            AdvertScreen::kVideoSeconds, [this] { finish("skipped"); },
            [this] { finish("finished"); });
    pump_.post([this, placement] {
        if (listener_) listener_->OnVideoAdStarted(placement);
    });
}

std::optional<std::string> StandInRewarded::set(const nlohmann::json& request) {
    if (!request.is_object() || request.empty())
        return "set takes an object with \"ready\" or \"finish\"";
    // Keys come in sorted order, so "finish" is applied before "ready"; a bad key or value stops
    // the loop, and what an earlier key did stays done.
    for (const auto& [key, value] : request.items()) {
        std::optional<std::string> error;
        if (key == "ready")
            error = setReady(value);
        else if (key == "finish")
            error = finish(value);
        else
            return "unknown key \"" + key + "\"";
        if (error) return error;
    }
    return std::nullopt;
}

std::optional<std::string> StandInRewarded::setReady(const nlohmann::json& ready) {
    if (!ready.is_object()) return "\"ready\" takes an object of placement: bool";
    // Checked in full before the first change, so a refused request leaves the placements as they
    // were.
    for (const auto& [placement, value] : ready.items())
        if (!isPlacement(placement) || !value.is_boolean())
            return "\"ready\" takes \"rewardedVideo\" and \"video\" with a bool";
    for (const auto& item : ready.items()) {
        const std::string placement = item.key();  // a lambda cannot capture a binding
        // Only a step from not ready to ready is told: true over true, or a false, posts nothing.
        const bool becomesReady = item.value().get<bool>() && !ready_[placement];
        ready_[placement] = item.value().get<bool>();
        if (becomesReady)
            pump_.post([this, placement] {
                if (listener_) listener_->OnVideoAdReady(placement);
            });
    }
    return std::nullopt;
}

std::optional<std::string> StandInRewarded::finish(const nlohmann::json& result) {
    static const std::map<std::string, ShowResult> results = {{"finished", ShowResult::Finished},
                                                              {"skipped", ShowResult::Skipped},
                                                              {"failed", ShowResult::Failed}};
    if (!result.is_string() || !results.contains(result.get<std::string>()))
        return "\"finish\" takes \"finished\", \"skipped\" or \"failed\"";
    if (!playing_) return "no video is playing";
    // Copied, since the reset below destroys the string held in playing_.
    const std::string placement = *playing_;
    const ShowResult shown = results.at(result.get<std::string>());
    // Cleared before the listener hears of the end, so its callback may already show another ready
    // video.
    playing_.reset();
    if (screen_) screen_->hideVideo();
    readyLater(placement);
    pump_.post([this, placement, shown] {
        if (listener_) listener_->OnVideoAdFinished(placement, shown);
    });
    return std::nullopt;
}

}  // namespace plum
