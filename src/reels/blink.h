#pragma once
// The glow over the free-credits button: pulses with the game clock (period 1 s) unless
// held off. Pressing the button hides it; releasing lets it pulse again.
#include <nlohmann/json_fwd.hpp>
#include <string>

#include "runtime/node.h"
#include "runtime/ui.h"

namespace plum {

class Blink : public Component, public PointerTarget {
public:
    Node* cover = nullptr;
    bool isBlinking = false;
    bool isPaused = false;

    void startBlink(const std::string& sprite);
    void pauseBlink();
    void resumeBlick();

    void onFrame(float dt) override;
    void onPointerDown() override { pauseBlink(); }
    void onPointerUp() override { isPaused = false; }

    // What automation's "state" shows of it.
    nlohmann::json describe() const;

private:
    void setAlpha(float alpha);
};

}  // namespace plum
