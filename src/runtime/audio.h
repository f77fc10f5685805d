#pragma once
// Audio sources: components that play sound clips through the backend's audio output.
// A source has its own clip (played, delayed, looped, stopped) and can also fire one-shots
// that overlap whatever it plays. Delays run in game time.
#include <optional>
#include <string>

#include "runtime/node.h"

namespace plum {

// A sound by resource path ("Sounds/button"); empty means none.
struct SoundClip {
    std::string path;
    explicit operator bool() const { return !path.empty(); }
    friend bool operator==(const SoundClip&, const SoundClip&) = default;
};

// What a backend provides: the headless one records, the window one plays.
class AudioOutput {
public:
    virtual ~AudioOutput() = default;
    // A one-shot on the source's channel group, overlapping what it plays.
    virtual void playOneShot(int source, const SoundClip& clip, float volume) = 0;
    // The source's own clip from the start, replacing what the source played as its clip.
    virtual void playClip(int source, const SoundClip& clip, float volume, bool loop) = 0;
    // Stops the source's own clip.
    virtual void stopClip(int source) = 0;
    // Stops everything that sounds, every source's clip and every one-shot, at once.
    virtual void stopAll() = 0;
    // The player's volume, 0 to 1, multiplied into every clip from now on and into those
    // that sound now.
    virtual void setMasterVolume(float volume) = 0;
};

class AudioSource : public Component {
public:
    SoundClip clip;
    float volume = 1;
    bool loop = false;

    void onCreate() override;
    void onFrame(float dt) override;

    void playOneShot(const SoundClip& oneShot, float oneShotVolume);
    // Plays the source's clip now, replacing what it played or was waiting to play.
    void play();
    // Plays the source's clip after `seconds` of game time, replacing any earlier request.
    void playDelayed(double seconds);
    void stop();

    // A muted source plays nothing: its clip, delayed clip and one-shots are dropped.
    bool muted = false;

    int id() const { return id_; }
    bool waiting() const { return startAtNs_.has_value(); }

private:
    int id_ = -1;
    std::optional<std::int64_t> startAtNs_;
};

}  // namespace plum
