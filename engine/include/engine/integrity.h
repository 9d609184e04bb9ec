// The build's integrity lists: each asset folder (art/, sound/) holds integrity.txt, one line per
// file the build made: its SHA-256, its size and its name. A file is checked against the list
// before it is decoded, so a damaged or foreign file is refused by name before any decoder sees it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace eng {

inline constexpr const char* kIntegrityFile = "integrity.txt";

std::string sha256Hex(const uint8_t* data, size_t size);

// Writes <dir>/integrity.txt for these files of `dir` (names relative to it).
bool writeIntegrityList(const std::string& dir, const std::vector<std::string>& names, std::string& error);

// Reads <dir>/<name> after checking it against <dir>/integrity.txt: its size before reading (so a
// grown file is never read whole), its SHA-256 after. A file the list does not name, or a folder
// without a list, is refused. `limit` bounds the file whatever the list says.
bool readListedFile(const std::string& dir, const std::string& name, size_t limit, std::vector<uint8_t>& out,
                    std::string& error);

// Checks bytes that came another way (the web page fetched them) against <dir>/integrity.txt.
bool checkListed(const std::string& dir, const std::string& name, const uint8_t* data, size_t size,
                 std::string& error);
// The same for bytes whose SHA-256 (lower-case hex) was taken elsewhere: the page has the browser
// take it, off the page's thread, where ours would hold a frame up (tens of milliseconds over a
// piece of music on a slow phone).
bool checkListedDigest(const std::string& dir, const std::string& name, size_t size, const std::string& sha256,
                       std::string& error);

}  // namespace eng
