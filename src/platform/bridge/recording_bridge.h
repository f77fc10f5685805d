#pragma once
// The bridge of a desktop or headless run: there is no platform-side class, so each call is
// only recorded as {"call": method, "class": name, "args": [...]}.
#include "platform/bridge/platform_bridge.h"
#include "platform/call_log.h"

namespace plum {

nlohmann::json bridgeArgsJson(const std::vector<BridgeArg>& args);

class RecordingBridge : public PlatformBridge, public SteeredService {
public:
    void callStatic(const std::string& className, const std::string& method,
                    const std::vector<BridgeArg>& args) override;

    CallLog& calls() override { return calls_; }
    std::optional<std::string> set(const nlohmann::json&) override {
        return "the bridge takes no \"set\"";
    }

private:
    CallLog calls_;
};

}  // namespace plum
