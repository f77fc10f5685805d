#pragma once
// Sound through SDL2_mixer. Each audio source plays its own clip on a channel reserved for
// it (looping when asked), so playing or stopping it never touches another source's sound;
// one-shots take any free channel of the rest, the oldest one when all are busy. Each clip
// is loaded once per resource path. Without an audio device everything is silent and the
// game goes on. The device is opened on a thread of its own, since opening it takes from a
// few to over a hundred milliseconds, more when there is no device: the first frame never
// waits for it, and sounds asked for before it is open are not played. The browser page,
// which has no threads, opens it only once its first frame is shown (a browser lets sound
// start at the first press anyway), so the opening does not delay that frame.
#include <SDL.h>
#include <SDL_mixer.h>

#include <map>
#include <string>

#include "runtime/audio.h"

namespace plum {
class Assets;
class Log;
}  // namespace plum

namespace plum::sdl {

class MixerAudio : public AudioOutput {
public:
    static constexpr int kChannels = 24;
    static constexpr int kReservedChannels = 8;  // sources beyond this share reserved ones

    enum class Opening { Now, Later };

    // Starts opening the default audio device, or with Opening::Later leaves that to open().
    explicit MixerAudio(Opening opening = Opening::Now);
    ~MixerAudio() override;
    MixerAudio(const MixerAudio&) = delete;
    MixerAudio& operator=(const MixerAudio&) = delete;

    // Where clips are found and where the one line about a missing device goes. Until
    // this is called nothing plays.
    void connect(const Assets& assets, Log& log);
    // Starts opening the device if that has not started (Opening::Later).
    void open();
    // Waits for the device to be opened (starting that if need be); whether it was.
    bool hasDevice();

    void playOneShot(int source, const SoundClip& clip, float volume) override;
    void playClip(int source, const SoundClip& clip, float volume, bool loop) override;
    void stopClip(int source) override;
    void stopAll() override;
    void setMasterVolume(float volume) override;

    // The channel reserved for a source (tests).
    int channelOf(int source);

private:
    Mix_Chunk* chunk(const SoundClip& clip);
    // Whether the device is open, never waiting; takes the opening's result once it is in.
    bool ready();
    void finishOpening();

    // Whether the opening has started; the thread opening the device (an SDL thread, so
    // what SDL keeps per thread is freed when it ends), whether it is done, and the reason
    // it could not open the device.
    bool openingStarted_ = false;
    SDL_Thread* opening_ = nullptr;
    SDL_atomic_t openingDone_{0};
    std::string openingError_;
    bool open_ = false;
    std::string error_;
    const Assets* assets_ = nullptr;
    Log* log_ = nullptr;
    std::map<std::string, Mix_Chunk*> chunks_;  // null: could not be loaded
    std::map<int, int> reserved_;
    float master_ = 1;
};

}  // namespace plum::sdl
