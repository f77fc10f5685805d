#pragma once
// The program's command line.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "runtime/stage.h"
#include "runtime/wall_clock.h"

namespace plum {

// How the window draws: SDL's software renderer, its accelerated (GL) one, or the software
// one picked by itself when the GL driver rasterises on the CPU (see GameWindow::open).
enum class RendererChoice { Auto, Software, Gpu };

struct Options {
    bool headless = false;
    bool automation = false;
    std::optional<long> frames;
    std::filesystem::path dataDir;
    std::filesystem::path cacheDir;
    std::filesystem::path configDir;  // the window's size and place (window.json)
    std::filesystem::path settingsFile;
    std::filesystem::path assetsDir;
    std::optional<std::uint32_t> seed;
    Screen screen{1080, 1920, 480};
    bool screenGiven = false;
    std::optional<Ticks> clock;
    std::filesystem::path screenshot;
    bool help = false;
    bool version = false;
    RendererChoice renderer = RendererChoice::Auto;  // --renderer, else PLUM_RENDERER
    bool listNotifications = false;
    // One line for the log when a base folder was not taken as the environment gave it (a
    // relative XDG value ignored, the home from the password database); empty otherwise.
    std::string folderNote;
};

struct ParsedOptions {
    std::optional<Options> options;  // empty: `error` says what is wrong
    std::string error;
};

// The path as the file system reaches it: absolute, without "." and "..", with the symbolic
// links of its existing part followed and no trailing separator.
std::filesystem::path resolvedFolder(const std::filesystem::path& folder);
// Whether `inner` is `outer` or lies somewhere below it, element by element (both resolved).
bool isWithin(const std::filesystem::path& inner, const std::filesystem::path& outer);

// The user's home folder from the password database; none when the user has no entry.
using HomeLookup = std::optional<std::string> (*)();
std::optional<std::string> passwordDatabaseHome();

// Parses argv. `exeDir` is the folder of the executable, from which the default assets and
// settings are found; `env` looks up environment variables (XDG folders, HOME);
// `passwdHome` gives the home when HOME does not.
ParsedOptions parseOptions(const std::vector<std::string>& args,
                           const std::filesystem::path& exeDir,
                           std::optional<std::string> (*env)(const char*),
                           HomeLookup passwdHome = &passwordDatabaseHome);

std::string usageText();
// "Plum Parade 1.3.3": what --version prints and the settings screen shows.
std::string versionLine();

}  // namespace plum
