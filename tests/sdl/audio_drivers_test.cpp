/*
 * Checks when a PulseAudio server may answer, and which SDL audio drivers remain when none does.
 * Each table row fills a throwaway folder that stands in for the whole file system, then runs the
 * lookup with that folder as its root and a map as its environment. The setup has to be complete
 * before the lookup, which sees only what is there at the call. The last two tests use no folder:
 * one passes driver lists in directly, the other changes the real process environment.
 */
#include "platform/sdl/audio_drivers.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>

#include "support/temp_folder.h"

namespace plum::sdl {
namespace {

namespace fs = std::filesystem;

// A machine of its own in a folder: its environment, files, sockets and programs.
struct Machine {
    test::TempFolder root{"plum-pulse"};
    std::map<std::string, std::string> env{{"HOME", "/home/player"}};
    bool asRoot = false;

    // Dropping the leading slash matters: joining an absolute path replaces the left side, so
    // "/etc/pulse/client.conf" would name the real machine's file instead of one under the root.
    fs::path at(const fs::path& path) const { return root.path() / path.relative_path(); }
    void file(const fs::path& path, const std::string& text) const {
        fs::create_directories(at(path).parent_path());
        std::ofstream(at(path)) << text;
    }
    void program(const fs::path& path) const {
        file(path, "#!/bin/sh\n");
        fs::permissions(at(path), fs::perms::owner_all);
    }
    // A listening socket, as a running server leaves it.
    void socket(const fs::path& path) const {
        // bind creates the socket file but no folders, so the parent must exist first.
        fs::create_directories(at(path).parent_path());
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const std::string name = at(path).string();
        // sun_path is a fixed array and copy adds no terminator. Strictly less keeps one byte of
        // the zeroed address as the end of the name; a temp folder with a very long path fails
        // here.
        ASSERT_LT(name.size(), sizeof address.sun_path) << name;
        name.copy(address.sun_path, name.size());
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0) << name;
        close(fd);  // the socket file stays
    }
    bool mayAnswer() const {
        SoundServerLookup lookup;
        lookup.env = [this](const char* name) -> const char* {
            const auto it = env.find(name);
            // Null for a missing name and "" for an empty one, as getenv does. The pointer leads
            // into the map, so env must not change while the lookup uses it.
            return it == env.end() ? nullptr : it->second.c_str();
        };
        lookup.root = root.path();
        lookup.asRoot = asRoot;
        return soundServerMayAnswer(lookup);
    }
};

struct Case {
    const char* name;
    std::function<void(Machine&)> set;
    bool mayAnswer;
};

TEST(AudioDrivers, ASoundServerIsFoundWhereTheClientLibraryWouldFindOne) {
    const std::vector<Case> cases = {
        {"nothing at all", [](Machine&) {}, false},
        {"a server named in PULSE_SERVER",
         [](Machine& m) { m.env["PULSE_SERVER"] = "tcp:speakers.local"; }, true},
        {"an empty PULSE_SERVER", [](Machine& m) { m.env["PULSE_SERVER"] = ""; }, false},
        {"the user's socket in XDG_RUNTIME_DIR",
         [](Machine& m) {
             // Variables hold paths as seen from inside the root; socket() maps the same path into
             // the temp folder.
             m.env["XDG_RUNTIME_DIR"] = "/run/user/1000";
             m.socket("/run/user/1000/pulse/native");
         },
         true},
        {"a plain file where the user's socket would be",
         [](Machine& m) {
             m.env["XDG_RUNTIME_DIR"] = "/run/user/1000";
             m.file("/run/user/1000/pulse/native", "");
         },
         false},
        {"a socket in a runtime folder no variable names",
         [](Machine& m) { m.socket("/run/user/1000/pulse/native"); }, false},
        {"the socket in PULSE_RUNTIME_PATH",
         [](Machine& m) {
             m.env["PULSE_RUNTIME_PATH"] = "/srv/pulse";
             m.socket("/srv/pulse/native");
         },
         true},
        {"the system-wide server's socket", [](Machine& m) { m.socket("/run/pulse/native"); },
         true},
        {"an older per-machine runtime folder linked from the home",
         [](Machine& m) {
             m.socket("/scratch/pulse-abc/native");
             fs::create_directories(m.at("/home/player/.config/pulse"));
             // The link's target is the full temp path, because the system resolves links from the
             // real root, not from the machine's.
             fs::create_directory_symlink(m.at("/scratch/pulse-abc"),
                                          m.at("/home/player/.config/pulse/f00d-runtime"));
         },
         true},
        {"a default server in the machine's client.conf",
         [](Machine& m) {
             m.file("/etc/pulse/client.conf", "; comment\ndefault-server = unix:/x/native\n");
         },
         true},
        {"a default server only in a comment",
         [](Machine& m) { m.file("/etc/pulse/client.conf", "; default-server = x\n"); }, false},
        {"a default server in a drop-in file",
         [](Machine& m) {
             // The main file is empty, so only the drop-in can give the answer.
             m.file("/etc/pulse/client.conf", "");
             m.file("/etc/pulse/client.conf.d/50-net.conf", "default-server=tcp:box\n");
         },
         true},
        {"a default server in the file PULSE_CLIENTCONFIG names",
         [](Machine& m) {
             m.env["PULSE_CLIENTCONFIG"] = "/opt/client.conf";
             m.file("/opt/client.conf", "default-server = tcp:box\n");
         },
         true},
        {"an installed daemon the library may start",
         [](Machine& m) { m.program("/usr/bin/pulseaudio"); }, true},
        {"an installed daemon on the PATH",
         [](Machine& m) {
             // The daemon is in the second entry, so the search must go on past the relative one.
             m.env["PATH"] = "relative:/opt/sound/bin";
             m.program("/opt/sound/bin/pulseaudio");
         },
         true},
        {"an installed daemon, as root (never started for root)",
         [](Machine& m) {
             m.program("/usr/bin/pulseaudio");
             m.asRoot = true;
         },
         false},
        {"an installed daemon with autospawn off in the user's client.conf",
         [](Machine& m) {
             m.program("/usr/bin/pulseaudio");
             // The capital in "No" checks that this spelling counts as off too.
             m.file("/home/player/.config/pulse/client.conf", "autospawn = No\n");
         },
         false},
        {"autospawn off in the machine's file, on again in the user's",
         [](Machine& m) {
             m.program("/usr/bin/pulseaudio");
             // Both files set the same key, and the user's value must win over the machine's.
             m.file("/etc/pulse/client.conf", "autospawn = no\n");
             m.file("/home/player/.config/pulse/client.conf", "autospawn = yes\n");
         },
         true},
    };
    for (const Case& c : cases) {
        // A fresh machine for each row, so no file or variable carries over to the next.
        Machine machine;
        c.set(machine);
        EXPECT_EQ(machine.mayAnswer(), c.mayAnswer) << c.name;
    }
}

TEST(AudioDrivers, WithoutAServerPulseAudioAndTheBackEndsThatPlayNowhereAreLeftOut) {
    // The names left keep their input order, joined by commas.
    EXPECT_EQ(audioDriversWithoutServer(
                  {"pulseaudio", "alsa", "sndio", "jack", "pipewire", "dsp", "disk", "dummy"}),
              "alsa,sndio,jack,pipewire,dsp");
    // Nothing else to try: SDL keeps its own choice.
    EXPECT_EQ(audioDriversWithoutServer({"pulseaudio", "disk", "dummy"}), "");
}

TEST(AudioDrivers, APlayersOwnChoiceOfBackEndIsLeftAsItIs) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    EXPECT_EQ(chooseAudioDrivers(), "");
    // SDL_GetHint falls back on the environment variable of the hint's name, so "dummy" comes back
    // without a hint being set here.
    EXPECT_STREQ(SDL_GetHint(SDL_HINT_AUDIODRIVER), "dummy");
    // The environment belongs to the whole process, so later tests would see the variable if it
    // stayed.
    unsetenv("SDL_AUDIODRIVER");
}

}  // namespace
}  // namespace plum::sdl
