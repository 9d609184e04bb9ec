// Ogg Vorbis through Debian's libvorbisfile on the desktop and in the simulator: a decoder kept
// for hostile input (it checks every declared length against its packet before allocating). The
// web build has no such library and decodes with stb_vorbis behind its own checks (web_vorbis.cpp).
#ifndef __EMSCRIPTEN__

#include <algorithm>
#include <climits>
#include <cstring>
#include <memory>

#include <vorbis/vorbisfile.h>

#include "engine/sound_file.h"

namespace eng {

namespace {

// Longer than any sound of the game; keeps a hostile file from eating memory.
constexpr double kMaxSeconds = 15 * 60;

// Read cursor over bytes the caller owns. pos never exceeds size, so the subtraction in readMem
// cannot wrap.
struct Memory {
    const uint8_t* data;
    size_t size;
    size_t pos = 0;
};

// Follows fread: only whole items are copied and counted. With 10 bytes left, size 4 and count 5,
// n is 2, 8 bytes are copied and 2 stay unread.
size_t readMem(void* ptr, size_t size, size_t count, void* source) {
    auto* m = static_cast<Memory*>(source);
    if (size == 0) return 0;
    size_t n = std::min(count, (m->size - m->pos) / size);
    std::memcpy(ptr, m->data + m->pos, n * size);
    m->pos += n * size;
    return n;
}

// Follows fseek: 0 on success, -1 with the position unchanged. Landing exactly on size is allowed,
// because the library seeks to the end to learn the length.
int seekMem(void* source, ogg_int64_t offset, int whence) {
    auto* m = static_cast<Memory*>(source);
    ogg_int64_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? static_cast<ogg_int64_t>(m->pos)
                                                                   : static_cast<ogg_int64_t>(m->size);
    if (whence != SEEK_SET && whence != SEEK_CUR && whence != SEEK_END) return -1;
    // Tested before adding, as signed overflow is undefined. A negative offset needs no such test
    // because base is never negative.
    if ((offset > 0 && base > INT64_MAX - offset)) return -1;
    ogg_int64_t to = base + offset;
    if (to < 0 || to > static_cast<ogg_int64_t>(m->size)) return -1;
    m->pos = static_cast<size_t>(to);
    return 0;
}

// The cast to long fits because open() refuses data larger than LONG_MAX / 2.
long tellMem(void* source) { return static_cast<long>(static_cast<Memory*>(source)->pos); }

std::string errorText(long code) {
    switch (code) {
        case OV_EREAD: return "read error";
        case OV_ENOTVORBIS: return "not an Ogg Vorbis file";
        case OV_EVERSION: return "unknown Vorbis version";
        case OV_EBADHEADER: return "invalid Vorbis header";
        case OV_EFAULT: return "internal decoder fault";
        case OV_EIMPL: return "uses an unsupported Vorbis feature";
        case OV_EINVAL: return "invalid data";
        case OV_ENOSEEK: return "stream is not seekable";
        case OV_EBADLINK: return "damaged stream (bad link)";
        case OV_HOLE: return "damaged stream (data missing or corrupt)";
        case OV_EBADPACKET: return "damaged stream (bad packet)";
        case OV_EOF: return "file ends too early (truncated)";
        default: return "Vorbis error " + std::to_string(code);
    }
}

// An open file with its memory source, closed with it.
class Decoder {
public:
    // Keeps only the pointer, so the bytes must outlive the decoder.
    Decoder(const uint8_t* data, size_t size) : mem_{data, size} {}
    ~Decoder() {
        if (open_) ov_clear(&vf_);
    }
    // vf_ holds the address of mem_ and owns the library's allocations; a copy would read through
    // the other object's cursor and clear the same state twice.
    Decoder(const Decoder&) = delete;
    Decoder& operator=(const Decoder&) = delete;

    // Fills error on each false return. channels, rate and frames can be relied on only after it
    // returns true.
    bool open(std::string& error) {
        if (mem_.data == nullptr || mem_.size == 0) {
            error = "empty sound data";
            return false;
        }
        if (mem_.size > static_cast<size_t>(LONG_MAX / 2)) {
            error = "sound data too large";
            return false;
        }
        if (mem_.size < 4 || std::memcmp(mem_.data, "OggS", 4) != 0) {
            error = "cannot decode Ogg Vorbis: not an Ogg file (no OggS capture pattern)";
            return false;
        }
        if (!oggEndsWithLastPage(mem_.data, mem_.size)) {
            error = "cannot decode Ogg Vorbis: file ends too early (truncated, no final page)";
            return false;
        }
        // The null close callback leaves the memory to its owner.
        ov_callbacks cb{readMem, seekMem, nullptr, tellMem};
        int code = ov_open_callbacks(&mem_, &vf_, nullptr, 0, cb);
        if (code != 0) {
            error = "cannot decode Ogg Vorbis: " + errorText(code);
            return false;
        }
        // Set before the remaining checks, so that a file rejected below is still cleared by the
        // destructor. When ov_open_callbacks itself fails, the library has already cleaned up.
        open_ = true;
        // Each chained stream may have its own rate and channel count, while the result has room
        // for one of each.
        if (ov_streams(&vf_) != 1) {
            error = "cannot decode Ogg Vorbis: " + std::to_string(ov_streams(&vf_)) + " chained streams (one expected)";
            return false;
        }
        const vorbis_info* info = ov_info(&vf_, 0);
        if (!info) {
            error = "cannot decode Ogg Vorbis: no stream information";
            return false;
        }
        channels = info->channels;
        rate = info->rate;
        if (channels < 1 || channels > 2) {
            error = "unsupported channel count " + std::to_string(channels) + " (mono or stereo only)";
            return false;
        }
        if (rate < 8000 || rate > 192000) {
            error = "unsupported sample rate " + std::to_string(rate);
            return false;
        }
        // Counts frames, that is samples per channel; the library reports failure as a negative
        // number, which the next test also catches.
        frames = ov_pcm_total(&vf_, -1);
        if (frames <= 0) {
            error = "cannot read the length of the sound (no final granule position)";
            return false;
        }
        // Multiplying instead of dividing keeps fractions of a second: at 48000 Hz the limit is
        // exactly 43200000 frames, and one more is refused.
        if (static_cast<double>(frames) > kMaxSeconds * static_cast<double>(rate)) {
            error = "sound longer than " + std::to_string(static_cast<int>(kMaxSeconds)) + " s (the file says " +
                    std::to_string(frames / rate) + " s)";
            return false;
        }
        return true;
    }

    OggVorbis_File* file() { return &vf_; }

    int channels = 0;
    long rate = 0;
    ogg_int64_t frames = 0;

private:
    Memory mem_;
    OggVorbis_File vf_{};
    bool open_ = false;
};

}  // namespace

// Returns interleaved 16-bit samples, or nullopt with error set. A failure midway discards what
// was decoded so far.
std::optional<SoundData> decodeSound(const uint8_t* data, size_t size, std::string& error) {
    Decoder d(data, size);
    if (!d.open(error)) return std::nullopt;
    SoundData sound;
    sound.sampleRate = static_cast<int>(d.rate);
    sound.channels = d.channels;
    // The length was checked against the limit; the data may still hold fewer frames than it says.
    const size_t expected = static_cast<size_t>(d.frames) * static_cast<size_t>(d.channels);
    // The declared length alone must not decide the allocation: a 1000-byte file reserves at most
    // 64000 samples, and the vector grows if more really arrive.
    sound.samples.reserve(std::min<size_t>(expected, size * 64));
    std::vector<char> chunk(16384);
    const size_t maxSamples = expected;
    for (;;) {
        int section = 0;
        // Asks for little-endian, 2-byte, signed samples. A call returns bytes, often fewer than
        // the chunk holds, so only 0 means the end.
        long got = ov_read(d.file(), chunk.data(), static_cast<int>(chunk.size()), 0, 2, 1, &section);
        if (got == 0) break;
        // This includes OV_HOLE, after which the library could carry on; here a gap fails the
        // whole sound.
        if (got < 0) {
            error = "cannot decode Ogg Vorbis: " + errorText(got);
            return std::nullopt;
        }
        if (section != 0) {
            error = "cannot decode Ogg Vorbis: a second stream follows the first";
            return std::nullopt;
        }
        size_t n = static_cast<size_t>(got) / sizeof(int16_t);
        size_t at = sound.samples.size();
        // With 1000 stereo frames declared, maxSamples is 2000; if 1800 are stored and 400 arrive,
        // 200 are kept. The subtraction cannot wrap, since the loop ends once the limit is
        // reached.
        if (at + n > maxSamples) n = maxSamples - at;   // past the length the file gives
        sound.samples.resize(at + n);
        std::memcpy(sound.samples.data() + at, chunk.data(), n * sizeof(int16_t));
        if (sound.samples.size() >= maxSamples) break;
    }
    // Reached when the headers are valid but the first read already reports the end.
    if (sound.samples.empty()) {
        error = "sound has no samples";
        return std::nullopt;
    }
    sound.samples.shrink_to_fit();
    return sound;
}

// Runs the same checks as decodeSound but decodes no audio, so it gives the declared length: 88200
// frames at 44100 Hz give 2.0. The decoded sound may turn out shorter.
std::optional<double> probeSoundSeconds(const uint8_t* data, size_t size, std::string& error) {
    Decoder d(data, size);
    if (!d.open(error)) return std::nullopt;
    return static_cast<double>(d.frames) / static_cast<double>(d.rate);
}

}  // namespace eng

#endif  // __EMSCRIPTEN__
