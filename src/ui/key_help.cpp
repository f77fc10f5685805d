/*
 * Holds the two fixed lists of help text, one for keys and one for taps; nothing here binds or
 * handles input, so a binding that changes elsewhere needs its row edited by hand.
 */
#include "ui/key_help.h"

namespace plum {

const std::vector<KeyHelp>& keyHelp() {
    // Built on the first call and kept until the program ends, so callers may hold the reference.
    static const std::vector<KeyHelp> keys{
        {"Space", "spin"},
        {"Enter", "spin, or accept a dialog"},
        {"Escape", "close what is in front"},
        {"B", "bet one"},
        {"X", "max bet"},
        {"F", "free credits"},
        {"I", "info"},
        {"M", "sound on or off"},
        {"F1, H", "help and pay table"},
        {"S", "settings: volume, sound, fullscreen"},
        {"F11, Alt+Enter", "fullscreen"},
        {"Ctrl+Q", "quit"},
    };
    return keys;
}

const std::vector<KeyHelp>& touchHelp() {
    static const std::vector<KeyHelp> taps{
        {"SPIN", "spin"},
        {"MAX BET", "bet 3 and spin"},
        {"BET ONE", "raise the bet"},
        {"FREE CREDITS", "collect rewards"},
        {"Speaker", "sound on or off"},
        {"Gear", "info"},
        {"X", "close what is in front"},
    };
    return taps;
}

}  // namespace plum
