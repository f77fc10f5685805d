#pragma once
// The headless audio output: plays nothing and keeps a record of every request, in game
// time, so tests and the automation protocol can see what would have sounded.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "runtime/audio.h"

namespace plum {

class RecordingAudio : public AudioOutput {
public:
    enum class Kind { OneShot, Clip, Stop };
    struct Event {
        std::int64_t timeNs;
        Kind kind;
        int source;
        std::string clip;
        float volume;
        bool loop;
    };

    // `now` gives the game time stamped on each event.
    explicit RecordingAudio(std::function<std::int64_t()> now = {}) : now_(std::move(now)) {}
    void setTimeSource(std::function<std::int64_t()> now) { now_ = std::move(now); }

    void playOneShot(int source, const SoundClip& clip, float volume) override;
    void playClip(int source, const SoundClip& clip, float volume, bool loop) override;
    void stopClip(int source) override;

    const std::vector<Event>& events() const { return events_; }
    void clear() { events_.clear(); }
    // How many one-shots of this clip were played.
    int countOneShots(const std::string& clip) const;

private:
    void record(Kind kind, int source, const std::string& clip, float volume, bool loop);
    std::function<std::int64_t()> now_;
    std::vector<Event> events_;
};

}  // namespace plum
