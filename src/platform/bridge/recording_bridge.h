#pragma once
// The bridge of a desktop or headless run: there is no platform-side class, so each call is
// recorded as {"call": method, "args": [...]} and written to the debug log with its method
// name and arguments. The class name is left out of both: every call goes to one class.
#include "platform/bridge/platform_bridge.h"
#include "platform/call_log.h"

namespace plum {

class Log;

nlohmann::json bridgeArgsJson(const std::vector<BridgeArg>& args);

class RecordingBridge : public PlatformBridge, public SteeredService {
public:
    explicit RecordingBridge(Log* log = nullptr) : log_(log) {}

    std::optional<std::string> callStatic(const std::string& className, const std::string& method,
                                          const std::vector<BridgeArg>& args) override;

    CallLog& calls() override { return calls_; }
    std::optional<std::string> set(const nlohmann::json&) override {
        return "the bridge takes no \"set\"";
    }

private:
    CallLog calls_;
    Log* log_;
};

}  // namespace plum
