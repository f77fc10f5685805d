/*
 * Forwards a component's sound requests to the stage's audio output under the id taken in
 * onCreate. A delayed start is kept here as an instant of stage time, which onFrame checks.
 */
#include "runtime/audio.h"

#include <cmath>

#include "runtime/stage.h"

namespace plum {

void AudioSource::onCreate() {
    id_ = stage()->nextAudioSourceId();
}

void AudioSource::onFrame(float /*dt*/) {
    if (startAtNs_ && stage()->timeNs() >= *startAtNs_) {
        startAtNs_.reset();
        play();
    }
}

void AudioSource::playOneShot(const SoundClip& oneShot, float oneShotVolume) {
    if (!oneShot || !stage() || muted) return;
    stage()->audio().playOneShot(id_, oneShot, oneShotVolume);
}

void AudioSource::play() {
    // Cleared before the checks, so a muted source also forgets its pending start.
    startAtNs_.reset();
    if (!clip || !stage() || muted) return;
    stage()->audio().playClip(id_, clip, volume, loop);
}

void AudioSource::playDelayed(double seconds) {
    if (!stage() || muted) return;
    stage()->audio().stopClip(id_);
    // 1.5 s becomes 1,500,000,000 ns from now.
    startAtNs_ = stage()->timeNs() + static_cast<std::int64_t>(std::llround(seconds * 1e9));
}

void AudioSource::stop() {
    startAtNs_.reset();
    if (stage()) stage()->audio().stopClip(id_);
}

}  // namespace plum
