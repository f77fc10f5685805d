#pragma once
// A test double of the rewarded-video service: records every call; `ready` holds what
// isReady answers per placement, and the test calls the listener itself.
#include <map>

#include "platform/call_log.h"
#include "platform/rewarded/rewarded_service.h"

namespace plum {

class ScriptedRewarded : public RewardedService {
public:
    void registerListener(RewardedListener* l) override {
        calls.record("register_listener");
        listener = l;
    }
    void initialize(const std::string& gameId, bool testMode) override {
        calls.record("initialize", {{"game_id", gameId}, {"test_mode", testMode}});
    }
    bool isReady(const std::string& placement) override {
        calls.record("is_ready", {{"placement", placement}});
        return ready[placement];
    }
    void show(const std::string& placement) override {
        calls.record("show", {{"placement", placement}});
    }

    CallLog calls;
    RewardedListener* listener = nullptr;
    std::map<std::string, bool> ready;
};

}  // namespace plum
