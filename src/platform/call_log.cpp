/*
 * Gathers calls in a JSON array until they are taken.
 */
#include "platform/call_log.h"

namespace plum {

void CallLog::record(const std::string& call, const nlohmann::json& arguments) {
    nlohmann::json entry = {{"call", call}};
    // An argument named "call" would replace the call's name.
    for (const auto& [key, value] : arguments.items()) entry[key] = value;
    calls_.push_back(std::move(entry));
}

nlohmann::json CallLog::take() {
    nlohmann::json taken = nlohmann::json::array();
    taken.swap(calls_);
    return taken;
}

}  // namespace plum
