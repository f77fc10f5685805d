#pragma once
// The machine's reels as one part: it starts them 0.2 s apart, fixes each stop in turn and
// reports once, when the last reel is at rest. The schedule: the first reel's stop is fixed
// 20 to 29 rows of 30 ms after the start; each next reel's stop follows once the one before
// is fixed, after the rows that one still runs plus 5 to 7 more. Each reel's arrival plays
// the stop click on the given sound player and is reported by its index (the record shows
// which reels still move), the last one after all the others.
#include <array>
#include <functional>
#include <nlohmann/json_fwd.hpp>
#include <vector>

#include "runtime/audio.h"
#include "runtime/node.h"
#include "runtime/node_handle.h"

namespace plum {

class Reel;
class SoundPlayer;

class ReelSet : public Component {
public:
    static constexpr int REEL_COUNT = 3;
    static constexpr float ROW_TIME = 0.03f;  // seconds a row takes at full speed

    // Makes reel `index` on `node`, showing `strip` with position `shift` on the payline.
    Reel& addReel(Node& node, int index, const std::vector<int>& strip, int shift);
    // The sound of a reel arriving.
    void setStopSound(SoundPlayer* player, SoundClip clip);

    // Spins all reels onto `stops`; `onRest` runs with each reel's index as it comes to rest.
    void spin(const std::array<int, REEL_COUNT>& stops, std::function<void(int reel)> onRest);

    bool moving() const { return moving_ > 0; }
    Reel* reel(int index) const;
    // What automation's "state" shows of the reels, left to right.
    nlohmann::json describe() const;

private:
    void stopFixed(int index, int rowsToRun);
    void rested(int index);

    std::array<NodeHandle, REEL_COUNT> reels_;
    std::array<int, REEL_COUNT> stops_{};
    int moving_ = 0;
    std::function<void(int)> onRest_;
    SoundPlayer* sound_ = nullptr;
    SoundClip stopClip_;
};

}  // namespace plum
