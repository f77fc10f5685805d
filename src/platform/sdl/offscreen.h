#pragma once
// Drawing without a window: SDL's software renderer on a surface the size of the simulated
// screen. The headless program draws through it when a screenshot is asked for, and the
// frame benchmark measures it.
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "platform/sdl/sdl_handles.h"
#include "platform/sdl/stage_renderer.h"

namespace plum {
class Assets;
class Log;
class Stage;
}  // namespace plum

namespace plum::sdl {

class Offscreen {
public:
    // A surface of the stage's screen size.
    Offscreen(Stage& stage, const Assets& assets, Log& log);
    ~Offscreen();

    // Draws the current state of the stage.
    void draw();
    // Draws, then writes the frame as a PNG; the reason on failure.
    std::optional<std::string> screenshot(const std::filesystem::path& file);

    SDL_Surface& surface() { return *surface_; }
    StageRenderer& renderer() { return *stageRenderer_; }

private:
    Stage& stage_;
    SurfacePtr surface_;
    RendererPtr renderer_;
    std::unique_ptr<StageRenderer> stageRenderer_;
};

// Writes an ARGB8888 surface as a PNG; the reason on failure.
std::optional<std::string> savePng(SDL_Surface& surface, const std::filesystem::path& file);

}  // namespace plum::sdl
