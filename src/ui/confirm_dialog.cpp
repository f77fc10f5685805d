#include "ui/confirm_dialog.h"

#include "runtime/modal_stack.h"
#include "ui/colors.h"
#include "ui/popup_labels.h"
#include "ui/view_kit.h"

namespace plum {

namespace {

constexpr Vec2 kPanelSize{540, 320};
constexpr Vec2 kTextBox{500, 200};
// The body gives up its height to no more than it needs, so best fit draws a long first line
// smaller rather than wrapping its last word alone (the review prompt's "review!!") into the
// title. Three lines of 30 still fit.
constexpr Vec2 kBodyBox{500, 110};
constexpr Vec2 kButtonSize{220, 60};

Node& addDialogButton(Node& panel, const char* sprite, Vec2 pos, const std::string& caption) {
    Node& button = addImage(panel, sprite, Image::Kind::Sliced, kButtonSize, pos);
    addButtonCaption(button, caption);
    return button;
}

// Either button closes the dialog; a press in the frame it was closed in finds no backdrop
// and does nothing, so the callback runs at most once.
void closeDialog(const PopupParts& dialog) {
    if (dialog.backdrop) dialog.backdrop->destroy();
}

}  // namespace

void openConfirmDialog(Node& parent, const ScreenContext& screen, const ConfirmTexts& texts,
                       std::function<void()> callback) {
    Node& dim = addColorImage(parent, colors::kBackdrop, screen.frame, {0, 0});
    Node& panel = addImage(dim, "Images/popup_empty", Image::Kind::Sliced, kPanelSize, {0, 0});
    addGreyText(panel, texts.title, 40, kTextBox, {0, 100});
    addGreyText(panel, texts.body, 30, kBodyBox, {0, 10});

    Node& okButton = addDialogButton(panel, "Images/bt_green", {120, -100}, texts.ok);
    Node& cancelButton = addDialogButton(panel, "Images/bt_gray", {-120, -100}, texts.cancel);
    const PopupParts parts{NodeHandle(dim), {}, NodeHandle(panel), NodeHandle(cancelButton)};
    makeCloseButton(okButton, parts, [callback](const PopupParts& dialog) {
        if (!dialog.backdrop) return;
        if (callback) callback();
        closeDialog(dialog);
    });
    makeCloseButton(cancelButton, parts, closeDialog);
    screen.modals.add(cancelButton, &okButton);
}

}  // namespace plum
