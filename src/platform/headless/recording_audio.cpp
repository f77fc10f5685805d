#include "platform/headless/recording_audio.h"

#include <algorithm>

namespace plum {

void RecordingAudio::record(Kind kind, int source, const std::string& clip, float volume,
                            bool loop) {
    events_.push_back({now_ ? now_() : 0, kind, source, clip, volume, loop});
}

void RecordingAudio::playOneShot(int source, const SoundClip& clip, float volume) {
    record(Kind::OneShot, source, clip.path, volume, false);
}

void RecordingAudio::playClip(int source, const SoundClip& clip, float volume, bool loop) {
    record(Kind::Clip, source, clip.path, volume, loop);
}

void RecordingAudio::stopClip(int source) {
    record(Kind::Stop, source, {}, 0, false);
}

int RecordingAudio::countOneShots(const std::string& clip) const {
    return static_cast<int>(std::count_if(events_.begin(), events_.end(), [&](const Event& e) {
        return e.kind == Kind::OneShot && e.clip == clip;
    }));
}

}  // namespace plum
