/*
 * Builds sound paths, loads Ogg files as raw bytes under one shared size cap, and checks whether a
 * stream was cut short. Neither reader calls that end-of-stream check itself. In Emscripten
 * builds, decoding and length probing are passed on to the web decoder.
 */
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

#ifdef __EMSCRIPTEN__
#include "engine/web_vorbis.h"
#endif

namespace eng {

namespace {

constexpr size_t kMaxFileBytes = kMaxSoundBytes;

}  // namespace

// A complete Ogg stream ends with a whole page that carries the end-of-stream flag. Decoders
// happily decode a cut-off file up to the cut, so this is where truncation is caught.
bool oggEndsWithLastPage(const uint8_t* data, size_t size) {
    // Largest possible Ogg page: a 27-byte header, 255 lacing values and 255 segments of 255
    // bytes, 65307 in all. A last page cannot start further back.
    constexpr size_t kMaxPage = 27 + 255 + 255 * 255;
    size_t lowest = size > kMaxPage ? size - kMaxPage : 0;
    // With fewer than 27 bytes p starts at 0, no header fits, and the result is false.
    for (size_t p = size >= 27 ? size - 27 : 0; ; --p) {
        if (p >= lowest && p + 27 <= size && std::memcmp(data + p, "OggS", 4) == 0) {
            size_t segments = data[p + 26];
            if (p + 27 + segments <= size) {
                size_t body = 0;
                for (size_t i = 0; i < segments; ++i) body += data[p + 27 + i];
                // The page must end exactly at size, so a chance "OggS" inside audio data is
                // passed over.
                if (p + 27 + segments + body == size) return (data[p + 5] & 0x04) != 0;
            }
        }
        // Tested before --p, since the unsigned p would wrap below 0.
        if (p == lowest) return false;
    }
}


// An incomplete last frame is dropped: 7 samples in 2 channels give 3.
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
        // The refused name is escaped before it enters the message.
        error = "no sound may be called \"" + escapeForDisplay(name) + "\"";
        return false;
    }
    return readListedFile(assetDir + "/sound", name + ".ogg", kMaxFileBytes, out, error);
}

#ifdef __EMSCRIPTEN__
std::optional<SoundData> decodeSound(const uint8_t* data, size_t size, std::string& error) {
    return webDecodeSound(data, size, error);
}

std::optional<double> probeSoundSeconds(const uint8_t* data, size_t size, std::string& error) {
    return webProbeSoundSeconds(data, size, error);
}

#endif  // __EMSCRIPTEN__

}  // namespace eng
