// The controller's record for the automation protocol's "state": every field that is a
// number, bool, text, date-time or array of these, under its own name. Date-times are
// ISO 8601 UTC with seven decimals; empty slots are null.
#include <nlohmann/json.hpp>

#include "game/game.h"
#include "reels/number.h"
#include "runtime/date_time.h"

namespace plum {

namespace {

// An array per machine of slots that may be empty.
template <class Machines>
nlohmann::json slotsJson(const Machines& machines) {
    // Starting from array() makes an empty input come out as [] rather than null. One machine with
    // the slots 3, empty, 5 gives [[3,null,5]].
    nlohmann::json all = nlohmann::json::array();
    for (const auto& machine : machines) {
        nlohmann::json slots = nlohmann::json::array();
        // The test asks whether the slot is filled, not what it holds, so a filled slot holding 0
        // is written as 0.
        for (const auto& slot : machine)
            slots.push_back(slot ? nlohmann::json(*slot) : nlohmann::json(nullptr));
        all.push_back(slots);
    }
    return all;
}

}  // namespace

// dump() without arguments gives compact JSON on one line, and throws if a text in the record is
// not valid UTF-8.
std::string Game::stateJson() const {
    return describe().dump();
}

// Builds a fresh record of copied values at each call. The json object keeps its keys sorted, so
// the order of these assignments does not show in the output.
nlohmann::json Game::describe() const {
    nlohmann::json j;
    j["S_WIDTH"] = S_WIDTH;
    j["S_HEIGHT"] = S_HEIGHT;
    j["W_WIDTH"] = W_WIDTH;
    j["W_HEIGHT"] = W_HEIGHT;
    j["BANNER_HEIGHT"] = BANNER_HEIGHT;
    j["isSound"] = isSound;
    j["isReview"] = isReview;
    j["isSpinning"] = spin_.isSpinning();
    j["isFreeView"] = isFreeView;
    j["isWatchAd"] = isWatchAd;
    j["isRunLineEffect"] = isRunLineEffect;
    j["isRunEffect"] = isRunEffect();
    j["timerEffect"] = timerEffect();
    j["spin_count"] = spin_.spinCount();
    j["lucky_timer"] = spin_.luckyTimer();
    j["hourly"] = formatIso(hourly);
    j["daily"] = formatIso(daily);
    j["video"] = formatIso(video);
    j["ticks"] = ticks;
    j["isHourly"] = isHourly;
    j["isDaily"] = isDaily;
    j["isVideoReady"] = isVideoReady;
    j["credit"] = spin_.credit();
    j["bet"] = spin_.bet();
    j["win"] = spin_.win();
    j["reel"] = spin_.reel();
    j["paylines"] = spin_.paylines();
    j["reel_index"] = spin_.reelIndex();
    // This table and payline_win go through slotsJson because their slots may be empty; the other
    // arrays convert directly.
    j["reel_item"] = slotsJson(spin_.reelItem());
    j["win_type"] = spin_.winType();
    j["payline_win"] = slotsJson(spin_.paylineWin());
    j["reel_status"] = spin_.reelStatus();
    j["machine_status"] = spin_.machineStatus();
    j["machine_win"] = spin_.machineWin();
    j["bannerLink"] = bannerLink;
    j["isBanner"] = isBanner;
    j["achievementID"] = achievementID;
    j["androidGameId"] = androidGameId;
    j["enableTestMode"] = enableTestMode;
    j["PROJECT_NAME"] = PROJECT_NAME;
    j["PROJECT_ID"] = PROJECT_ID;
    j["PROJECT_VERSION"] = PROJECT_VERSION;
    j["CREDITS"] = CREDITS;
    j["MAXBET"] = MAXBET;
    return j;
}

// Registers functions, not values, so a section is computed when its function is called. They hold
// this and must not be called once the controller is gone.
void Game::addStateSections() {
    stateSections.add("game", [this] { return describe(); });
    stateSections.add("reels", [this] { return describeReels(); });
    // creditNumber() can give null, and the section is then null.
    stateSections.add("credits", [this] {
        const Number* shown = creditNumber();
        return shown ? shown->describe() : nlohmann::json(nullptr);
    });
    stateSections.add("effects", [this] { return describeEffects(); });
}

}  // namespace plum
