// The web build's Ogg Vorbis decoder: stb_vorbis behind a header check and a fixed memory arena.
// Compiled everywhere, so that tests and fuzzers run it natively; only the web build plays with it
// (elsewhere Debian's libvorbisfile decodes, sound_file.cpp).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "engine/sound_file.h"

struct stb_vorbis;

namespace eng {

// The most memory stb_vorbis may take for one open stream (its tables, its scratch and itself).
constexpr size_t kVorbisArenaBytes = 4u << 20;
// The three header packets together may be no longer than this.
constexpr size_t kVorbisHeaderBytes = 256u << 10;

// Reads the identification, comment and setup packets from the first pages and checks every
// length they declare against the bytes that are there, before stb_vorbis allocates anything.
bool checkVorbisHeaders(const uint8_t* data, size_t size, std::string& error);

// An open stream; its memory lives in its own arena, so nothing stb_vorbis does can allocate more.
class WebVorbis {
public:
    ~WebVorbis();
    WebVorbis(const WebVorbis&) = delete;
    WebVorbis& operator=(const WebVorbis&) = delete;

    // Checks and opens `data` (which must outlive the stream). Mono or stereo, 8-192 kHz, with a
    // final page. Null and a reason otherwise.
    static std::unique_ptr<WebVorbis> open(const uint8_t* data, size_t size, std::string& error);

    stb_vorbis* get() const { return vorbis_; }
    // Decodes up to `frames` frames into one float plane per channel; 0 at the end or on a fault.
    int readFloat(float** planes, int frames);
    // Back to the first sample, for a sound played again without opening it anew. False on a fault.
    bool rewind();
    int channels() const { return channels_; }
    int rate() const { return rate_; }
    // Frames as the last page says (0 when it says nothing).
    unsigned int declaredFrames() const;
    // "" while the stream is fine or merely ended; the reason when decoding failed.
    std::string failure() const;

private:
    WebVorbis() = default;
    std::unique_ptr<char[]> arena_;
    stb_vorbis* vorbis_ = nullptr;
    int channels_ = 0, rate_ = 0;
};

std::optional<SoundData> webDecodeSound(const uint8_t* data, size_t size, std::string& error);
std::optional<double> webProbeSoundSeconds(const uint8_t* data, size_t size, std::string& error);

}  // namespace eng
