/*
 * Runs the stops as a chain of callbacks. spin fixes only the first reel's stop; a reel's onBroke
 * leads to stopFixed, which fixes the next index, and onStopped leads to rested, which counts the
 * reel off. Every slot needs its addReel before a spin, because moving_ starts at the full count
 * and an empty slot would neither pass the chain on nor be counted off.
 */
#include "reels/reel_set.h"

#include <nlohmann/json.hpp>
#include <utility>

#include "game/rules/random.h"
#include "reels/reel.h"
#include "runtime/sound_player.h"
#include "runtime/stage.h"

namespace plum {

Reel& ReelSet::addReel(Node& node, int index, const std::vector<int>& strip, int shift) {
    auto& r = node.add<Reel>();
    r.initReel(0, index, strip, shift);
    // Both callbacks hold a bare this, so the set must still exist whenever a reel calls them.
    r.onBroke = [this, index](int rowsToRun) { stopFixed(index, rowsToRun); };
    r.onStopped = [this, index] { rested(index); };
    reels_[static_cast<std::size_t>(index)] = NodeHandle(node);
    return r;
}

void ReelSet::setStopSound(SoundPlayer* player, SoundClip clip) {
    sound_ = player;
    stopClip_ = std::move(clip);
}

Reel* ReelSet::reel(int index) const {
    Node* node = reels_[static_cast<std::size_t>(index)].get();
    return node ? node->get<Reel>() : nullptr;
}

void ReelSet::spin(const std::array<int, REEL_COUNT>& stops, std::function<void(int)> onRest) {
    stops_ = stops;
    onRest_ = std::move(onRest);
    moving_ = REEL_COUNT;
    for (int i = 0; i < REEL_COUNT; ++i)
        if (Reel* r = reel(i)) r->spinReel(static_cast<float>(i) * 0.2f);
    const int rows = stage()->random().range(20, 30);
    if (Reel* first = reel(0)) first->stopReel(static_cast<float>(rows) * ROW_TIME, stops_[0]);
}

void ReelSet::stopFixed(int index, int rowsToRun) {
    if (index + 1 >= REEL_COUNT) return;
    // With 4 rows left and a draw of 6, the next reel gets 10 rows, 0.3 s.
    const int rows = rowsToRun + stage()->random().range(5, 8);
    if (Reel* next = reel(index + 1))
        next->stopReel(static_cast<float>(rows) * ROW_TIME,
                       stops_[static_cast<std::size_t>(index + 1)]);
}

void ReelSet::rested(int index) {
    if (sound_) sound_->play(stopClip_);
    // Keeps the count from going below zero when a reel rests outside a spin.
    if (moving_ == 0) return;
    // Counted before the report, so moving() is already false inside the last callback.
    --moving_;
    // The last report may start the next spin's bookkeeping: it gets its own copy.
    auto report = moving_ == 0 ? std::exchange(onRest_, nullptr) : onRest_;
    if (report) report(index);
}

nlohmann::json ReelSet::describe() const {
    nlohmann::json reels = nlohmann::json::array();
    for (int i = 0; i < REEL_COUNT; ++i)
        if (const Reel* r = reel(i)) reels.push_back(r->describe());
    return reels;
}

}  // namespace plum
