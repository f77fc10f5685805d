#pragma once
// Where the window was and how it was shown when the player left, kept between runs as a
// small JSON file: {"x": 100, "y": 80, "width": 540, "height": 960, "fullscreen": false}.
// The size and place are those of the window when not fullscreen. The phone shape the game
// lays out for comes from the command line, not from here: the window only letterboxes it.
#include <optional>
#include <string>
#include <vector>

namespace plum::sdl {

struct WindowPlace {
    int x = 0, y = 0;
    int width = 0, height = 0;
    bool fullscreen = false;
    friend bool operator==(const WindowPlace&, const WindowPlace&) = default;
};

// The window's smallest size, in points: below it the captions cannot be read.
inline constexpr int kMinWindowWidth = 320;
inline constexpr int kMinWindowHeight = 480;
inline constexpr int kMaxWindowSide = 16384;

// A rectangle of the desktop in points: a display's usable area (less its panels).
struct DesktopArea {
    int x = 0, y = 0;
    int width = 0, height = 0;
};

// The frame the window manager draws around the window, in points.
struct FrameExtents {
    int top = 0, left = 0, bottom = 0, right = 0;
};

// A kept place fitted to the desktop it opens on: the display it mostly lies on (the first
// when it lies on none, centred there), its size no larger than that display's usable area
// less the frame, and moved so that the window and its frame lie wholly inside it. A kept
// size larger than the desktop would otherwise be restored as it is, and a window dragged
// partly off a display that has since gone or shrunk would open out of reach.
WindowPlace fitPlace(const WindowPlace& kept, const std::vector<DesktopArea>& desktop,
                     FrameExtents frame);

// The place a file's text gives; empty with `why` set when the text is not one of ours or
// holds sizes no window can have.
std::optional<WindowPlace> parseWindowPlace(const std::string& text, std::string& why);
std::string formatWindowPlace(const WindowPlace& place);

}  // namespace plum::sdl
