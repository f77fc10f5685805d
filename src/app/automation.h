#pragma once
// The automation protocol: one JSON request per line in, one JSON answer per line out.
// A request is {"id": any, "op": name, ...}; the answer {"id": same, "ok": true, ...} or
// {"id": same, "ok": false, "error": text}. Ops: run, state, tree, log, clock, pause,
// resume, tap, service, quit (and screenshot where the backend draws).
//
// "service" {"name": N, "set"?: {...}} steers the stand-in of outside service N and
// answers "calls": what the game asked of it since the last "service" request for N.
#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace plum {

class GameApp;
class Node;

// How game time passes and frames are drawn: the backend's part of the protocol.
class AutomationDriver {
public:
    virtual ~AutomationDriver() = default;
    // Lets `frames` frames pass at the target frame rate.
    virtual void runFrames(long frames) = 0;
    // Writes a PNG of the current frame; empty optional on success, else the reason.
    virtual std::optional<std::string> screenshot(const std::filesystem::path& file) = 0;
    // Between requests: false ends the session (the window was closed). The window draws
    // a frame here; headless, game time waits for the next request.
    virtual bool idle() { return true; }
};

class Automation {
public:
    Automation(GameApp& app, AutomationDriver& driver) : app_(app), driver_(driver) {}

    // Answers one request line. Sets `quit` when the program should end.
    std::string handle(const std::string& line, bool& quit);

private:
    nlohmann::json dispatch(const std::string& op, const nlohmann::json& request, bool& quit);
    nlohmann::json tap(const nlohmann::json& request);
    nlohmann::json service(const nlohmann::json& request);
    nlohmann::json state();
    Node* findTapTarget(const nlohmann::json& request, std::string& error);

    GameApp& app_;
    AutomationDriver& driver_;
};

// The tree as the "tree" op shows it.
nlohmann::json describeNode(const Node& node);

}  // namespace plum
