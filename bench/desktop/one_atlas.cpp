// The least a picture on screen costs with SDL2: open a window, decode one atlas PNG, make it a
// texture, draw it and present once. Prints when the present returned, on the monotonic clock.
//   quoby_sdl_one_atlas ATLAS.png WIDTHxHEIGHT [DRIVER]
#include <cstdio>
#include <string>

#include "common.h"

int main(int argc, char** argv) {
    int width = 0, height = 0;
    if (argc < 3 || std::sscanf(argv[2], "%dx%d", &width, &height) != 2 || width <= 0 || height <= 0) {
        std::fprintf(stderr, "usage: %s ATLAS.png WIDTHxHEIGHT [DRIVER]\n", argv[0]);
        return 2;
    }
    rawsdl::Window w;
    if (!rawsdl::open(w, width, height, argc > 3 ? argv[3] : "")) return 1;
    int tw = 0, th = 0;
    SDL_Texture* tex = rawsdl::loadTexture(w.renderer, argv[1], tw, th);
    if (!tex) return 1;
    SDL_SetRenderDrawColor(w.renderer, 255, 255, 255, 255);
    SDL_RenderClear(w.renderer);
    SDL_RenderCopy(w.renderer, tex, nullptr, nullptr);
    SDL_RenderPresent(w.renderer);
    std::printf("first present at %.3f ms\n", rawsdl::monotonicMs());
    std::fflush(stdout);
    SDL_DestroyTexture(tex);
    rawsdl::close(w);
    return 0;
}
