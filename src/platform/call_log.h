#pragma once
// What the game asked of one outside service, in order, each call as
// {"call": name, ...arguments}. Stand-ins and test doubles record into one; automation and
// tests take the calls made since they last looked. It keeps a window of the latest
// kKeptCalls calls, so a stand-in of a window session nobody asks does not grow.
#include <cstddef>
#include <deque>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace plum {

class CallLog {
public:
    // Calls kept: far more than any test or automation step makes between two looks.
    static constexpr std::size_t kKeptCalls = 4096;

    // Records a call; `arguments` is an object whose members go beside "call".
    void record(const std::string& call,
                const nlohmann::json& arguments = nlohmann::json::object());
    // The kept calls since the last take, oldest first; the log is empty afterwards.
    nlohmann::json take();
    // The kept calls since the last take, left in place.
    nlohmann::json peek() const;
    // How many calls since the last take went out of the window unseen.
    std::size_t dropped() const { return dropped_; }

private:
    std::deque<nlohmann::json> calls_;
    std::size_t dropped_ = 0;
};

// A stand-in as automation steers it: the "service" op takes its calls and hands it "set".
class SteeredService {
public:
    virtual ~SteeredService() = default;
    virtual CallLog& calls() = 0;
    // Applies one "set" object; an error text when it is malformed or has nothing to act on.
    // Keys are applied in the object's order; the first failing one stops and is reported.
    virtual std::optional<std::string> set(const nlohmann::json& request) = 0;
    // Members added to every answer of the "service" op (for example "scheduled").
    virtual nlohmann::json report() const { return nlohmann::json::object(); }
};

}  // namespace plum
