// Reading and writing whole files safely: reads take regular files only, up to a limit, and never
// block on a pipe or a device; writes go to a new file beside the target that is renamed over it,
// so a failed write leaves the target as it was.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace eng {

// Reads the whole of `path`. Refuses anything but a regular file (a folder, a pipe, a device) and
// files larger than `limit` bytes. On failure returns false; `error` names the path and the reason.
bool readRegularFile(const std::string& path, size_t limit, std::vector<uint8_t>& out, std::string& error);

// Writes `bytes` as `path`. Refuses to replace anything but a regular file.
bool writeFileReplacing(const std::string& path, const std::vector<uint8_t>& bytes, std::string& error);

// A size in bytes for a message, readable and exact ("1,234 bytes" style is left to callers).
std::string byteCount(uint64_t n);

}  // namespace eng
