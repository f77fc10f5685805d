#pragma once
// One symbol cell of a reel, and its cell flash: the cell swells from 0.95 to 1.0 and back
// while a lit copy of its sprite fades in to alpha 0.7 and out again, over 0.5 s of frames.
#include "runtime/node.h"

namespace plum {

class Item : public Component {
public:
    static constexpr float REST_SCALE = 0.95f;
    static constexpr float FLASH_SECONDS = 0.5f;

    int index = 0;          // strip position shown
    int type = 0;           // symbol code
    float timerEffect = 0;  // seconds since the flash started
    bool isRunningEffect = false;
    Node* cover = nullptr;  // the lit overlay while a flash runs

    void SetIndex(int i) { index = i; }
    void SetType(int i) { type = i; }
    int GetIndex() const { return index; }

    void runEffect();
    void stopEffect();
    void onFrame(float dt) override;
};

}  // namespace plum
