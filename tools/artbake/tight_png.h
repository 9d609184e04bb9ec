// Atlas pictures written as small as a PNG gets here: each row with the filter that suits it and
// libdeflate's strongest setting. That costs seconds per atlas, so results are kept in a cache by
// the picture's content: an unchanged atlas is copied, not compressed again.
#pragma once

#include <string>

#include "engine/image.h"

namespace bake {

// Writes `image` (premultiplied) to `path` as a straight-alpha PNG, or a coverage picture as an
// 8-bit grey PNG of its alpha. With a `cacheDir`, looks the picture up there first and leaves its
// PNG there after compressing it.
bool writeTightPng(const std::string& path, const eng::Image& image, const std::string& cacheDir, std::string& error);

}  // namespace bake
