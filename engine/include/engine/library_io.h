// The baked form of the art library: `library.qlib` (a compact, versioned binary of classes,
// drawings and fonts) beside the atlas pictures atlas_0.png, atlas_1.png, ...
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/library.h"

namespace eng {

// 2: each atlas records its form (colour, or coverage: a one-channel grey PNG of white ink).
constexpr uint32_t kLibraryVersion = 2;
inline constexpr const char* kLibraryFile = "library.qlib";

// "atlas_3.png"
std::string atlasFileName(int index);

// An atlas file's bytes decoded as the library records that atlas: a coverage atlas from its grey
// PNG, a colour one from an RGBA PNG (a grey file there is refused: the bake is mixed up).
bool decodeAtlas(const uint8_t* data, size_t size, bool coverage, Image& out, std::string& error);

// The bytes of library.qlib for `library` (its atlases are recorded by size and form only).
std::vector<uint8_t> serializeLibrary(const Library& library);

// Reads library.qlib bytes. Atlases come back as pictures of the recorded size with no pixels.
// Every count, index and rectangle is checked; on a fault returns false with a message.
bool parseLibrary(const uint8_t* data, size_t size, Library& out, std::string& error);

// Like loadLibrary, but leaves the atlases undecoded (their size set, no pixels) after checking
// that each atlas file is there and is a PNG of the recorded size. For runs that may never draw;
// call decodeAtlases before rendering.
std::unique_ptr<Library> loadLibraryDeferred(const std::string& dir, std::string& error);
// Decodes every atlas that has no pixels yet from `dir`.
bool decodeAtlases(Library& library, const std::string& dir, std::string& error);

// Writes `library`'s library.qlib (not its atlases) to `path`, replacing it whole.
bool writeLibraryFile(const std::string& path, const Library& library, std::string& error);

// The files a library is baked into: library.qlib and its atlases.
std::vector<std::string> libraryFileNames(const Library& library);

// Writes library.qlib, the atlas pictures and the integrity list of both into `dir` (which must
// exist). Loading checks every file against that list before reading it.
bool writeLibrary(const std::string& dir, const Library& library, std::string& error);

}  // namespace eng
