#pragma once
// What a screen is given to build itself and close: the design frame, the modal stack its
// close joins, and the button click. A screen knows nothing of the controller: what its
// buttons do comes in as actions.
#include <functional>

#include "runtime/geometry.h"

namespace plum {

class ModalStack;

struct ScreenContext {
    Vec2 frame;          // W_WIDTH x W_HEIGHT: a backdrop covers it
    float bannerHeight;  // BANNER_HEIGHT: the reserve at the frame's bottom
    ModalStack& modals;
    std::function<void()> click;  // the button sound (nothing while the sound is off)
};

}  // namespace plum
