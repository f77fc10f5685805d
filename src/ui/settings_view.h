#pragma once
// The settings screen, a popup over whatever opened it: the sound's volume (a minus and a
// plus button around its percentage), the sound switch, the window's fullscreen switch and
// the game's version. It knows nothing of the controller: what it shows comes in as
// SettingsShown and every change goes out through SettingsActions, which save and apply it.
// It closes with its close button (and Escape).
#include <functional>
#include <optional>
#include <string>

#include "runtime/node.h"
#include "runtime/modal_stack.h"
#include "ui/view_kit.h"

namespace plum {

// The volume's steps, in percent.
inline constexpr int kVolumeStep = 10;
inline constexpr int kVolumeMax = 100;

struct SettingsShown {
    int volume = kVolumeMax;          // percent, 0 to 100
    bool soundOn = true;
    std::optional<bool> fullscreen;   // none: no window to switch (headless)
    std::string version;              // "Plum Parade 1.3.3"
};

struct SettingsActions {
    std::function<void(int volume)> setVolume;   // saves and applies it
    std::function<bool()> switchSound;           // the sound's state after the switch
    std::function<bool()> switchFullscreen;      // fullscreen after the switch
    std::function<void()> clicked;               // a button was pressed (its sound)
};

// Builds the screen under `parent` on the popup pattern of `layout` (its panel size is the
// screen's own); the backdrop is named "SettingsView".
Node& addSettingsView(Node& parent, PopupLayout layout, ModalStack& modals, SettingsShown shown,
                      SettingsActions actions);

}  // namespace plum
