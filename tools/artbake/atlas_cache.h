// What the atlas writers share: a digest of a picture to name its cache entry, and whole-file reads
// and writes (a file is written beside and renamed over, so a reader never sees half of one).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace bake {

// Two 64-bit FNV-1a digests of `head` and `bytes`, as 32 hex digits.
std::string contentKey(const std::string& head, const std::vector<uint8_t>& bytes);

bool readAll(const std::string& path, std::vector<uint8_t>& out);
bool writeAll(const std::string& path, const std::vector<uint8_t>& bytes);

}  // namespace bake
