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
};

struct ParsedOptions {
    std::optional<Options> options;  // empty: `error` says what is wrong
    std::string error;
};

// Parses argv. `exeDir` is the folder of the executable, from which the default assets and
// settings are found; `env` looks up environment variables (XDG folders, HOME).
ParsedOptions parseOptions(const std::vector<std::string>& args,
                           const std::filesystem::path& exeDir,
                           std::optional<std::string> (*env)(const char*));

std::string usageText();
// "Plum Parade 1.3.3": what --version prints and the settings screen shows.
std::string versionLine();

}  // namespace plum
