// Sound files of the library: Ogg Vorbis, decoded from memory into 16-bit samples.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace eng {

// No sound file of the game comes near this; a larger one is refused unread.
constexpr size_t kMaxSoundBytes = 64u << 20;

struct SoundData {
    int sampleRate = 0;
    int channels = 0;
    std::vector<int16_t> samples;   // interleaved

    int frames() const;
    double seconds() const;
};

// <assetDir>/sound/<name>.ogg
std::string soundPath(const std::string& assetDir, const std::string& name);

// True when the data ends with a whole Ogg page that carries the end-of-stream flag.
bool oggEndsWithLastPage(const uint8_t* data, size_t size);

// Reads a whole file (a regular file of at most 64 MB). On failure returns false and names the path and the reason in `error`.
bool readFileBytes(const std::string& path, std::vector<uint8_t>& out, std::string& error);

// Reads the sound `name` of the asset folder after checking it against the folder's integrity
// list (sound/integrity.txt). On failure returns false and names the file and the reason.
bool readSoundFile(const std::string& assetDir, const std::string& name, std::vector<uint8_t>& out,
                   std::string& error);

// Decodes a whole Ogg Vorbis file. A malformed or truncated file gives nullopt and a reason.
std::optional<SoundData> decodeSound(const uint8_t* data, size_t size, std::string& error);

// The length of an Ogg Vorbis file in seconds, read from its headers and last page only.
std::optional<double> probeSoundSeconds(const uint8_t* data, size_t size, std::string& error);

}  // namespace eng
