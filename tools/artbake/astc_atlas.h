// Atlas pictures also written as ASTC 4x4 (8 bits a pixel, decoded by the GPU itself), for the
// browsers whose WebGL takes them. Debian's astcenc does the encoding; like the PNGs, results are
// kept in a cache by content, so an unchanged atlas costs nothing on the next bake.
#pragma once

#include <string>

#include "engine/image.h"

namespace bake {

// The preset the atlases are encoded with: the thin dark outlines stay clean at it.
extern const char* const kAstcQuality;

// Writes `image` (premultiplied, as the page's PNG path ends up on the GPU) to `path` as a gzipped
// .astc file (astcenc's 16-byte header, then the blocks), encoded by the program `astcenc`. With a
// `cacheDir`, looks the picture up there first and leaves the result there.
bool writeAstc(const std::string& path, const eng::Image& image, const std::string& astcenc, const std::string& cacheDir,
               std::string& error);

}  // namespace bake
