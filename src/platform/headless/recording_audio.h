#pragma once
// The headless audio output: plays nothing and keeps a record of the latest requests, in
// game time, so tests and the automation protocol can see what would have sounded. The
// record is a window of the last kKeptEvents requests, so a headless game left running for
// hours does not grow; one-shots are counted over the whole run.
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <string>

#include "runtime/audio.h"

namespace plum {

class RecordingAudio : public AudioOutput {
public:
    // Requests kept: minutes of play, far more than a test looks at.
    static constexpr std::size_t kKeptEvents = 4096;

    enum class Kind { OneShot, Clip, Stop, StopAll };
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
    void stopAll() override;
    // Recorded volumes are the clip's times this, as a device would play them.
    void setMasterVolume(float volume) override { master_ = volume; }
    float masterVolume() const { return master_; }

    // The latest requests, oldest first.
    const std::deque<Event>& events() const { return events_; }
    void clear() {
        events_.clear();
        oneShots_.clear();
    }
    // How many one-shots of this clip were played since the start or the last clear().
    int countOneShots(const std::string& clip) const;

private:
    void record(Kind kind, int source, const std::string& clip, float volume, bool loop);
    std::function<std::int64_t()> now_;
    std::deque<Event> events_;
    std::map<std::string, int> oneShots_;
    float master_ = 1;
};

}  // namespace plum
