/*
 * Turns host signals into stage pauses and one-time start-up calls, with flags that make repeated
 * signals harmless.
 */
#include "runtime/host.h"

#include "runtime/stage.h"

namespace plum {

void HostEvents::backgrounded() {
    if (left_ || background_) return;
    background_ = true;
    stage_.pause(true);
}

void HostEvents::foregrounded() {
    if (left_ || !background_) return;
    background_ = false;
    stage_.pause(false);
}

void HostEvents::leaving() {
    if (left_) return;
    // Must come before left_ is set, or backgrounded() would return without pausing.
    backgrounded();
    left_ = true;
}

void HostEvents::frameShown() {
    if (framesShown_ >= 2) return;
    ++framesShown_;
    if (framesShown_ == 1 && host_.firstFrameShown) host_.firstFrameShown();
    if (framesShown_ == 2 && host_.openSound) host_.openSound();
}

}  // namespace plum
