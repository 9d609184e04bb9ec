#include "engine/sound_file.h"

#include "engine/file_io.h"
#include "engine/integrity.h"
#include "engine/text_escape.h"

#include <cerrno>
#include <climits>
#include <cstring>
#include <fstream>
#include <memory>
#include <system_error>
#include <filesystem>

#define STB_VORBIS_HEADER_ONLY 1
#define STB_VORBIS_NO_STDIO 1
#include <stb_vorbis.h>

namespace eng {

namespace {

// Longer than any sound of the game; keeps a hostile file from eating memory.
constexpr double kMaxSeconds = 15 * 60;
constexpr size_t kMaxFileBytes = 64u << 20;

#ifdef __EMSCRIPTEN__
std::string vorbisErrorText(int code) {
    switch (code) {
        case VORBIS_outofmem: return "out of memory";
        case VORBIS_feature_not_supported: return "uses an unsupported Vorbis feature (floor 0)";
        case VORBIS_too_many_channels: return "too many channels";
        case VORBIS_unexpected_eof: return "file ends too early (truncated)";
        case VORBIS_invalid_setup: return "invalid Vorbis setup header";
        case VORBIS_invalid_stream: return "invalid Vorbis stream";
        case VORBIS_missing_capture_pattern: return "not an Ogg file (no OggS capture pattern)";
        case VORBIS_invalid_stream_structure_version: return "unknown Ogg stream structure version";
        case VORBIS_continued_packet_flag_invalid: return "invalid Ogg continued-packet flag";
        case VORBIS_incorrect_stream_serial_number: return "Ogg page of another stream";
        case VORBIS_invalid_first_page: return "first Ogg page is not a Vorbis header";
        case VORBIS_bad_packet_type: return "unexpected Vorbis packet type";
        case VORBIS_cant_find_last_page: return "cannot find the last Ogg page";
        case VORBIS_ogg_skeleton_not_supported: return "Ogg skeleton streams are not supported";
        default: return "Vorbis error " + std::to_string(code);
    }
}
#endif

}  // namespace

// A complete Ogg stream ends with a whole page that carries the end-of-stream flag. Decoders
// happily decode a cut-off file up to the cut, so this is where truncation is caught.
bool oggEndsWithLastPage(const uint8_t* data, size_t size) {
    constexpr size_t kMaxPage = 27 + 255 + 255 * 255;
    size_t lowest = size > kMaxPage ? size - kMaxPage : 0;
    for (size_t p = size >= 27 ? size - 27 : 0; ; --p) {
        if (p >= lowest && p + 27 <= size && std::memcmp(data + p, "OggS", 4) == 0) {
            size_t segments = data[p + 26];
            if (p + 27 + segments <= size) {
                size_t body = 0;
                for (size_t i = 0; i < segments; ++i) body += data[p + 27 + i];
                if (p + 27 + segments + body == size) return (data[p + 5] & 0x04) != 0;
            }
        }
        if (p == lowest) return false;
    }
}

#ifdef __EMSCRIPTEN__
namespace {

struct VorbisCloser {
    void operator()(stb_vorbis* v) const { stb_vorbis_close(v); }
};
using VorbisPtr = std::unique_ptr<stb_vorbis, VorbisCloser>;

VorbisPtr openChecked(const uint8_t* data, size_t size, std::string& error, stb_vorbis_info& info) {
    if (data == nullptr || size == 0) {
        error = "empty sound data";
        return nullptr;
    }
    if (size > static_cast<size_t>(INT_MAX)) {
        error = "sound data too large";
        return nullptr;
    }
    int code = 0;
    VorbisPtr v(stb_vorbis_open_memory(data, static_cast<int>(size), &code, nullptr));
    if (!v) {
        error = "cannot decode Ogg Vorbis: " + vorbisErrorText(code);
        return nullptr;
    }
    if (!oggEndsWithLastPage(data, size)) {
        error = "cannot decode Ogg Vorbis: file ends too early (truncated, no final page)";
        return nullptr;
    }
    info = stb_vorbis_get_info(v.get());
    if (info.channels < 1 || info.channels > 2) {
        error = "unsupported channel count " + std::to_string(info.channels) + " (mono or stereo only)";
        return nullptr;
    }
    if (info.sample_rate < 8000 || info.sample_rate > 192000) {
        error = "unsupported sample rate " + std::to_string(info.sample_rate);
        return nullptr;
    }
    return v;
}

}  // namespace
#endif

int SoundData::frames() const {
    return channels > 0 ? static_cast<int>(samples.size() / static_cast<size_t>(channels)) : 0;
}

double SoundData::seconds() const {
    return sampleRate > 0 ? static_cast<double>(frames()) / sampleRate : 0.0;
}

std::string soundPath(const std::string& assetDir, const std::string& name) {
    return assetDir + "/sound/" + name + ".ogg";
}

bool readFileBytes(const std::string& path, std::vector<uint8_t>& out, std::string& error) {
    return readRegularFile(path, kMaxFileBytes, out, error);
}

bool readSoundFile(const std::string& assetDir, const std::string& name, std::vector<uint8_t>& out,
                   std::string& error) {
    // Library names only: nothing that could climb out of the sound folder.
    if (name.empty() || name.find('/') != std::string::npos || name.find('\\') != std::string::npos ||
        name.find("..") != std::string::npos) {
        error = "no sound may be called \"" + escapeForDisplay(name) + "\"";
        return false;
    }
    return readListedFile(assetDir + "/sound", name + ".ogg", kMaxFileBytes, out, error);
}

#ifdef __EMSCRIPTEN__
std::optional<SoundData> decodeSound(const uint8_t* data, size_t size, std::string& error) {
    stb_vorbis_info info{};
    VorbisPtr v = openChecked(data, size, error, info);
    if (!v) return std::nullopt;

    const size_t maxFrames = static_cast<size_t>(kMaxSeconds * info.sample_rate);
    SoundData sound;
    sound.sampleRate = static_cast<int>(info.sample_rate);
    sound.channels = info.channels;
    unsigned int expected = stb_vorbis_stream_length_in_samples(v.get());
    if (expected > 0 && expected <= maxFrames)
        sound.samples.reserve(static_cast<size_t>(expected) * static_cast<size_t>(info.channels));
    stb_vorbis_seek_start(v.get());

    constexpr int kChunkFrames = 4096;
    std::vector<short> chunk(static_cast<size_t>(kChunkFrames * info.channels));
    for (;;) {
        int got = stb_vorbis_get_samples_short_interleaved(v.get(), info.channels, chunk.data(),
                                                           static_cast<int>(chunk.size()));
        if (got <= 0) break;
        sound.samples.insert(sound.samples.end(), chunk.begin(), chunk.begin() + got * info.channels);
        if (static_cast<size_t>(sound.frames()) > maxFrames) {
            error = "sound longer than " + std::to_string(static_cast<int>(kMaxSeconds)) + " s";
            return std::nullopt;
        }
    }
    int code = stb_vorbis_get_error(v.get());
    if (code != VORBIS__no_error && code != VORBIS_need_more_data) {
        error = "cannot decode Ogg Vorbis: " + vorbisErrorText(code);
        return std::nullopt;
    }
    if (sound.samples.empty()) {
        error = "sound has no samples";
        return std::nullopt;
    }
    return sound;
}

std::optional<double> probeSoundSeconds(const uint8_t* data, size_t size, std::string& error) {
    stb_vorbis_info info{};
    VorbisPtr v = openChecked(data, size, error, info);
    if (!v) return std::nullopt;
    unsigned int frames = stb_vorbis_stream_length_in_samples(v.get());
    if (frames == 0) {
        error = "cannot read the length of the sound (no final granule position)";
        return std::nullopt;
    }
    return static_cast<double>(frames) / info.sample_rate;
}

#endif  // __EMSCRIPTEN__

}  // namespace eng
