// The bare SDL2 program the game's window is compared with: a window of the same size with
// the same renderer, presenting one texture the size of the background at 60 Hz, for a
// number of frames. It says when its first frame is shown, as the game does, and with
// PLUM_FRAME_TIMES naming a file it logs each frame's times there in the game's format
// ("wall_ms thread_cpu_ms process_cpu_ms busy", busy always 1: every frame is drawn).
//   sdl_bare WIDTH HEIGHT IMAGE FRAMES
#include <SDL.h>
#include <SDL_image.h>
#include <time.h>

#include <cstdio>
#include <cstdlib>

namespace {

double clockMs(clockid_t clock) {
    timespec t;
    clock_gettime(clock, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 5) {
        std::fprintf(stderr, "usage: sdl_bare WIDTH HEIGHT IMAGE FRAMES\n");
        return 2;
    }
    const int width = std::atoi(argv[1]);
    const int height = std::atoi(argv[2]);
    const int frames = std::atoi(argv[4]);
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
    SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer, image);
    SDL_FreeSurface(image);
    const double periodMs = 1000.0 / 60;
    for (int i = 0; i < frames; ++i) {
        const double wall = clockMs(CLOCK_MONOTONIC);
        const double thread = clockMs(CLOCK_THREAD_CPUTIME_ID);
        const double process = clockMs(CLOCK_PROCESS_CPUTIME_ID);
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
        }
        SDL_RenderClear(renderer);
        SDL_RenderCopy(renderer, texture, nullptr, nullptr);
        SDL_RenderPresent(renderer);
        if (times)
            std::fprintf(times, "%.4f %.4f %.4f 1\n", clockMs(CLOCK_MONOTONIC) - wall,
                         clockMs(CLOCK_THREAD_CPUTIME_ID) - thread,
                         clockMs(CLOCK_PROCESS_CPUTIME_ID) - process);
        if (i == 0) {
            SDL_RendererInfo info;
            SDL_GetRendererInfo(renderer, &info);
            std::fprintf(stderr, "First frame shown with the %s renderer\n", info.name);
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
