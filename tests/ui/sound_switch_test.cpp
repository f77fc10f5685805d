// The sound switch: the speaker button and M switch the sound, save "isSound" as the start
// hook reads it, stop everything that sounds at once when off, and the next start keeps it.
#include <gtest/gtest.h>

#include "app/key_bindings.h"
#include "game/encrypted_prefs.h"
#include "support/game_fixture.h"

namespace plum {
namespace {

using Kind = RecordingAudio::Kind;

struct SoundSwitch : ::testing::Test {
    test::GameFixture f;
    Game& g = f.game();

    Node* button() { return g.mainButtons.sound.get(); }
    std::string sprite() { return button()->get<Image>()->sprite; }
    bool recorded(Kind kind) {
        for (const auto& e : f.audio->events())
            if (e.kind == kind) return true;
        return false;
    }
};

TEST_F(SoundSwitch, OffDuringASpinStopsEverySoundAtOnceAndSavesFalse) {
    ASSERT_TRUE(g.isSound);
    EXPECT_EQ(sprite(), "Images/bt_sound");
    f.tapSprite("Images/bt_spin");
    f.run(0.2);  // the reel loop plays
    ASSERT_TRUE(g.isSpinning);
    f.audio->clear();

    f.tap(*button());
    EXPECT_FALSE(g.isSound);
    EXPECT_EQ(f.app->store().GetString("isSound", ""), "False");
    EXPECT_TRUE(recorded(Kind::StopAll));
    EXPECT_EQ(sprite(), "Images/bt_sound_off");
    EXPECT_EQ(f.audio->countOneShots(g.buttonSound.path), 0) << "off is silent";

    // The rest of the spin sounds nothing: no stop, win, lose or count-up sound.
    f.audio->clear();
    ASSERT_TRUE(f.runUntilIdle());
    f.run(3);
    for (const auto& e : f.audio->events()) EXPECT_NE(e.kind, Kind::OneShot) << e.clip;
    EXPECT_FALSE(recorded(Kind::Clip));
}

TEST_F(SoundSwitch, OnPlaysTheButtonSoundAndSavesTrue) {
    pressKey(*f.app, Key::M);
    ASSERT_FALSE(g.isSound);
    f.audio->clear();
    pressKey(*f.app, Key::M);
    EXPECT_TRUE(g.isSound);
    EXPECT_EQ(f.app->store().GetString("isSound", ""), "True");
    EXPECT_EQ(f.audio->countOneShots(g.buttonSound.path), 1);
    EXPECT_EQ(sprite(), "Images/bt_sound");
    // Sounds play again: a spin's button sound and reel loop.
    f.audio->clear();
    f.tapSprite("Images/bt_spin");
    EXPECT_EQ(f.audio->countOneShots(g.buttonSound.path), 1);
    EXPECT_TRUE(recorded(Kind::Clip));
}

TEST_F(SoundSwitch, TheNextStartKeepsTheChoice) {
    f.tap(*button());
    f.stage().flush();
    f.app->quit();
    f.start();
    Game& again = f.game();
    EXPECT_FALSE(again.isSound);
    EXPECT_EQ(again.mainButtons.sound->get<Image>()->sprite, "Images/bt_sound_off");
    f.audio->clear();
    f.tapSprite("Images/bt_spin");
    f.run(0.5);
    EXPECT_TRUE(f.audio->events().empty() ||
                std::none_of(f.audio->events().begin(), f.audio->events().end(), [](const auto& e) {
                    return e.kind == Kind::OneShot || e.kind == Kind::Clip;
                }));
}

}  // namespace
}  // namespace plum
