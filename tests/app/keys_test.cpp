// The desktop keys act on what is in front: a table of (what is in front, key) and what
// the key does, played in a whole game.
#include <gtest/gtest.h>

#include <functional>

#include "app/key_bindings.h"
#include "platform/games/games_screens.h"
#include "game/encrypted_prefs.h"
#include "support/case_name.h"
#include "support/game_fixture.h"

namespace plum {
namespace {

// What can be in front of the main screen, and how a test puts it there.
enum class Front {
    // Nothing is put in front: putInFront leaves the game as it is and stillInFront answers true.
    Main,
    Info,
    FreeCredits,
    ReviewPrompt,
    Interstitial,
    RewardedVideo,
    Leaderboard,
    PromotionBanner,
    Help,
    SignIn
};

// What a key did, as a player sees it.
enum class Effect {
    Nothing,        // nothing changed and nothing sounded
    Spun,           // a spin started
    BetChanged,     // the bet went one up
    MaxBetSpun,     // the bet went to 3 and a spin started
    OpenedFree,     // the free-credits screen opened
    OpenedInfo,     // the info screen opened
    OpenedHelp,     // the help screen opened
    OpenedSettings, // the settings screen opened
    SoundSwitched,  // the sound went off
    ClosedFront,    // what was in front went away
    // Covers both the review prompt's accept button and signing in; the test also expects the
    // front to be gone afterwards.
    Accepted        // the dialog's accept button was pressed
};

// One row of the table. The test works out every expectation from `front` and `effect`, so a row
// names the single effect that describes the whole outcome.
struct KeyCase {
    const char* what;
    Front front;
    Key key;
    Effect effect;
};

// Four bytes a pixel, all of value 200: 300 x 400 makes 480,000 bytes.
std::shared_ptr<const Picture> solidPicture(int w, int h) {
    return Picture::make(w, h, std::vector<std::uint8_t>(static_cast<std::size_t>(w * h * 4), 200));
}

// Puts one thing in front of a fresh game and can tell whether it is still there. Where the game
// has a state to read, stillInFront reads it; for the adverts and the sign-in screen, the
// callbacks given in putInFront set the flags below, and stillInFront reads those.
class KeysInFront : public ::testing::TestWithParam<KeyCase> {
protected:
    test::GameFixture f;
    // Initialised from `f`, so it has to stay declared after it.
    Game& g = f.game();
    bool interstitialClosed = false, videoSkipped = false, accepted = false;
    // Kept apart from `accepted` because declining is an answer too: it leaves `accepted` false
    // while the screen still counts as gone.
    bool signInAnswered = false;

    void putInFront(Front front) {
        AdvertScreen& adverts = *f.app->services().advertScreen;
        switch (front) {
            case Front::Main:
                break;
            case Front::Info:
                g.ShowInfoView();
                break;
            case Front::FreeCredits:
                g.OnFreeCredits();
                break;
            case Front::ReviewPrompt:
                // Only accepting has a callback here; a dismissed prompt is noticed through the
                // modal stack instead.
                g.ShowConfirm("Enjoying Plum Parade?", "Please rate us", "Rate Now", "Later",
                              [this] { accepted = true; });
                break;
            case Front::Interstitial:
                // The callback both records the close and hides the advert. `adverts` is itself a
                // reference, so capturing it by reference reaches the advert screen even after
                // this function has returned.
                adverts.showInterstitial([this, &adverts] {
                    interstitialClosed = true;
                    adverts.hideInterstitial();
                });
                break;
            case Front::RewardedVideo:
                // Of the two callbacks only the first sets the flag, so a video that ended through
                // the second would not pass for a skipped one.
                adverts.showVideo(
                    5,
                    [this, &adverts] {
                        videoSkipped = true;
                        adverts.hideVideo();
                    },
                    [] {});
                break;
            case Front::Leaderboard:
                // A failed ASSERT here leaves only this function, not the test; the caller's own
                // check that the front is in place then stops the case.
                ASSERT_EQ(f.app->services().games.set({{"signed_in", true}}), std::nullopt);
                g.OnLeaderBoard();
                break;
            case Front::PromotionBanner:
                g.ShowBanner(solidPicture(300, 400));
                break;
            case Front::Help:
                g.ShowHelpView();
                break;
            case Front::SignIn:
                // The window's sign-in screen, on the games service's own layer.
                joinModalStack(addSignInScreen(*f.stage().root().find("GamesService"),
                                               {g.W_WIDTH, g.W_HEIGHT}, [this](bool signIn) {
                                                   // Runs for either answer: true gives the Accepted
                                                   // effect, false only ClosedFront.
                                                   accepted = signIn;
                                                   signInAnswered = true;
                                               }));
                break;
        }
        // Lets the game run a little with the new front before a key is pressed.
        f.run(0.1);
    }

    // Whether the thing put in front is still there.
    bool stillInFront(Front front) {
        switch (front) {
            case Front::Main:
                return true;
            case Front::Info:
                // The help screen also lives under the info view, so it is ruled out by name. A
                // child that is still listed but no longer alive counts as gone.
                return !g.infoView()->children().empty() && g.infoView()->children().back()->alive() &&
                       !g.infoView()->find("HelpView");
            case Front::FreeCredits:
                return g.isFreeView;
            case Front::ReviewPrompt:
                // The prompt is recognised by its default button, the one Enter presses: with no
                // default on the modal stack, there is no prompt.
                return g.stage()->modals().topmostDefault() != nullptr;
            case Front::Interstitial:
                return !interstitialClosed;
            case Front::RewardedVideo:
                return !videoSkipped;
            case Front::Leaderboard: {
                // The games service has its own layer, apart from the info view; its last child is
                // the screen looked for, and it must be alive as well as listed.
                const Node* screens = f.stage().root().find("GamesService");
                return !screens->children().empty() && screens->children().back()->alive();
            }
            case Front::PromotionBanner:
                return g.isBanner;
            case Front::Help:
                return g.infoView()->find("HelpView") != nullptr;
            case Front::SignIn:
                return !signInAnswered;
        }
        return false;
    }
};

const std::vector<KeyCase> kCases{
    // The main screen in front: every key does what its button does.
    {"main_space_spins", Front::Main, Key::Space, Effect::Spun},
    {"main_enter_spins", Front::Main, Key::Enter, Effect::Spun},
    {"main_escape_nothing", Front::Main, Key::Escape, Effect::Nothing},
    {"main_b_bets_one", Front::Main, Key::B, Effect::BetChanged},
    {"main_x_max_bet_spins", Front::Main, Key::X, Effect::MaxBetSpun},
    {"main_f_free_credits", Front::Main, Key::F, Effect::OpenedFree},
    {"main_i_info", Front::Main, Key::I, Effect::OpenedInfo},
    {"main_m_sound", Front::Main, Key::M, Effect::SoundSwitched},
    {"main_h_help", Front::Main, Key::H, Effect::OpenedHelp},
    {"main_f1_help", Front::Main, Key::F1, Effect::OpenedHelp},
    {"main_s_settings", Front::Main, Key::S, Effect::OpenedSettings},
    // Behind every popup, advert, games screen and banner the main screen's keys do
    // nothing; Escape closes the one in front.
    {"info_space", Front::Info, Key::Space, Effect::Nothing},
    {"info_enter", Front::Info, Key::Enter, Effect::Nothing},
    {"info_x", Front::Info, Key::X, Effect::Nothing},
    {"info_m", Front::Info, Key::M, Effect::Nothing},
    {"info_escape", Front::Info, Key::Escape, Effect::ClosedFront},
    {"info_h", Front::Info, Key::H, Effect::Nothing},
    {"info_s", Front::Info, Key::S, Effect::Nothing},
    {"free_s", Front::FreeCredits, Key::S, Effect::Nothing},
    {"free_space", Front::FreeCredits, Key::Space, Effect::Nothing},
    {"free_b", Front::FreeCredits, Key::B, Effect::Nothing},
    {"free_f", Front::FreeCredits, Key::F, Effect::Nothing},
    {"free_escape", Front::FreeCredits, Key::Escape, Effect::ClosedFront},
    {"review_space", Front::ReviewPrompt, Key::Space, Effect::Nothing},
    {"review_enter_accepts", Front::ReviewPrompt, Key::Enter, Effect::Accepted},
    {"review_escape", Front::ReviewPrompt, Key::Escape, Effect::ClosedFront},
    {"interstitial_space", Front::Interstitial, Key::Space, Effect::Nothing},
    {"interstitial_enter", Front::Interstitial, Key::Enter, Effect::Nothing},
    {"interstitial_escape_closes", Front::Interstitial, Key::Escape, Effect::ClosedFront},
    {"video_space", Front::RewardedVideo, Key::Space, Effect::Nothing},
    {"video_i", Front::RewardedVideo, Key::I, Effect::Nothing},
    {"video_escape_skips", Front::RewardedVideo, Key::Escape, Effect::ClosedFront},
    {"leaderboard_space", Front::Leaderboard, Key::Space, Effect::Nothing},
    {"leaderboard_enter", Front::Leaderboard, Key::Enter, Effect::Nothing},
    {"leaderboard_escape", Front::Leaderboard, Key::Escape, Effect::ClosedFront},
    {"banner_space", Front::PromotionBanner, Key::Space, Effect::Nothing},
    {"banner_enter", Front::PromotionBanner, Key::Enter, Effect::Nothing},
    {"banner_escape", Front::PromotionBanner, Key::Escape, Effect::ClosedFront},
    {"help_space", Front::Help, Key::Space, Effect::Nothing},
    {"help_m", Front::Help, Key::M, Effect::Nothing},
    {"help_escape", Front::Help, Key::Escape, Effect::ClosedFront},
    {"help_f1", Front::Help, Key::F1, Effect::Nothing},
    // The games service's sign-in screen: Enter signs in, Escape is its "Not Now".
    {"sign_in_enter_signs_in", Front::SignIn, Key::Enter, Effect::Accepted},
    {"sign_in_escape_declines", Front::SignIn, Key::Escape, Effect::ClosedFront},
    {"sign_in_space", Front::SignIn, Key::Space, Effect::Nothing},
    {"sign_in_h", Front::SignIn, Key::H, Effect::Nothing},
};

// Each row runs as a test of its own with a new fixture. GoogleTest needs the generated names to
// be unique and made of letters, digits and underscores, so a new row needs a name of that kind.
INSTANTIATE_TEST_SUITE_P(Table, KeysInFront, ::testing::ValuesIn(kCases), test::caseName<KeyCase>);

// Brings the game to a known bet and front, notes the state, presses one key and compares
// everything a key could have changed. Effects the row does not name are checked as well: a row
// that expects Nothing fails if a spin starts, the bet moves or the front closes.
TEST_P(KeysInFront, DoWhatTheButtonInFrontDoes) {
    const KeyCase& c = GetParam();
    while (g.bet != 1) g.spin().betOne();
    // The shown figure is set by hand to agree with the bet of 1 that the expectations below count
    // from.
    g.betNumber()->text = "1";
    putInFront(c.front);
    ASSERT_TRUE(stillInFront(c.front)) << "the test could not put it in front";
    // These are read after the front is in place, so that what putInFront itself opened is not
    // taken for the key's doing.
    const int credit = g.credit;
    const bool freeOpen = g.isFreeView;
    const std::size_t infoChildren = g.infoView()->children().size();
    // Drops the sounds made while setting up, such as those of the bet button, so that the count
    // below is the key's alone.
    f.audio->clear();

    pressKey(*f.app, c.key);
    f.run(0.05);

    const int buttonSounds = f.audio->countOneShots(g.buttonSound.path);
    EXPECT_EQ(g.isSpinning, c.effect == Effect::Spun || c.effect == Effect::MaxBetSpun);
    // The bet is read after the key, so a plain spin must cost 1 and a max-bet spin 3; without a
    // spin the credit must not move.
    if (g.isSpinning)
        EXPECT_EQ(g.credit, credit - g.bet);
    else
        EXPECT_EQ(g.credit, credit);
    // From the starting bet of 1, one step up gives 2 and max bet gives 3; any other effect must
    // leave it at 1.
    EXPECT_EQ(g.bet, c.effect == Effect::BetChanged ? 2 : c.effect == Effect::MaxBetSpun ? 3 : 1);
    // With the free-credits screen already in front, `freeOpen` is true and this side is false, so
    // only a screen opened by the key counts.
    EXPECT_EQ(g.isFreeView && !freeOpen, c.effect == Effect::OpenedFree);
    EXPECT_EQ(g.isSound, c.effect != Effect::SoundSwitched);
    EXPECT_EQ(accepted, c.effect == Effect::Accepted);
    // From the main screen, info, help and settings each add a child to the info view. The two
    // name checks then tell them apart: the info screen is the one that adds a child but has
    // neither name.
    if (c.front == Front::Main) {
        EXPECT_EQ(g.infoView()->children().size() > infoChildren,
                  c.effect == Effect::OpenedInfo || c.effect == Effect::OpenedHelp ||
                      c.effect == Effect::OpenedSettings);
        EXPECT_EQ(g.infoView()->find("HelpView") != nullptr, c.effect == Effect::OpenedHelp);
        EXPECT_EQ(g.infoView()->find("SettingsView") != nullptr,
                  c.effect == Effect::OpenedSettings);
    }
    // Accepting closes the front just as Escape does; after any other effect it must still be
    // there.
    if (c.front != Front::Main) {
        EXPECT_EQ(!stillInFront(c.front),
                  c.effect == Effect::ClosedFront || c.effect == Effect::Accepted);
    }
    switch (c.effect) {
        case Effect::Nothing:
            EXPECT_EQ(buttonSounds, 0) << "a key that does nothing sounds nothing";
            break;
        case Effect::MaxBetSpun:
            EXPECT_EQ(buttonSounds, 2) << "as the MAX BET button: its own and the spin's";
            break;
        case Effect::Spun:
        case Effect::BetChanged:
        case Effect::OpenedFree:
        case Effect::OpenedInfo:
        case Effect::OpenedHelp:
        case Effect::OpenedSettings:
            EXPECT_EQ(buttonSounds, 1) << "as the button";
            break;
        // Reached by SoundSwitched, ClosedFront and Accepted, for which no number of button sounds
        // is demanded.
        default:
            break;
    }
}

// The dialog has a default button that Enter would press, but the advert is shown after it and
// covers it. The key must reach neither the dialog nor the main screen behind, where Enter spins.
TEST(Keys, EnterOnADialogCoveredByAnAdvertPressesNothing) {
    test::GameFixture f;
    Game& g = f.game();
    bool accepted = false;
    g.ShowConfirm("t", "b", "OK", "Later", [&] { accepted = true; });
    // The empty callback hides nothing, so the advert is still up when the key arrives.
    f.app->services().advertScreen->showInterstitial([] {});
    f.run(0.1);
    pressKey(*f.app, Key::Enter);
    EXPECT_FALSE(accepted);
    EXPECT_FALSE(g.isSpinning);
}

// With no credits the X key must open the free-credits screen and start no spin. The credit is
// written to the store and the game restarted, so that the new game loads 0 as a returning
// player's would.
TEST(Keys, MaxBetKeyWithTooFewCreditsOpensFreeCreditsAsTheButtonDoes) {
    test::GameFixture f;
    f.app->store().SetInt("Credit", 0);
    f.app->quit();
    f.start();
    // Taken only after the restart, so that it refers to the game that loaded the stored credit.
    Game& g = f.game();
    ASSERT_EQ(g.credit, 0);
    pressKey(*f.app, Key::X);
    EXPECT_TRUE(g.isFreeView);
    EXPECT_FALSE(g.isSpinning);
}

}  // namespace
}  // namespace plum
