// library.qlib: "QLIB", u32 version, u64 payload length, payload, u64 FNV-1a of the payload.
// All numbers little-endian; doubles as their IEEE bits; strings as u32 length + bytes.
// The payload: atlas sizes and forms, drawings, fonts, clip classes (each list led by its u32 count).
#include "engine/library_io.h"

#include "engine/file_io.h"
#include "engine/integrity.h"
#include "engine/text_escape.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <system_error>
#include <thread>
#include <utility>


namespace eng {

namespace {

// Sane limits: far above anything we bake, low enough that a corrupt count cannot ask for
// unbounded memory or time.
constexpr uint32_t kMaxAtlases = 256;
// At this side an atlas has 4096 x 4096 = 16,777,216 pixels, exactly the PNG decoder's own
// kMaxPixels, so a size accepted here is not refused there as too large.
constexpr int kMaxAtlasSide = 4096;
// Bounds one list at a time, at 1,048,576 entries; atlases have their own, lower limit.
constexpr uint32_t kMaxItems = 1u << 20;
constexpr uint32_t kMaxString = 1u << 20;
constexpr int kMaxFrames = 1000000;
// A mask takes one bit per cell, so the largest, 8192 x 8192, packs into 8 MiB.
constexpr int kMaxMaskSide = 8192;
// Handed to readListedFile as the size limit, both for the library file and for each atlas PNG:
// 512 MiB.
constexpr size_t kMaxFileBytes = 512u << 20;
// An atlas's form in the file.
constexpr uint8_t kColourForm = 0, kCoverageForm = 1;

// Folds in one byte at a time, XOR first and then multiply, with the product wrapping modulo 2^64.
// serializeLibrary and parseLibrary both call it, so changing a constant or the order of the two
// steps makes existing files fail their checksum. For n = 0 it returns the starting value.
uint64_t fnv1a(const uint8_t* p, size_t n) {
    uint64_t h = 1469598103934665603ull;
    for (size_t i = 0; i < n; ++i) {
        h ^= p[i];
        h *= 1099511628211ull;
    }
    return h;
}

// Appends values to a growing byte list. Numbers are taken apart by shifting, so the result does
// not depend on the byte order of the machine that bakes. Reader undoes exactly this layout: a
// change here needs the same change there, and a new kLibraryVersion so that older files are
// refused and not misread.
class Writer {
public:
    std::vector<uint8_t> bytes;
    void u8(uint8_t v) { bytes.push_back(v); }
    void u32(uint32_t v) {
        // The low byte goes first: 258 (0x102) becomes 02 01 00 00.
        for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<uint8_t>(v >> (8 * i)));
    }
    void u64(uint64_t v) {
        for (int i = 0; i < 8; ++i) bytes.push_back(static_cast<uint8_t>(v >> (8 * i)));
    }
    // Negative numbers travel as their 32-bit pattern: -1, the atlas index of a sprite without an
    // atlas, becomes FF FF FF FF, and Reader::i32 turns it back.
    void i32(int v) { u32(static_cast<uint32_t>(v)); }
    // Copying the bits keeps the value exact, with no rounding through text, and avoids reading a
    // double through a pointer of another type.
    void f64(double v) {
        uint64_t b;
        std::memcpy(&b, &v, 8);
        u64(b);
    }
    // The length counts bytes, not characters, and no terminator follows, so a string with zero
    // bytes in it survives the round trip.
    void str(const std::string& s) {
        u32(static_cast<uint32_t>(s.size()));
        bytes.insert(bytes.end(), s.begin(), s.end());
    }
};

// Writes 44 bytes, five 32-bit numbers and three doubles, in the order readSprite expects.
// Drawings and glyphs share it.
void writeSprite(Writer& w, const Sprite& s) {
    w.i32(s.atlas);
    w.i32(s.px); w.i32(s.py); w.i32(s.pw); w.i32(s.ph);
    w.f64(s.x); w.f64(s.y); w.f64(s.scale);
}

// Reads with every access bounds-checked; the first fault sticks and later reads give zeros.
class Reader {
public:
    // Keeps a pointer to the caller's bytes and does not copy them, so the buffer must outlive the
    // reader.
    Reader(const uint8_t* data, size_t size) : p_(data), n_(size) {}
    bool ok() const { return error_.empty(); }
    const std::string& error() const { return error_; }
    size_t offset() const { return pos_; }
    // Keeps the first message, since later faults are mostly its consequences. The position counts
    // from the payload's start, so the 16 header bytes are added to give an offset in the file: a
    // fault at payload byte 0 is reported at byte 16.
    void fail(const std::string& what) {
        if (error_.empty()) error_ = what + " (at byte " + std::to_string(pos_ + 16) + ")";
    }

    // The gate that each read passes before it touches memory. It compares k with what is left and
    // does not compute pos_ + k, which could wrap for a huge k; pos_ never exceeds n_, so the
    // subtraction cannot wrap. After a fault it refuses even reads that would fit.
    bool need(size_t k, const char* what) {
        if (!ok()) return false;
        if (n_ - pos_ < k) {
            fail(std::string("truncated while reading ") + what);
            return false;
        }
        return true;
    }
    uint8_t u8(const char* what) {
        if (!need(1, what)) return 0;
        return p_[pos_++];
    }
    // The next `k` bytes as they are, or null.
    const uint8_t* take(size_t k, const char* what) {
        if (!need(k, what)) return nullptr;
        pos_ += k;
        // Points into the caller's buffer and lasts no longer than that. For k = 0 it still gives
        // a pointer and not null, so a 0 x 0 hit mask is not taken for a failure.
        return p_ + pos_ - k;
    }
    uint32_t u32(const char* what) {
        if (!need(4, what)) return 0;
        uint32_t v = 0;
        for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(p_[pos_ + i]) << (8 * i);
        pos_ += 4;
        return v;
    }
    int i32(const char* what) { return static_cast<int>(u32(what)); }
    double f64(const char* what) {
        if (!need(8, what)) return 0;
        uint64_t b = 0;
        for (int i = 0; i < 8; ++i) b |= static_cast<uint64_t>(p_[pos_ + i]) << (8 * i);
        pos_ += 8;
        double v;
        std::memcpy(&v, &b, 8);
        // Infinities and NaN stop here, so range checks in the callers compare ordinary numbers.
        if (!std::isfinite(v)) {
            fail(std::string("not a finite number: ") + what);
            return 0;
        }
        return v;
    }
    std::string str(const char* what) {
        uint32_t len = u32(what);
        if (!ok()) return {};
        // Tested before need() so that an absurd length is reported as such and not as a truncated
        // file. No string is allocated until both tests have passed.
        if (len > kMaxString) {
            fail(std::string("string too long: ") + what);
            return {};
        }
        if (!need(len, what)) return {};
        std::string s(reinterpret_cast<const char*>(p_ + pos_), len);
        pos_ += len;
        return s;
    }
    // Reads a list's length and gives 0 on a fault or an excessive count, so the caller's loop
    // does not run at all. Callers also test ok() on each turn, which ends a long list at its
    // first fault instead of spinning through the rest of the count.
    uint32_t count(const char* what, uint32_t limit) {
        uint32_t c = u32(what);
        if (ok() && c > limit) {
            fail(std::string("too many ") + what + ": " + std::to_string(c));
            return 0;
        }
        return ok() ? c : 0;
    }
    bool atEnd() const { return pos_ == n_; }

private:
    const uint8_t* p_;
    size_t n_;
    size_t pos_ = 0;
    std::string error_;
};

// Reads a sprite and checks it against the atlas sizes, so the atlas list has to be parsed before
// anything that holds sprites. `owner` only serves the messages.
bool readSprite(Reader& r, Sprite& s, const std::vector<Image>& atlases, const std::string& owner) {
    s.atlas = r.i32("sprite atlas");
    s.px = r.i32("sprite rectangle");
    s.py = r.i32("sprite rectangle");
    s.pw = r.i32("sprite rectangle");
    s.ph = r.i32("sprite rectangle");
    s.x = r.f64("sprite position");
    s.y = r.f64("sprite position");
    s.scale = r.f64("sprite scale");
    // The fields are judged only once all of them were really read; after a fault they may be
    // zeros that stand for nothing.
    if (!r.ok()) return false;
    // Minus one means the sprite has no atlas. Its rectangle and scale were read, to keep the
    // position right, but are not checked.
    if (s.atlas == -1) return true;
    if (s.atlas < 0 || s.atlas >= static_cast<int>(atlases.size())) {
        r.fail(owner + ": atlas index " + std::to_string(s.atlas) + " out of range (" +
               std::to_string(atlases.size()) + " atlases)");
        return false;
    }
    const Image& a = atlases[static_cast<size_t>(s.atlas)];
    // Subtracting px from the width avoids the overflow that px + pw could cause with values near
    // INT_MAX. In an atlas 256 wide, a sprite at px = 200 may be at most 56 wide.
    if (s.px < 0 || s.py < 0 || s.pw <= 0 || s.ph <= 0 || s.pw > a.width - s.px || s.ph > a.height - s.py) {
        r.fail(owner + ": sprite rectangle " + std::to_string(s.px) + "," + std::to_string(s.py) + " " +
               std::to_string(s.pw) + "x" + std::to_string(s.ph) + " lies outside atlas " +
               std::to_string(s.atlas) + " (" + std::to_string(a.width) + "x" + std::to_string(a.height) + ")");
        return false;
    }
    if (!(s.scale > 0)) {
        r.fail(owner + ": sprite scale must be positive");
        return false;
    }
    return true;
}

// Reads one class in the order serializeLibrary writes it. Each violated rule is recorded with
// r.fail, which ends the loops, and the result is just r.ok(). Symbols are not looked up here,
// because a placement may name a class that comes later in the file; parseLibrary does that at the
// end.
bool readClass(Reader& r, ClipClass& c) {
    c.name = r.str("class name");
    c.totalFrames = r.i32("frame count");
    if (!r.ok()) return false;
    const std::string who = "class " + c.name;
    if (c.totalFrames < 1 || c.totalFrames > kMaxFrames) {
        r.fail(who + ": frame count " + std::to_string(c.totalFrames) + " out of range");
        return false;
    }
    uint32_t nl = r.count("labels", kMaxItems);
    for (uint32_t i = 0; i < nl && r.ok(); ++i) {
        int f = r.i32("label frame");
        std::string name = r.str("label name");
        if (!r.ok()) break;
        // Frames count from 1, and labels must come in strictly rising order, so two labels on the
        // same frame are refused. The comparison with the previous label is skipped for the first.
        if (f < 1 || f > c.totalFrames || (!c.labels.empty() && f <= c.labels.back().first)) {
            r.fail(who + ": label " + name + " on frame " + std::to_string(f) + " out of range or order");
            break;
        }
        c.labels.emplace_back(f, std::move(name));
    }
    uint32_t np = r.count("placements", kMaxItems);
    for (uint32_t i = 0; i < np && r.ok(); ++i) {
        Placement p;
        p.id = r.i32("placement id");
        p.depth = r.i32("placement depth");
        uint8_t kind = r.u8("placement kind");
        p.name = r.str("instance name");
        p.symbol = r.str("placement symbol");
        p.from = r.i32("placement span");
        p.to = r.i32("placement span");
        // Kind and span are checked only after all the fields arrived, so a truncated file gets
        // the truncation message and not a complaint about a zero span.
        if (!r.ok()) break;
        // Checked as a plain number before the cast, so p.kind never holds a value past the last
        // kind.
        if (kind > static_cast<uint8_t>(PlacementKind::Text)) {
            r.fail(who + ": unknown placement kind " + std::to_string(kind));
            break;
        }
        p.kind = static_cast<PlacementKind>(kind);
        // A span includes both ends: in a class of 30 frames, 1-30 is the widest and 5-5 a single
        // frame.
        if (p.from < 1 || p.to < p.from || p.to > c.totalFrames) {
            r.fail(who + ": placement span " + std::to_string(p.from) + "-" + std::to_string(p.to) +
                   " outside 1-" + std::to_string(c.totalFrames));
            break;
        }
        uint32_t nk = r.count("keyframes", kMaxItems);
        for (uint32_t k = 0; k < nk && r.ok(); ++k) {
            Keyframe key;
            key.frame = r.i32("keyframe frame");
            key.x = r.f64("keyframe x");
            key.y = r.f64("keyframe y");
            key.scaleX = r.f64("keyframe scale");
            key.scaleY = r.f64("keyframe scale");
            key.rotation = r.f64("keyframe rotation");
            key.alpha = r.f64("keyframe alpha");
            key.tween = r.u8("keyframe tween") != 0;
            if (!r.ok()) break;
            bool first = p.keys.empty();
            // The first keyframe must sit on the first frame of the span, and the rest must rise
            // strictly without passing its end. For a span of 5-20, keyframes 5, 9, 20 pass; 6, 9
            // fails at once, and 5, 9, 9 fails at the third.
            if ((first && key.frame != p.from) || (!first && key.frame <= p.keys.back().frame) ||
                key.frame > p.to) {
                r.fail(who + ": keyframe " + std::to_string(key.frame) + " out of its span or order");
                break;
            }
            p.keys.push_back(key);
        }
        // These fields are in the file only for text placements. The writer makes the same test,
        // and if the two disagreed, everything after this point would be read out of step.
        if (p.kind == PlacementKind::Text) {
            p.text.font = r.str("text font");
            p.text.size = r.f64("text size");
            p.text.color = r.u32("text colour");
            uint8_t align = r.u8("text alignment");
            p.text.width = r.f64("text width");
            p.text.height = r.f64("text height");
            p.text.text = r.str("text");
            if (r.ok() && align > static_cast<uint8_t>(TextAlign::Right)) r.fail(who + ": unknown text alignment");
            p.text.align = static_cast<TextAlign>(align);
        }
        // Depths may repeat but not fall. The file's order is kept as it is; nothing sorts the
        // placements on loading.
        if (r.ok() && !c.placements.empty() && p.depth < c.placements.back().depth) {
            r.fail(who + ": placements out of depth order");
            break;
        }
        c.placements.push_back(std::move(p));
    }
    return r.ok();
}

}  // namespace

// The writing, loading and listing of atlases all take the name from here, so the index in
// Library::atlases is what ties an entry to its picture: index 0 is atlas_0.png.
std::string atlasFileName(int index) { return "atlas_" + std::to_string(index) + ".png"; }

// Chooses the decoder by the form the library recorded, not by what the PNG says of itself.
// decodePng would accept a grey picture and turn it into opaque grey pixels, so a colour atlas
// that arrives as plain grey is refused here first, with a hint at the cause.
bool decodeAtlas(const uint8_t* data, size_t size, bool coverage, Image& out, std::string& error) {
    if (coverage) return decodeCoveragePng(data, size, out, error);
    // (the signature, IHDR's length and name, its size; then depth and colour type)
    if (size > 25 && std::memcmp(data + 12, "IHDR", 4) == 0 && data[25] == 0) {
        error = "a grey PNG, where the art library records a colour atlas (bake the art again)";
        return false;
    }
    return decodePng(data, size, out, error);
}

// Builds the payload first in a writer of its own, because the header needs its length and the
// trailer its checksum. The order of fields is the file format itself; parseLibrary and its
// helpers have to read them in the same order.
std::vector<uint8_t> serializeLibrary(const Library& lib) {
    Writer w;
    w.u32(static_cast<uint32_t>(lib.atlases.size()));
    for (const auto& a : lib.atlases) {
        w.i32(a.width);
        w.i32(a.height);
        w.u8(a.coverage ? kCoverageForm : kColourForm);
    }
    w.u32(static_cast<uint32_t>(lib.drawings.size()));
    for (const auto& [name, d] : lib.drawings) {
        w.str(name);
        w.f64(d.bounds.x); w.f64(d.bounds.y); w.f64(d.bounds.w); w.f64(d.bounds.h);
        writeSprite(w, d.sprite);
        w.f64(d.mask.x); w.f64(d.mask.y); w.f64(d.mask.cell);
        w.i32(d.mask.w); w.i32(d.mask.h);
        // A mask with a side of zero or less has no cells and writes no bytes.
        size_t cells = d.mask.w > 0 && d.mask.h > 0 ? static_cast<size_t>(d.mask.w) * d.mask.h : 0;
        for (size_t i = 0; i < cells; i += 8) {
            // Missing bytes are written as zero, so the file always holds as many as the mask's
            // size calls for, even if `packed` is shorter.
            uint8_t b = i / 8 < d.mask.packed.size() ? d.mask.packed[i / 8] : 0;
            // Cells fill each byte from the low bit. A 3 x 3 mask has 9 cells and takes 2 bytes;
            // for the second, cells - i = 1, so the mask is (1 << 1) - 1 = 1 and only the lowest
            // bit stays.
            if (cells - i < 8) b &= static_cast<uint8_t>((1u << (cells - i)) - 1);   // no stray bits past the end
            w.u8(b);
        }
    }
    w.u32(static_cast<uint32_t>(lib.fonts.size()));
    for (const auto& [name, f] : lib.fonts) {
        w.str(name);
        w.f64(f.size); w.f64(f.ascent); w.f64(f.descent); w.f64(f.lineHeight);
        w.u32(static_cast<uint32_t>(f.glyphs.size()));
        for (const auto& [cp, g] : f.glyphs) {
            w.u32(cp);
            writeSprite(w, g.sprite);
            w.f64(g.advance);
        }
    }
    w.u32(static_cast<uint32_t>(lib.classes.size()));
    for (const auto& [name, c] : lib.classes) {
        w.str(name);
        w.i32(c.totalFrames);
        w.u32(static_cast<uint32_t>(c.labels.size()));
        for (const auto& [f, l] : c.labels) {
            w.i32(f);
            w.str(l);
        }
        w.u32(static_cast<uint32_t>(c.placements.size()));
        for (const auto& p : c.placements) {
            w.i32(p.id); w.i32(p.depth);
            w.u8(static_cast<uint8_t>(p.kind));
            w.str(p.name); w.str(p.symbol);
            w.i32(p.from); w.i32(p.to);
            w.u32(static_cast<uint32_t>(p.keys.size()));
            for (const auto& k : p.keys) {
                w.i32(k.frame);
                w.f64(k.x); w.f64(k.y); w.f64(k.scaleX); w.f64(k.scaleY); w.f64(k.rotation); w.f64(k.alpha);
                w.u8(k.tween ? 1 : 0);
            }
            if (p.kind == PlacementKind::Text) {
                w.str(p.text.font);
                w.f64(p.text.size);
                w.u32(p.text.color);
                w.u8(static_cast<uint8_t>(p.text.align));
                w.f64(p.text.width); w.f64(p.text.height);
                w.str(p.text.text);
            }
        }
    }

    // The wrapper goes around the finished payload. Its checksum covers the payload alone, not the
    // magic, version or length, which parseLibrary checks one by one.
    Writer file;
    file.bytes = {'Q', 'L', 'I', 'B'};
    file.u32(kLibraryVersion);
    file.u64(w.bytes.size());
    file.bytes.insert(file.bytes.end(), w.bytes.begin(), w.bytes.end());
    file.u64(fnv1a(w.bytes.data(), w.bytes.size()));
    return file.bytes;
}

// Checks the wrapper from the outside in, then reads the payload into a local library, then
// resolves the names between its parts. `out` is assigned only at the very end, so a failure
// leaves it as it was. Atlases get size and form here but no pixels.
bool parseLibrary(const uint8_t* data, size_t size, Library& out, std::string& error) {
    constexpr size_t kHeader = 16, kTrailer = 8;
    if (size < 4 || std::memcmp(data, "QLIB", 4) != 0) {
        error = "not a baked art library (wrong magic)";
        return false;
    }
    // Needed before the subtractions below: with at least 24 bytes, size - kHeader - kTrailer
    // cannot wrap.
    if (size < kHeader + kTrailer) {
        error = "truncated: " + std::to_string(size) + " bytes is shorter than the header";
        return false;
    }
    uint32_t version = 0;
    for (int i = 0; i < 4; ++i) version |= static_cast<uint32_t>(data[4 + i]) << (8 * i);
    // Tested before length and checksum, so a file of another version is told apart from a damaged
    // one.
    if (version != kLibraryVersion) {
        error = "unsupported version " + std::to_string(version) + " (this build reads version " +
                std::to_string(kLibraryVersion) + "; bake the art again)";
        return false;
    }
    uint64_t payload = 0;
    for (int i = 0; i < 8; ++i) payload |= static_cast<uint64_t>(data[8 + i]) << (8 * i);
    // The length must match exactly. For a file of 100 bytes the header has to say 76; more means
    // the file was cut short, less means bytes were added. From here on `payload` is known to fit
    // the buffer.
    if (payload != size - kHeader - kTrailer) {
        error = payload > size - kHeader - kTrailer
                    ? "truncated: header promises a payload of " + std::to_string(payload) +
                          " bytes, the file holds " + std::to_string(size - kHeader - kTrailer)
                    : "corrupt: " + std::to_string(size - kHeader - kTrailer - payload) + " stray bytes at the end";
        return false;
    }
    const uint8_t* body = data + kHeader;
    uint64_t sum = 0;
    for (int i = 0; i < 8; ++i) sum |= static_cast<uint64_t>(body[payload + i]) << (8 * i);
    if (sum != fnv1a(body, payload)) {
        error = "corrupt: checksum does not match the contents";
        return false;
    }

    Library lib;
    // The reader sees the payload without its checksum, so it cannot run into the trailer.
    Reader r(body, payload);
    uint32_t na = r.count("atlases", kMaxAtlases);
    for (uint32_t i = 0; i < na && r.ok(); ++i) {
        Image a;
        a.width = r.i32("atlas width");
        a.height = r.i32("atlas height");
        const uint8_t form = r.u8("atlas form");
        if (r.ok() && (a.width < 1 || a.height < 1 || a.width > kMaxAtlasSide || a.height > kMaxAtlasSide))
            r.fail("atlas " + std::to_string(i) + " has a bad size " + std::to_string(a.width) + "x" +
                   std::to_string(a.height));
        // The form was read as a raw byte, and any value but the two known ones fails, so the flag
        // below cannot silently turn an unknown form into colour.
        if (r.ok() && form != kColourForm && form != kCoverageForm)
            r.fail("atlas " + std::to_string(i) + " has an unknown form " + std::to_string(form));
        a.coverage = form == kCoverageForm;
        lib.atlases.push_back(a);
    }
    uint32_t nd = r.count("drawings", kMaxItems);
    for (uint32_t i = 0; i < nd && r.ok(); ++i) {
        Drawing d;
        d.name = r.str("drawing name");
        d.bounds.x = r.f64("drawing bounds"); d.bounds.y = r.f64("drawing bounds");
        d.bounds.w = r.f64("drawing bounds"); d.bounds.h = r.f64("drawing bounds");
        if (!readSprite(r, d.sprite, lib.atlases, "drawing " + d.name)) break;
        d.mask.x = r.f64("mask position"); d.mask.y = r.f64("mask position");
        d.mask.cell = r.f64("mask cell");
        d.mask.w = r.i32("mask size"); d.mask.h = r.i32("mask size");
        // The sizes are judged and multiplied only after a clean read; both lie within 0 to 8192
        // when the byte count is worked out.
        if (!r.ok()) break;
        if (d.mask.w < 0 || d.mask.h < 0 || d.mask.w > kMaxMaskSide || d.mask.h > kMaxMaskSide ||
            !(d.mask.cell > 0)) {
            r.fail("drawing " + d.name + ": bad hit mask " + std::to_string(d.mask.w) + "x" + std::to_string(d.mask.h));
            break;
        }
        // The masks are most of the file: kept as they are there, moved into place.
        size_t bytes = (static_cast<size_t>(d.mask.w) * d.mask.h + 7) / 8;
        // Checks that the bytes exist before any memory is taken for them. The count rounds up, (9
        // + 7) / 8 = 2 for 9 cells, to match what the writer puts out.
        const uint8_t* packed = r.take(bytes, "hit mask");
        if (!packed) break;
        d.mask.packed.assign(packed, packed + bytes);
        // The name is copied first because `d` is moved away on the next line, while both the key
        // and the message still need it.
        std::string name = d.name;
        if (!lib.drawings.emplace(name, std::move(d)).second) r.fail("drawing " + name + " appears twice");
    }
    uint32_t nf = r.count("fonts", kMaxItems);
    for (uint32_t i = 0; i < nf && r.ok(); ++i) {
        Font f;
        f.name = r.str("font name");
        f.size = r.f64("font size");
        f.ascent = r.f64("font ascent");
        f.descent = r.f64("font descent");
        f.lineHeight = r.f64("font line height");
        // A bad size does not leave the loop here; the fault makes the glyph count read as 0, and
        // the outer loop then ends.
        if (r.ok() && !(f.size > 0)) r.fail("font " + f.name + ": size must be positive");
        uint32_t ng = r.count("glyphs", kMaxItems);
        for (uint32_t k = 0; k < ng && r.ok(); ++k) {
            uint32_t cp = r.u32("glyph code");
            Glyph g;
            if (!readSprite(r, g.sprite, lib.atlases, "font " + f.name + " glyph " + std::to_string(cp))) break;
            g.advance = r.f64("glyph advance");
            // A code that appears twice replaces the earlier glyph, unlike a repeated drawing,
            // font or class name, which is an error.
            f.glyphs[cp] = g;
        }
        if (r.ok() && !lib.fonts.emplace(f.name, f).second) r.fail("font " + f.name + " appears twice");
    }
    uint32_t nc = r.count("classes", kMaxItems);
    for (uint32_t i = 0; i < nc && r.ok(); ++i) {
        ClipClass c;
        if (!readClass(r, c)) break;
        std::string name = c.name;
        if (!lib.classes.emplace(name, std::move(c)).second) r.fail("class " + name + " appears twice");
    }
    // A correct checksum shows that the bytes are as written, not that they were all understood;
    // leftovers mean that reader and writer disagree about the layout.
    if (r.ok() && !r.atEnd()) r.fail("corrupt: unread bytes after the last class");
    if (!r.ok()) {
        error = escapeForDisplay(r.error());   // names in it come from the file
        return false;
    }
    // Every symbol a timeline names must be in the library.
    for (const auto& [name, c] : lib.classes) {
        for (const auto& p : c.placements) {
            // Clips are looked up among the classes and drawings among the drawings. What remains
            // is checked by its font, where an empty font name is allowed. This has to wait until
            // all lists are read, since classes may refer to one another in either direction.
            bool found = p.kind == PlacementKind::Clip      ? lib.classes.count(p.symbol) > 0
                         : p.kind == PlacementKind::Drawing ? lib.drawings.count(p.symbol) > 0
                                                            : p.text.font.empty() || lib.fonts.count(p.text.font) > 0;
            if (!found) {
                error = "class " + name + " places " +
                        (p.kind == PlacementKind::Text ? "a text field in font " + p.text.font : p.symbol) +
                        ", which the library lacks";
                error = escapeForDisplay(error);
                return false;
            }
        }
    }
    out = std::move(lib);
    return true;
}

// Writes to a temporary name beside the target and then renames it, so a write reported as failed
// here leaves an existing library as it was. The inner block closes the stream before the rename;
// until then, some bytes may still sit in its buffer.
bool writeLibraryFile(const std::string& path, const Library& library, std::string& error) {
    std::vector<uint8_t> bytes = serializeLibrary(library);
    std::string tmp = path + ".tmp";
    {
        std::ofstream f(tmp, std::ios::binary | std::ios::trunc);
        f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        if (!f) {
            error = tmp + ": cannot write";
            return false;
        }
    }
    if (std::rename(tmp.c_str(), path.c_str()) != 0) {
        error = path + ": cannot replace (" + std::strerror(errno) + ")";
        return false;
    }
    return true;
}

// The library file comes after the atlases it describes, and the integrity list last, once the
// files it names are in place. A failure stops at once, and atlases written before it stay on
// disk.
bool writeLibrary(const std::string& dir, const Library& library, std::string& error) {
    for (size_t i = 0; i < library.atlases.size(); ++i) {
        std::string path = dir + "/" + atlasFileName(static_cast<int>(i));
        if (!writePng(path, library.atlases[i], error)) {
            error = path + ": " + error;
            return false;
        }
    }
    if (!writeLibraryFile(dir + "/" + kLibraryFile, library, error)) return false;
    return writeIntegrityList(dir, libraryFileNames(library), error);
}

// Also decides what writeLibrary puts in the integrity list, so a further output file has to be
// added here to be listed.
std::vector<std::string> libraryFileNames(const Library& library) {
    std::vector<std::string> names = {kLibraryFile};
    for (size_t i = 0; i < library.atlases.size(); ++i) names.push_back(atlasFileName(static_cast<int>(i)));
    return names;
}

namespace {

// The size and colour type a PNG's header gives, without decoding it: the signature, then IHDR first.
bool pngSize(const std::vector<uint8_t>& b, int& w, int& h, int& colourType) {
    static const uint8_t sig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    // Fixed offsets work because IHDR must come first: 8 bytes of signature, 4 of length, 4 of
    // name, then width at 16 and height at 20, high byte first.
    if (b.size() < 24 || std::memcmp(b.data(), sig, 8) != 0 || std::memcmp(b.data() + 12, "IHDR", 4) != 0) return false;
    auto be = [&](size_t at) {
        return static_cast<uint32_t>(b[at]) << 24 | static_cast<uint32_t>(b[at + 1]) << 16 |
               static_cast<uint32_t>(b[at + 2]) << 8 | b[at + 3];
    };
    uint32_t uw = be(16), uh = be(20);
    // Keeps both numbers far below INT_MAX, so the casts cannot turn them negative.
    if (uw > 1u << 20 || uh > 1u << 20) return false;
    w = static_cast<int>(uw);
    h = static_cast<int>(uh);
    colourType = b[25];
    return true;
}

// Reads (and unless `headerOnly`, decodes) the atlases; one worker per atlas where threads exist,
// since decoding is most of the load time.
bool loadAtlases(Library& lib, const std::string& dir, bool headerOnly, std::string& error) {
    const size_t n = lib.atlases.size();
    std::vector<std::string> errors(n);
    auto loadAtlas = [&](size_t i) {
        Image& want = lib.atlases[i];
        // An atlas that already has its pixels is skipped, so decodeAtlases may be called again
        // and does only the work that is left.
        if (!want.pixels.empty()) return;
        std::string apath = dir + "/" + atlasFileName(static_cast<int>(i));
        std::vector<uint8_t> png;
        std::string e;
        if (!readListedFile(dir, atlasFileName(static_cast<int>(i)), kMaxFileBytes, png, e)) {
            errors[i] = e;
            return;
        }
        Image img;
        // The header check finds a missing, mismatched or wrongly sized atlas early, without the
        // cost of decoding; damage further on in the picture shows up only when it is decoded.
        if (headerOnly) {
            int colourType = -1;
            if (!pngSize(png, img.width, img.height, colourType)) {
                errors[i] = apath + ": not a PNG";
                return;
            }
            if ((colourType == 0) != want.coverage) {
                errors[i] = apath + (want.coverage ? ": not a grey PNG, where the art library records a coverage atlas"
                                                   : ": a grey PNG, where the art library records a colour atlas") +
                            " (bake the art again)";
                return;
            }
        } else if (!decodeAtlas(png.data(), png.size(), want.coverage, img, e)) {
            errors[i] = apath + ": " + e;
            return;
        }
        // Sprite rectangles were checked against the sizes in the library file, so a picture of
        // another size would make them point at the wrong pixels or past its end.
        if (img.width != want.width || img.height != want.height) {
            errors[i] = apath + ": is " + std::to_string(img.width) + "x" + std::to_string(img.height) + ", " +
                        kLibraryFile + " expects " + std::to_string(want.width) + "x" + std::to_string(want.height);
            return;
        }
        // With headers only, the entry keeps its empty pixels, which is how a later decodeAtlases
        // knows it still has to load it.
        if (!headerOnly) want = std::move(img);
    };
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
    for (size_t i = 0; i < n; ++i) loadAtlas(i);
#else
    std::vector<std::thread> workers;
    // Workers start at index 1 because the calling thread takes atlas 0 itself. With three atlases
    // that is two workers and the caller; with headers only, no thread is started and the loop
    // below does them all.
    for (size_t i = 1; i < n && !headerOnly; ++i) {
        try {
            workers.emplace_back(loadAtlas, i);
        } catch (const std::system_error&) {
            loadAtlas(i);   // no thread to be had: do it here
        }
    }
    for (size_t i = 0; i < n; ++i)
        if (i == 0 || headerOnly) loadAtlas(i);
    // Workers share `lib`, `dir` and `errors` by reference, so they must end before this function
    // returns. They need no lock, since each touches only its own atlas and its own error slot,
    // and neither list changes its length meanwhile.
    for (auto& w : workers) w.join();
#endif
    // Looked at only after the joins and in order of index, so with several bad atlases the same
    // one is reported each time, whichever worker finished first.
    for (const auto& e : errors)
        if (!e.empty()) {
            error = e;
            return false;
        }
    return true;
}

// Shared by both public loaders: reads and parses the library file, then checks or decodes its
// atlases. A failure at any step gives null and fills `error`, and the partly built library is
// dropped.
std::unique_ptr<Library> load(const std::string& dir, bool decode, std::string& error) {
    std::string path = dir + "/" + kLibraryFile;
    std::vector<uint8_t> bytes;
    if (!readListedFile(dir, kLibraryFile, kMaxFileBytes, bytes, error)) return nullptr;
    auto lib = std::make_unique<Library>();
    std::string why;
    if (!parseLibrary(bytes.data(), bytes.size(), *lib, why)) {
        error = path + ": " + why;
        return nullptr;
    }
    if (!loadAtlases(*lib, dir, !decode, error)) return nullptr;
    return lib;
}

}  // namespace

std::unique_ptr<Library> loadLibrary(const std::string& dir, std::string& error) { return load(dir, true, error); }

// Gives a library whose atlases have been checked by header but hold no pixels. decodeAtlases must
// run, with the same directory, before the pictures are used.
std::unique_ptr<Library> loadLibraryDeferred(const std::string& dir, std::string& error) {
    return load(dir, false, error);
}

// Fills in the atlases that are still empty. After a failure, those that did decode keep their
// pixels, and another call tries just the rest.
bool decodeAtlases(Library& library, const std::string& dir, std::string& error) {
    return loadAtlases(library, dir, false, error);
}

}  // namespace eng
