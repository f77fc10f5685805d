#pragma once
// The rewarded-video service a headless player meets. Both placements start not ready;
// "set" {"ready": {"rewardedVideo": bool, "video": bool}} changes the named ones, and a
// placement stops being ready when it is shown. {"finish": "finished" | "skipped" |
// "failed"} ends the video that plays. With a screen attached, a video is drawn with its
// countdown and a skip button the player may click; with autoplay, the placements become
// ready a short while after initialising and after each video, and a video finishes when
// its countdown ends.
#include <map>
#include <optional>

#include "platform/call_log.h"
#include "platform/rewarded/rewarded_service.h"

namespace plum {

class AdvertScreen;
class ServicePump;

class StandInRewarded : public RewardedService, public SteeredService {
public:
    static constexpr const char* kPlacements[] = {"rewardedVideo", "video"};

    explicit StandInRewarded(ServicePump& pump) : pump_(pump) {}

    void registerListener(RewardedListener* listener) override;
    void initialize(const std::string& gameId, bool testMode) override;
    bool isReady(const std::string& placement) override;
    void show(const std::string& placement) override;

    // The screen to draw on (null: nothing is drawn); it must outlive its attachment.
    void attachScreen(AdvertScreen* screen) { screen_ = screen; }

    CallLog& calls() override { return calls_; }
    std::optional<std::string> set(const nlohmann::json& request) override;

    const std::optional<std::string>& playing() const { return playing_; }

private:
    std::optional<std::string> setReady(const nlohmann::json& ready);
    std::optional<std::string> finish(const nlohmann::json& result);

    // With autoplay, `placement` becomes ready after a short delay.
    void readyLater(const std::string& placement);

    ServicePump& pump_;
    AdvertScreen* screen_ = nullptr;
    CallLog calls_;
    RewardedListener* listener_ = nullptr;
    std::map<std::string, bool> ready_;
    std::optional<std::string> playing_;  // the placement of the video on screen
};

}  // namespace plum
