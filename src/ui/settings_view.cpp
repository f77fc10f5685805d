/*
 * Builds the settings popup and wires its buttons to the caller's actions. Each row shows a
 * starting value from SettingsShown; a press calls the matching action and then rewrites the row's
 * text, for the two switches from the state the action returns. The listeners outlive
 * addSettingsView(), so they hold copies of the actions and share the running volume and the list
 * of hidden close buttons through shared pointers.
 */
#include "ui/settings_view.h"

#include <algorithm>
#include <memory>

#include "runtime/ui.h"
#include "ui/popup_labels.h"

namespace plum {

namespace {

constexpr Vec2 kPanelSize{540, 640};
constexpr Vec2 kCloseInset{7, 7};
constexpr int kText = 28;
constexpr float kRowLabelX = -130;
constexpr Vec2 kRowLabelBox{220, 60};
constexpr Vec2 kStepButton{80, 64};
constexpr Vec2 kSwitchButton{180, 64};

std::string percentText(int volume) {
    return std::to_string(volume) + " %";
}

const char* onOff(bool on) {
    return on ? "ON" : "OFF";
}

Label& addRowLabel(Node& panel, const std::string& text, float y) {
    Label& label = addGreyText(panel, text, kText, kRowLabelBox, {kRowLabelX, y});
    // addGreyText centres its text, so the anchor is changed afterwards. The box, 220 wide around
    // -130, starts at -240, and all row labels line up there.
    label.anchor = TextAnchor::MiddleLeft;
    return label;
}

Node& addSizedButton(Node& panel, const char* sprite, Vec2 size, Vec2 pos, const std::string& name,
                     const std::string& caption, std::function<void()> onClick) {
    Node& node = addImage(panel, sprite, Image::Kind::Sliced, size, pos, name);
    // The button starts with a listener that does nothing, and an empty onClick adds no other. The
    // switches use this: their listeners need the caption, which exists only once this function
    // has returned.
    Button& button = makeButton(node, [] {});
    if (onClick) button.addListener(std::move(onClick));
    // The switches find their caption again by this name, so the "Caption" ending must match the
    // find() calls below.
    addButtonCaption(node, caption).node().setName(name + "Caption");
    return node;
}

}  // namespace

Node& addSettingsView(Node& parent, PopupLayout layout, ModalStack& modals, SettingsShown shown,
                      SettingsActions actions) {
    // The caller's panel size and close inset are replaced; the rest of the layout is used as
    // given.
    layout.panelSize = kPanelSize;
    layout.closeInset = kCloseInset;
    auto clicked = actions.clicked ? actions.clicked : [] {};
    // The close handler is made before the list can be filled, since hiding needs the finished
    // popup's backdrop. Sharing one vector lets the handler see what is stored later.
    auto hidden = std::make_shared<std::vector<NodeHandle>>();
    const Popup popup = addPopup(
        parent, layout,
        [clicked, hidden](const PopupParts& parts) {
            if (!parts.backdrop) return;  // a second press in the same frame
            clicked();
            parts.backdrop->destroy();
            ModalStack::showAgain(*hidden);
        },
        modals);
    // Over the info screen its close would stand beside this one's: hidden until this closes.
    *hidden = modals.hideOpenUnder(popup.backdrop);
    popup.backdrop.setName("SettingsView");
    Node& panel = popup.panel;

    addGreyText(panel, "SETTINGS", 36, {360, 60}, {0, 250});

    // The volume: minus, its percentage, plus.
    addRowLabel(panel, "Volume", 140);
    Label& value = addGreyText(panel, percentText(shown.volume), kText, {96, 60}, {135, 140});
    value.node().setName("VolumeValue");
    // Both step buttons work on this one number. From 95, plus gives 105, cut to 100, and minus
    // then gives 90. At 100 another plus changes nothing, so setVolume is not called, but the
    // click still sounds.
    auto volume = std::make_shared<int>(std::clamp(shown.volume, 0, kVolumeMax));
    auto step = [volume, &value, actions, clicked](int by) {
        // The click sounds at the new volume: the player hears what was set.
        return [volume, &value, actions, clicked, by] {
            const int next = std::clamp(*volume + by, 0, kVolumeMax);
            if (next != *volume) {
                *volume = next;
                value.text = percentText(next);
                if (actions.setVolume) actions.setVolume(next);
            }
            clicked();
        };
    };
    addSizedButton(panel, "Images/bt_blue", kStepButton, {45, 140}, "VolumeDown", "-",
                   step(-kVolumeStep));
    addSizedButton(panel, "Images/bt_blue", kStepButton, {225, 140}, "VolumeUp", "+",
                   step(kVolumeStep));

    // The sound switch.
    addRowLabel(panel, "Sound", 40);
    Node& sound = addSizedButton(panel, "Images/bt_green", kSwitchButton, {135, 40}, "Sound",
                                 onOff(shown.soundOn), {});
    Label* soundCaption = sound.find("SoundCaption")->get<Label>();
    sound.get<Button>()->addListener([actions, clicked, soundCaption] {
        // The caption follows the state the action returns; without an action it reads OFF.
        const bool on = actions.switchSound ? actions.switchSound() : false;
        if (!on) clicked();  // switched on, the switch itself sounds
        soundCaption->text = onOff(on);
    });

    // The window's fullscreen switch; without a window it shows off and cannot be pressed.
    addRowLabel(panel, "Fullscreen", -60);
    Node& full = addSizedButton(panel, "Images/bt_green", kSwitchButton, {135, -60}, "Fullscreen",
                                onOff(shown.fullscreen.value_or(false)), {});
    Label* fullCaption = full.find("FullscreenCaption")->get<Label>();
    Button& fullButton = *full.get<Button>();
    // Both the state and the action are required, because the listener below calls
    // switchFullscreen without a check and calling an empty std::function throws.
    fullButton.interactable = shown.fullscreen.has_value() && actions.switchFullscreen != nullptr;
    fullButton.addListener([actions, clicked, fullCaption] {
        clicked();
        fullCaption->text = onOff(actions.switchFullscreen());
    });

    addGreyText(panel, shown.version, kText, {460, 50}, {0, -180}).node().setName("Version");
    return popup.backdrop;
}

}  // namespace plum
