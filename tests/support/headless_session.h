#pragma once
// The built program run headless under automation, on a folder of the session's own. The
// session owns the program's arguments: the data folder, the test settings, the seed, the
// clock, and whatever a test adds. A test names only what it changes, and launch() again
// starts the program anew on the same data folder, as a player's next launch does; start()
// hands out a program of the same arguments for a test that runs several or through a
// launcher.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "e2e/program.h"
#include "support/game_fixture.h"
#include "support/temp_folder.h"

namespace plum::test {

class HeadlessSession {
public:
    struct Arguments {
        std::uint32_t seed = 99;
        std::string clock = "2026-06-01T12:00:00Z";  // empty: the system's clock
        std::string settings = kTestSettings;  // the settings file's text
        std::vector<std::string> more = {};    // after the session's own arguments
    };

    explicit HeadlessSession(Arguments arguments) : arguments_(std::move(arguments)) {
        writeSettings();
    }
    HeadlessSession() : HeadlessSession(Arguments{}) {}

    // The arguments a launch passes: what the session owns, then `more`.
    std::vector<std::string> arguments() const {
        std::vector<std::string> args = {"--headless", "--automation",
                                         "--data-dir", dataFolder().string(),
                                         "--settings", settingsFile().string(),
                                         "--seed", std::to_string(arguments_.seed)};
        if (!arguments_.clock.empty()) args.insert(args.end(), {"--clock", arguments_.clock});
        args.insert(args.end(), arguments_.more.begin(), arguments_.more.end());
        return args;
    }
    // Changes what the next launch passes.
    Arguments& next() { return arguments_; }

    // Starts the session's program, ending the one running first (killed: as a crash would).
    Program& launch() {
        program_.reset();
        program_ = start();
        return *program_;
    }
    // A program of the session's arguments that the caller owns; `launcher` runs it (such as
    // a command that changes the user).
    std::unique_ptr<Program> start(std::vector<std::string> launcher = {}) {
        writeSettings();
        return std::make_unique<Program>(arguments(), std::move(launcher));
    }
    Program& program() { return *program_; }
    bool running() const { return program_ != nullptr; }

    // One request and its answer; the answer's id is the request's.
    nlohmann::json ask(const nlohmann::json& request) {
        nlohmann::json answer = program_->request(request);
        EXPECT_EQ(answer["id"], request.value("id", nlohmann::json(nullptr)));
        return answer;
    }
    // One request that must succeed.
    nlohmann::json ok(const nlohmann::json& request) {
        nlohmann::json answer = ask(request);
        EXPECT_TRUE(answer.value("ok", false)) << request.dump() << " -> " << answer.dump();
        return answer;
    }

    const TempFolder& folder() const { return folder_; }
    std::filesystem::path dataFolder() const { return folder_ / "data"; }
    std::filesystem::path settingsFile() const { return folder_ / "settings.json"; }

private:
    void writeSettings() const { std::ofstream(settingsFile()) << arguments_.settings; }

    TempFolder folder_{"plum-session"};
    Arguments arguments_;
    std::unique_ptr<Program> program_;  // after the folder: ended before it goes
};

}  // namespace plum::test
