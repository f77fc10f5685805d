/*
 * Builds the screens as node trees: a backdrop the size of the frame, a panel on it, and the
 * content on the panel. The builders return the backdrop, which is the panel's parent, and leave
 * removing it to the callbacks the buttons run. joinModalStack finds the buttons again by node
 * name, so "Panel", "Close", "SignIn" and "NotNow" must match between the builders and that
 * function. Positions are offsets from the parent's centre, with y growing upwards.
 */
#include "platform/games/games_screens.h"

#include "platform/stand_in_widgets.h"
#include "runtime/stage.h"
#include "runtime/ui.h"

namespace plum {

namespace {

// The game's asset set, which the stand-in borrows so its screens look at home.
constexpr const char* kPanel = "Images/popup_empty";
constexpr const char* kClose = "Images/bt_close";
const Color kGrey = Color::rgb255(100, 90, 90);
const Color kWhite = Color::rgb255(255, 255, 255);
const Color kGreen = Color::rgb255(40, 150, 60);
const Color kHighlight = Color::rgb255(255, 153, 0, 0.3f);
const Color kLockedTint = Color::rgb255(255, 255, 255, 0.3f);
// Black at 0.6 alpha dims the game under a screen instead of hiding it.
const Color kBackdrop{0, 0, 0, 0.6f};
// Larger than the game's popups, so one opened from the info screen hides it whole.
constexpr Vec2 kBigPanel{600, 900};

using standin::addNode;
using standin::addPicture;
using standin::addText;

void addButton(Node& parent, const std::string& name, const char* sprite, Vec2 size, Vec2 pos,
               const std::string& caption, std::function<void()> onClick) {
    Node& node = standin::addSlicedButton(parent, name, sprite, size, pos, std::move(onClick));
    // The caption box leaves 10 units free on either side of the button.
    Label& text = addText(node, caption, 32, kWhite, {size.x - 20, size.y}, {0, 0});
    text.outline = Label::Outline{Color::rgb255(0, 0, 0), {1, -1}};
}

// Backdrop, panel with its title and, when `closed` is set, a close button at the corner.
// Returns the panel; the screen is the backdrop, its parent.
Node& addScreen(Node& host, const std::string& name, Vec2 frame, Vec2 panelSize,
                const std::string& title, std::function<void()> closed) {
    Node& screen = addNode(host, name, frame, {0, 0});
    addPicture(screen, "", Image::Kind::Simple).color = kBackdrop;
    Node& panel = addNode(screen, "Panel", panelSize, {0, 0});
    addPicture(panel, kPanel, Image::Kind::Sliced);
    addText(panel, title, 40, kGrey, {panelSize.x - 80, 70}, {0, panelSize.y / 2 - 55});
    // An empty callback leaves the corner button out; the sign-in screen does so, as its own two
    // buttons end it.
    if (closed) {
        // Starts without a size or place; both are set once the picture is there.
        Node& close = addNode(panel, "Close", {}, {});
        auto& button = close.add<Button>();
        button.target = &addPicture(close, kClose, Image::Kind::Simple);
        button.target->setNativeSize();
        // Inside the corner: these panels are as wide as a narrow screen allows.
        close.position = {panelSize.x / 2 - 45, panelSize.y / 2 - 45};
        button.addListener(std::move(closed));
    }
    return panel;
}

}  // namespace

std::string groupedDigits(std::int64_t value) {
    // The magnitude in unsigned arithmetic: the least value has no positive counterpart.
    const std::uint64_t magnitude =
        value < 0 ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
    std::string digits = std::to_string(magnitude);
    // Works from the end, so an insert does not shift the places still to come: "1234567" gets a
    // comma at 4, then at 1. Stopping above 0 keeps "123" free of a leading comma.
    for (int at = static_cast<int>(digits.size()) - 3; at > 0; at -= 3)
        digits.insert(static_cast<std::size_t>(at), ",");
    // The sign goes on last, so it is not counted as a digit: -123456 gives "-123,456".
    return value < 0 ? "-" + digits : digits;
}

Node& addSignInScreen(Node& host, Vec2 frame, std::function<void(bool)> chosen) {
    Node& panel = addScreen(host, "GamesSignIn", frame, {500, 340}, "Sign in to play online", {});
    addText(panel, "Post your total wins to the leaderboard and collect achievements.", 28, kGrey,
            {420, 110}, {0, 15});
    // Makes a click handler for one answer. It holds its own copy of `chosen`, so it stays usable
    // after this function returns.
    auto choose = [chosen](bool signIn) { return [chosen, signIn] { chosen(signIn); }; };
    addButton(panel, "SignIn", "Images/bt_green", {200, 60}, {110, -105}, "Sign In", choose(true));
    addButton(panel, "NotNow", "Images/bt_gray", {200, 60}, {-110, -105}, "Not Now", choose(false));
    return *panel.parent();
}

void joinModalStack(Node& screen) {
    Stage* stage = screen.stage();
    Node* panel = screen.find("Panel");
    // The screen must already hang on a stage; otherwise nothing is registered and Escape has no
    // button to press here.
    if (!stage || !panel) return;
    // The leaderboard and the achievements have no such button, and a null accept is passed on for
    // them.
    Node* accept = panel->find("SignIn");
    if (accept && !accept->get<Button>()) accept = nullptr;
    // No builder here puts both names on one panel, so the first match is the way out. Returning
    // at once keeps the screen from joining the stack twice.
    for (const char* name : {"Close", "NotNow"})
        if (Node* button = panel->find(name); button && button->get<Button>()) {
            stage->modals().add(*button, accept);
            return;
        }
}

Node& addLeaderboardScreen(Node& host, Vec2 frame, const std::vector<LeaderboardRow>& rows,
                           std::function<void()> closed) {
    constexpr float kRow = 76;
    Node& panel =
        addScreen(host, "GamesLeaderboard", frame, kBigPanel, "Total Wins", std::move(closed));
    // Rows go down in steps of 76: the seventh sits at 285 - 6 * 76 = -171, clear of the footer at
    // -300.
    float y = 285;
    // The rank is the row's place in `rows`, so the caller has to sort them, and equal scores get
    // different ranks. playerRank stays 0 if no row is the player's.
    int rank = 0, playerRank = 0;
    for (const LeaderboardRow& row : rows) {
        ++rank;
        Node& line = addNode(panel, row.player ? "PlayerRow" : "Row", {520, kRow - 8}, {0, y});
        if (row.player) {
            playerRank = rank;
            addPicture(line, "", Image::Kind::Simple).color = kHighlight;
        }
        const Color color = row.player ? Color::rgb255(200, 90, 0) : kGrey;
        addText(line, std::to_string(rank), 32, color, {60, kRow}, {-220, 0});
        addText(line, row.name, 30, color, {240, kRow}, {-50, 0}, TextAnchor::MiddleLeft);
        addText(line, groupedDigits(row.score), 30, color, {200, kRow}, {140, 0},
                TextAnchor::MiddleRight);
        y -= kRow;
    }
    const std::string footer =
        "Your rank: " + std::to_string(playerRank) + " of " + std::to_string(rows.size());
    addText(panel, footer, 32, kGrey, {500, 60}, {0, -300});
    return *panel.parent();
}

Node& addAchievementsScreen(Node& host, Vec2 frame, const std::vector<AchievementRow>& rows,
                            std::function<void()> closed) {
    constexpr float kRow = 116;
    Node& panel =
        addScreen(host, "GamesAchievements", frame, kBigPanel, "Achievements", std::move(closed));
    // Rows go down in steps of 116 with no scrolling. The sixth sits at -300 and fits; a seventh
    // at -416 would reach down to -470, past the panel's bottom at -450.
    float y = 280;
    for (const AchievementRow& row : rows) {
        // Whether a date is set decides the whole look of the row: node name, icon tint, text
        // colours and status line.
        Node& line = addNode(panel, row.date ? "Unlocked" : "Locked", {520, kRow - 8}, {0, y});
        Node& icon = addNode(line, "Icon", {84, 84}, {-200, 0});
        Image& picture = addPicture(icon, row.icon, Image::Kind::Simple);
        if (!row.date) picture.color = kLockedTint;
        addText(line, row.title, 32, row.date ? kGrey : Color::rgb255(160, 150, 150), {360, 48},
                {40, 18}, TextAnchor::MiddleLeft);
        const std::string status = row.date ? "Unlocked " + *row.date : "Locked";
        addText(line, status, 24, row.date ? kGreen : Color::rgb255(160, 150, 150), {360, 36},
                {40, -24}, TextAnchor::MiddleLeft);
        y -= kRow;
    }
    return *panel.parent();
}

}  // namespace plum
