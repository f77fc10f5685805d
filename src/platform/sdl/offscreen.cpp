/*
 * Draws the stage into memory through a chain of surface, software renderer and stage renderer,
 * each made only if the one before it exists. When the chain is incomplete, draw() does nothing
 * and screenshot() returns a reason.
 */
#include "platform/sdl/offscreen.h"

#include <SDL_image.h>

#include "runtime/stage.h"

namespace plum::sdl {

std::optional<std::string> savePng(SDL_Surface& surface, const std::filesystem::path& file) {
    std::error_code ec;
    // The error code overload reports a failed lookup as no directory instead of throwing.
    if (file.has_parent_path() && !std::filesystem::is_directory(file.parent_path(), ec))
        return "cannot write " + file.string() + ": the folder " + file.parent_path().string() +
               " does not exist";
    if (IMG_SavePNG(&surface, file.string().c_str()) != 0)
        return "cannot write " + file.string() + ": " + IMG_GetError();
    return std::nullopt;
}

Offscreen::Offscreen(Stage& stage, const Assets& assets, Log& log)
    : stage_(stage), surface_(makeSurface(stage.screen().width, stage.screen().height)) {
    if (surface_) renderer_.reset(SDL_CreateSoftwareRenderer(surface_.get()));
    if (renderer_) stageRenderer_ = std::make_unique<StageRenderer>(*renderer_, assets, log);
}

Offscreen::~Offscreen() {
    stageRenderer_.reset();  // its textures belong to the renderer
}

void Offscreen::draw() {
    if (!stageRenderer_) return;
    stageRenderer_->draw(stage_, surface_->w, surface_->h);
    // SDL may queue drawing commands, so the surface holds the finished frame only after this
    // flush.
    SDL_RenderFlush(renderer_.get());
}

std::optional<std::string> Offscreen::screenshot(const std::filesystem::path& file) {
    if (!stageRenderer_) return std::string("no software renderer: ") + SDL_GetError();
    draw();
    return savePng(*surface_, file);
}

}  // namespace plum::sdl
