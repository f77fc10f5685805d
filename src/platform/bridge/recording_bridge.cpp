/*
 * Turns a bridge call into a JSON argument array that goes into the call log and, when a log was
 * given, into a debug line; the call then counts as made.
 */
#include "platform/bridge/recording_bridge.h"

#include "runtime/log.h"

namespace plum {

nlohmann::json bridgeArgsJson(const std::vector<BridgeArg>& args) {
    nlohmann::json out = nlohmann::json::array();
    // The held type picks the JSON type, so the text "a" and a 32-bit or 64-bit 5 give ["a",5].
    for (const BridgeArg& arg : args)
        std::visit([&out](const auto& value) { out.push_back(value); }, arg);
    return out;
}

std::optional<std::string> RecordingBridge::callStatic(const std::string& /*className*/,
                                                       const std::string& method,
                                                       const std::vector<BridgeArg>& args) {
    const nlohmann::json argsJson = bridgeArgsJson(args);
    calls_.record(method, {{"args", argsJson}});
    if (log_) log_->write("Bridge call " + method + " " + argsJson.dump());
    return std::nullopt;
}

}  // namespace plum
