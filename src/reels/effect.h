#pragma once
// The cover flash: a lit frame over a reel cover that fades from alpha 0.1 up to 1 and
// back over `duration` seconds of frames, then goes away.
#include <nlohmann/json_fwd.hpp>
#include <string>

#include "runtime/node.h"

namespace plum {

class Effect : public Component {
public:
    Node* cover = nullptr;  // the current overlay
    float timer = 0;
    float duration = 2;
    int times = 1;
    bool isRunningEffect = false;

    void runEffect(const std::string& file);
    void stopEffect();
    void onFrame(float dt) override;

    // What automation's "state" shows of it.
    nlohmann::json describe() const;
};

}  // namespace plum
