// The game's own Ogg Vorbis files as bytes a test can change: little-endian fields, where a Vorbis
// header starts, and page CRCs put right again so that a change reaches the decoder itself instead
// of failing the page check.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "engine/sound_file.h"
#include "../../fuzz/fuzz_fix.h"

namespace oggbytes {

inline const std::string kRendered = std::string(QUOBY_SOURCE_DIR) + "/assets/sound/rendered";

inline std::vector<uint8_t> readRendered(const std::string& name) {
    std::vector<uint8_t> bytes;
    std::string error;
    EXPECT_TRUE(eng::readFileBytes(kRendered + "/" + name + ".ogg", bytes, error)) << error;
    return bytes;
}

inline void putLe32(std::vector<uint8_t>& f, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) f[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

inline uint32_t getLe32(const std::vector<uint8_t>& f, size_t at) {
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(f[at + i]) << (8 * i);
    return v;
}

// Where the Vorbis header of `type` (1 identification, 3 comment, 5 setup) starts.
inline size_t vorbisHeader(const std::vector<uint8_t>& f, uint8_t type) {
    const uint8_t tag[7] = {type, 'v', 'o', 'r', 'b', 'i', 's'};
    auto at = std::search(f.begin(), f.end(), tag, tag + 7);
    EXPECT_NE(at, f.end());
    return static_cast<size_t>(at - f.begin());
}

// Puts right the CRC of every whole page, as an attacker would (the fuzzers' own fixer).
inline void fixCrcs(std::vector<uint8_t>& b) { fuzzfix::fixOggCrcs(b); }

}  // namespace oggbytes
