// The settings screen as a player meets it: reached from the info screen's gear, its volume
// steps scale every clip as played and are saved for the next start, its sound switch is the
// main screen's, its fullscreen switch the window's (none headless), and it shows the version.
#include <gtest/gtest.h>

#include "game/encrypted_prefs.h"
#include "support/game_fixture.h"

namespace plum {
namespace {

using Kind = RecordingAudio::Kind;

struct SettingsScreen : ::testing::Test {
    test::GameFixture f;

    Node* view() { return f.game().infoView()->find("SettingsView"); }
    Node* named(const std::string& name) {
        Node* v = view();
        return v ? find(*v, name) : nullptr;
    }
    static Node* find(Node& n, const std::string& name) {
        for (const auto& child : n.children()) {
            if (!child->alive()) continue;
            if (child->name() == name) return child.get();
            if (Node* found = find(*child, name)) return found;
        }
        return nullptr;
    }
    std::string text(const std::string& name) {
        Node* n = named(name);
        return n && n->get<Label>() ? n->get<Label>()->text : "<no " + name + ">";
    }
    void open() {
        Game& g = f.game();
        g.ShowInfoView();
        f.run(0.1);
        Node* gear = find(*g.infoView(), "Settings");
        ASSERT_NE(gear, nullptr);
        ASSERT_EQ(f.tap(*gear), gear);
        f.run(0.1);
        ASSERT_NE(view(), nullptr);
    }
    // The volume the last one-shot of the button sound was played at.
    float lastButtonVolume() {
        float v = -1;
        for (const auto& e : f.audio->events())
            if (e.kind == Kind::OneShot && e.clip == f.game().buttonSound.path) v = e.volume;
        return v;
    }
};

TEST_F(SettingsScreen, TheVolumeScalesEveryClipAndIsKeptForTheNextStart) {
    open();
    EXPECT_EQ(text("VolumeValue"), "100 %");
    EXPECT_EQ(lastButtonVolume(), 1.0f);
    for (int i = 0; i < 3; ++i) f.tap(*named("VolumeDown"));
    f.run(0.05);
    EXPECT_EQ(text("VolumeValue"), "70 %");
    EXPECT_FLOAT_EQ(lastButtonVolume(), 0.7f);
    EXPECT_EQ(f.app->store().GetInt("Volume", -1), 70);
    // A clip of the game itself, the reels' loop of a spin, at the same scale.
    Node* close = test::GameFixture::findSprite(*view(), "Images/bt_close");
    ASSERT_NE(close, nullptr);
    f.tap(*close);
    f.run(0.1);
    f.start();
    EXPECT_EQ(f.game().volume, 70);
    EXPECT_FLOAT_EQ(f.audio->masterVolume(), 0.7f);
    f.tapSprite("Images/bt_spin");
    f.run(0.3);
    bool loop = false;
    for (const auto& e : f.audio->events())
        if (e.kind == Kind::Clip && e.loop) {
            loop = true;
            EXPECT_FLOAT_EQ(e.volume, 0.7f) << e.clip;
        }
    EXPECT_TRUE(loop) << "the spin played no reel loop";
}

TEST_F(SettingsScreen, TheVolumeStopsAtItsEnds) {
    f.app->store().SetInt("Volume", 10);
    f.run(0.05);  // committed with the frame
    f.start();
    open();
    EXPECT_EQ(text("VolumeValue"), "10 %");
    f.tap(*named("VolumeDown"));
    f.tap(*named("VolumeDown"));
    EXPECT_EQ(text("VolumeValue"), "0 %");
    EXPECT_EQ(f.app->store().GetInt("Volume", -1), 0);
    for (int i = 0; i < 12; ++i) f.tap(*named("VolumeUp"));
    EXPECT_EQ(text("VolumeValue"), "100 %");
    EXPECT_EQ(f.app->store().GetInt("Volume", -1), 100);
    // A kept value out of range (not one this game writes) is brought into it.
    f.app->store().SetInt("Volume", 400);
    f.run(0.05);
    f.start();
    EXPECT_EQ(f.game().volume, 100);
}

TEST_F(SettingsScreen, SwitchesTheSoundAndTheWindowsFullscreenAndShowsTheVersion) {
    open();
    EXPECT_EQ(text("Version"), std::string("Plum Parade ") + Game::PROJECT_VERSION);
    EXPECT_EQ(text("SoundCaption"), "ON");
    f.tap(*named("Sound"));
    EXPECT_FALSE(f.game().isSound);
    EXPECT_EQ(f.app->store().GetString("isSound", ""), "False");
    EXPECT_EQ(text("SoundCaption"), "OFF");
    f.tap(*named("Sound"));
    EXPECT_TRUE(f.game().isSound);
    // Headless there is no window: the switch shows off and cannot be pressed.
    EXPECT_EQ(text("FullscreenCaption"), "OFF");
    EXPECT_FALSE(named("Fullscreen")->get<Button>()->interactable);
    view()->destroy();
    f.run(0.05);

    bool fullscreen = false;
    f.game().windowFullscreen = [&] { return fullscreen; };
    f.game().setWindowFullscreen = [&](bool on) { fullscreen = on; };
    f.game().ShowSettingsView();
    f.run(0.05);
    EXPECT_EQ(text("FullscreenCaption"), "OFF");
    f.tap(*named("Fullscreen"));
    EXPECT_TRUE(fullscreen);
    EXPECT_EQ(text("FullscreenCaption"), "ON");
    f.tap(*named("Fullscreen"));
    EXPECT_FALSE(fullscreen);
}

}  // namespace
}  // namespace plum
