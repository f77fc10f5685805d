#pragma once
// The game's window: portrait, resizable, showing the design frame letterboxed in it. It
// turns mouse and touch into the stage's pointer presses and releases through the same
// transform it draws with, and names the desktop keys it reports (F11 and Alt+Enter switch
// fullscreen and are not reported). Only what changed since
// the last frame is composed again (see draw_list.h), and a frame in which nothing changed is
// neither copied nor presented. On SDL's software renderer the frame is drawn straight on
// the window's surface, which keeps its pixels, and only the changed areas are sent to
// the display; other renderers draw into a texture that keeps its pixels and copy it
// whole into the window, as their present requires.
#include <SDL.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/sdl/sdl_handles.h"
#include "platform/sdl/stage_renderer.h"
#include "platform/sdl/window_place.h"
#include "runtime/key.h"

namespace plum {
class Assets;
class HostEvents;
class Log;
class Stage;
}  // namespace plum

namespace plum::sdl {

// The key a desktop key code names, if it is one the game listens to (Enter on the main
// keyboard and on the keypad alike).
std::optional<Key> keyOf(SDL_Keycode code);
// Ctrl+Q: quits as closing the window does.
bool isQuitKey(SDL_Keycode code, Uint16 mod);
// F11, and Enter with Alt held: the window's own fullscreen switch.
bool isFullscreenKey(SDL_Keycode code, Uint16 mod);

struct WindowSize {
    int width = 0;
    int height = 0;
    friend bool operator==(const WindowSize&, const WindowSize&) = default;
};

// The largest size of the screen's shape that fits in `usable` (the desktop less its
// panels) with a margin, never larger than the screen itself.
WindowSize fitToDesktop(WindowSize screen, WindowSize usable);

// Which of SDL's renderers the window draws with. Auto takes the accelerated one unless its
// GL driver is a software rasteriser (no GPU: Mesa's llvmpipe or softpipe, SwiftShader and
// the like), where SDL's software renderer drawing straight on the window's own pixels, with
// no GL framebuffer under it, costs a tenth of the CPU and much less memory at rest.
// SDL_RENDER_DRIVER, when set, is SDL's own choice by name and is left to it.
enum class DrawWith { Auto, Software, Gpu };

// Whether a GL_RENDERER string names a rasteriser that runs on the CPU.
bool isSoftwareRasteriser(const std::string& glRenderer);
// Whether the machine has a GPU device the GL driver could use (a DRM node this user may
// open, or NVIDIA's control device). Without one GL can only rasterise on the CPU, and the
// GL driver is not even loaded to ask it: its libraries stay mapped for good once loaded.
bool hasGpuDevice();

struct RendererPick {
    bool software = false;
    std::string why;  // for the log, when software
};
// The renderer `drawWith` and the machine call for; `glRenderer` names the GL driver and is
// asked only when there is a GPU device and nothing else decided.
RendererPick pickRenderer(DrawWith drawWith, bool sdlDriverNamed, bool gpuDevice,
                          const std::function<std::string()>& glRenderer);

class GameWindow {
public:
    // Opens a window of `size`, with the video subsystem; empty with `error` set when there
    // is no display or no renderer. The renderer picked, and why, goes to the log.
    static std::unique_ptr<GameWindow> open(const std::string& title, WindowSize size,
                                            const Assets& assets, Log& log, std::string& error,
                                            DrawWith drawWith = DrawWith::Auto);
    // The usable desktop size of the first display, once video is up.
    static std::optional<WindowSize> desktopSize();
    // Starts the video subsystem; the reason when there is no display.
    static std::optional<std::string> startVideo();
    // A message on the desktop with one button, for a start that ends before any window
    // opens (a player who started the game from the desktop has no terminal to read);
    // returns once the player has closed it. False when it could not be shown.
    static bool showMessage(const std::string& title, const std::string& text);

    ~GameWindow();

    // Handles what happened since the last call: presses and releases go to the stage's
    // pointer input, keys to `onKey`; minimising and restoring go to `host` as backgrounded
    // and foregrounded, closing as leaving (which goes to the background first, as leaving a
    // phone game does; `host` keeps the guards). False once the player closed the window.
    bool handleEvents(Stage& stage, HostEvents& host, const std::function<void(Key)>& onKey);

    // Fullscreen on the window's display (at the desktop's resolution), or windowed.
    bool fullscreen() const;
    void setFullscreen(bool on);

    // Puts the window where `place` says, fitted to the desktop (see fitPlace).
    void moveTo(const WindowPlace& place);
    // Where the window is: its windowed size and place, and whether it is fullscreen.
    WindowPlace place() const;

    // Draws the stage and shows it.
    void present(Stage& stage);
    // Whether the last present() drew anything: false when nothing on the frame changed
    // and the renderer was left alone.
    bool lastPresentDrew() const { return drewLast_; }

    // Every button takes presses over at least this many output pixels across, centred on
    // it, where nothing drawn above it is hit (a touch screen's finger-sized targets); 0,
    // the default, keeps hits to the pictures.
    void setMinimumTarget(float outputPixels) { minimumTarget_ = outputPixels; }

    // Writes the last drawn frame (the design frame, without bars) as a PNG.
    std::optional<std::string> screenshot(const std::filesystem::path& file);

    SDL_Window* window() { return window_.get(); }
    std::string rendererName() const;
    // The renderer's output in pixels now.
    WindowSize outputSize() const;

private:
    GameWindow(WindowPtr window, RendererPtr renderer, const Assets& assets, Log& log);
    // A window position in points to output pixels.
    Vec2 toOutput(float x, float y) const;
    // The window manager's frame around the window, as far as SDL knows it yet.
    FrameExtents frameExtents() const;
    // Applies the kept place again when the window manager named its frame only after the
    // place was applied.
    void placeAgainIfFramed();
    void pointer(Stage& stage, Vec2 output, bool down);
    void presentOnWindow(Stage& stage, const PixelRect& viewport);
    // Fills the window around the frame (where the viewport leaves bars) with the game's
    // backdrop, blurred and darkened; plain black only when that picture cannot be had.
    void drawBars(const PixelRect& viewport, WindowSize out);
    // The backdrop's small picture for the bars, made once when bars first show.
    SDL_Texture* barsTexture();
    void presentThroughFrame(Stage& stage, const PixelRect& viewport, WindowSize out);

    WindowPtr window_;
    RendererPtr renderer_;
    const Assets& assets_;
    Log& log_;
    TexturePtr bars_;
    bool barsTried_ = false;
    std::optional<WindowPlace> windowed_;  // the windowed place while fullscreen
    struct Placing {
        WindowPlace kept;     // as the file had it
        FrameExtents frame;   // what SDL knew of the frame when it was applied
        Uint64 until = 0;     // SDL ticks
    };
    std::optional<Placing> placing_;  // a kept place just applied
    std::unique_ptr<StageRenderer> stageRenderer_;
    TexturePtr frame_;
    WindowSize frameSize_;
    std::optional<SDL_FingerID> finger_;  // the one finger that presses
    std::optional<Vec2> mouseAt_;         // in output pixels, while over the window
    bool drawsOnWindow_ = false;          // the software renderer: no frame texture
    WindowSize outputSize_;               // at the last present
    bool wholeWindow_ = true;             // the next present shows the whole window
    PixelRect shownViewport_;             // where the frame was last drawn on the window
    bool drewLast_ = true;
    float minimumTarget_ = 0;
};

}  // namespace plum::sdl
