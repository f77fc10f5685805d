/*
 * Passes clips to the attached audio source while the sound is on and the source's node handle
 * still holds, and otherwise drops them silently.
 */
#include "runtime/sound_player.h"

namespace plum {

void SoundPlayer::attach(AudioSource& source) {
    node_ = NodeHandle(source.node());
    source_ = &source;
}

AudioSource* SoundPlayer::source() const {
    return node_ ? source_ : nullptr;
}

void SoundPlayer::play(const SoundClip& clip, float volume, float delay) {
    AudioSource* s = source();
    if (!on_ || !s) return;
    if (delay > 0) {
        s->clip = clip;
        s->playDelayed(delay);
    } else {
        s->playOneShot(clip, volume);
    }
}

}  // namespace plum
