/*
 * Decides whether SDL should be kept from trying PulseAudio, by looking for signs of a server
 * without loading the client library. chooseAudioDrivers must run before SDL's audio starts, since
 * it acts through a hint; it asks soundServerMayAnswer, which goes through the environment, the
 * client.conf files, the sockets and last an installed daemon, and stops at the first sign. The
 * searches reach the machine only through the lookup's environment function and root folder, so a
 * test can put its own in their place. Files and folders that are missing or unreadable count as
 * no sign.
 */
#include "platform/sdl/audio_drivers.h"

#include <SDL.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string_view>
#include <system_error>

namespace plum::sdl {

namespace fs = std::filesystem;

namespace {

// A path the environment or the library names, as found under the lookup's root.
fs::path under(const SoundServerLookup& lookup, const fs::path& path) {
    // Joining an absolute path would discard the root, so its leading slash is dropped first: root
    // "/tmp/t" and "/etc/pulse" give "/tmp/t/etc/pulse".
    return lookup.root / path.relative_path();
}

std::optional<std::string> envValue(const SoundServerLookup& lookup, const char* name) {
    const char* value = lookup.env ? lookup.env(name) : nullptr;
    // A variable set to nothing counts as not set.
    if (!value || !*value) return std::nullopt;
    return std::string(value);
}

bool isSocket(const fs::path& path) {
    // With an error_code a missing or unreadable path answers false instead of throwing.
    std::error_code error;
    return fs::is_socket(path, error);  // follows links, as the legacy runtime folders are
}

bool isProgram(const fs::path& path) {
    std::error_code error;
    // Folders carry execute permission too, so permission alone would not tell a program.
    return fs::is_regular_file(path, error) && access(path.c_str(), X_OK) == 0;
}

std::string_view trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(" \t\r");
    if (first == std::string_view::npos) return {};
    const auto last = text.find_last_not_of(" \t\r");
    // For "  on" and a carriage return, first is 2 and last is 3, which leaves the two characters
    // "on".
    return text.substr(first, last - first + 1);
}

// The client library's settings that decide whether it finds a server without a socket.
struct ClientSettings {
    bool defaultServer = false;
    std::optional<bool> autospawn;
};

// One client.conf ("key = value" lines, ';' or '#' comments), over what earlier files said.
void readClientConf(const fs::path& file, ClientSettings& settings) {
    std::error_code error;
    // Opening a FIFO would block until something wrote to it, so only regular files are read.
    if (!fs::is_regular_file(file, error)) return;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) {
        const std::string_view text = trimmed(line);
        if (text.empty() || text[0] == ';' || text[0] == '#') continue;
        const auto equals = text.find('=');
        if (equals == std::string_view::npos) continue;
        const std::string_view key = trimmed(text.substr(0, equals));
        const std::string_view value = trimmed(text.substr(equals + 1));
        if (key == "default-server") {
            // The last line read decides: an empty value takes back a server named earlier.
            settings.defaultServer = !value.empty();
        } else if (key == "autospawn") {
            // A word in neither list below leaves autospawn as earlier lines set it.
            std::string lower(value);
            std::transform(lower.begin(), lower.end(), lower.begin(),
                           [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
            for (const char* yes : {"1", "y", "t", "yes", "true", "on"})
                if (lower == yes) settings.autospawn = true;
            for (const char* no : {"0", "n", "f", "no", "false", "off"})
                if (lower == no) settings.autospawn = false;
        }
    }
}

// A client.conf and the drop-in files of its ".d" folder, in name order.
void readClientConfWithDropIns(const fs::path& file, ClientSettings& settings) {
    readClientConf(file, settings);
    std::error_code error;
    std::vector<fs::path> dropIns;
    for (fs::directory_iterator it(file.string() + ".d", error), end; !error && it != end;
         it.increment(error))
        if (it->path().extension() == ".conf") dropIns.push_back(it->path());
    // Directory order is unspecified; sorted, the drop-in with the last name is read last and
    // overrides the others.
    std::sort(dropIns.begin(), dropIns.end());
    for (const fs::path& dropIn : dropIns) readClientConf(dropIn, settings);
}

// Every client.conf the library may read, the machine's first: a setting in any of them is
// taken, which at worst keeps PulseAudio in the list where it need not be.
ClientSettings clientSettings(const SoundServerLookup& lookup) {
    ClientSettings settings;
    readClientConfWithDropIns(under(lookup, "/etc/pulse/client.conf"), settings);
    const auto home = envValue(lookup, "HOME");
    const auto config = envValue(lookup, "XDG_CONFIG_HOME");
    if (config && fs::path(*config).is_absolute())
        readClientConfWithDropIns(under(lookup, fs::path(*config) / "pulse/client.conf"),
                                  settings);
    if (home && fs::path(*home).is_absolute()) {
        readClientConfWithDropIns(under(lookup, fs::path(*home) / ".config/pulse/client.conf"),
                                  settings);
        readClientConfWithDropIns(under(lookup, fs::path(*home) / ".pulse/client.conf"),
                                  settings);
    }
    // Read after the rest, so its settings override theirs.
    if (const auto named = envValue(lookup, "PULSE_CLIENTCONFIG"))
        readClientConfWithDropIns(under(lookup, *named), settings);
    return settings;
}

// The sockets a server listens on: the user's runtime folder (named by PULSE_RUNTIME_PATH,
// else in XDG_RUNTIME_DIR, else the older per-machine folders under the home), then the
// system-wide one.
bool serverSocketFound(const SoundServerLookup& lookup) {
    std::vector<fs::path> sockets;
    // Each folder named is added, not just the first, and one socket in any of them is enough.
    // Nothing connects to it, so a socket left behind by a stopped server counts as well.
    if (const auto runtime = envValue(lookup, "PULSE_RUNTIME_PATH"))
        sockets.push_back(under(lookup, fs::path(*runtime) / "native"));
    if (const auto runtime = envValue(lookup, "XDG_RUNTIME_DIR"))
        sockets.push_back(under(lookup, fs::path(*runtime) / "pulse/native"));
    sockets.push_back(under(lookup, "/run/pulse/native"));
    sockets.push_back(under(lookup, "/var/run/pulse/native"));
    if (std::any_of(sockets.begin(), sockets.end(), isSocket)) return true;
    const auto home = envValue(lookup, "HOME");
    if (!home || !fs::path(*home).is_absolute()) return false;
    for (const char* folder : {".config/pulse", ".pulse"}) {
        std::error_code error;
        for (fs::directory_iterator it(under(lookup, fs::path(*home) / folder), error), end;
             !error && it != end; it.increment(error)) {
            const std::string name = it->path().filename().string();
            // The suffix is 8 characters long, so the length test asks for something before it:
            // "ab-runtime" passes, "-runtime" alone does not.
            if (name.size() > 8 && name.ends_with("-runtime") && isSocket(it->path() / "native"))
                return true;
        }
    }
    return false;
}

// Whether a pulseaudio program is installed for the library to start.
bool daemonInstalled(const SoundServerLookup& lookup) {
    if (isProgram(under(lookup, "/usr/bin/pulseaudio"))) return true;
    const auto path = envValue(lookup, "PATH");
    if (!path) return false;
    std::string_view rest = *path;
    // Takes one folder off the front each round. For "/opt/bin:/bin" the colon is at 8, so
    // "/opt/bin" is tried and "/bin" remains; then no colon is found, the whole rest is tried and
    // the loop ends. Empty and relative entries are passed over.
    while (!rest.empty()) {
        const auto colon = rest.find(':');
        const fs::path folder(std::string(rest.substr(0, colon)));
        if (folder.is_absolute() && isProgram(under(lookup, folder / "pulseaudio"))) return true;
        rest = colon == std::string_view::npos ? std::string_view{} : rest.substr(colon + 1);
    }
    return false;
}

}  // namespace

SoundServerLookup thisProcessLookup() {
    SoundServerLookup lookup;
    lookup.env = [](const char* name) -> const char* { return std::getenv(name); };
    lookup.asRoot = geteuid() == 0;
    return lookup;
}

bool soundServerMayAnswer(const SoundServerLookup& lookup) {
    if (envValue(lookup, "PULSE_SERVER")) return true;
    const ClientSettings settings = clientSettings(lookup);
    if (settings.defaultServer) return true;
    if (serverSocketFound(lookup)) return true;
    // Autospawn that no file mentions counts as on, so a plain user with the program installed
    // keeps PulseAudio in the list even with no server running.
    return !lookup.asRoot && settings.autospawn.value_or(true) && daemonInstalled(lookup);
}

std::string audioDriversWithoutServer(const std::vector<std::string>& compiled) {
    std::string list;
    for (const std::string& name : compiled) {
        // For pulseaudio, alsa, jack, dummy the list becomes "alsa,jack"; if only skipped names
        // were compiled in, it stays empty.
        if (name == "pulseaudio" || name == "disk" || name == "dummy") continue;
        list += (list.empty() ? "" : ",") + name;
    }
    return list;
}

std::string chooseAudioDrivers() {
#ifdef __EMSCRIPTEN__
    return {};  // the browser has one way to play
#else
    // SDL_GetHint also reads the environment variable, so this covers a player's choice as well as
    // a hint set by the program.
    if (const char* named = SDL_GetHint(SDL_HINT_AUDIODRIVER); named && *named) return {};
    if (soundServerMayAnswer(thisProcessLookup())) return {};
    std::vector<std::string> compiled;
    for (int i = 0; i < SDL_GetNumAudioDrivers(); ++i)
        if (const char* name = SDL_GetAudioDriver(i)) compiled.emplace_back(name);
    const std::string list = audioDriversWithoutServer(compiled);
    // An empty list is not set as a hint, which leaves the choice to SDL.
    if (!list.empty()) SDL_SetHint(SDL_HINT_AUDIODRIVER, list.c_str());
    return list;
#endif
}

}  // namespace plum::sdl
