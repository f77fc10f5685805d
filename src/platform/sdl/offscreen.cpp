/*
 * Renders a stage into memory with SDL's software renderer and writes surfaces out as PNG files. A
 * screenshot draws the stage first, then passes the surface to savePng(), where SDL_image encodes
 * through a custom SDL_RWops whose callbacks hand the bytes to a RegularFileWriter. Failures come
 * back as text, and an empty optional means success.
 */
#include "platform/sdl/offscreen.h"

#include <SDL_image.h>

#include "runtime/regular_file.h"
#include "runtime/stage.h"

namespace plum::sdl {

namespace {

// The PNG encoder's output: the bytes go straight into the file, each write checked.
struct FileSink {
    RegularFileWriter writer;
    // Output is only appended, so this count serves as both the size and the position reported to
    // SDL.
    Sint64 written = 0;

    static FileSink& of(SDL_RWops* ops) {
        return *static_cast<FileSink*>(ops->hidden.unknown.data1);
    }
    static size_t write(SDL_RWops* ops, const void* data, size_t size, size_t count) {
        FileSink& sink = of(ops);
        // Zero objects written is how an SDL_RWops tells the encoder that a write failed.
        if (!sink.writer.write(data, size * count)) return 0;
        sink.written += static_cast<Sint64>(size * count);
        return count;
    }
    static Sint64 size(SDL_RWops* ops) { return of(ops).written; }
    static Sint64 seek(SDL_RWops* ops, Sint64, int) { return of(ops).written; }  // tell only
    // Frees the SDL_RWops alone: the sink lives on savePng()'s stack and is finished there
    // afterwards.
    static int close(SDL_RWops* ops) {
        SDL_FreeRW(ops);
        return 0;
    }
};

}  // namespace

std::optional<std::string> savePng(SDL_Surface& surface, const std::filesystem::path& file) {
    std::error_code ec;
    if (file.has_parent_path() && !std::filesystem::is_directory(file.parent_path(), ec))
        return "cannot write " + file.string() + ": the folder " + file.parent_path().string() +
               " does not exist";
    const auto failed = [&](const std::string& why) {
        return "cannot write " + file.string() + ": " + why;
    };
    FileSink sink{RegularFileWriter(file)};
    if (!sink.writer.ok()) return failed(sink.writer.error());
    SDL_RWops* out = SDL_AllocRW();
    if (!out) return failed(SDL_GetError());
    out->type = SDL_RWOPS_UNKNOWN;
    out->hidden.unknown.data1 = &sink;
    out->write = &FileSink::write;
    out->size = &FileSink::size;
    out->seek = &FileSink::seek;
    out->read = [](SDL_RWops*, void*, size_t, size_t) -> size_t { return 0; };
    out->close = &FileSink::close;
    // The 1 has SDL_image close `out`, so it must not be used after this line.
    const bool encoded = IMG_SavePNG_RW(&surface, out, 1) == 0;
    // Copied before anything else can replace SDL's error text.
    const std::string encoderError = encoded ? "" : IMG_GetError();
    // A failed write is the reason even where the encoder went on and said nothing.
    if (auto error = sink.writer.finish()) return failed(*error);
    if (!encoded) {
        // What was written is not a whole image, so it goes; `ec` keeps a failed removal from
        // throwing.
        std::filesystem::remove(file, ec);
        return failed(encoderError);
    }
    return std::nullopt;
}

Offscreen::Offscreen(Stage& stage, const Assets& assets, Log& log)
    : stage_(stage), surface_(makeSurface(stage.screen().width, stage.screen().height)) {
    // Each object is made only if the one before it exists, so a set stageRenderer_ vouches for
    // all three.
    if (surface_) renderer_.reset(SDL_CreateSoftwareRenderer(surface_.get()));
    if (renderer_) stageRenderer_ = std::make_unique<StageRenderer>(*renderer_, assets, log);
}

Offscreen::~Offscreen() {
    stageRenderer_.reset();  // its textures belong to the renderer
}

void Offscreen::draw() {
    if (!stageRenderer_) return;
    stageRenderer_->draw(stage_, surface_->w, surface_->h);
    // SDL may queue drawing commands; flushing puts their pixels into surface_ before anyone reads
    // it.
    SDL_RenderFlush(renderer_.get());
}

std::optional<std::string> Offscreen::screenshot(const std::filesystem::path& file) {
    if (!stageRenderer_) return std::string("no software renderer: ") + SDL_GetError();
    draw();
    return savePng(*surface_, file);
}

}  // namespace plum::sdl
