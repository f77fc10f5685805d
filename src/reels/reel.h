#pragma once
// One reel: a column of symbol cells that scrolls down behind its clipping panel on the
// fixed step, stops on a commanded strip position and reports twice, through the callbacks
// its owner binds: when its stop is fixed (with the rows still to run) and when it is at
// rest. The machine's reel set (reels/reel_set.h) binds them to run the stop schedule.
#include <functional>
#include <nlohmann/json_fwd.hpp>
#include <vector>

#include "runtime/node.h"
#include "runtime/routine.h"

namespace plum {

class Item;

class Reel : public Component {
public:
    static constexpr float ITEM_HEIGHT = 80;
    static constexpr float ITEM_TIME = 0.03f;
    // Motion, in design units per second (positive moves the cells down).
    static constexpr float START_SPEED = -600;
    static constexpr float FULL_SPEED = 2666.6667f;    // ITEM_HEIGHT / ITEM_TIME
    static constexpr float APPROACH_SPEED = 160;       // the last two rows
    static constexpr float ACCELERATION = 5333.3335f;  // per second
    static constexpr float WRAP_HEIGHT = -240;         // -3 x ITEM_HEIGHT

    bool isSpinning = false;
    float speed = 0;
    int _machine = 0;
    int _index = 0;
    int _stop = 0;             // strip position to stop on, -1 while none is set
    std::vector<Item*> items;  // bottom up; list position 2 is the payline row

    void initReel(int j, int i, const std::vector<int>& reel, int shift);
    void spinReel(float delay);
    void stopReel(float delay, int index);
    void runEffect(int adjust);
    void stopEffect(int adjust);

    void onFixedStep(float dt) override;

    int id() const { return _machine * 10 + _index; }

    // What automation's "state" shows of it.
    nlohmann::json describe() const;

    // Where the two reports go: onBroke gets the rows still to run to the stop. A report with
    // nothing bound goes nowhere.
    std::function<void(int rowsToRun)> onBroke;
    std::function<void()> onStopped;

private:
    Routine startReel(float delay);
    Routine breakReel(float delay, int index);
    int rowsToStop() const;
    void snapToRest();
    void placeCells();

    // How far the column has moved down from its rest place, in design units: 0 at rest,
    // ITEM_HEIGHT when every cell has reached the place one row below. The cells move in
    // lock step, so one offset, kept in double precision, places them all and makes a
    // row at full speed take exactly six 5 ms steps (13.33 units each).
    double rowOffset_ = 0;
};

}  // namespace plum
