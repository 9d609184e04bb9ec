// What both plain SDL2 programs share: the window and renderer opened the way the game opens its
// own (same flags, same driver), and the clock the comparison reads.
#pragma once

#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <string>

namespace rawsdl {

inline double monotonicMs() {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

struct Window {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
};

// `driver` empty: SDL's choice, as the game leaves it.
inline bool open(Window& w, int width, int height, const std::string& driver) {
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "SDL_Init: %s\n", SDL_GetError());
        return false;
    }
    if (!driver.empty()) SDL_SetHint(SDL_HINT_RENDER_DRIVER, driver.c_str());
    w.window = SDL_CreateWindow("raw SDL2", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!w.window) {
        std::fprintf(stderr, "SDL_CreateWindow: %s\n", SDL_GetError());
        return false;
    }
    w.renderer = SDL_CreateRenderer(w.window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (!w.renderer) w.renderer = SDL_CreateRenderer(w.window, -1, SDL_RENDERER_ACCELERATED);
    if (!w.renderer) {
        std::fprintf(stderr, "SDL_CreateRenderer: %s\n", SDL_GetError());
        return false;
    }
    SDL_ShowWindow(w.window);
    return true;
}

inline void close(Window& w) {
    if (w.renderer) SDL_DestroyRenderer(w.renderer);
    if (w.window) SDL_DestroyWindow(w.window);
    SDL_Quit();
}

// A PNG as a straight-alpha RGBA texture with ordinary blending.
SDL_Texture* loadTexture(SDL_Renderer* renderer, const std::string& path, int& w, int& h);

}  // namespace rawsdl
