/*
 * Play and stop requests all go through record(), which stamps and queues them; one-shots also
 * raise a per-clip tally that outlives the queue's evictions.
 */
#include "platform/headless/recording_audio.h"

namespace plum {

void RecordingAudio::record(Kind kind, int source, const std::string& clip, float volume,
                            bool loop) {
    // Evicts before the push, so request 4097 drops the first and the size stays at 4096.
    if (events_.size() == kKeptEvents) events_.pop_front();
    events_.push_back({now_ ? now_() : 0, kind, source, clip, volume, loop});
    if (kind == Kind::OneShot) ++oneShots_[clip];
}

void RecordingAudio::playOneShot(int source, const SoundClip& clip, float volume) {
    // Scaled now, so a later setMasterVolume() leaves recorded events unchanged.
    record(Kind::OneShot, source, clip.path, volume * master_, false);
}

void RecordingAudio::playClip(int source, const SoundClip& clip, float volume, bool loop) {
    record(Kind::Clip, source, clip.path, volume * master_, loop);
}

void RecordingAudio::stopClip(int source) {
    record(Kind::Stop, source, {}, 0, false);
}

void RecordingAudio::stopAll() {
    record(Kind::StopAll, -1, {}, 0, false);
}

int RecordingAudio::countOneShots(const std::string& clip) const {
    const auto it = oneShots_.find(clip);
    // A clip never played has no entry and counts as 0.
    return it == oneShots_.end() ? 0 : it->second;
}

}  // namespace plum
