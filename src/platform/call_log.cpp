/*
 * Keeps calls in a bounded queue: recording evicts the oldest entry at the limit, peek copies the
 * queue, and take empties it and restarts the dropped count.
 */
#include "platform/call_log.h"

namespace plum {

void CallLog::record(const std::string& call, const nlohmann::json& arguments) {
    nlohmann::json entry = {{"call", call}};
    for (const auto& [key, value] : arguments.items()) entry[key] = value;
    // Evicting before appending caps the size: call 4097 pushes out the first, and dropped_
    // becomes 1.
    if (calls_.size() == kKeptCalls) {
        calls_.pop_front();
        ++dropped_;
    }
    calls_.push_back(std::move(entry));
}

nlohmann::json CallLog::peek() const {
    nlohmann::json calls = nlohmann::json::array();
    for (const auto& call : calls_) calls.push_back(call);
    return calls;
}

nlohmann::json CallLog::take() {
    nlohmann::json taken = nlohmann::json::array();
    for (auto& call : calls_) taken.push_back(std::move(call));
    calls_.clear();
    dropped_ = 0;
    return taken;
}

}  // namespace plum
