#include "app/options.h"

#include <algorithm>
#include <charconv>
#include <regex>

#include "game/game.h"
#include "runtime/date_time.h"
#include "ui/key_help.h"

namespace plum {

namespace {

// The largest screen side in pixels: 16384 x 16384 at 4 bytes a pixel is 1 GiB of drawing,
// and pixel counts and byte sizes stay within the int range of the drawing code.
constexpr int MAX_SCREEN_SIDE = 16384;

template <class T>
bool parseNumber(const std::string& text, T& out) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end && !text.empty();
}

std::optional<RendererChoice> parseRenderer(const std::string& text) {
    if (text == "auto") return RendererChoice::Auto;
    if (text == "software") return RendererChoice::Software;
    if (text == "gpu") return RendererChoice::Gpu;
    return std::nullopt;
}

std::optional<Screen> parseScreen(const std::string& text) {
    static const std::regex form(R"(([0-9]{1,5})x([0-9]{1,5})@([0-9]{1,4}(\.[0-9]+)?))");
    std::smatch m;
    if (!std::regex_match(text, m, form)) return std::nullopt;
    Screen s;
    s.width = std::stoi(m[1]);
    s.height = std::stoi(m[2]);
    s.dpi = std::stof(m[3]);
    if (s.width <= 0 || s.height <= 0) return std::nullopt;
    return s;
}

std::filesystem::path xdgFolder(std::optional<std::string> (*env)(const char*), const char* var,
                                const char* fallback) {
    if (auto v = env(var); v && !v->empty()) return std::filesystem::path(*v) / "plumparade";
    const auto home = env("HOME");
    return std::filesystem::path(home ? *home : ".") / fallback / "plumparade";
}

// The folder as the file system reaches it: absolute, without "." and "..", with the
// symbolic links of its existing part followed and no trailing separator.
std::filesystem::path resolvedFolder(const std::filesystem::path& folder) {
    std::error_code error;
    std::filesystem::path path = std::filesystem::weakly_canonical(folder, error);
    if (error) path = std::filesystem::absolute(folder, error).lexically_normal();
    if (path.has_relative_path() && path.filename().empty()) path = path.parent_path();
    return path;
}

// Whether `inner` is `outer` or lies somewhere below it, element by element.
bool isWithin(const std::filesystem::path& inner, const std::filesystem::path& outer) {
    return std::mismatch(outer.begin(), outer.end(), inner.begin(), inner.end()).first ==
           outer.end();
}

// Downloaded pictures are written into the cache folder under names a server chooses, and
// the cache may be emptied at any time: it must never share a folder with the saved state.
std::optional<std::string> foldersOverlap(const std::filesystem::path& dataDir,
                                          const std::filesystem::path& cacheDir) {
    const std::filesystem::path data = resolvedFolder(dataDir);
    const std::filesystem::path cache = resolvedFolder(cacheDir);
    const bool inside = isWithin(cache, data);
    const bool holds = isWithin(data, cache);
    if (!inside && !holds) return std::nullopt;
    const std::string how = inside && holds ? "is the data folder"
                            : inside        ? "is inside the data folder"
                                            : "holds the data folder";
    return "the cache folder \"" + cacheDir.string() + "\" " + how + " \"" + dataDir.string() +
           "\"; give the cache a folder of its own (--cache-dir, --data-dir, XDG_CACHE_HOME, "
           "XDG_DATA_HOME)";
}

}  // namespace

std::string versionLine() {
    return std::string(Game::PROJECT_NAME) + " " + Game::PROJECT_VERSION;
}

std::string usageText() {
    std::string keys = "\nkeys in the window (each only when its button could be pressed):\n";
    for (const KeyHelp& k : keyHelp()) {
        std::string line = std::string("  ") + k.keys;
        line.resize(24, ' ');
        keys += line + k.action + "\n";
    }
    return "usage: plumparade [options]\n"
           "  --headless            no window or audio device; game time advances only when told\n"
           "                        (needs exactly one of --automation and --frames)\n"
           "  --automation          JSON requests on stdin, one answer per line on stdout\n"
           "  --frames N            run N frames, then quit\n"
           "  --screenshot FILE     with --frames: write a PNG of the last frame\n"
           "  --data-dir DIR        saved state (default $XDG_DATA_HOME/plumparade)\n"
           "  --cache-dir DIR       cache (default $XDG_CACHE_HOME/plumparade); never the data\n"
           "                        folder, inside it or above it\n"
           "  --settings FILE       deployment settings (default: config/settings.json)\n"
           "  --assets DIR          the asset folder (default: next to the program)\n"
           "  --seed N              seed of the random generator\n"
           "  --screen WxH@DPI      the simulated screen (default 1080x1920@480; at most 16384 a\n"
           "                        side)\n"
           "  --clock TIME          wall clock at start, YYYY-MM-DDTHH:MM:SS[.fffffff]Z\n"
           "  --list-notifications  print the kept notifications (of --data-dir, due by --clock)\n"
           "  --renderer WHICH      auto, software or gpu (default: $PLUM_RENDERER, else auto:\n"
           "                        software when the GL driver draws on the CPU)\n"
           "  --version             the game's version\n"
           "  --help                this text\n" +
           keys;
}

ParsedOptions parseOptions(const std::vector<std::string>& args,
                           const std::filesystem::path& exeDir,
                           std::optional<std::string> (*env)(const char*)) {
    Options o;
    o.assetsDir = exeDir / "assets";
    o.settingsFile = exeDir / "config" / "settings.json";
    o.dataDir = xdgFolder(env, "XDG_DATA_HOME", ".local/share");
    o.cacheDir = xdgFolder(env, "XDG_CACHE_HOME", ".cache");
    o.configDir = xdgFolder(env, "XDG_CONFIG_HOME", ".config");

    auto fail = [](std::string message) { return ParsedOptions{std::nullopt, std::move(message)}; };
    if (const auto r = env("PLUM_RENDERER"); r && !r->empty()) {
        const auto choice = parseRenderer(*r);
        if (!choice) return fail("PLUM_RENDERER takes auto, software or gpu");
        o.renderer = *choice;
    }
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        auto value = [&]() -> std::optional<std::string> {
            if (i + 1 >= args.size()) return std::nullopt;
            return args[++i];
        };
        if (arg == "--headless") {
            o.headless = true;
        } else if (arg == "--automation") {
            o.automation = true;
        } else if (arg == "--help") {
            o.help = true;
        } else if (arg == "--version") {
            o.version = true;
        } else if (arg == "--renderer") {
            const auto v = value();
            const auto choice = v ? parseRenderer(*v) : std::nullopt;
            if (!choice) return fail("--renderer takes auto, software or gpu");
            o.renderer = *choice;
        } else if (arg == "--list-notifications") {
            o.listNotifications = true;
        } else if (arg == "--frames" || arg == "--data-dir" || arg == "--cache-dir" ||
                   arg == "--settings" || arg == "--assets" || arg == "--seed" ||
                   arg == "--screen" || arg == "--clock" || arg == "--screenshot") {
            const auto v = value();
            if (!v) return fail(arg + " needs a value");
            // An empty folder or file name would mean the current folder.
            if (v->empty() && arg != "--frames" && arg != "--seed" && arg != "--screen" &&
                arg != "--clock")
                return fail(arg + " needs a non-empty value");
            if (arg == "--frames") {
                long n = 0;
                if (!parseNumber(*v, n) || n < 0) return fail("--frames takes a whole number >= 0");
                o.frames = n;
            } else if (arg == "--seed") {
                std::uint32_t n = 0;
                if (!parseNumber(*v, n))
                    return fail("--seed takes a whole number from 0 to 4294967295");
                o.seed = n;
            } else if (arg == "--screen") {
                const auto s = parseScreen(*v);
                if (!s) return fail("--screen takes WIDTHxHEIGHT@DPI, for example 1080x1920@480");
                if (s->width > MAX_SCREEN_SIDE || s->height > MAX_SCREEN_SIDE)
                    return fail("--screen: width and height are at most " +
                                std::to_string(MAX_SCREEN_SIDE));
                o.screen = *s;
                o.screenGiven = true;
            } else if (arg == "--clock") {
                const auto t = parseIso(*v);
                if (!t) return fail("--clock takes YYYY-MM-DDTHH:MM:SS[.fffffff]Z");
                o.clock = *t;
            } else if (arg == "--data-dir") {
                o.dataDir = *v;
            } else if (arg == "--cache-dir") {
                o.cacheDir = *v;
            } else if (arg == "--settings") {
                o.settingsFile = *v;
            } else if (arg == "--assets") {
                o.assetsDir = *v;
            } else {
                o.screenshot = *v;
            }
        } else {
            return fail("unknown option " + arg);
        }
    }
    if (o.help || o.version) return {o, {}};
    if (o.listNotifications && (o.headless || o.automation || o.frames))
        return fail("--list-notifications runs alone, with --data-dir and --clock");
    if (o.headless && o.automation == o.frames.has_value())
        return fail("--headless needs exactly one of --automation and --frames");
    if (!o.screenshot.empty() && !o.frames) return fail("--screenshot goes with --frames");
    if (!o.listNotifications)
        if (auto overlap = foldersOverlap(o.dataDir, o.cacheDir)) return fail(*overlap);
    return {o, {}};
}

}  // namespace plum
