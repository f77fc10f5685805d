// The bare SDL2 web page the game's page is compared with: the same canvas, renderer and
// main loop (one frame per animation frame), presenting the background letterboxed as the
// game shows it, and nothing else. It tells the page when its first frame is shown, as the
// game's page does.
#include <SDL.h>
#include <SDL_image.h>
#include <emscripten.h>

#include <algorithm>
#include <cstdio>

namespace {

SDL_Window* window = nullptr;
SDL_Renderer* renderer = nullptr;
SDL_Texture* background = nullptr;
int imageW = 0, imageH = 0;
bool shown = false;

void frame() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
    }
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer, &w, &h);
    const float scale = std::min(static_cast<float>(w) / static_cast<float>(imageW),
                                 static_cast<float>(h) / static_cast<float>(imageH));
    const SDL_Rect dst{static_cast<int>((static_cast<float>(w) - imageW * scale) / 2),
                       static_cast<int>((static_cast<float>(h) - imageH * scale) / 2),
                       static_cast<int>(imageW * scale), static_cast<int>(imageH * scale)};
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    SDL_RenderCopy(renderer, background, nullptr, &dst);
    SDL_RenderPresent(renderer);
    if (!shown) {
        shown = true;
        EM_ASM({ window.plumBare.firstFrameAt = performance.now(); });
    }
}

}  // namespace

int main() {
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return 2;
    window = SDL_CreateWindow("bare", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 540, 960,
                              SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    renderer = SDL_CreateRenderer(
        window, -1,
        SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC | SDL_RENDERER_TARGETTEXTURE);
    SDL_Surface* image = IMG_Load("/bg.png");
    if (!window || !renderer || !image) {
        std::fprintf(stderr, "cannot start: %s\n", SDL_GetError());
        return 1;
    }
    imageW = image->w;
    imageH = image->h;
    background = SDL_CreateTextureFromSurface(renderer, image);
    SDL_FreeSurface(image);
    emscripten_set_main_loop(frame, 0, 0);
    return 0;
}
