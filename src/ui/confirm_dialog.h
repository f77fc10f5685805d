#pragma once
// The generic two-button confirm dialog. Each call builds its own dialog under `parent`, so
// several can be open at once; each goes when one of its buttons is pressed, and its cancel
// button joins the modal stack (Escape), its accept button as the one Enter presses.
#include <functional>
#include <string>

#include "runtime/node.h"
#include "ui/screen_context.h"

namespace plum {

struct ConfirmTexts {
    std::string title, body, ok, cancel;
};

// `onAccept` (may be empty) runs on acceptance, at most once.
void openConfirmDialog(Node& parent, const ScreenContext& screen, const ConfirmTexts& texts,
                       std::function<void()> onAccept);

}  // namespace plum
