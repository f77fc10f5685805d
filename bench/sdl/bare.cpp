// The bare SDL2 programs the game's window is compared with: a window of the same size with
// the same renderer that shows the game's background picture at 60 Hz, for a number of
// frames. Two ways:
//   lean     decodes the picture, scales it once into an opaque texture of the window's
//            size and frees the rest; each frame copies that texture unscaled and presents.
//   rescale  keeps a texture of the picture's own size and scales it into the window every
//            frame (the first baseline, kept for comparison).
// It says when its first frame is shown, as the game does, and with PLUM_FRAME_TIMES naming
// a file it logs each frame's times there in the game's format ("wall_ms thread_cpu_ms
// process_cpu_ms busy", busy always 1: every frame is drawn).
//   sdl_bare WIDTH HEIGHT IMAGE FRAMES [lean|rescale]   (default lean)
#include <SDL.h>
#include <SDL_image.h>
#include <time.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

double clockMs(clockid_t clock) {
    timespec t;
    clock_gettime(clock, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

// The picture scaled once to the renderer's output size, opaque, as a static texture.
SDL_Texture* leanTexture(SDL_Renderer* renderer, SDL_Surface* image) {
    int width = 0, height = 0;
    SDL_GetRendererOutputSize(renderer, &width, &height);
    SDL_Surface* scaled = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32,
                                                         SDL_PIXELFORMAT_RGB888);
    if (!scaled) return nullptr;
    SDL_SetSurfaceBlendMode(image, SDL_BLENDMODE_NONE);
    SDL_BlitScaled(image, nullptr, scaled, nullptr);
    SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer, scaled);
    SDL_FreeSurface(scaled);
    if (texture) SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_NONE);
    return texture;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 5 && argc != 6) {
        std::fprintf(stderr, "usage: sdl_bare WIDTH HEIGHT IMAGE FRAMES [lean|rescale]\n");
        return 2;
    }
    const int width = std::atoi(argv[1]);
    const int height = std::atoi(argv[2]);
    const int frames = std::atoi(argv[4]);
    const bool lean = argc == 5 || std::strcmp(argv[5], "rescale") != 0;
    const char* timesPath = std::getenv("PLUM_FRAME_TIMES");
    std::FILE* times = timesPath && *timesPath ? std::fopen(timesPath, "w") : nullptr;
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "no display: %s\n", SDL_GetError());
        return 2;
    }
    SDL_Window* window =
        SDL_CreateWindow("bare", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                         SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    SDL_Renderer* renderer = SDL_CreateRenderer(
        window, -1,
        SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC | SDL_RENDERER_TARGETTEXTURE);
    if (!renderer) renderer = SDL_CreateRenderer(window, -1, 0);
    SDL_Surface* image = IMG_Load(argv[3]);
    if (!window || !renderer || !image) {
        std::fprintf(stderr, "cannot start: %s\n", SDL_GetError());
        return 1;
    }
    SDL_Texture* texture =
        lean ? leanTexture(renderer, image) : SDL_CreateTextureFromSurface(renderer, image);
    SDL_FreeSurface(image);
    if (!texture) {
        std::fprintf(stderr, "cannot make the texture: %s\n", SDL_GetError());
        return 1;
    }
    const double periodMs = 1000.0 / 60;
    for (int i = 0; i < frames; ++i) {
        const double wall = clockMs(CLOCK_MONOTONIC);
        const double thread = clockMs(CLOCK_THREAD_CPUTIME_ID);
        const double process = clockMs(CLOCK_PROCESS_CPUTIME_ID);
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
        }
        if (!lean) SDL_RenderClear(renderer);  // the lean texture covers every pixel
        SDL_RenderCopy(renderer, texture, nullptr, nullptr);
        SDL_RenderPresent(renderer);
        if (times)
            std::fprintf(times, "%.4f %.4f %.4f 1\n", clockMs(CLOCK_MONOTONIC) - wall,
                         clockMs(CLOCK_THREAD_CPUTIME_ID) - thread,
                         clockMs(CLOCK_PROCESS_CPUTIME_ID) - process);
        if (i == 0) {
            SDL_RendererInfo info;
            SDL_GetRendererInfo(renderer, &info);
            int w = 0, h = 0;
            SDL_GetRendererOutputSize(renderer, &w, &h);
            std::fprintf(stderr, "First frame shown with the %s renderer at %dx%d\n", info.name,
                         w, h);
        }
        const double left = wall + periodMs - clockMs(CLOCK_MONOTONIC);
        if (left > 0) {
            const timespec pause{0, static_cast<long>(left * 1e6)};
            nanosleep(&pause, nullptr);
        }
    }
    if (times) std::fclose(times);
    SDL_DestroyTexture(texture);
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
