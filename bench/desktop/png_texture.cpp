/*
 * Decodes a PNG to four bytes a pixel, copies them into a static SDL texture and frees them
 * whether or not that worked; the caller owns the returned texture, or gets null once the reason
 * is on stderr.
 */
#include <cstdio>

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include <stb/stb_image.h>

#include "common.h"

namespace rawsdl {

SDL_Texture* loadTexture(SDL_Renderer* renderer, const std::string& path, int& w, int& h) {
    int channels = 0;
    unsigned char* pixels = stbi_load(path.c_str(), &w, &h, &channels, 4);
    if (!pixels) {
        std::fprintf(stderr, "%s: %s\n", path.c_str(), stbi_failure_reason());
        return nullptr;
    }
    // RGBA32 means R, G, B, A in memory order on either endianness, which is how stb_image lays
    // out its bytes.
    SDL_Texture* tex = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, w, h);
    if (tex) {
        SDL_UpdateTexture(tex, nullptr, pixels, w * 4);
        SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(tex, SDL_ScaleModeLinear);
    } else {
        std::fprintf(stderr, "SDL_CreateTexture: %s\n", SDL_GetError());
    }
    stbi_image_free(pixels);
    return tex;
}

}  // namespace rawsdl
