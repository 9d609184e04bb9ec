// PNG decoding: our own strict reader of the chunk structure (every length checked against the
// file, every CRC checked, every declared size checked against what the file could possibly hold
// before any memory is taken), with stb_image's inflate writing into a buffer of exactly the size
// the header promises. Every build, the web one included, decodes pictures with this same code.
#include "engine/image.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <stdexcept>

#include <stb_image.h>

namespace eng {

namespace {

// A corrupt or hostile header must not be able to ask for gigabytes. The biggest atlas we bake
// is far below both limits.
constexpr uint64_t kMaxPixels = 4096ull * 4096;
// Both limits apply: 16384 x 1024 is just allowed (16777216 pixels), 16384 x 1025 is not.
constexpr uint32_t kMaxSide = 16384;
// Deflate cannot expand data by more than about 1032 to 1: image data that claims more than this
// per compressed byte cannot be in the file, whatever the header says.
constexpr uint64_t kMaxInflateRatio = 1040;

// Carries the reason for a refusal from any depth of the decoder up to decodeChecked, which turns
// it into an error text.
struct PngError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

[[noreturn]] void fail(const std::string& why) { throw PngError(why); }

uint32_t be32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 | static_cast<uint32_t>(p[2]) << 8 | p[3];
}

// Built on first use; the language makes the initialisation of a local static happen once, even
// with several threads.
const std::array<uint32_t, 256>& crcTable() {
    static const std::array<uint32_t, 256> table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t n = 0; n < 256; ++n) {
            uint32_t c = n;
            // Eight steps of bitwise division, low bit first. For n = 128 seven shifts leave 1,
            // and the eighth gives 0xedb88320.
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xedb88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    return table;
}

// zlib's Adler-32 (RFC 1950), in runs short enough that the sums cannot overflow before the modulo.
uint32_t adler32(const uint8_t* p, size_t n) {
    constexpr uint32_t kBase = 65521;
    constexpr size_t kRun = 5552;
    // `a` sums the bytes and `b` sums the values of `a`, which makes the result depend on their
    // order. A single byte 97 gives a = 98 and b = 98, so 0x00620062; no bytes give 1.
    uint32_t a = 1, b = 0;
    while (n > 0) {
        size_t run = std::min(n, kRun);
        n -= run;
        for (size_t i = 0; i < run; ++i) {
            a += p[i];
            b += a;
        }
        p += run;
        a %= kBase;
        b %= kBase;
    }
    return b << 16 | a;
}

uint32_t crc32(const uint8_t* p, size_t n) {
    const auto& t = crcTable();
    // Starting from all ones makes leading zero bytes count; the final inversion belongs to the
    // same CRC definition.
    uint32_t c = 0xffffffffu;
    for (size_t i = 0; i < n; ++i) c = t[(c ^ p[i]) & 0xff] ^ (c >> 8);
    return c ^ 0xffffffffu;
}

// A chunk type as text, anything but letters escaped: it comes from the file.
std::string chunkName(const uint8_t* p) {
    std::string s;
    for (int i = 0; i < 4; ++i) {
        unsigned char c = p[i];
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) {
            s += static_cast<char>(c);
        } else {
            // The escape takes four characters and a terminator, so eight bytes are enough.
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\x%02x", c);
            s += buf;
        }
    }
    return s;
}

// Filled by readHeader, which admits only valid pairs of depth and colour type. The row arithmetic
// and the sample readers rely on that.
struct Header {
    uint32_t width = 0, height = 0;
    int depth = 0, colorType = 0, interlace = 0;
    // Samples per pixel in the file, derived from the colour type: a palette picture has one, its
    // index.
    int channels = 0;
};

struct Palette {
    std::array<uint8_t, 256 * 4> rgba{};
    // Colours the file really defined. expandPass refuses an index at or beyond it, so the zeroed
    // entries are not drawn.
    int size = 0;
};

// Transparency of grey and truecolour pictures: one colour (at the picture's own bit depth).
struct ColorKey {
    // A separate flag, because zero is a valid key colour.
    bool set = false;
    // Grey uses v[0] alone, truecolour all three.
    uint16_t v[3] = {0, 0, 0};
};

// Bytes of one row without its filter byte, rounded up to whole bytes: 5 pixels of 1-bit grey take
// (5 + 7) / 8 = 1. The 64-bit width keeps the product from overflowing.
uint64_t rowBytes(const Header& h, uint64_t width) { return (width * h.channels * h.depth + 7) / 8; }

// The seven Adam7 passes: first column, first row, column step, row step.
constexpr int kAdam7[7][4] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                              {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};

// One reduced picture within the stream. Its pixel (x, y) belongs at (x0 + x * dx, y0 + y * dy) in
// the full one; `w` and `h` are its own size.
struct Pass {
    uint32_t x0, y0, dx, dy, w, h;
};

std::vector<Pass> passesOf(const Header& h) {
    std::vector<Pass> out;
    if (h.interlace == 0) {
        // Without interlacing, a single pass with steps of 1 covers everything, so the later code
        // needs no special case.
        out.push_back({0, 0, 1, 1, h.width, h.height});
        return out;
    }
    for (const auto& p : kAdam7) {
        uint32_t x0 = p[0], y0 = p[1], dx = p[2], dy = p[3];
        // Division rounded up. With x0 = 4 and dx = 8 a width of 5 gives (5 - 4 + 7) / 8 = 1
        // column. A width of 4 gives none, and the test before it keeps the unsigned subtraction
        // from wrapping.
        uint32_t w = h.width > x0 ? (h.width - x0 + dx - 1) / dx : 0;
        uint32_t ht = h.height > y0 ? (h.height - y0 + dy - 1) / dy : 0;
        // An empty pass has no bytes in the stream, not even filter bytes, so it must not be
        // counted. A 1 x 1 picture has just the first pass.
        if (w > 0 && ht > 0) out.push_back({x0, y0, dx, dy, w, ht});
    }
    return out;
}

// The distances of a + b - c to a, b and c, written so that the compiler can pick without jumps.
inline uint8_t paeth(int a, int b, int c) {
    int pa = std::abs(b - c), pb = std::abs(a - c), pc = std::abs(a + b - 2 * c);
    // Ties must go to a, then b, then c, or the result differs from the encoder's. For a = 10, b =
    // 20, c = 12 the distances are 8, 2 and 6, so b is picked.
    int bc = pb <= pc ? b : c;
    return static_cast<uint8_t>(pa <= pb && pa <= pc ? a : bc);
}

// Undoes the row filters of one pass in place; `rows` starts with each row's filter byte.
void unfilter(uint8_t* rows, const Pass& pass, size_t stride, size_t bpp, int passIndex) {
    // Starts out null for each pass, because a pass is filtered as a picture of its own and its
    // first row has nothing above it.
    uint8_t* prev = nullptr;
    for (uint32_t y = 0; y < pass.h; ++y) {
        // `stride` leaves out the filter byte, so rows lie stride + 1 bytes apart.
        uint8_t* row = rows + static_cast<size_t>(y) * (stride + 1);
        uint8_t filter = row[0];
        uint8_t* cur = row + 1;
        switch (filter) {
            case 0: break;
            case 1:
                // Must run upwards: cur[i - bpp] has to be restored already. The sum wraps at 256
                // on purpose, and the first pixel stays as it is.
                for (size_t i = bpp; i < stride; ++i) cur[i] = static_cast<uint8_t>(cur[i] + cur[i - bpp]);
                break;
            case 2:
                // In the first row the row above counts as zeros, so there is nothing to add.
                if (prev)
                    for (size_t i = 0; i < stride; ++i) cur[i] = static_cast<uint8_t>(cur[i] + prev[i]);
                break;
            // The first pixel of a row and the first row have no neighbours there (zeros): their
            // loops are split off so that the long one runs without tests.
            case 3:
                if (!prev) {
                    for (size_t i = bpp; i < stride; ++i) cur[i] = static_cast<uint8_t>(cur[i] + (cur[i - bpp] >> 1));
                    break;
                }
                for (size_t i = 0; i < bpp && i < stride; ++i) cur[i] = static_cast<uint8_t>(cur[i] + (prev[i] >> 1));
                // The sum is taken as int to keep its ninth bit: 200 and 100 average to 150, where
                // an 8-bit sum would give 22.
                for (size_t i = bpp; i < stride; ++i)
                    cur[i] = static_cast<uint8_t>(cur[i] + ((cur[i - bpp] + prev[i]) >> 1));
                break;
            case 4:
                if (!prev) {   // the predictor is the left neighbour
                    for (size_t i = bpp; i < stride; ++i) cur[i] = static_cast<uint8_t>(cur[i] + cur[i - bpp]);
                    break;
                }
                // With left and upper left both zero, paeth picks the byte above, so it is added
                // directly.
                for (size_t i = 0; i < bpp && i < stride; ++i) cur[i] = static_cast<uint8_t>(cur[i] + prev[i]);
                for (size_t i = bpp; i < stride; ++i)
                    cur[i] = static_cast<uint8_t>(cur[i] + paeth(cur[i - bpp], prev[i], prev[i - bpp]));
                break;
            default:
                fail("unknown row filter " + std::to_string(filter) + " on row " + std::to_string(y) +
                     (passIndex >= 0 ? " of interlace pass " + std::to_string(passIndex + 1) : std::string()));
        }
        // The next row needs this one restored, which is why rows are done from top to bottom and
        // in place.
        prev = cur;
    }
}

// Sample `i` of a row at the picture's bit depth.
inline uint16_t sampleAt(const uint8_t* row, size_t i, int depth) {
    // `i` counts samples, not pixels; the caller multiplies by the channel count.
    switch (depth) {
        case 16: return static_cast<uint16_t>(row[2 * i] << 8 | row[2 * i + 1]);
        case 8: return row[i];
        default: {
            size_t bit = i * depth;
            // Packed samples start at the high bits. At depth 2, sample 1 starts at bit 2 and
            // needs a shift of 8 - 2 - 2 = 4, so byte 0xB4 gives 3. Depths 1, 2 and 4 divide 8, so
            // no sample crosses a byte.
            int shift = 8 - depth - static_cast<int>(bit & 7);
            return static_cast<uint16_t>((row[bit >> 3] >> shift) & ((1 << depth) - 1));
        }
    }
}

// Stretches a sample so that the largest value becomes 255: 15 * 17, 3 * 85 and 1 * 255. Sixteen
// bits keep their high byte. Palette indices must not go through here.
inline uint8_t to8(uint16_t v, int depth) {
    switch (depth) {
        case 16: return static_cast<uint8_t>(v >> 8);
        case 8: return static_cast<uint8_t>(v);
        case 4: return static_cast<uint8_t>(v * 17);
        case 2: return static_cast<uint8_t>(v * 85);
        default: return static_cast<uint8_t>(v * 255);
    }
}

// Straight RGBA of one pass's pixels, written to their places in `out` (of a coverage picture:
// premultiplied white, its grey values the coverage).
void expandPass(const uint8_t* rows, const Pass& pass, size_t stride, const Header& h, const Palette& pal,
                const ColorKey& key, bool coverage, Image& out) {
    for (uint32_t y = 0; y < pass.h; ++y) {
        // The extra 1 steps over the filter byte, which unfilter has already dealt with.
        const uint8_t* row = rows + static_cast<size_t>(y) * (stride + 1) + 1;
        uint8_t* dst = out.at(static_cast<int>(pass.x0), static_cast<int>(pass.y0 + y * pass.dy));
        const size_t step = static_cast<size_t>(pass.dx) * 4;
        if (coverage) {   // 8-bit grey, checked with the header
            // The same value goes into all four bytes: a grey of 128 becomes white at alpha 128,
            // already premultiplied.
            for (uint32_t x = 0; x < pass.w; ++x, dst += step) std::memset(dst, row[x], 4);
            continue;
        }
        // A step of 1 also occurs in the last Adam7 pass, whose rows are full width, so whole rows
        // can be copied there too.
        if (h.colorType == 6 && h.depth == 8 && pass.dx == 1) {   // already RGBA, 8 bits: as it is
            std::memcpy(dst, row, static_cast<size_t>(pass.w) * 4);
            continue;
        }
        for (uint32_t x = 0; x < pass.w; ++x, dst += step) {
            // Index of the pixel's first sample: pixel 3 of an RGB row starts at sample 9.
            size_t s = static_cast<size_t>(x) * h.channels;
            uint8_t r, g, b, a = 255;
            switch (h.colorType) {
                case 0: {
                    uint16_t v = sampleAt(row, s, h.depth);
                    r = g = b = to8(v, h.depth);
                    // Compared before the value is reduced to 8 bits. Otherwise 0x1234 and 0x12ff,
                    // both 0x12 afterwards, would turn transparent together.
                    if (key.set && v == key.v[0]) a = 0;
                    break;
                }
                case 2: {
                    uint16_t v0 = sampleAt(row, s, h.depth), v1 = sampleAt(row, s + 1, h.depth),
                             v2 = sampleAt(row, s + 2, h.depth);
                    r = to8(v0, h.depth), g = to8(v1, h.depth), b = to8(v2, h.depth);
                    if (key.set && v0 == key.v[0] && v1 == key.v[1] && v2 == key.v[2]) a = 0;
                    break;
                }
                case 3: {
                    uint16_t index = sampleAt(row, s, h.depth);
                    // The depth allows more indices than the palette may have: 4 bits reach 15
                    // even when only 10 colours are defined.
                    if (index >= pal.size)
                        fail("palette index " + std::to_string(index) + " beyond the " + std::to_string(pal.size) +
                             "-colour palette");
                    const uint8_t* c = &pal.rgba[static_cast<size_t>(index) * 4];
                    r = c[0], g = c[1], b = c[2], a = c[3];
                    break;
                }
                case 4:
                    r = g = b = to8(sampleAt(row, s, h.depth), h.depth);
                    a = to8(sampleAt(row, s + 1, h.depth), h.depth);
                    break;
                // Colour type 6, the one left after readHeader's checks. As the default it also
                // ensures that r, g and b are set on every path.
                default:
                    r = to8(sampleAt(row, s, h.depth), h.depth);
                    g = to8(sampleAt(row, s + 1, h.depth), h.depth);
                    b = to8(sampleAt(row, s + 2, h.depth), h.depth);
                    a = to8(sampleAt(row, s + 3, h.depth), h.depth);
                    break;
            }
            dst[0] = r, dst[1] = g, dst[2] = b, dst[3] = a;
        }
    }
}

Header readHeader(const uint8_t* d, uint32_t length) {
    // Must come first, since the fields below are read from d[0] to d[12].
    if (length != 13) fail("IHDR chunk is " + std::to_string(length) + " bytes, not 13");
    Header h;
    h.width = be32(d);
    h.height = be32(d + 4);
    h.depth = d[8];
    h.colorType = d[9];
    h.interlace = d[12];
    if (h.width == 0 || h.height == 0) fail("picture has no pixels (" + std::to_string(h.width) + " x " +
                                            std::to_string(h.height) + ")");
    // The product is taken in 64 bits so that it cannot wrap. These limits also let the later
    // casts of width and height to int hold.
    if (h.width > kMaxSide || h.height > kMaxSide ||
        static_cast<uint64_t>(h.width) * h.height > kMaxPixels)
        fail("picture is too large: " + std::to_string(h.width) + " x " + std::to_string(h.height) + " pixels");
    bool depthOk = false;
    // Sets the channel count along with the allowed depths. Palette pictures stop at 8 bits, which
    // keeps an index within the 256 entries of Palette.
    switch (h.colorType) {
        case 0: h.channels = 1; depthOk = h.depth == 1 || h.depth == 2 || h.depth == 4 || h.depth == 8 || h.depth == 16; break;
        case 2: h.channels = 3; depthOk = h.depth == 8 || h.depth == 16; break;
        case 3: h.channels = 1; depthOk = h.depth == 1 || h.depth == 2 || h.depth == 4 || h.depth == 8; break;
        case 4: h.channels = 2; depthOk = h.depth == 8 || h.depth == 16; break;
        case 6: h.channels = 4; depthOk = h.depth == 8 || h.depth == 16; break;
        default: fail("unknown colour type " + std::to_string(h.colorType));
    }
    if (!depthOk)
        fail("bit depth " + std::to_string(h.depth) + " is not allowed with colour type " + std::to_string(h.colorType));
    if (d[10] != 0) fail("unknown compression method " + std::to_string(d[10]));
    if (d[11] != 0) fail("unknown filter method " + std::to_string(d[11]));
    if (h.interlace > 1) fail("unknown interlace method " + std::to_string(h.interlace));
    return h;
}

// Works in two stages: first walks the chunks up to IEND, gathering header, palette, key colour
// and compressed data, then inflates and converts the lot. `out` is assigned at the very end, so a
// failure on the way leaves it as it was.
void decode(const uint8_t* data, size_t size, bool coverage, Image& out) {
    static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (size < 8 || std::memcmp(data, kSignature, 8) != 0) fail("no PNG signature");
    Header h;
    Palette pal;
    ColorKey key;
    std::vector<uint8_t> idat;
    bool seenHeader = false, seenPalette = false, seenData = false, dataEnded = false, seenEnd = false;
    size_t pos = 8;
    while (!seenEnd) {
        // A chunk has at least 12 bytes: length, type and CRC of 4 each. `pos` does not pass
        // `size`, so the subtraction cannot wrap.
        if (size - pos < 12)
            fail(pos == size ? "file ends before the IEND chunk (truncated)"
                             : "chunk at byte " + std::to_string(pos) + " is cut off (truncated)");
        const uint32_t length = be32(data + pos);
        const uint8_t* type = data + pos + 4;
        const std::string name = chunkName(type);
        const std::string where = "chunk " + name + " at byte " + std::to_string(pos);
        if (length > 0x7fffffffu) fail(where + " declares an impossible length " + std::to_string(length));
        // Compared with what remains rather than by adding to `pos`, a sum that could overflow
        // where size_t has 32 bits.
        if (length > size - pos - 12)
            fail(where + " declares " + std::to_string(length) + " bytes, but only " +
                 std::to_string(size - pos - 12) + " remain (truncated)");
        // The case bit tested at the end of this chain has a meaning for letters only.
        for (int i = 0; i < 4; ++i)
            if (!((type[i] >= 'A' && type[i] <= 'Z') || (type[i] >= 'a' && type[i] <= 'z')))
                fail("bad chunk name " + where);
        const uint8_t* body = type + 4;
        // The CRC covers type and body but not the length field, hence length + 4 bytes from
        // `type`.
        if (crc32(type, length + 4) != be32(body + length)) fail(where + " fails its CRC check (damaged file)");
        pos += 12 + static_cast<size_t>(length);

        // With the header guaranteed to come first, the branches below can rely on `h`.
        if (!seenHeader && std::memcmp(type, "IHDR", 4) != 0) fail("first chunk is " + name + ", not IHDR");
        // Remembers that the run of IDAT chunks is over; a later IDAT is then refused.
        if (seenData && std::memcmp(type, "IDAT", 4) != 0) dataEnded = true;
        if (std::memcmp(type, "IHDR", 4) == 0) {
            if (seenHeader) fail("second IHDR " + where);
            h = readHeader(body, length);
            seenHeader = true;
            if (coverage && (h.colorType != 0 || h.depth != 8))
                fail("a coverage picture must be 8-bit grey; this one is colour type " + std::to_string(h.colorType) +
                     " at " + std::to_string(h.depth) + " bits");
        } else if (std::memcmp(type, "PLTE", 4) == 0) {
            // A truecolour picture may carry a palette too, but expandPass reads it for colour
            // type 3 alone.
            if (seenPalette || seenData) fail("misplaced " + where);
            if (length % 3 != 0 || length == 0 || length / 3 > 256)
                fail("palette of " + std::to_string(length) + " bytes (not 1-256 colours of 3 bytes)");
            pal.size = static_cast<int>(length / 3);
            for (int i = 0; i < pal.size; ++i) {
                pal.rgba[i * 4] = body[i * 3];
                pal.rgba[i * 4 + 1] = body[i * 3 + 1];
                pal.rgba[i * 4 + 2] = body[i * 3 + 2];
                // Opaque until a tRNS chunk says otherwise.
                pal.rgba[i * 4 + 3] = 255;
            }
            seenPalette = true;
        } else if (std::memcmp(type, "tRNS", 4) == 0) {
            if (seenData) fail("misplaced " + where);
            if (h.colorType == 3) {
                // Fewer alpha values than colours are allowed. With 10 colours and 3 values,
                // entries 3 to 9 keep their 255.
                if (!seenPalette || static_cast<int>(length) > pal.size)
                    fail("transparency for " + std::to_string(length) + " colours of a " + std::to_string(pal.size) +
                         "-colour palette");
                for (uint32_t i = 0; i < length; ++i) pal.rgba[i * 4 + 3] = body[i];
            } else if (coverage) {
                fail("tRNS chunk in a coverage picture");
            } else if (h.colorType == 0 || h.colorType == 2) {
                // Two bytes per sample whatever the picture's depth: 2 for grey, 6 for RGB.
                const uint32_t want = h.colorType == 0 ? 2 : 6;
                if (length != want) fail("tRNS chunk is " + std::to_string(length) + " bytes, not " + std::to_string(want));
                key.set = true;
                for (uint32_t i = 0; i < want / 2; ++i) key.v[i] = static_cast<uint16_t>(body[2 * i] << 8 | body[2 * i + 1]);
            } else {
                fail("tRNS chunk in a picture that has an alpha channel");
            }
        } else if (std::memcmp(type, "IDAT", 4) == 0) {
            if (dataEnded) fail("image data is split by other chunks (" + where + ")");
            if (h.colorType == 3 && !seenPalette) fail("palette picture without a PLTE chunk");
            // Bounded by the file itself, which its reader has already limited.
            idat.insert(idat.end(), body, body + length);
            // The chunks' bodies are joined, because together they form one zlib stream that may
            // be cut at any byte.
            seenData = true;
        } else if (std::memcmp(type, "IEND", 4) == 0) {
            // Ends the loop; bytes after this chunk are not looked at.
            seenEnd = true;
        } else if (!(type[0] & 0x20)) {
            // A capital first letter (bit 0x20 clear) marks a chunk the picture cannot be read
            // without. Others, such as tEXt, are skipped once their CRC has passed.
            fail("unknown critical " + where);
        }
    }
    // An IDAT chunk may have length 0, so having seen one does not mean there is data.
    if (!seenData || idat.empty()) fail("no image data (no IDAT bytes)");

    const std::vector<Pass> passes = passesOf(h);
    uint64_t raw = 0;
    // Each row adds one filter byte: 2 x 2 pixels of 8-bit RGBA make 2 * (8 + 1) = 18.
    for (const auto& p : passes) raw += static_cast<uint64_t>(p.h) * (rowBytes(h, p.w) + 1);
    // Tested before the pixel buffer is allocated. 4096 x 4096 in 8-bit RGBA needs 67112960 bytes,
    // so fewer than 64531 compressed bytes are refused. The added 1024 is slack for tiny pictures.
    if (raw > static_cast<uint64_t>(idat.size()) * kMaxInflateRatio + 1024)
        fail(std::to_string(h.width) + " x " + std::to_string(h.height) + " pixels cannot be in " +
             std::to_string(idat.size()) + " bytes of image data (damaged header)");
    // stb_image takes both lengths as int.
    if (raw > static_cast<uint64_t>(INT_MAX) || idat.size() > static_cast<size_t>(INT_MAX))
        fail("image data is too large");

    // One spare byte: a longer stream fails. Not cleared first: the inflate must fill exactly `raw`.
    const size_t inflated = static_cast<size_t>(raw) + 1;
    std::unique_ptr<uint8_t[]> pixels(new uint8_t[inflated]);
    int got = stbi_zlib_decode_buffer(reinterpret_cast<char*>(pixels.get()), static_cast<int>(inflated),
                                      reinterpret_cast<const char*>(idat.data()), static_cast<int>(idat.size()));
    if (got < 0) {
        const char* why = stbi_failure_reason();
        std::string reason = why ? why : "unknown fault";
        // Matches stb_image's own reason text. A stream one byte too long still fits the spare
        // byte and is refused by the size comparison below instead.
        if (reason == "output buffer limit") fail("image data holds more than the header's " + std::to_string(raw) + " bytes");
        fail("image data does not inflate (" + reason + ")");
    }
    // Must hold before the buffer is read: after a short stream its end would be uninitialised
    // memory.
    if (static_cast<uint64_t>(got) != raw)
        fail("image data holds " + std::to_string(got) + " bytes, the header promises " + std::to_string(raw));
    // The inflate does not read the stream's own checksum (its last four bytes): damage that
    // still inflates, with the chunks' CRCs made again, would be drawn as wrong pixels.
    if (idat.size() < 6 || adler32(pixels.get(), static_cast<size_t>(raw)) != be32(idat.data() + idat.size() - 4))
        fail("image data fails its Adler-32 check (damaged file)");

    // Distance in bytes to the left neighbour for the filters. 16-bit RGBA gives 8; for pixels
    // smaller than a byte the division gives 0, and the filters work on whole bytes, hence at
    // least 1.
    const size_t bpp = std::max<size_t>(1, static_cast<size_t>(h.channels) * h.depth / 8);
    Image img(static_cast<int>(h.width), static_cast<int>(h.height));
    uint8_t* at = pixels.get();
    for (size_t i = 0; i < passes.size(); ++i) {
        const Pass& p = passes[i];
        size_t stride = static_cast<size_t>(rowBytes(h, p.w));
        // Has to come before expandPass, which expects restored bytes. The -1 leaves the pass out
        // of the error text of a picture without interlacing.
        unfilter(at, p, stride, bpp, h.interlace ? static_cast<int>(i) : -1);
        expandPass(at, p, stride, h, pal, key, coverage, img);
        // Passes lie end to end in the buffer; these steps add up to exactly `raw`.
        at += static_cast<size_t>(p.h) * (stride + 1);
    }
    img.coverage = coverage;
    out = std::move(img);
}

// round(c * a / 255), exact for all 8-bit inputs.
inline uint8_t mul255(unsigned c, unsigned a) {
    // The added 128 does the rounding, and the shifts stand in for a division by 255. For c = 200
    // and a = 128, t is 25728, and (25728 + 100) >> 8 gives 100, the rounded value of 100.39.
    unsigned t = c * a + 128;
    return static_cast<uint8_t>((t + (t >> 8)) >> 8);
}

// The border between exceptions and error texts: a refused picture or a failed allocation becomes
// false with a reason. Other exceptions pass through.
bool decodeChecked(const uint8_t* data, size_t size, bool coverage, Image& img, std::string& error) {
    if (data == nullptr || size == 0) {
        error = "PNG data is empty";
        return false;
    }
    try {
        decode(data, size, coverage, img);
    } catch (const PngError& e) {
        error = std::string("corrupt PNG: ") + e.what();
        return false;
    } catch (const std::bad_alloc&) {
        error = "corrupt PNG: not enough memory to decode it";
        return false;
    }
    return true;
}

}  // namespace

// Decodes into a local image first, so `out` keeps its old contents on failure.
bool decodeCoveragePng(const uint8_t* data, size_t size, Image& out, std::string& error) {
    Image img;
    if (!decodeChecked(data, size, true, img, error)) return false;
    out = std::move(img);   // premultiplied white already
    return true;
}

// Like decodeCoveragePng, but the decoder yields straight alpha here, so the colours are
// premultiplied before the image is handed over.
bool decodePng(const uint8_t* data, size_t size, Image& out, std::string& error) {
    Image img;
    if (!decodeChecked(data, size, false, img, error)) return false;
    uint8_t* p = img.pixels.data();
    const size_t count = static_cast<size_t>(img.width) * img.height;
    for (size_t i = 0; i < count; ++i, p += 4) {
        unsigned a = p[3];
        // Opaque pixels would come out unchanged. At alpha 0 the colours become 0, so keyed-out
        // pixels keep no trace of the key colour.
        if (a == 255) continue;
        p[0] = mul255(p[0], a);
        p[1] = mul255(p[1], a);
        p[2] = mul255(p[2], a);
    }
    out = std::move(img);
    return true;
}

}  // namespace eng
