// libFuzzer target: the PNG decoder (also as the glyphs' coverage reader). Half the inputs have their chunk CRCs put right first, so
// that mutations reach the decoder behind the CRC check instead of stopping at it.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "engine/image.h"
#include "fuzz_fix.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    std::vector<uint8_t> bytes(data + 1, data + size);
    if (data[0] & 1) fuzzfix::fixPngCrcs(bytes);
    eng::Image img;
    std::string error;
    // The same bytes as a coverage picture (the glyphs' atlas): an 8-bit grey file or a refusal.
    if (eng::decodeCoveragePng(bytes.data(), bytes.size(), img, error)) {
        if (!img.coverage || img.pixels.size() != static_cast<size_t>(img.width) * img.height * 4) __builtin_trap();
    } else if (error.empty()) {
        __builtin_trap();
    }
    img = eng::Image();
    error.clear();
    if (!eng::decodePng(bytes.data(), bytes.size(), img, error)) {
        if (error.empty()) __builtin_trap();   // every refusal names its reason
        return 0;
    }
    if (img.pixels.size() != static_cast<size_t>(img.width) * img.height * 4) __builtin_trap();
    return 0;
}
