// The generic two-button confirm dialog. Each call builds its own dialog under gameView, so
// several can be open at once; each goes when one of its buttons is pressed.
#include "game/game.h"
#include "ui/popup_labels.h"
#include "ui/view_kit.h"

namespace plum {

namespace {

const Color kBackdropColor{0, 0, 0, 0.5f};
constexpr Vec2 kPanelSize{540, 320};
constexpr Vec2 kTextBox{500, 200};
constexpr Vec2 kButtonSize{220, 60};

Node& addDialogButton(Node& panel, const char* sprite, Vec2 pos, const std::string& caption,
                      std::function<void()> onClick) {
    Node& button = addImage(panel, sprite, Image::Kind::Sliced, kButtonSize, pos);
    makeButton(button, std::move(onClick));
    addButtonCaption(button, caption);
    return button;
}

}  // namespace

void Game::ShowConfirm(const std::string& title, const std::string& body, const std::string& ok,
                       const std::string& cancel, std::function<void()> callback) {
    Node& dim = addColorImage(*gameView, kBackdropColor, {W_WIDTH, W_HEIGHT}, {0, 0});
    Node& panel = addImage(dim, "Images/popup_empty", Image::Kind::Sliced, kPanelSize, {0, 0});
    addGreyText(panel, title, 40, kTextBox, {0, 100});
    addGreyText(panel, body, 30, kTextBox, {0, 10});

    // A press in the frame the dialog was closed in finds the handle empty and does nothing,
    // so the callback runs once.
    const NodeHandle handle(dim);
    Node& accept = addDialogButton(panel, "Images/bt_green", {120, -100}, ok, [handle, callback] {
        if (!handle) return;
        if (callback) callback();
        if (handle) handle->destroy();
    });
    Node& cancelButton = addDialogButton(panel, "Images/bt_gray", {-120, -100}, cancel, [handle] {
        if (handle) handle->destroy();
    });
    popups.add(cancelButton, &accept);
}

}  // namespace plum
