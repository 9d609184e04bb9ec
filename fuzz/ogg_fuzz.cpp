// libFuzzer target: the Ogg Vorbis decoder and the length probe. Half the inputs have their page
// CRCs put right first, so that mutations reach the Vorbis headers and packets.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/sound_file.h"
#include "fuzz_fix.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    std::vector<uint8_t> bytes(data + 1, data + size);
    if (data[0] & 1) fuzzfix::fixOggCrcs(bytes);
    std::string error;
    auto seconds = eng::probeSoundSeconds(bytes.data(), bytes.size(), error);
    if (!seconds && error.empty()) __builtin_trap();
    error.clear();
    auto sound = eng::decodeSound(bytes.data(), bytes.size(), error);
    if (!sound && error.empty()) __builtin_trap();
    if (sound && sound->samples.size() != static_cast<size_t>(sound->frames()) * sound->channels) __builtin_trap();
    return 0;
}
