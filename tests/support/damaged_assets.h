// A copy of the test assets with some sounds damaged in each way a sound can be: missing, empty,
// cut short, not Ogg, a folder, a pipe, and a header whose comment count asks for 2^31 entries.
// The art and the other sounds are links to the real ones.
#pragma once

#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace damaged {

namespace fs = std::filesystem;

struct Damage {
    std::string sound;   // library name, e.g. "BellSound"
    std::string how;
};

inline std::vector<uint8_t> readAll(const fs::path& p) {
    std::vector<uint8_t> b(fs::file_size(p));
    std::ifstream in(p, std::ios::binary);
    in.read(reinterpret_cast<char*>(b.data()), static_cast<std::streamsize>(b.size()));
    return b;
}

inline void writeAll(const fs::path& p, const std::vector<uint8_t>& b) {
    std::ofstream out(p, std::ios::binary);
    out.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
}

// Builds the copy in `dir` from `assets`; returns what was done to which sound.
inline std::vector<Damage> makeAssets(const fs::path& assets, const fs::path& dir) {
    fs::remove_all(dir);
    fs::create_directories(dir / "sound");
    fs::create_directory_symlink(fs::absolute(assets / "art"), dir / "art");
    // The build's list as it was: the damaged sounds no longer match it.
    fs::copy_file(assets / "sound" / "integrity.txt", dir / "sound" / "integrity.txt");
    std::vector<fs::path> sounds;
    for (const auto& e : fs::directory_iterator(assets / "sound"))
        if (e.path().extension() == ".ogg") sounds.push_back(e.path());
    std::sort(sounds.begin(), sounds.end());
    const char* hows[] = {"missing", "empty", "cut short", "not Ogg", "a folder", "a pipe", "comment count 2^31"};
    std::vector<Damage> done;
    for (size_t i = 0; i < sounds.size(); ++i) {
        const fs::path to = dir / "sound" / sounds[i].filename();
        const std::string name = sounds[i].stem().string();
        if (done.size() >= std::size(hows) || i % 3 != 0) {
            fs::create_symlink(fs::absolute(sounds[i]), to);
            continue;
        }
        const std::string how = hows[done.size() % std::size(hows)];
        std::vector<uint8_t> bytes = readAll(sounds[i]);
        if (how == "empty") writeAll(to, {});
        else if (how == "cut short") writeAll(to, std::vector<uint8_t>(bytes.begin(), bytes.begin() + static_cast<long>(bytes.size() / 2)));
        else if (how == "not Ogg") writeAll(to, std::vector<uint8_t>(5000, 'x'));
        else if (how == "a folder") fs::create_directory(to);
        else if (how == "a pipe") ::mkfifo(to.c_str(), 0600);
        else if (how == "comment count 2^31") {
            static const uint8_t tag[7] = {3, 'v', 'o', 'r', 'b', 'i', 's'};
            auto at = std::search(bytes.begin(), bytes.end(), tag, tag + 7);
            if (at != bytes.end()) {
                size_t vendor = static_cast<size_t>(at - bytes.begin()) + 7;
                uint32_t len = 0;
                for (int k = 0; k < 4; ++k) len |= static_cast<uint32_t>(bytes[vendor + k]) << (8 * k);
                size_t count = vendor + 4 + len;
                for (int k = 0; k < 4; ++k) bytes[count + k] = static_cast<uint8_t>(0x7fffffffu >> (8 * k));
            }
            writeAll(to, bytes);
        }
        done.push_back({name, how});   // "missing": nothing written
    }
    return done;
}

}  // namespace damaged
