/*
 * Reads a picture file whole into memory, then decodes it from there.
 */
#include "platform/sdl/image_file.h"

#include <SDL_image.h>

#include <climits>

#include "runtime/regular_file.h"

namespace plum::sdl {

SurfacePtr loadImageFile(const std::filesystem::path& file, std::string& error) {
    const ReadFile read = readRegularFile(file, kLargestImageFile);
    if (!read.bytes) {
        error = file.string() + " " + read.error;
        return nullptr;
    }
    // The stream borrows these bytes, so `read` must outlive the decoding.
    SDL_RWops* in = SDL_RWFromConstMem(read.bytes->data(), static_cast<int>(read.bytes->size()));
    // The 1 closes the stream even when decoding fails.
    SurfacePtr image(in ? IMG_Load_RW(in, 1) : nullptr);
    if (!image) error = IMG_GetError();
    return image;
}

}  // namespace plum::sdl
