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
    // Both levels start as explicit arrays because a default-made json value is null: no machines
    // give [], and a machine without slots gives [[]]. One machine with an empty middle slot comes
    // out as [[[5,0,3],null,[0,2,0]]].
    nlohmann::json all = nlohmann::json::array();
    for (const auto& machine : machines) {
        nlohmann::json slots = nlohmann::json::array();
        for (const auto& slot : machine)
            slots.push_back(slot ? nlohmann::json(*slot) : nlohmann::json(nullptr));
        all.push_back(slots);
    }
    return all;
}

}  // namespace

// dump() without arguments writes compact text on one line and throws if a string is not valid
// UTF-8, so text fields such as bannerLink must hold valid UTF-8.
std::string Game::stateJson() const {
    return describe().dump();
}

// nlohmann::json keeps object keys sorted, so the order of these assignments does not show in the
// output. A key used twice would silently keep only the later value.
nlohmann::json Game::describe() const {
    nlohmann::json j;
    j["S_WIDTH"] = S_WIDTH;
    j["S_HEIGHT"] = S_HEIGHT;
    j["W_WIDTH"] = W_WIDTH;
    j["W_HEIGHT"] = W_HEIGHT;
    j["BANNER_HEIGHT"] = BANNER_HEIGHT;
    j["isSound"] = isSound;
    j["isReview"] = isReview;
    j["isSpinning"] = isSpinning;
    j["isFreeView"] = isFreeView;
    j["isWatchAd"] = isWatchAd;
    j["isRunLineEffect"] = isRunLineEffect;
    j["isRunEffect"] = isRunEffect;
    j["timerEffect"] = timerEffect;
    j["spin_count"] = spin_count;
    j["lucky_timer"] = lucky_timer;
    j["hourly"] = formatIso(hourly);
    j["daily"] = formatIso(daily);
    j["video"] = formatIso(video);
    j["ticks"] = ticks;
    j["isHourly"] = isHourly;
    j["isDaily"] = isDaily;
    j["isVideoReady"] = isVideoReady;
    j["credit"] = credit;
    j["bet"] = bet;
    j["win"] = win;
    j["reel"] = reel;
    j["paylines"] = paylines;
    j["reel_index"] = reel_index;
    // The slots are std::optional, so this field and payline_win go through slotsJson; the plain
    // nested vectors around them convert directly.
    j["reel_item"] = slotsJson(reel_item);
    j["win_type"] = win_type;
    j["payline_win"] = slotsJson(payline_win);
    j["reel_status"] = reel_status;
    j["machine_status"] = machine_status;
    j["machine_win"] = machine_win;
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

// The callbacks read the fields when they are run, not when they are added. They capture `this`,
// so none may run after the controller is destroyed.
void Game::addStateSections() {
    stateSections.add("game", [this] { return describe(); });
    stateSections.add("reels", [this] { return describeReels(); });
    stateSections.add("credits", [this] {
        return creditNumber ? creditNumber->describe() : nlohmann::json(nullptr);
    });
    stateSections.add("effects", [this] { return describeEffects(); });
}

}  // namespace plum
