/*
 * Formats whole numbers with comma groups and drives a counter that climbs on the fixed step. The
 * setters fix the target, and a lower one is shown at once, so counting only goes up.
 */
#include "reels/number.h"

#include <nlohmann/json.hpp>

#include "runtime/ui.h"

namespace plum {

std::string formatN0(std::int64_t value) {
    const bool negative = value < 0;
    // Work on the magnitude as unsigned so the smallest 64-bit value formats too.
    std::uint64_t magnitude =
        negative ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
    std::string digits = std::to_string(magnitude);
    std::string out;
    const std::size_t lead = digits.size() % 3;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // For "1234567" lead is 1, so commas go in before digits 1 and 4; with lead 0 the test
        // also holds at 0, hence the i != 0.
        if (i != 0 && (i + 3 - lead) % 3 == 0) out.push_back(',');
        out.push_back(digits[i]);
    }
    return negative ? "-" + out : out;
}

void Number::showCurrent() {
    if (auto* label = node().get<Label>()) label->text = formatN0(_current);
}

void Number::SetNumber(std::int64_t number) {
    _current = number;
    _number = number;
    showCurrent();
}

void Number::SetNumberWithAnimation(std::int64_t number, std::function<void()> callback) {
    _callback = std::move(callback);
    _number = number;
    if (_current > number) {
        _current = number;
        showCurrent();
    }
}

void Number::SetAudio(AudioSource* source, SoundClip clip) {
    soundSource = source;
    soundClip = std::move(clip);
}

void Number::onFixedStep(float /*dt*/) {
    // The phase runs on while idle and no setter resets it, so the first tick comes 1 to 20 steps
    // after a new target.
    timer = (timer + 1) % STEPS_PER_TICK;
    if (timer != 0) return;
    const std::int64_t d = _number - _current;
    if (d <= 0) return;
    // No step exceeds the gap that picks it (1001 takes 321, 101 takes 31, 51 takes 3), so the
    // count lands exactly on the target.
    const std::int64_t step = d > 1000 ? 321 : d > 100 ? 31 : d > 50 ? 3 : 1;
    _current += step;
    showCurrent();
    if (soundSource && soundClip) soundSource->playOneShot(soundClip, 0.5f);
    if (_current != _number) return;
    if (_callback) _callback();
}

nlohmann::json Number::describe() const {
    return {{"_number", _number}, {"_current", _current}, {"timer", timer}};
}

}  // namespace plum
