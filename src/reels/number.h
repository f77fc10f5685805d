#pragma once
// A credit counter on a text label: shows a whole number with group separators and counts
// up to a new value in ticks every 20 fixed steps (0.1 s), with steps that shrink as it
// nears the target, a sound per tick and one callback on arrival.
#include <cstdint>
#include <functional>
#include <nlohmann/json_fwd.hpp>
#include <string>

#include "runtime/audio.h"
#include "runtime/node.h"

namespace plum {

class Label;

// "N0": decimal digits grouped by "," in threes, no fraction ("1,234,567", "-5", "0").
std::string formatN0(std::int64_t value);

class Number : public Component {
public:
    static constexpr int STEPS_PER_TICK = 20;

    std::int64_t _number = 0;   // target
    std::int64_t _current = 0;  // shown
    int timer = 0;              // fixed-step phase, 0..19
    SoundClip soundClip;
    AudioSource* soundSource = nullptr;
    std::function<void()> _callback;

    void SetNumber(std::int64_t number);
    void SetNumberWithAnimation(std::int64_t number, std::function<void()> callback);
    void SetAudio(AudioSource* source, SoundClip clip);

    bool idle() const { return _current == _number; }
    // What automation's "state" shows of it.
    nlohmann::json describe() const;
    void onFixedStep(float dt) override;

private:
    void showCurrent();

};

}  // namespace plum
