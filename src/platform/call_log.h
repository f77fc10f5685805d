#pragma once
// What the game asked of one outside service, in order, each call as
// {"call": name, ...arguments}. Stand-ins and test doubles record into one; automation and
// tests take the calls made since they last looked.
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace plum {

class CallLog {
public:
    // Records a call; `arguments` is an object whose members go beside "call".
    void record(const std::string& call,
                const nlohmann::json& arguments = nlohmann::json::object());
    // The calls since the last take, oldest first; the log is empty afterwards.
    nlohmann::json take();
    // The calls since the last take, left in place.
    const nlohmann::json& peek() const { return calls_; }

private:
    nlohmann::json calls_ = nlohmann::json::array();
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
