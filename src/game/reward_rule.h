#pragma once
// What tells the three timed rewards apart (hourly, daily, video); the controller collects
// and refreshes them all alike. Fields are members of Game.
#include <string>

#include "game/saved_game.h"
#include "runtime/date_time.h"

namespace plum {

class Game;

struct RewardRule {
    int row;           // of the timed rewards and the free-credits screen, top down
    int amount;        // credits paid
    Ticks interval;    // from collection to the next due instant
    SavedInstant key;  // the saved due instant
    bool buttonSound;  // the hourly and daily buttons click as well
    bool isVideo;      // the video row counts down minutes and seconds only

    static const RewardRule hourly, daily, video;
};

}  // namespace plum
