#include "reels/reel.h"

#include <cmath>
#include <nlohmann/json.hpp>
#include <string>

#include "reels/item.h"
#include "runtime/stage.h"
#include "runtime/ui.h"

namespace plum {

namespace {

// Moves `from` toward `to` by at most `delta`; a negative delta moves straight away.
float moveTowards(float from, float to, float delta) {
    const float distance = std::fabs(to - from);
    // The zero test also guards the division below. With a negative delta the value moves away:
    // from 0 toward 10 by -2 gives -2.
    if (distance == 0 || (delta >= 0 && distance <= delta)) return to;
    return from + (to - from) / distance * delta;
}

}  // namespace

void Reel::initReel(int j, int i, const std::vector<int>& reel, int shift) {
    _machine = j;
    _index = i;
    items.clear();
    const int length = static_cast<int>(reel.size());
    for (int k = 0; k < length; ++k) {
        // Place 2 gets strip position `shift`. Adding length keeps the remainder from going
        // negative: with 20 symbols and shift 0, place 0 gets position 18.
        const int p = (shift - 2 + k + length) % length;
        Node& cell = node().addChild(node().name() + "_" + std::to_string(p));
        auto& item = cell.add<Item>();
        item.index = p;
        item.type = reel[p];
        auto& image = cell.add<Image>();
        image.sprite = "Images/item_" + std::to_string(reel[p]);
        image.setNativeSize();
        cell.scale = {Item::REST_SCALE, Item::REST_SCALE};
        cell.position = {0, static_cast<float>(k - 2) * ITEM_HEIGHT};
        items.push_back(&item);
    }
    isSpinning = false;
}

void Reel::spinReel(float delay) {
    // Drops an earlier stop, so the reel keeps turning until breakReel sets a new one.
    _stop = -1;
    startRoutine(startReel(delay));
}

Routine Reel::startReel(float delay) {
    co_await WaitSeconds{delay};
    stopEffect(0);
    isSpinning = true;
    speed = START_SPEED;
}

void Reel::stopReel(float delay, int index) {
    startRoutine(breakReel(delay, index));
}

Routine Reel::breakReel(float delay, int index) {
    co_await WaitSeconds{delay};
    _stop = index;
    const int length = static_cast<int>(items.size());
    const int d = (index - items[2]->index + length) % length;
    if (onBroke) onBroke(d);
}

void Reel::runEffect(int adjust) {
    if (isSpinning) return;
    // `adjust` counts places from the resting row in the current list order, so it must lie
    // between -2 and the list size minus 3.
    items[static_cast<std::size_t>(2 + adjust)]->runEffect();
}

void Reel::stopEffect(int adjust) {
    items[static_cast<std::size_t>(2 + adjust)]->stopEffect();
}

int Reel::rowsToStop() const {
    const int length = static_cast<int>(items.size());
    if (_stop < 0) return length;
    // Each wrap moves items[2] one strip position on, so this falls by one per row, also across
    // the strip's end: length 20, stop 1, now at 19 gives 2.
    return (_stop - items[2]->index + length) % length;
}

void Reel::placeCells() {
    for (std::size_t p = 0; p < items.size(); ++p) {
        Node& cell = items[p]->node();
        const double rest = (static_cast<double>(p) - 2) * ITEM_HEIGHT;
        // Computed from place and offset each time rather than moved by increments, so rounding
        // errors do not pile up and the cells stay evenly spaced.
        cell.position.y = static_cast<float>(rest - rowOffset_);
    }
}

void Reel::snapToRest() {
    rowOffset_ = 0;
    placeCells();
    isSpinning = false;
    _stop = -1;
    if (onStopped) onStopped();
}

void Reel::onFixedStep(float dt) {
    if (!isSpinning) return;
    const int n = rowsToStop();
    if (n == 0) {
        snapToRest();
        return;
    }
    const float target = (n == 1 || n == 2) ? APPROACH_SPEED : FULL_SPEED;
    speed = moveTowards(speed, target, ACCELERATION * dt);

    // Toward the point one row below; a negative speed moves away from it (upward). A step
    // that would reach or pass the point stops on it: the rest is dropped.
    const double stepSeconds = stage() ? stage()->fixedStepSeconds() : dt;
    rowOffset_ =
        std::min<double>(ITEM_HEIGHT, rowOffset_ + static_cast<double>(speed) * stepSeconds);
    placeCells();

    // The bottom cell has reached the wrap height: it goes to the top, and every cell now
    // has the next row down as its place.
    if (items.front()->node().position.y <= WRAP_HEIGHT) {
        Item* wrapped = items.front();
        items.erase(items.begin());
        items.push_back(wrapped);
        // Reset together with the rotation: place 3 lowered by a full ITEM_HEIGHT lies where place
        // 2 lies at offset 0, so after a full row no cell but the wrapped one jumps.
        rowOffset_ = 0;
        placeCells();
    }
}

nlohmann::json Reel::describe() const {
    nlohmann::json indices = nlohmann::json::array();
    for (const Item* item : items) indices.push_back(item->index);
    return {{"isSpinning", isSpinning}, {"speed", speed}, {"_stop", _stop}, {"items", indices}};
}

}  // namespace plum
