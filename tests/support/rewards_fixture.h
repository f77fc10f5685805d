#pragma once
// A whole headless game with handles on the free-credits screen and its advert stand-ins.
#include <nlohmann/json.hpp>

#include "game/encrypted_prefs.h"
#include "reels/blink.h"
#include "reels/number.h"
#include "runtime/date_time.h"
#include "runtime/wall_clock.h"
#include "support/game_fixture.h"

namespace plum::test {

constexpr Ticks kSecond = TICKS_PER_SECOND;
constexpr Ticks kMinute = 60 * kSecond;
constexpr Ticks kHour = 60 * kMinute;
constexpr Ticks kDay = 24 * kHour;

struct RewardsFixture : GameFixture {
    using GameFixture::GameFixture;

    Ticks now() { return stage().clock().now(); }
    void setClock(Ticks t) { stage().clock().set(t); }
    // Moves the clock past every due instant and lets the next refresh see it.
    void makeAllAvailable() {
        setClock(now() + 2 * kDay);
        run(1.1);
    }

    // Presses and releases on the centre of the node with this name, as a player does.
    Node* tapNamed(const std::string& name) {
        Node* target = stage().root().find(name);
        if (!target) return nullptr;
        const Vec2 p = target->worldCenter();
        Node* took = stage().pointer().press(p);
        stage().pointer().release(p);
        return took;
    }
    Node* panel() { return game().hourlyButton()->node().parent(); }
    bool blinkPaused() { return game().freeCredit()->get<Blink>()->isPaused; }

    void setAds(const nlohmann::json& set) { ASSERT_FALSE(app->services().ads.set(set)); }
    void setRewarded(const nlohmann::json& set) { ASSERT_FALSE(app->services().rewarded.set(set)); }
    // The service has initialised (a frame) and its first interstitial has loaded (a frame).
    void loadInterstitial() {
        run(0.1);
        setAds({{"interstitial", "loaded"}});
        run(0.1);
    }
    // The names of the calls a stand-in received since the last look.
    std::vector<std::string> callsOf(SteeredService& service) {
        std::vector<std::string> names;
        for (const auto& call : service.calls().take()) names.push_back(call["call"]);
        return names;
    }
};

}  // namespace plum::test
