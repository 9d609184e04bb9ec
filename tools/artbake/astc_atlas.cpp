#include "astc_atlas.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <thread>
#include <vector>

#include <libdeflate.h>

#include "atlas_cache.h"

extern char** environ;

namespace bake {

const char* const kAstcQuality = "-medium";

namespace {

// Bumped whenever the bytes written for the same picture change (the preset is part of the key).
constexpr const char* kEncoderVersion = "astc1";
constexpr int kBlock = 4;

// An uncompressed 32-bit TGA, rows from the top: the cheapest picture astcenc reads.
std::vector<uint8_t> tga(const eng::Image& image) {
    std::vector<uint8_t> out(18, 0);
    out[2] = 2;   // uncompressed true colour
    out[12] = static_cast<uint8_t>(image.width & 0xff), out[13] = static_cast<uint8_t>(image.width >> 8);
    out[14] = static_cast<uint8_t>(image.height & 0xff), out[15] = static_cast<uint8_t>(image.height >> 8);
    out[16] = 32;
    out[17] = 0x28;   // 8 alpha bits, top-left origin
    out.reserve(out.size() + image.pixels.size());
    const uint8_t* p = image.pixels.data();
    for (size_t i = 0, n = static_cast<size_t>(image.width) * image.height; i < n; ++i, p += 4)
        out.insert(out.end(), {p[2], p[1], p[0], p[3]});
    return out;
}

// An .astc file of the picture's size with 4x4 blocks and all its blocks.
bool wellFormed(const std::vector<uint8_t>& f, const eng::Image& image) {
    static const uint8_t kMagic[] = {0x13, 0xab, 0xa1, 0x5c};
    if (f.size() < 16 || std::memcmp(f.data(), kMagic, 4) != 0 || f[4] != kBlock || f[5] != kBlock || f[6] != 1)
        return false;
    auto u24 = [&](size_t at) { return f[at] | (f[at + 1] << 8) | (f[at + 2] << 16); };
    const size_t blocks = static_cast<size_t>((image.width + kBlock - 1) / kBlock) * ((image.height + kBlock - 1) / kBlock);
    return u24(7) == image.width && u24(10) == image.height && u24(13) == 1 && f.size() == 16 + 16 * blocks;
}

// Runs the encoder, its output thrown away; its exit status.
int run(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) return -1;
    int status = 0;
    while (waitpid(pid, &status, 0) < 0)
        if (errno != EINTR) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The blocks of empty space are all alike, so the file shrinks a lot; deflated here (not left to
// the web server) it arrives small whatever the server does.
std::vector<uint8_t> gzipped(const std::vector<uint8_t>& raw) {
    libdeflate_compressor* c = libdeflate_alloc_compressor(12);
    std::vector<uint8_t> z(libdeflate_gzip_compress_bound(c, raw.size()));
    z.resize(libdeflate_gzip_compress(c, raw.data(), raw.size(), z.data(), z.size()));
    libdeflate_free_compressor(c);
    return z;
}

// A cached entry counts only when it inflates to a whole picture of the right size.
bool wellFormedGzip(const std::vector<uint8_t>& z, const eng::Image& image) {
    const size_t blocks = static_cast<size_t>((image.width + kBlock - 1) / kBlock) * ((image.height + kBlock - 1) / kBlock);
    std::vector<uint8_t> raw(16 + 16 * blocks);
    libdeflate_decompressor* d = libdeflate_alloc_decompressor();
    size_t got = 0;
    const bool ok = libdeflate_gzip_decompress(d, z.data(), z.size(), raw.data(), raw.size(), &got) == LIBDEFLATE_SUCCESS;
    libdeflate_free_decompressor(d);
    return ok && got == raw.size() && wellFormed(raw, image);
}

}  // namespace

bool writeAstc(const std::string& path, const eng::Image& image, const std::string& astcenc, const std::string& cacheDir,
               std::string& error) {
    if (image.width <= 0 || image.height <= 0 ||
        image.pixels.size() != static_cast<size_t>(image.width) * image.height * 4) {
        error = "the picture is empty or its pixel buffer has the wrong size";
        return false;
    }
    std::string cached;
    std::vector<uint8_t> out;
    if (!cacheDir.empty()) {
        cached = cacheDir + "/" +
                 contentKey(std::string(kEncoderVersion) + kAstcQuality + ":" + std::to_string(image.width) + "x" +
                                std::to_string(image.height), image.pixels) + ".astcz";
        if (readAll(cached, out) && wellFormedGzip(out, image)) {
            if (writeAll(path, out)) return true;
            error = "cannot write " + path;
            return false;
        }
    }
    // The encoder reads and writes files: both beside the output, gone afterwards.
    const std::string stem = path + ".enc" + std::to_string(::getpid()) + "_" +
                             std::to_string(std::hash<std::thread::id>{}(std::this_thread::get_id()));
    const std::string in = stem + ".tga", encoded = stem + ".astc";
    std::error_code ec;
    if (!writeAll(in, tga(image))) {
        error = "cannot write " + in;
        return false;
    }
    // Linear LDR (the texels are the page's premultiplied bytes, not sRGB colours), one thread:
    // the baker runs one encoder per atlas already.
    const int rc = run({astcenc, "-cl", in, encoded, "4x4", kAstcQuality, "-j", "1", "-silent"});
    std::filesystem::remove(in, ec);
    const bool read = rc == 0 && readAll(encoded, out);
    std::filesystem::remove(encoded, ec);
    if (rc != 0) {
        error = rc < 0 ? "cannot run " + astcenc : astcenc + " failed (exit status " + std::to_string(rc) + ")";
        return false;
    }
    if (!read || !wellFormed(out, image)) {
        error = astcenc + " wrote no whole ASTC 4x4 picture of " + std::to_string(image.width) + "x" +
                std::to_string(image.height);
        return false;
    }
    out = gzipped(out);
    if (!cached.empty()) {
        std::filesystem::create_directories(cacheDir, ec);
        if (!ec) writeAll(cached, out);   // a cache that cannot be written only costs time
    }
    if (!writeAll(path, out)) {
        error = "cannot write " + path;
        return false;
    }
    return true;
}

}  // namespace bake
