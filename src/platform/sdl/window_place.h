#pragma once
// Where the window was and how it was shown when the player left, kept between runs as a
// small JSON file: {"x": 100, "y": 80, "width": 540, "height": 960, "fullscreen": false}.
// The size and place are those of the window when not fullscreen. The phone shape the game
// lays out for comes from the command line, not from here: the window only letterboxes it.
#include <optional>
#include <string>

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

// The place a file's text gives; empty with `why` set when the text is not one of ours or
// holds sizes no window can have.
std::optional<WindowPlace> parseWindowPlace(const std::string& text, std::string& why);
std::string formatWindowPlace(const WindowPlace& place);

}  // namespace plum::sdl
