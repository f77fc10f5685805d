/*
 * Turns the argument list and a few environment variables into one Options value or a single error
 * message, and holds the path helpers for telling folders apart. parseOptions sets its defaults
 * first, then PLUM_RENDERER, then the arguments from left to right, so a later source overwrites
 * an earlier one. Folders still empty after that come from BaseFolders, which also collects the
 * notes for the log. Checks that span several options run last, on the finished values, and the
 * first failure ends the parse. resolvedFolder has to be applied to both paths before isWithin
 * compares them.
 */
#include "app/options.h"

#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <regex>

#include "game/project.h"
#include "platform/http/web_client_process.h"
#include "runtime/date_time.h"
#include "ui/key_help.h"

namespace plum {

namespace {

// The largest screen side in pixels: 16384 x 16384 at 4 bytes a pixel is 1 GiB of drawing,
// and pixel counts and byte sizes stay within the int range of the drawing code.
constexpr int MAX_SCREEN_SIDE = 16384;

// Takes the whole text or nothing: from_chars stops at the first character it cannot use, so `ptr`
// must have reached `end`. A leading space or plus sign fails, and so does a value outside the
// range of T. `out` may be written even on failure ("12x" leaves 12 in it), so callers use it only
// after true.
template <class T>
bool parseNumber(const std::string& text, T& out) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end && !text.empty();
}

// Exact, case-sensitive words; the empty result lets PLUM_RENDERER and --renderer each word their
// own refusal.
std::optional<RendererChoice> parseRenderer(const std::string& text) {
    if (text == "auto") return RendererChoice::Auto;
    if (text == "software") return RendererChoice::Software;
    if (text == "gpu") return RendererChoice::Gpu;
    return std::nullopt;
}

std::optional<Screen> parseScreen(const std::string& text) {
    // The digit counts keep both stoi calls below in range: five digits are at most 99999. The
    // upper limit of a side is left to parseOptions, which has its own message for it.
    static const std::regex form(R"(([0-9]{1,5})x([0-9]{1,5})@([0-9]{1,4}(\.[0-9]+)?))");
    std::smatch m;
    if (!std::regex_match(text, m, form)) return std::nullopt;
    Screen s;
    s.width = std::stoi(m[1]);
    s.height = std::stoi(m[2]);
    s.dpi = std::stof(m[3]);
    // The pattern lets a zero side through, as in "0x1920@480", so it is refused here.
    if (s.width <= 0 || s.height <= 0) return std::nullopt;
    return s;
}

// The base folders of the data, the cache and the window's place. A relative XDG value is
// ignored, as the base-directory rules require (it would name a different folder from each
// folder the game is started in); without an absolute HOME the home is the user's entry in
// the password database. Each step away from the usual place is noted for the log.
class BaseFolders {
public:
    BaseFolders(std::optional<std::string> (*env)(const char*), HomeLookup passwdHome)
        : env_(env), passwdHome_(passwdHome) {}

    // <$VAR or home/fallback>/plumparade; empty when there is no home to go by.
    std::filesystem::path folder(const char* var, const char* fallback) {
        // A variable set to nothing counts as unset and leaves no note. An absolute value is used
        // without looking for a home at all.
        if (auto v = env_(var); v && !v->empty()) {
            if (std::filesystem::path(*v).is_absolute())
                return std::filesystem::path(*v) / "plumparade";
            note(std::string(var) + " \"" + *v + "\" is not an absolute path and is ignored");
        }
        // The fallback hangs below the home: with HOME=/home/u, ".local/share" gives
        // /home/u/.local/share/plumparade. The empty path returned without a home is what
        // parseOptions tests for to refuse the start.
        const auto base = home();
        if (!base) return {};
        return *base / fallback / "plumparade";
    }

    const std::vector<std::string>& notes() const { return notes_; }

private:
    // HOME when it is absolute, else the password database's entry under the same condition. The
    // answer is kept, so several folders cost one lookup and one note.
    std::optional<std::filesystem::path> home() {
        if (homeLooked_) return home_;
        // Set before the lookup, so that a failed one is remembered too and not tried again for
        // the next folder.
        homeLooked_ = true;
        const auto value = env_("HOME");
        if (value && std::filesystem::path(*value).is_absolute()) return home_ = *value;
        const std::string why = !value || value->empty()
                                    ? std::string("HOME is not set")
                                    : "HOME \"" + *value + "\" is not an absolute path";
        // A null `passwdHome_` is allowed and counts as a user without an entry.
        const auto entry = passwdHome_ ? passwdHome_() : std::nullopt;
        if (entry && std::filesystem::path(*entry).is_absolute()) {
            note(why + "; the home folder " + *entry + " is the user's in the password database");
            return home_ = *entry;
        }
        return std::nullopt;
    }
    // Keeps the order of arrival and drops a text that is there already, so the log line never
    // says the same thing twice.
    void note(const std::string& text) {
        if (std::find(notes_.begin(), notes_.end(), text) == notes_.end()) notes_.push_back(text);
    }

    std::optional<std::string> (*env_)(const char*);
    HomeLookup passwdHome_;
    // Tells "not looked yet" from "looked and found none", since home_ is empty in both cases.
    bool homeLooked_ = false;
    std::optional<std::filesystem::path> home_;
    std::vector<std::string> notes_;
};

// Downloaded pictures are written into the cache folder under names a server chooses, and
// the cache may be emptied at any time: it must never share a folder with the saved state.
std::optional<std::string> foldersOverlap(const std::filesystem::path& dataDir,
                                          const std::filesystem::path& cacheDir) {
    // Resolved first, so that a symbolic link or a ".." cannot hide that two spellings lead to the
    // same place.
    const std::filesystem::path data = resolvedFolder(dataDir);
    const std::filesystem::path cache = resolvedFolder(cacheDir);
    const bool inside = isWithin(cache, data);
    const bool holds = isWithin(data, cache);
    // Both are true only when the folders are the same. With data in /a/d, a cache in /a/d/c is
    // inside it, and a cache in /a holds it.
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
    return std::string(PROJECT_NAME) + " " + PROJECT_VERSION;
}

std::filesystem::path resolvedFolder(const std::filesystem::path& folder) {
    std::error_code error;
    // Absolute first: a relative path none of whose elements exist would stay relative.
    const std::filesystem::path absolute = std::filesystem::absolute(folder, error);
    // Follows the links of the part that exists and tidies the rest by its text alone, so a folder
    // not yet made can be resolved too.
    std::filesystem::path path = std::filesystem::weakly_canonical(absolute, error);
    // When the file system cannot be asked, the path is still cleaned of "." and "..", but its
    // links are not followed.
    if (error) path = absolute.lexically_normal();
    // "/a/b/" ends in an empty element, which would keep isWithin from matching "/a/b/c" against
    // it; the parent path drops it. The root has no relative part and stays as it is.
    if (path.has_relative_path() && path.filename().empty()) path = path.parent_path();
    return path;
}

// True when the elements of `outer` run out before a difference shows. Whole elements are
// compared, so /a/bc is not within /a/b. An empty `outer` would hold every path, so callers have
// to leave empty folders out.
bool isWithin(const std::filesystem::path& inner, const std::filesystem::path& outer) {
    return std::mismatch(outer.begin(), outer.end(), inner.begin(), inner.end()).first ==
           outer.end();
}

std::optional<std::string> passwordDatabaseHome() {
    // sysconf gives -1 when there is no fixed limit; the buffer then starts at 16384 bytes.
    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16384);
    passwd entry{};
    passwd* found = nullptr;
    while (true) {
        const int error = getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found);
        // ERANGE means the entry did not fit. The buffer doubles until it has reached 1 MiB; after
        // that the error counts as no home.
        if (error == ERANGE && buffer.size() < (1u << 20)) {
            buffer.resize(buffer.size() * 2);
            continue;
        }
        // A user without an entry is no error: the call returns 0 and leaves `found` null.
        // `pw_dir` points into `buffer`, so the text is copied out before the buffer goes.
        if (error || !found || !found->pw_dir || !*found->pw_dir) return std::nullopt;
        return std::string(found->pw_dir);
    }
}

std::string usageText() {
    std::string keys = "\nkeys in the window (each only when its button could be pressed):\n";
    for (const KeyHelp& k : keyHelp()) {
        std::string line = std::string("  ") + k.keys;
        // Pads to 24 columns so that the actions line up; it would also cut a key text longer than
        // 22 characters.
        line.resize(24, ' ');
        keys += line + k.action + "\n";
    }
    // The screen's default and its limit of 16384 are typed out here, so they have to change
    // together with Options::screen and MAX_SCREEN_SIDE.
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
           "  --help                this text\n"
           "\nexit codes: 0 done; 1 something was not saved or written; 2 the command line, the\n"
           "settings, the content or the store was refused at start; 3 the game is already\n"
           "running on this data folder (one game holds a data folder while it runs)\n" +
           keys;
}

ParsedOptions parseOptions(const std::vector<std::string>& args,
                           const std::filesystem::path& exeDir,
                           std::optional<std::string> (*env)(const char*), HomeLookup passwdHome) {
    Options o;
    o.assetsDir = exeDir / "assets";
    o.settingsFile = exeDir / "config" / "settings.json";

    // A failure carries no options at all, which is what main() tests before it prints the
    // message.
    auto fail = [](std::string message) { return ParsedOptions{std::nullopt, std::move(message)}; };
    // Read before the arguments so that --renderer can replace it; a value that is no choice ends
    // the parse before any argument is looked at.
    if (const auto r = env("PLUM_RENDERER"); r && !r->empty()) {
        const auto choice = parseRenderer(*r);
        if (!choice) return fail("PLUM_RENDERER takes auto, software or gpu");
        o.renderer = *choice;
    }
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // Takes the next argument and moves `i` past it, so the loop does not read it as an
        // option; call it once per option. The text is taken even when it starts with a dash, so
        // "--frames -1" reaches the check for its number.
        auto value = [&]() -> std::optional<std::string> {
            if (i + 1 >= args.size()) return std::nullopt;
            return args[++i];
        };
        if (arg == kWebClientProcessArg) {
            // The program's own: main() runs the web client's process on it.
            return fail(arg + " is reserved for the program's web client");
        } else if (arg == "--headless") {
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
            // An empty text gets this far for --frames, --seed and --screen; their parsers refuse
            // it with a message that names the form wanted.
            if (arg == "--frames") {
                long n = 0;
                if (!parseNumber(*v, n) || n < 0) return fail("--frames takes a whole number >= 0");
                o.frames = n;
            } else if (arg == "--seed") {
                // The type sets the range: 4294967296 overflows it, and an unsigned parse takes no
                // minus sign.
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
                // A given 1080x1920@480 equals the default, so only this flag shows that it was
                // asked for.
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
                // Reached by elimination for --screenshot: a name added to the list above needs
                // its own branch before this one, or its value lands here.
                o.screenshot = *v;
            }
        } else {
            return fail("unknown option " + arg);
        }
    }
    // Returns before the folders are looked up, so both work without a home; the folders may be
    // empty in this result.
    if (o.help || o.version) return {o, {}};
    // The folders the command line did not give, each from its base folder.
    BaseFolders base(env, passwdHome);
    // `folder` refers into `o`, so filling it in the loop sets the option itself. The config
    // folder has no option of its own, hence the null, which leaves the "or give" part out of the
    // message.
    const struct {
        std::filesystem::path& folder;
        const char* var;
        const char* fallback;
        const char* option;
    } defaults[] = {{o.dataDir, "XDG_DATA_HOME", ".local/share", "--data-dir"},
                    {o.cacheDir, "XDG_CACHE_HOME", ".cache", "--cache-dir"},
                    {o.configDir, "XDG_CONFIG_HOME", ".config", nullptr}};
    for (const auto& d : defaults) {
        if (!d.folder.empty()) continue;
        d.folder = base.folder(d.var, d.fallback);
        if (d.folder.empty())
            return fail(std::string("no home folder: HOME is not an absolute path and the user "
                                    "has no home in the password database; set HOME or ") +
                        d.var + (d.option ? std::string(" or give ") + d.option : std::string()));
    }
    if (!base.notes().empty()) {
        std::string line = "Saved state in " + o.dataDir.string() + " (";
        for (std::size_t i = 0; i < base.notes().size(); ++i)
            line += (i ? "; " : "") + base.notes()[i];
        o.folderNote = line + ")";
    }
    if (o.listNotifications && (o.headless || o.automation || o.frames))
        return fail("--list-notifications runs alone, with --data-dir and --clock");
    // Equal means both or neither were given. `frames` is tested for being there, not for its
    // value, so "--frames 0" counts as given.
    if (o.headless && o.automation == o.frames.has_value())
        return fail("--headless needs exactly one of --automation and --frames");
    if (!o.screenshot.empty() && !o.frames) return fail("--screenshot goes with --frames");
    // The listing works on the data folder alone, so where the cache lies does not matter to it.
    if (!o.listNotifications)
        if (auto overlap = foldersOverlap(o.dataDir, o.cacheDir)) return fail(*overlap);
    return {o, {}};
}

}  // namespace plum
