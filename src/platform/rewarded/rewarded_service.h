#pragma once
// The rewarded-video advert service: videos by placement name, told to one listener. The
// listener's callbacks arrive on the main thread from the stage's service pump.
#include <string>

namespace plum {

enum class ShowResult { Failed, Skipped, Finished };

class RewardedListener {
public:
    virtual ~RewardedListener() = default;
    virtual void OnVideoAdReady(const std::string& surfacingId) = 0;
    virtual void OnVideoAdFinished(const std::string& surfacingId, ShowResult showResult) = 0;
    virtual void OnVideoAdError(const std::string& message) = 0;
    virtual void OnVideoAdStarted(const std::string& surfacingId) = 0;
};

class RewardedService {
public:
    virtual ~RewardedService() = default;
    // The one listener (null to stop being told); it must outlive its registration.
    virtual void registerListener(RewardedListener* listener) = 0;
    // Starts preparing the placements; readiness follows later.
    virtual void initialize(const std::string& gameId, bool testMode) = 0;
    // Whether a video of this placement can be shown now.
    virtual bool isReady(const std::string& placement) = 0;
    // Plays a video of this placement; started, then finished with its result.
    virtual void show(const std::string& placement) = 0;
};

}  // namespace plum
