// The sound switch of the main screen: a speaker button at the top-left (crossed out while
// the sound is off), mirroring the info button at the top-right. The choice is saved
// (game/saved_game.h), so the next start keeps it.
#include "game/game.h"
#include "runtime/stage.h"
#include "ui/view_kit.h"

namespace plum {

namespace {
constexpr const char* kSoundOn = "Images/bt_sound";
constexpr const char* kSoundOff = "Images/bt_sound_off";
}  // namespace

void Game::InitSoundSwitch(Node& panel) {
    // The info button's place, mirrored; the help button sits beside it.
    const Vec2 corner{-W_WIDTH / 2 + 35, W_HEIGHT / 2 - 35};
    mainButtons.sound = NodeHandle(
        addButton(panel, isSound ? kSoundOn : kSoundOff, {}, corner, [this] { OnSound(); }));
    mainButtons.help = NodeHandle(
        addButton(panel, "Images/bt_help", {}, {corner.x + 64, corner.y}, [this] { OnHelp(); }));
}

void Game::OnSound() {
    isSound = !isSound;
    saved_.set(SavedBool::Sound, isSound);
    applySoundSetting();
    if (isSound) PlaySound(buttonSound, 1, 0);
}

// Off silences both sources and whatever they already play (the reel loop, one-shots, the
// count-up's steps); on lets them play again from the next sound on.
void Game::applySoundSetting() {
    sound_.setOn(isSound);
    reelLoop_.setOn(isSound);
    for (AudioSource* source : {audioSource(), reelSource()}) {
        if (!source) continue;
        if (!isSound) source->stop();
        source->muted = !isSound;
    }
    if (!isSound && stage()) stage()->audio().stopAll();
    if (Node* button = mainButtons.sound.get())
        button->get<Image>()->sprite = isSound ? kSoundOn : kSoundOff;
}

}  // namespace plum
