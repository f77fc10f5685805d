#pragma once
// The game's sound effects as the parts that make them see it: one audio source and the
// player's sound switch. A part plays a clip through it and never needs to know whether
// the sound is on. The source is held with its node's handle, so a player whose node is
// gone plays nothing.
#include "runtime/audio.h"
#include "runtime/node_handle.h"

namespace plum {

class SoundPlayer {
public:
    // Plays on `source`, a component of a live node.
    void attach(AudioSource& source);
    void setOn(bool on) { on_ = on; }
    bool on() const { return on_; }

    // Plays `clip` once at `volume`; with a `delay` (seconds of game time) the source plays
    // it as its own clip then, replacing what it waited to play. Nothing while the sound is
    // off or the source is gone.
    void play(const SoundClip& clip, float volume = 1, float delay = 0);

    // The source while its node lives.
    AudioSource* source() const;

private:
    NodeHandle node_;
    AudioSource* source_ = nullptr;
    bool on_ = true;
};

}  // namespace plum
