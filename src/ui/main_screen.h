#pragma once
// The main game screen, built once at start on the game view: background, the three reels
// in their clipping panels with covers and the payline, the bet, winnings and credits
// displays, and the buttons (info and sound and help in the top corners, the five along
// the bottom). It keeps every widget by handle; what the buttons do comes in as actions.
#include <array>
#include <functional>
#include <vector>

#include "runtime/audio.h"
#include "runtime/node.h"
#include "runtime/node_handle.h"
#include "ui/screen_context.h"

namespace plum {

class Blink;
class Effect;
class Image;
class Label;
class Number;
class ReelSet;
class SoundPlayer;

struct MainScreenActions {
    std::function<void()> info, spin, maxBet, betOne, leaderboard, freeCredits, sound, help;
};

// What the screen shows when it is built, and what makes its sounds.
struct MainScreenSetup {
    const std::vector<std::vector<int>>& strips;
    std::array<int, 3> stops;  // on the payline
    int bet, win, credit;
    bool soundOn;
    SoundPlayer& sound;  // the reels' stop click and the counter's steps
    SoundClip stopClip, creditClip;
};

// The screen's buttons, which the desktop's shortcut keys press.
struct MainButtons {
    NodeHandle spin, maxBet, betOne, leaderboard, freeCredits, info, sound, help;
};

class MainScreen : public Component {
public:
    static constexpr int REEL_COUNT = 3;

    void build(const ScreenContext& screen, const MainScreenSetup& setup,
               const MainScreenActions& actions);

    const MainButtons& buttons() const { return buttons_; }
    ReelSet* reels() const;
    Number* credits() const;
    Label* winLabel() const;
    Label* betLabel() const;
    Node* freeButton() const { return freeButton_.get(); }
    Blink* freeGlow() const;
    Image* payline() const;
    Effect* cover(int reel) const;

    // The speaker, crossed out while the sound is off.
    void showSound(bool on);

private:
    MainButtons buttons_;
    NodeHandle reels_, credits_, win_, bet_, freeButton_, payline_;
    std::array<NodeHandle, REEL_COUNT> covers_;
};

}  // namespace plum
