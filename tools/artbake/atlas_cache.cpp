/*
 * Names cache entries by a digest of their content and moves whole files between disk and memory.
 * A writer gets a name from contentKey, tries readAll on that entry and stores a fresh result with
 * writeAll. The calls share no state, and a failed read or write comes back as a plain false.
 */
#include "atlas_cache.h"

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

namespace bake {

std::string contentKey(const std::string& head, const std::vector<uint8_t>& bytes) {
    uint64_t h1 = 1469598103934665603ull, h2 = 0x9e3779b97f4a7c15ull;
    auto feed = [&](const uint8_t* p, size_t n) {
        for (size_t i = 0; i < n; ++i) {
            h1 = (h1 ^ p[i]) * 1099511628211ull;
            h2 = (h2 ^ p[i]) * 0x100000001b3ull + 0x2545f4914f6cdd1dull;
        }
    };
    // Both feeds carry on the same h1 and h2, so head and bytes are hashed as one joined stream.
    feed(reinterpret_cast<const uint8_t*>(head.data()), head.size());
    feed(bytes.data(), bytes.size());
    char buf[40];
    std::snprintf(buf, sizeof buf, "%016llx%016llx", static_cast<unsigned long long>(h1),
                  static_cast<unsigned long long>(h2));
    return buf;
}

bool readAll(const std::string& path, std::vector<uint8_t>& out) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    out.clear();
    uint8_t buf[1 << 16];
    for (size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) out.insert(out.end(), buf, buf + n);
    // fread returns 0 at the end and on an error alike; ferror tells them apart.
    const bool ok = !std::ferror(f);
    std::fclose(f);
    return ok;
}

bool writeAll(const std::string& path, const std::vector<uint8_t>& bytes) {
    // The process and thread ids keep two writers of one path from filling the same part file.
    const std::string part = path + ".part" + std::to_string(::getpid()) + "_" +
                             std::to_string(std::hash<std::thread::id>{}(std::this_thread::get_id()));
    {
        std::ofstream out(part, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        if (!out) {
            std::error_code ec;
            std::filesystem::remove(part, ec);
            return false;
        }
    }
    std::error_code ec;
    std::filesystem::rename(part, path, ec);
    if (ec) std::filesystem::remove(part, ec);
    return !ec;
}

}  // namespace bake
