/*
 * Computes SHA-256 digests and uses them to tie the files of a directory to a text list kept
 * beside them, one line of hash, size and name per file. writeIntegrityList makes that list. The
 * reading and checking functions look a name up in it through lookUp, then compare the size first
 * and the digest last. The list is read and parsed anew on each lookup, so calls share no state
 * and see a replaced list at once. Failure is a false return with the reason in `error`. In the
 * Emscripten build a directory whose list cannot be found passes unchecked.
 */
#include "engine/integrity.h"

#include <cstdio>
#include <cstring>
#include <sstream>

#include <sys/stat.h>

#include "engine/file_io.h"
#include "engine/text_escape.h"

namespace eng {

namespace {

constexpr uint32_t kK[64] = {
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5, 0xd807aa98,
    0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174, 0xe49b69c1, 0xefbe4786,
    0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da, 0x983e5152, 0xa831c66d, 0xb00327c8,
    0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967, 0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13,
    0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85, 0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819,
    0xd6990624, 0xf40e3585, 0x106aa070, 0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a,
    0x5b9cca4f, 0x682e6ff3, 0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7,
    0xc67178f2};

inline uint32_t rotr(uint32_t x, int n) { return (x >> n) | (x << (32 - n)); }

// Folds one block into the running state `h`. It reads exactly 64 bytes, so sha256Hex must pad the
// end of the data before calling it.
void compress(uint32_t h[8], const uint8_t* block) {
    uint32_t w[64];
    // The bytes are joined high byte first, as SHA-256 defines, so the result does not depend on
    // the machine's byte order.
    for (int i = 0; i < 16; ++i)
        w[i] = static_cast<uint32_t>(block[4 * i]) << 24 | static_cast<uint32_t>(block[4 * i + 1]) << 16 |
               static_cast<uint32_t>(block[4 * i + 2]) << 8 | block[4 * i + 3];
    // Each further word mixes four earlier ones. The sums are meant to wrap at 32 bits, which
    // unsigned arithmetic guarantees.
    for (int i = 16; i < 64; ++i) {
        uint32_t s0 = rotr(w[i - 15], 7) ^ rotr(w[i - 15], 18) ^ (w[i - 15] >> 3);
        uint32_t s1 = rotr(w[i - 2], 17) ^ rotr(w[i - 2], 19) ^ (w[i - 2] >> 10);
        w[i] = w[i - 16] + s0 + w[i - 7] + s1;
    }
    uint32_t a = h[0], b = h[1], c = h[2], d = h[3], e = h[4], f = h[5], g = h[6], k = h[7];
    for (int i = 0; i < 64; ++i) {
        uint32_t t1 = k + (rotr(e, 6) ^ rotr(e, 11) ^ rotr(e, 25)) + ((e & f) ^ (~e & g)) + kK[i] + w[i];
        uint32_t t2 = (rotr(a, 2) ^ rotr(a, 13) ^ rotr(a, 22)) + ((a & b) ^ (a & c) ^ (b & c));
        // The order matters: each variable takes its neighbour's old value, so `e = d + t1` must
        // come before `d = c`, and `a` is replaced last.
        k = g, g = f, f = e, e = d + t1, d = c, c = b, b = a, a = t1 + t2;
    }
    h[0] += a, h[1] += b, h[2] += c, h[3] += d, h[4] += e, h[5] += f, h[6] += g, h[7] += k;
}

struct Entry {
    // 64 lowercase hex digits, checked by lookUp, so it can be compared as plain text with what
    // sha256Hex returns.
    std::string hash;
    uint64_t size = 0;
};

// The list's entry for `name`; false with the reason when the list is missing, broken or silent.
bool lookUp(const std::string& dir, const std::string& name, Entry& entry, std::string& error) {
    const std::string listPath = dir + "/" + kIntegrityFile;
    std::vector<uint8_t> bytes;
    std::string why;
    // The list itself may take up at most 1 MiB (1u << 20).
    if (!readRegularFile(listPath, 1u << 20, bytes, why)) {
        error = why + " (the build's list of its files; the install is incomplete)";
        return false;
    }
    std::istringstream in(std::string(bytes.begin(), bytes.end()));
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        // Counted before blank lines are skipped, so the number in an error matches what an editor
        // shows.
        ++number;
        // A copy through a tool that writes Windows line endings is the same list.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty()) continue;
        std::istringstream fields(line);
        std::string hash, size, file;
        fields >> hash >> size;
        // The name is the whole rest of the line, so `a b.png` with its inner space stays one
        // name.
        std::getline(fields >> std::ws, file);
        // Nineteen digits at most: 9999999999999999999 is still below 2^64, so the stoull further
        // down cannot throw for range.
        bool digits = !size.empty() && size.size() <= 19 && size.find_first_not_of("0123456789") == std::string::npos;
        bool control = false;
        // The unsigned type keeps UTF-8 bytes from 0x80 up from turning negative and passing for
        // control characters.
        for (unsigned char c : file) control = control || c < 0x20 || c == 0x7f;
        // Any malformed line before the wanted name fails the lookup. Lines after the match are
        // not examined.
        if (hash.size() != 64 || hash.find_first_not_of("0123456789abcdef") != std::string::npos || !digits ||
            file.empty() || control) {
            error = listPath + ": line " + std::to_string(number) + " is not \"SHA-256 SIZE NAME\" (damaged list)";
            return false;
        }
        if (file == name) {
            entry.hash = hash;
            entry.size = std::stoull(size);
            return true;
        }
    }
    error = "cannot read " + dir + "/" + escapeForDisplay(name) + ": the build's list (" + listPath +
            ") does not name it, so it was not made by the build";
    return false;
}

}  // namespace

// Hashes the whole blocks in place and only copies the rest. `data` may be null when `size` is 0,
// since it is then not touched.
std::string sha256Hex(const uint8_t* data, size_t size) {
    uint32_t h[8] = {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a, 0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};
    size_t full = size / 64 * 64;
    for (size_t i = 0; i < full; i += 64) compress(h, data + i);
    // Room for two blocks. The padding needs one marker byte and eight length bytes: a rest of 55
    // fills one block exactly (55 + 9 = 64), a rest of 56 needs a second.
    uint8_t tail[128] = {};
    size_t rest = size - full;
    if (rest) std::memcpy(tail, data + full, rest);
    tail[rest] = 0x80;
    size_t blocks = rest + 9 > 64 ? 2 : 1;
    uint64_t bits = static_cast<uint64_t>(size) * 8;
    // The length in bits goes into the last eight bytes, high byte first. Three bytes of data give
    // 24, so the final byte is 0x18.
    for (int i = 0; i < 8; ++i) tail[blocks * 64 - 1 - i] = static_cast<uint8_t>(bits >> (8 * i));
    for (size_t b = 0; b < blocks; ++b) compress(h, tail + 64 * b);
    char out[65];
    // Each call writes eight digits and a terminator that the next call overwrites; the last
    // terminator lands in out[64], hence the 65 bytes.
    for (int i = 0; i < 8; ++i) std::snprintf(out + 8 * i, 9, "%08x", h[i]);
    return std::string(out, 64);
}

bool writeIntegrityList(const std::string& dir, const std::vector<std::string>& names, std::string& error) {
    std::string text;
    for (const auto& name : names) {
        std::vector<uint8_t> bytes;
        // The first unreadable file ends the run before anything is written, so a list already
        // there stays as it was.
        if (!readRegularFile(dir + "/" + name, SIZE_MAX, bytes, error)) return false;
        text += sha256Hex(bytes.data(), bytes.size()) + " " + std::to_string(bytes.size()) + " " + name + "\n";
    }
    return writeFileReplacing(dir + "/" + kIntegrityFile, std::vector<uint8_t>(text.begin(), text.end()), error);
}

bool readListedFile(const std::string& dir, const std::string& name, size_t limit, std::vector<uint8_t>& out,
                    std::string& error) {
    out.clear();
    const std::string path = dir + "/" + name;
    Entry entry;
#ifdef __EMSCRIPTEN__
    // The page fetches what its manifest names; a folder staged without a list is read unchecked.
    struct stat st {};
    if (::stat((dir + "/" + kIntegrityFile).c_str(), &st) != 0) return readRegularFile(path, limit, out, error);
#endif
    if (!lookUp(dir, name, entry, error)) return false;
    // Refused before the file is opened. It also ensures that the size fits size_t, so the cast
    // below cannot cut it short.
    if (entry.size > limit) {
        error = "cannot read " + path + ": the build's list gives it " + byteCount(entry.size) + ", more than the " +
                byteCount(limit) + " such a file may have";
        return false;
    }
    // Read no more than the list allows: a grown file is refused unread.
    if (!readRegularFile(path, static_cast<size_t>(entry.size), out, error)) {
        // This depends on the wording of readRegularFile's message; change the two together. Other
        // reasons pass through as they are.
        if (error.find("more than") != std::string::npos)
            error = "cannot read " + path + ": it is larger than the " + byteCount(entry.size) +
                    " the build made (damaged install)";
        return false;
    }
    // Catches a file that has shrunk, without the cost of hashing it.
    if (out.size() != entry.size) {
        error = "cannot read " + path + ": it is " + byteCount(out.size()) + ", the build made " +
                byteCount(entry.size) + " (damaged install)";
        out.clear();
        return false;
    }
    if (sha256Hex(out.data(), out.size()) != entry.hash) {
        error = "cannot read " + path + ": its contents differ from what the build made (SHA-256 mismatch; damaged install)";
        // The caller must not be left holding bytes that failed the check.
        out.clear();
        return false;
    }
    return true;
}

namespace {

// `hash` is asked only once the size is right.
template <class Hash>
bool checkEntry(const std::string& dir, const std::string& name, size_t size, Hash hash, std::string& error) {
    const std::string path = dir + "/" + name;
#ifdef __EMSCRIPTEN__
    struct stat st {};
    // Without a list there is nothing to compare with, so the data is accepted, as in
    // readListedFile.
    if (::stat((dir + "/" + kIntegrityFile).c_str(), &st) != 0) return true;
#endif
    Entry entry;
    if (!lookUp(dir, name, entry, error)) return false;
    if (size != entry.size) {
        error = path + " is " + byteCount(size) + ", the build made " + byteCount(entry.size) + " (damaged install)";
        return false;
    }
    if (hash() != entry.hash) {
        error = path + ": its contents differ from what the build made (SHA-256 mismatch; damaged install)";
        return false;
    }
    return true;
}

}  // namespace

bool checkListed(const std::string& dir, const std::string& name, const uint8_t* data, size_t size,
                 std::string& error) {
    // Wrapped in a lambda so that a wrong size costs no hashing. Capturing by reference is fine
    // because it runs within this call.
    return checkEntry(dir, name, size, [&] { return sha256Hex(data, size); }, error);
}

// For callers that already have the digest. It must be in lowercase hex, because it is compared as
// text.
bool checkListedDigest(const std::string& dir, const std::string& name, size_t size, const std::string& sha256,
                       std::string& error) {
    return checkEntry(dir, name, size, [&] { return sha256; }, error);
}

}  // namespace eng
