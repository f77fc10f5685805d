#pragma once
// The free-credits popup, built once at start on the free view and hidden: the current
// credits, and three rows (hourly, daily, video) each with its caption, a button, the
// countdown while the reward waits and the claim label once it may be collected. It keeps
// its widgets by handle; what the rows' buttons do, and its close, are the caller's.
#include <array>
#include <functional>
#include <nlohmann/json_fwd.hpp>
#include <string>

#include "runtime/audio.h"
#include "runtime/node.h"
#include "runtime/node_handle.h"
#include "ui/screen_context.h"
#include "ui/view_kit.h"

namespace plum {

class Button;
class Label;
class Number;
class SoundPlayer;
class TimedRewards;

struct FreeCreditsRow {
    std::string countdown;  // the first countdown text
    bool available;
    std::function<void()> collect;
};

struct FreeCreditsSetup {
    int credit;
    SoundPlayer& sound;  // the counter's steps
    SoundClip creditClip;
    int hourlyAmount, dailyAmount, videoAmount;
    std::array<FreeCreditsRow, 3> rows;  // hourly, daily, video
    PopupClose close;
};

class FreeCreditsScreen : public Component {
public:
    static constexpr int ROWS = 3;

    void build(const ScreenContext& screen, const FreeCreditsSetup& setup);

    Number* credits() const;
    Button* button(int row) const;
    Label* countdown(int row) const;
    Label* claim(int row) const;

    // The countdown while the reward waits, the claim label and a live button once available.
    void showAvailable(int row, bool available);

    // The rewards the rows show. The popup is hidden (its node inactive, so without frame
    // hooks) most of the time, so the owner of the frame calls refresh() once a wall-clock
    // second while one still waits (TimedRewards::refreshDue).
    void follow(TimedRewards& rewards, std::function<void()> onAvailable);
    // Refreshes the rewards now: a reward that became available gets its claim label and
    // `onAvailable` runs; a waiting one shows its countdown.
    void refresh();
    // What automation's "state" shows of a row, null before the screen is built.
    nlohmann::json describeRow(int row, bool available) const;

private:
    struct Row {
        NodeHandle button, countdown, claim;
    };
    std::array<Row, ROWS> rows_;
    NodeHandle credits_;
    TimedRewards* rewards_ = nullptr;  // the controller's, which outlives the popup
    std::function<void()> onAvailable_;
};

}  // namespace plum
