#include "platform/sdl/game_window.h"

#include <SDL_image.h>

#include <SDL_opengl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <vector>

#include "platform/sdl/image_file.h"
#include "platform/sdl/offscreen.h"
#include "platform/sdl/sdl_handles.h"
#include "runtime/assets.h"
#include "runtime/host.h"
#include "runtime/log.h"
#include "runtime/stage.h"

namespace plum::sdl {

namespace {

// Share of the desktop a fitted window takes at most.
constexpr float kDesktopShare = 0.9f;
// How long after a kept place was applied a frame the window manager names late still
// moves the window back to it.
constexpr Uint64 kPlacingMs = 2000;

// The game's icon for the window's title bar and the desktop's task list.
void setIcon(SDL_Window* window, const Assets& assets, Log& log) {
    const auto file = assets.root() / "Icons" / "plumparade-64.png";
    std::string error;
    SurfacePtr icon = loadImageFile(file, error);
    if (!icon) {
        log.write("No window icon: " + error);
        return;
    }
    SDL_SetWindowIcon(window, icon.get());
}

// The usable area of every display, the first display first.
std::vector<DesktopArea> usableDesktop() {
    std::vector<DesktopArea> areas;
    for (int i = 0; i < SDL_GetNumVideoDisplays(); ++i) {
        SDL_Rect r;
        if (SDL_GetDisplayUsableBounds(i, &r) == 0 && r.w > 0 && r.h > 0)
            areas.push_back({r.x, r.y, r.w, r.h});
    }
    return areas;
}

// The index of SDL's software renderer, or -1.
int softwareDriver() {
    for (int i = 0; i < SDL_GetNumRenderDrivers(); ++i) {
        SDL_RendererInfo info;
        if (SDL_GetRenderDriverInfo(i, &info) == 0 && std::string(info.name) == "software")
            return i;
    }
    return -1;
}

// The GL driver's own name for itself, from a context of a hidden window of its own that
// is gone again before the game's window opens: a GL renderer's context would keep the
// driver (tens of MB of a software rasteriser) loaded for the whole run even once the
// software renderer took over. Empty when there is no GL.
std::string probeGlRenderer() {
    WindowPtr probe(SDL_CreateWindow("", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, 1, 1,
                                     SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN));
    if (!probe) return {};
    SDL_GLContext context = SDL_GL_CreateContext(probe.get());
    if (!context) return {};
    std::string name;
    using GetString = const GLubyte*(APIENTRY*)(GLenum);
    if (const auto getString =
            reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"))) {
        const GLubyte* text = getString(GL_RENDERER);
        if (text) name = reinterpret_cast<const char*>(text);
    }
    SDL_GL_MakeCurrent(probe.get(), nullptr);
    SDL_GL_DeleteContext(context);
    return name;  // the window goes, and with the last GL window SDL unloads the driver
}

RendererPtr acceleratedRenderer(SDL_Window* window) {
    RendererPtr renderer(SDL_CreateRenderer(
        window, -1,
        SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC | SDL_RENDERER_TARGETTEXTURE));
    if (!renderer) renderer.reset(SDL_CreateRenderer(window, -1, SDL_RENDERER_TARGETTEXTURE));
    if (!renderer) renderer.reset(SDL_CreateRenderer(window, -1, 0));
    return renderer;
}

// SDL's software renderer on the window's own pixels: without this hint SDL would put a GL
// texture under the window's surface, and pay the software GL driver after all.
RendererPtr softwareRenderer(SDL_Window* window) {
    if (!SDL_getenv("SDL_FRAMEBUFFER_ACCELERATION"))
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    const int driver = softwareDriver();
    if (driver < 0) return nullptr;
    return RendererPtr(SDL_CreateRenderer(window, driver, 0));
}

// The backdrop's picture this small, blurred by scaling: the bars show its colours softly,
// so they never compete with the frame, and it costs a few kilobytes.
constexpr int kBarsWidth = 36;
constexpr int kBarsHeight = 64;
// The bars are the backdrop darkened by this much, so the frame stands out.
constexpr Uint8 kBarsShade = 120;

}  // namespace

bool hasGpuDevice() {
    std::error_code error;
    if (std::filesystem::exists("/dev/nvidiactl", error)) return true;
    for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", error)) {
        const std::string name = entry.path().filename().string();
        if ((name.rfind("renderD", 0) == 0 || name.rfind("card", 0) == 0) &&
            access(entry.path().c_str(), R_OK | W_OK) == 0)
            return true;
    }
    return false;
}

RendererPick pickRenderer(DrawWith drawWith, bool sdlDriverNamed, bool gpuDevice,
                          const std::function<std::string()>& glRenderer) {
    if (sdlDriverNamed || drawWith == DrawWith::Gpu) return {false, {}};
    if (drawWith == DrawWith::Software) return {true, "as asked"};
    if (!gpuDevice)
        return {true, "no GPU device (/dev/dri, /dev/nvidiactl), so GL would draw on the CPU"};
    const std::string gl = glRenderer();
    if (isSoftwareRasteriser(gl)) return {true, "the GL driver (" + gl + ") draws on the CPU"};
    return {false, {}};
}

bool isSoftwareRasteriser(const std::string& glRenderer) {
    std::string lower = glRenderer;
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    static constexpr std::array<const char*, 6> kCpuDrivers{
        "llvmpipe", "softpipe", "swiftshader", "software rasterizer", "swrast", "lavapipe"};
    return std::any_of(kCpuDrivers.begin(), kCpuDrivers.end(), [&](const char* name) {
        return lower.find(name) != std::string::npos;
    });
}

// Shrinks but never enlarges, keeping proportions up to rounding. A 2000x1000 screen on a usable
// 1000x1000 gives factors 1, 0.45 and 0.9; the smallest wins and the window is 900x450. The
// screen's sides must not be zero, as they are divisors.
WindowSize fitToDesktop(WindowSize screen, WindowSize usable) {
    const float fit = std::min(
        {1.0f, kDesktopShare * static_cast<float>(usable.width) / static_cast<float>(screen.width),
         kDesktopShare * static_cast<float>(usable.height) / static_cast<float>(screen.height)});
    return {std::max(1, static_cast<int>(std::lround(static_cast<float>(screen.width) * fit))),
            std::max(1, static_cast<int>(std::lround(static_cast<float>(screen.height) * fit)))};
}

// Returns nothing on success and leaves the video subsystem running, which the window's destructor
// later shuts down. A refused driver is shut down here.
std::optional<std::string> GameWindow::startVideo() {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return std::string(SDL_GetError());
    // Without a display SDL falls back to drivers that show nothing; those count only
    // when asked for by name.
    const std::string driver = SDL_GetCurrentVideoDriver();
    const char* asked = SDL_getenv("SDL_VIDEODRIVER");
    if ((driver == "offscreen" || driver == "dummy" || driver == "evdev") &&
        !(asked && driver == asked)) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return "only SDL's " + driver + " video driver is available";
    }
    return std::nullopt;
}

bool GameWindow::showMessage(const std::string& title, const std::string& text) {
    return SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, title.c_str(), text.c_str(),
                                    nullptr) == 0;
}

std::optional<WindowSize> GameWindow::desktopSize() {
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0) return std::nullopt;
    return WindowSize{usable.w, usable.h};
}

std::unique_ptr<GameWindow> GameWindow::open(const std::string& title, WindowSize size,
                                             const Assets& assets, Log& log, std::string& error,
                                             DrawWith drawWith) {
    WindowPtr window(SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                      size.width, size.height,
                                      SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI));
    if (!window) {
        error = std::string("cannot open a window: ") + SDL_GetError();
        return nullptr;
    }
    const RendererPick pick = pickRenderer(drawWith, SDL_getenv("SDL_RENDER_DRIVER") != nullptr,
                                           hasGpuDevice(), probeGlRenderer);
    RendererPtr renderer = pick.software ? softwareRenderer(window.get())
                                         : acceleratedRenderer(window.get());
    if (renderer && pick.software) log.write("Drawing with the software renderer: " + pick.why);
    if (!renderer) renderer = acceleratedRenderer(window.get());
    if (!renderer) {
        error = std::string("cannot draw in the window: ") + SDL_GetError();
        return nullptr;
    }
    SDL_SetWindowMinimumSize(window.get(), kMinWindowWidth, kMinWindowHeight);
    setIcon(window.get(), assets, log);
    return std::unique_ptr<GameWindow>(
        new GameWindow(std::move(window), std::move(renderer), assets, log));
}

GameWindow::GameWindow(WindowPtr window, RendererPtr renderer, const Assets& assets, Log& log)
    : window_(std::move(window)),
      renderer_(std::move(renderer)),
      assets_(assets),
      log_(log),
      stageRenderer_(std::make_unique<StageRenderer>(*renderer_, assets, log)),
      drawsOnWindow_(rendererName() == "software") {}

GameWindow::~GameWindow() {
    stageRenderer_.reset();  // textures before their renderer
    frame_.reset();
    bars_.reset();
    renderer_.reset();
    window_.reset();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

std::string GameWindow::rendererName() const {
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer_.get(), &info) != 0) return "unknown";
    return info.name;
}

WindowSize GameWindow::outputSize() const {
    WindowSize s;
    SDL_GetRendererOutputSize(renderer_.get(), &s.width, &s.height);
    return s;
}

// Mouse positions come in window units, which differ from pixels on high-density displays: with a
// window 800 wide and an output of 1600, x = 100 becomes 200. The lower limit of 1 prevents
// division by zero.
Vec2 GameWindow::toOutput(float x, float y) const {
    int w = 1, h = 1;
    SDL_GetWindowSize(window_.get(), &w, &h);
    const WindowSize out = outputSize();
    return {x * static_cast<float>(out.width) / static_cast<float>(std::max(1, w)),
            y * static_cast<float>(out.height) / static_cast<float>(std::max(1, h))};
}

void GameWindow::pointer(Stage& stage, Vec2 output, bool down) {
    const WindowSize out = outputSize();
    const ViewTransform t = StageRenderer::transformFor(stage, out.width, out.height);
    const Vec2 design = t.toDesign(output.x, output.y);
    stage.pointer().setMinimumTarget(minimumTarget_ / std::max(1e-6f, t.pixelsPerUnit()));
    if (down) {
        stage.pointer().press(design);
    } else {
        stage.pointer().release(design);
    }
}

std::optional<Key> keyOf(SDL_Keycode code) {
    switch (code) {
        case SDLK_SPACE:
            return Key::Space;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            return Key::Enter;
        case SDLK_ESCAPE:
            return Key::Escape;
        case SDLK_b:
            return Key::B;
        case SDLK_x:
            return Key::X;
        case SDLK_f:
            return Key::F;
        case SDLK_i:
            return Key::I;
        case SDLK_m:
            return Key::M;
        case SDLK_h:
            return Key::H;
        case SDLK_F1:
            return Key::F1;
        case SDLK_s:
            return Key::S;
        default:
            return std::nullopt;
    }
}

bool isQuitKey(SDL_Keycode code, Uint16 mod) {
    return code == SDLK_q && (mod & KMOD_CTRL) && !(mod & (KMOD_ALT | KMOD_GUI));
}

bool isFullscreenKey(SDL_Keycode code, Uint16 mod) {
    if (code == SDLK_F11) return true;
    return (code == SDLK_RETURN || code == SDLK_KP_ENTER) && (mod & KMOD_ALT);
}

bool GameWindow::fullscreen() const {
    return (SDL_GetWindowFlags(window_.get()) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
}

FrameExtents GameWindow::frameExtents() const {
    FrameExtents f;
    if (SDL_GetWindowBordersSize(window_.get(), &f.top, &f.left, &f.bottom, &f.right) != 0)
        return {};
    return f;
}

void GameWindow::moveTo(const WindowPlace& kept) {
    // The window manager names the frame it put around the window in a property SDL reads
    // while handling events; until then SDL would place the frame, not the window, where
    // the window was, and every run would open it lower by the frame's title bar. The
    // events are only taken in here: they stay queued for handleEvents.
    SDL_PumpEvents();
    const FrameExtents frame = frameExtents();
    const WindowPlace p = fitPlace(kept, usableDesktop(), frame);
    if (!(p == kept))
        log_.write("Window place fitted to the desktop: " + std::to_string(p.width) + "x" +
                   std::to_string(p.height) + " at " + std::to_string(p.x) + "," +
                   std::to_string(p.y));
    SDL_SetWindowSize(window_.get(), p.width, p.height);
    SDL_SetWindowPosition(window_.get(), p.x, p.y);
    // A window manager slower to name its frame: placed again once it has (see handleEvents).
    placing_ = Placing{kept, frame, SDL_GetTicks64() + kPlacingMs};
    if (p.fullscreen) setFullscreen(true);
}

void GameWindow::placeAgainIfFramed() {
    if (!placing_) return;
    if (SDL_GetTicks64() > placing_->until || fullscreen()) {
        placing_.reset();
        return;
    }
    const FrameExtents frame = frameExtents();
    if (frame.top == placing_->frame.top && frame.left == placing_->frame.left &&
        frame.bottom == placing_->frame.bottom && frame.right == placing_->frame.right)
        return;
    const WindowPlace p = fitPlace(placing_->kept, usableDesktop(), frame);
    placing_.reset();
    SDL_SetWindowSize(window_.get(), p.width, p.height);
    SDL_SetWindowPosition(window_.get(), p.x, p.y);
}

WindowPlace GameWindow::place() const {
    if (fullscreen() && windowed_) {
        WindowPlace p = *windowed_;
        p.fullscreen = true;
        return p;
    }
    WindowPlace p;
    SDL_GetWindowPosition(window_.get(), &p.x, &p.y);
    SDL_GetWindowSize(window_.get(), &p.width, &p.height);
    p.fullscreen = fullscreen();
    return p;
}

void GameWindow::setFullscreen(bool on) {
    if (on && !fullscreen()) windowed_ = place();
    if (SDL_SetWindowFullscreen(window_.get(), on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        log_.write(std::string("Cannot switch fullscreen: ") + SDL_GetError());
        return;
    }
    log_.write(on ? "Window fullscreen" : "Window windowed");
    wholeWindow_ = true;
}

bool GameWindow::handleEvents(Stage& stage, HostEvents& host,
                              const std::function<void(Key)>& onKey) {
    SDL_Event e;
    bool open = true;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT:
                host.leaving();
                open = false;
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
                // Touches arrive as finger events too; their mouse copies are left out.
                if (e.button.button == SDL_BUTTON_LEFT && e.button.which != SDL_TOUCH_MOUSEID)
                    pointer(
                        stage,
                        toOutput(static_cast<float>(e.button.x), static_cast<float>(e.button.y)),
                        e.type == SDL_MOUSEBUTTONDOWN);
                break;
            case SDL_MOUSEMOTION:
                if (e.motion.which != SDL_TOUCH_MOUSEID)
                    mouseAt_ = toOutput(static_cast<float>(e.motion.x),
                                        static_cast<float>(e.motion.y));
                break;
            case SDL_FINGERDOWN:
            case SDL_FINGERUP: {
                const bool down = e.type == SDL_FINGERDOWN;
                if (down ? finger_.has_value() : finger_ != e.tfinger.fingerId) break;
                finger_ = down ? std::optional(e.tfinger.fingerId) : std::nullopt;
                const WindowSize out = outputSize();
                pointer(stage,
                        {e.tfinger.x * static_cast<float>(out.width),
                         e.tfinger.y * static_cast<float>(out.height)},
                        down);
                break;
            }
            case SDL_KEYDOWN:
                if (e.key.repeat) break;
                if (isFullscreenKey(e.key.keysym.sym, e.key.keysym.mod)) {
                    setFullscreen(!fullscreen());
                    break;
                }
                // The same orderly quit as the window's own close.
                if (isQuitKey(e.key.keysym.sym, e.key.keysym.mod)) {
                    host.leaving();
                    open = false;
                    break;
                }
                // Keys held with Ctrl, Alt or the system key belong to the desktop.
                if (!onKey || (e.key.keysym.mod & (KMOD_CTRL | KMOD_ALT | KMOD_GUI))) break;
                if (auto key = keyOf(e.key.keysym.sym)) onKey(*key);
                break;
            case SDL_WINDOWEVENT:
                // Restored also follows an un-maximise, which is no return from the background.
                if (e.window.event == SDL_WINDOWEVENT_MINIMIZED) host.backgrounded();
                if (e.window.event == SDL_WINDOWEVENT_RESTORED) host.foregrounded();
                // The display lost what it showed; the pixels drawn are still there.
                if (e.window.event == SDL_WINDOWEVENT_EXPOSED) wholeWindow_ = true;
                if (e.window.event == SDL_WINDOWEVENT_MOVED) placeAgainIfFramed();
                if (e.window.event == SDL_WINDOWEVENT_LEAVE) mouseAt_.reset();
                break;
            case SDL_RENDER_TARGETS_RESET:
            case SDL_RENDER_DEVICE_RESET:
                frame_.reset();
                bars_.reset();
                barsTried_ = false;
                stageRenderer_->forgetFrame();
                wholeWindow_ = true;
                break;
            default:
                break;
        }
    }
    // What is under the mouse, every frame: a popup that opens under a still mouse takes
    // the hover from the button it covers.
    if (mouseAt_) {
        const WindowSize out = outputSize();
        const ViewTransform t = StageRenderer::transformFor(stage, out.width, out.height);
        stage.pointer().hover(t.toDesign(mouseAt_->x, mouseAt_->y));
    } else {
        stage.pointer().hover(std::nullopt);
    }
    return open;
}

void GameWindow::present(Stage& stage) {
    drewLast_ = true;
    const WindowSize out = outputSize();
    if (!(out == outputSize_)) {
        outputSize_ = out;
        wholeWindow_ = true;
        if (drawsOnWindow_) stageRenderer_->forgetFrame();  // a new surface, its pixels unset
    }
    const PixelRect viewport = StageRenderer::transformFor(stage, out.width, out.height).viewport();
    if (drawsOnWindow_) {
        presentOnWindow(stage, viewport);
    } else {
        presentThroughFrame(stage, viewport, out);
    }
    wholeWindow_ = false;
}

SDL_Texture* GameWindow::barsTexture() {
    if (barsTried_) return bars_.get();
    barsTried_ = true;
    const SpriteInfo* backdrop = assets_.sprite("Images/bg");
    std::string error = "no backdrop picture";
    // Read as the icon is: only a regular file, so a FIFO there never holds a frame.
    SurfacePtr picture = backdrop ? loadImageFile(backdrop->file, error) : nullptr;
    SurfacePtr argb(picture ? SDL_ConvertSurfaceFormat(picture.get(), SDL_PIXELFORMAT_ARGB8888, 0)
                            : nullptr);
    picture.reset();
    SurfacePtr small = makeSurface(kBarsWidth, kBarsHeight);
    if (argb && !small) error = SDL_GetError();
    if (!argb || !small || SDL_SoftStretchLinear(argb.get(), nullptr, small.get(), nullptr) != 0) {
        if (argb && small) error = SDL_GetError();
        log_.write("Bars beside the frame drawn plain: " + error);
        return nullptr;
    }
    bars_.reset(SDL_CreateTextureFromSurface(renderer_.get(), small.get()));
    if (bars_) {
        SDL_SetTextureScaleMode(bars_.get(), SDL_ScaleModeLinear);
        SDL_SetTextureBlendMode(bars_.get(), SDL_BLENDMODE_NONE);
        SDL_SetTextureColorMod(bars_.get(), kBarsShade, kBarsShade, kBarsShade);
    }
    return bars_.get();
}

void GameWindow::drawBars(const PixelRect& viewport, WindowSize out) {
    SDL_Renderer* r = renderer_.get();
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
    const bool bars = viewport.w < out.width || viewport.h < out.height;
    SDL_Texture* backdrop = bars ? barsTexture() : nullptr;
    if (!backdrop) {
        SDL_RenderClear(r);
        return;
    }
    // The backdrop covering the whole window, its shape kept, centred: the bars carry on
    // the frame's own colours to the window's edges.
    const float scale = std::max(static_cast<float>(out.width) / kBarsWidth,
                                 static_cast<float>(out.height) / kBarsHeight);
    const int w = static_cast<int>(std::ceil(kBarsWidth * scale));
    const int h = static_cast<int>(std::ceil(kBarsHeight * scale));
    const SDL_Rect cover{(out.width - w) / 2, (out.height - h) / 2, w, h};
    SDL_RenderCopy(r, backdrop, nullptr, &cover);
}

void GameWindow::presentOnWindow(Stage& stage, const PixelRect& viewport) {
    SDL_Renderer* r = renderer_.get();
    if (wholeWindow_ && stageRenderer_->lastOps().empty()) {
        // The bars around the frame; the frame itself is composed whole below.
        drawBars(viewport, outputSize_);
    }
    // The frame is drawn in the viewport's coordinates, exactly as into a texture of its size.
    const SDL_Rect view{viewport.x, viewport.y, viewport.w, viewport.h};
    SDL_RenderSetViewport(r, &view);
    stageRenderer_->draw(stage, viewport.w, viewport.h);
    SDL_RenderSetViewport(r, nullptr);
    shownViewport_ = viewport;
    SDL_RenderFlush(r);
    if (wholeWindow_) {
        SDL_UpdateWindowSurface(window_.get());
        return;
    }
    std::vector<SDL_Rect> changed;
    for (const PixelRect& a : stageRenderer_->lastAreas())
        changed.push_back({viewport.x + a.x, viewport.y + a.y, a.w, a.h});
    if (!changed.empty())
        SDL_UpdateWindowSurfaceRects(window_.get(), changed.data(),
                                     static_cast<int>(changed.size()));
}

void GameWindow::presentThroughFrame(Stage& stage, const PixelRect& viewport, WindowSize out) {
    SDL_Renderer* r = renderer_.get();
    const WindowSize frameSize{viewport.w, viewport.h};
    if (!frame_ || !(frameSize == frameSize_)) {
        frame_.reset(SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                                       std::max(1, frameSize.width),
                                       std::max(1, frameSize.height)));
        frameSize_ = frameSize;
        stageRenderer_->forgetFrame();
    }
    if (frame_) {
        // Composed first, so a frame in which nothing changed leaves the renderer (and a
        // browser's WebGL) idle: no target switch, no copy, no present.
        stageRenderer_->compose(stage, frameSize.width, frameSize.height);
        if (stageRenderer_->pendingAreas().empty() && !wholeWindow_) {
            stageRenderer_->paint();
            drewLast_ = false;
            return;
        }
    }
    if (frame_ && SDL_SetRenderTarget(r, frame_.get()) == 0) {
        stageRenderer_->paint();
        SDL_SetRenderTarget(r, nullptr);
        drawBars(viewport, out);
        const SDL_Rect dst{viewport.x, viewport.y, viewport.w, viewport.h};
        SDL_SetTextureBlendMode(frame_.get(), SDL_BLENDMODE_NONE);
        SDL_RenderCopy(r, frame_.get(), nullptr, &dst);
    } else {
        // No texture to keep the frame in: compose the whole window every frame.
        frame_.reset();
        stageRenderer_->forgetFrame();
        stageRenderer_->draw(stage, out.width, out.height);
    }
    SDL_RenderPresent(r);
}

// Reads the kept texture if there is one, otherwise the window: only the frame's viewport when it
// is drawn on the surface, or the entire output. Returns an error text, or nothing on success.
std::optional<std::string> GameWindow::screenshot(const std::filesystem::path& file) {
    SDL_Renderer* r = renderer_.get();
    WindowSize size = frameSize_;
    const bool fromFrame = frame_ && SDL_SetRenderTarget(r, frame_.get()) == 0;
    std::optional<SDL_Rect> area;  // of the window; none: the whole target
    if (!fromFrame) {
        size = outputSize();
        if (drawsOnWindow_ && !shownViewport_.empty()) {
            // The frame drawn on the window, without its bars.
            const PixelRect v = shownViewport_;
            area = SDL_Rect{v.x, v.y, v.w, v.h};
            size = {v.w, v.h};
        }
    }
    SurfacePtr shot = makeSurface(size.width, size.height);
    std::optional<std::string> error;
    // SDL reads from the current render target, so the frame texture has to stay bound until this
    // call is done.
    if (!shot || SDL_RenderReadPixels(r, area ? &*area : nullptr, SDL_PIXELFORMAT_ARGB8888,
                                      shot->pixels, shot->pitch) != 0)
        error = std::string("cannot read the frame: ") + SDL_GetError();
    // Done before the error return, so a failed read does not leave later drawing aimed at the
    // texture.
    if (fromFrame) SDL_SetRenderTarget(r, nullptr);
    if (error) return error;
    return savePng(*shot, file);
}

}  // namespace plum::sdl
