// libFuzzer target: the web build's Ogg Vorbis path exactly as the page runs it (stb_vorbis behind
// the engine's checks: the whole-file decode for short sounds, the slice decoder's whole-sound jobs
// and its streams, played twice over by rewinding).
// Half the inputs have their page CRCs put right first, so that mutations reach the Vorbis headers
// and packets.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/web_vorbis.h"
#include "fuzz_fix.h"
#include "slice_decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    std::vector<uint8_t> bytes(data + 1, data + size);
    if (data[0] & 1) fuzzfix::fixOggCrcs(bytes);
    std::string error;
    auto sound = eng::webDecodeSound(bytes.data(), bytes.size(), error);
    if (!sound && error.empty()) __builtin_trap();
    if (sound && sound->samples.size() != static_cast<size_t>(sound->frames()) * sound->channels) __builtin_trap();

    int begun = 0, ended = 0, failed = 0;
    long delivered = 0, declared = 0;
    web::SliceDecoder decoder(web::SliceDecoder::Sink{
        [&](int, int channels, int frames, int) {
            if (channels < 1 || channels > 2 || frames <= 0) __builtin_trap();
            declared = frames;
            ++begun;
        },
        [&](int, const float* const* planes, int channels, int offset, int count) {
            if (offset < 0 || count <= 0 || offset + count > declared) __builtin_trap();
            volatile float f = planes[channels - 1][count - 1];
            (void)f;
            delivered += count;
        },
        [&](int, int) { ++ended; },
        [&](int, const std::string& why) {
            if (why.empty()) __builtin_trap();
            ++failed;
        }});
    error.clear();
    // A stream of two passes, asked for in uneven stretches; every other input closes it from
    // inside the page's handling of its second stretch.
    const bool closeEarly = data[0] & 2;
    int stretches = 0, streamEnds = 0, streamFaults = 0, lastPass = 0;
    long passFrames[2] = {0, 0};
    web::SliceDecoder streamer(web::SliceDecoder::Sink{
        nullptr, nullptr, nullptr, nullptr,
        [&](int) { return 700 + 1000 * (stretches % 3); },
        [&](int channel, const float* const* planes, int channels, int rate, int count, int pass, int offset) {
            if (channels < 1 || channels > 2 || rate <= 0 || count <= 0 || pass < lastPass || pass > 1) __builtin_trap();
            if (offset != passFrames[pass]) __builtin_trap();
            volatile float f = planes[channels - 1][count - 1];
            (void)f;
            passFrames[pass] += count;
            lastPass = pass;
            if (++stretches == 2 && closeEarly) streamer.close(channel);
        },
        [&](int) { ++streamEnds; },
        [&](int, const std::string& why) {
            if (why.empty()) __builtin_trap();
            ++streamFaults;
        }});
    if (streamer.hold(2, bytes.data(), bytes.size(), error)) {
        std::vector<uint8_t>().swap(bytes);   // the decoder keeps its own copy
        if (!streamer.open(7, 2, 2, 20, error)) __builtin_trap();
        streamer.forget(2);
        for (int i = 0; i < 100000 && streamer.streams() > 0; ++i) streamer.work(1000);
        if (streamer.streams() != 0) __builtin_trap();
        if (!(closeEarly && stretches >= 2) && streamEnds + streamFaults != 1) __builtin_trap();
        // The second pass is as long as the first.
        if (streamEnds == 1 && (lastPass != 1 || passFrames[1] != passFrames[0])) __builtin_trap();
        bytes.assign(data + 1, data + size);
        if (data[0] & 1) fuzzfix::fixOggCrcs(bytes);
    } else if (error.empty()) {
        __builtin_trap();
    }
    error.clear();
    if (decoder.add(1, bytes.data(), bytes.size(), true, error)) {
        decoder.hurry(1, true);
        if (!decoder.idle() || ended + failed != 1) __builtin_trap();
    } else if (error.empty()) {
        __builtin_trap();
    }
    return 0;
}
