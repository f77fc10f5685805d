#pragma once
// Which of SDL's audio back ends the game lets SDL try. Left to itself SDL tries PulseAudio
// first, and the PulseAudio client library is linked never to be unloaded: once SDL has
// loaded it to look for a server, it and the twenty-odd libraries it brings (D-Bus, systemd,
// libsndfile and its codecs) stay mapped for the whole run, about 2.7 MB, even where no
// server answered and the game plays through ALSA or silent. So where no PulseAudio server
// (PipeWire's included, which answers on the same socket) can be reached, PulseAudio is left
// out of the list and SDL tries the rest in its own order. ALSA's default device still
// reaches a server through ALSA's own plug-in where a machine routes it so.
//
// A server counts as reachable when the client library would find one: PULSE_SERVER, a
// default-server line in a client.conf, a listening socket in the user's or the system's
// runtime folder, or a daemon the library may start itself (autospawn: not as root, a
// pulseaudio program installed, autospawn not turned off). A player's own SDL_AUDIODRIVER
// is always left as it is.
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace plum::sdl {

// What the search reads: the environment, and the file system under `root` ("/" but in
// tests, where a folder stands for the machine's).
struct SoundServerLookup {
    std::function<const char*(const char*)> env;
    std::filesystem::path root = "/";
    bool asRoot = false;  // the process runs as root, for which no daemon is started
};

// The lookup of this process: its environment, the machine's folders and its user.
SoundServerLookup thisProcessLookup();

// Whether a PulseAudio server may answer the client library.
bool soundServerMayAnswer(const SoundServerLookup& lookup);

// The back ends to try, in the order SDL has them (`compiled`), as SDL_AUDIODRIVER takes
// them: PulseAudio left out, and SDL's back ends that play nowhere (the file writer and the
// silent one, which it tries only when named). Empty when SDL is to choose by itself: a
// server may answer, or there is no other back end.
std::string audioDriversWithoutServer(const std::vector<std::string>& compiled);

// Before SDL's audio starts: names the back ends for SDL when no server may answer and the
// player named none. Returns what was set, or "" when SDL chooses as it would.
std::string chooseAudioDrivers();

}  // namespace plum::sdl
