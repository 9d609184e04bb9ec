/*
 * Turns Ogg Vorbis bytes held in memory into 16-bit samples for a whole sound, into float planes
 * piece by piece, or into just a length in seconds. The three ways start at WebVorbis::open, which
 * checks the three header packets itself before stb_vorbis sees them, then opens the decoder in a
 * memory arena owned by the object. The decoder reads from the caller's bytes and does not copy
 * them, so they must outlive the WebVorbis. Failures come back as a null or empty result with a
 * text in error; after a short read, failure() tells a fault from the plain end.
 */
#include "engine/web_vorbis.h"

#include <algorithm>
#include <cstring>
#include <vector>

// Only the declarations are wanted here: the decoder's bodies are compiled once, in the C file,
// and a second set would clash at link time.
#define STB_VORBIS_HEADER_ONLY 1
#define STB_VORBIS_NO_STDIO 1
#include "stb_vorbis/stb_vorbis.h"

namespace eng {

namespace {

// Longer than any sound of the game; keeps a hostile file from eating memory.
constexpr double kMaxSeconds = 15 * 60;
// Put in front of texts by open() and failure(), so callers of those two must not add it again.
const std::string kPrefix = "cannot decode Ogg Vorbis: ";

// Reads four bytes, lowest first, whatever the machine's byte order: 44 AC 00 00 in hex gives
// 0xAC44, or 44100. The caller must have made sure that four bytes are there.
uint32_t le32(const uint8_t* p) {
    // Each byte is widened to unsigned before the shift; as a plain int, a top byte of 128 or more
    // would overflow when shifted by 24.
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
           static_cast<uint32_t>(p[3]) << 24;
}

std::string vorbisErrorText(int code) {
    switch (code) {
        case VORBIS_outofmem: return "needs more than " + std::to_string(kVorbisArenaBytes >> 20) + " MB to decode";
        case VORBIS_feature_not_supported: return "uses an unsupported Vorbis feature (floor 0)";
        case VORBIS_too_many_channels: return "too many channels";
        case VORBIS_unexpected_eof: return "file ends too early (truncated)";
        case VORBIS_invalid_setup: return "invalid Vorbis setup header";
        case VORBIS_invalid_stream: return "invalid Vorbis stream";
        case VORBIS_missing_capture_pattern: return "not an Ogg file (no OggS capture pattern)";
        case VORBIS_invalid_stream_structure_version: return "unknown Ogg stream structure version";
        case VORBIS_continued_packet_flag_invalid: return "invalid Ogg continued-packet flag";
        case VORBIS_incorrect_stream_serial_number: return "Ogg page of another stream";
        case VORBIS_invalid_first_page: return "first Ogg page is not a Vorbis header";
        case VORBIS_bad_packet_type: return "unexpected Vorbis packet type";
        case VORBIS_cant_find_last_page: return "cannot find the last Ogg page";
        case VORBIS_seek_failed: return "cannot find its way through the Ogg pages";
        case VORBIS_ogg_skeleton_not_supported: return "Ogg skeleton streams are not supported";
        default: return "Vorbis error " + std::to_string(code);
    }
}

// The first three packets of the stream, put together from its first pages.
bool headerPackets(const uint8_t* data, size_t size, std::vector<uint8_t> (&out)[3], std::string& error) {
    size_t pos = 0, total = 0;
    int have = 0;
    uint32_t serial = 0;
    // Lives outside the page loop because a packet may start on one page and end on a later one.
    std::vector<uint8_t> packet;
    while (have < 3) {
        // pos never passes size, so the subtraction cannot wrap. The 27 bytes are the fixed part
        // of a page header, which makes the reads at offsets 4, 14 and 26 valid.
        if (size - pos < 27 || std::memcmp(data + pos, "OggS", 4) != 0) {
            error = pos == 0 ? "not an Ogg file (no OggS capture pattern)" : "Vorbis headers end too early (truncated)";
            return false;
        }
        if (data[pos + 4] != 0) {
            error = "unknown Ogg stream structure version";
            return false;
        }
        // The first page sets the serial number; pages of an interleaved second stream would
        // otherwise be glued into the packets.
        if (pos == 0) serial = le32(data + pos + 14);
        else if (le32(data + pos + 14) != serial) {
            error = "Ogg page of another stream among the Vorbis headers";
            return false;
        }
        const size_t segments = data[pos + 26];
        if (size - pos - 27 < segments) {
            error = "Vorbis headers end too early (truncated)";
            return false;
        }
        const uint8_t* lacing = data + pos + 27;
        size_t body = pos + 27 + segments;
        // Stops as soon as the third packet is complete, so audio packets that share its page are
        // neither copied nor counted in total.
        for (size_t i = 0; i < segments && have < 3; ++i) {
            const size_t len = lacing[i];
            if (size - body < len) {
                error = "Vorbis headers end too early (truncated)";
                return false;
            }
            total += len;
            // Checked before the copy, so the three packets together never hold more than the
            // limit, however many pages they span.
            if (total > kVorbisHeaderBytes) {
                error = "Vorbis headers longer than " + std::to_string(kVorbisHeaderBytes >> 10) + " KB";
                return false;
            }
            packet.insert(packet.end(), data + body, data + body + len);
            body += len;
            // A length of 255 means the packet goes on, anything less ends it: 600 bytes are
            // stored as 255, 255, 90, and 510 bytes as 255, 255, 0. The clear puts the moved-from
            // vector back into a known empty state for the next packet.
            if (len < 255) out[have++] = std::move(packet), packet.clear();
        }
        // With fewer than three packets the inner loop has used up the whole page, so the next
        // page starts right behind its body. Each round moves pos by at least 27, which guarantees
        // an end.
        if (have < 3) {
            size_t rest = 0;
            for (size_t i = 0; i < segments; ++i) rest += lacing[i];
            pos += 27 + segments + rest;
            if (pos > size) {
                error = "Vorbis headers end too early (truncated)";
                return false;
            }
        }
    }
    return true;
}

bool isHeader(const std::vector<uint8_t>& p, uint8_t type) {
    return p.size() >= 7 && p[0] == type && std::memcmp(p.data() + 1, "vorbis", 6) == 0;
}

// Walks the vendor text and the comment list by their stored lengths, comparing each length with
// the bytes left before moving on. The packet must already have passed isHeader: its seven bytes
// keep left() from wrapping below zero.
bool checkComments(const std::vector<uint8_t>& p, std::string& error) {
    size_t pos = 7;
    auto left = [&] { return p.size() - pos; };
    auto fail = [&](const std::string& what) {
        error = "Vorbis comment header: " + what;
        return false;
    };
    if (left() < 4) return fail("ends before the vendor length");
    const uint32_t vendor = le32(&p[pos]);
    pos += 4;
    if (vendor > left())
        return fail("vendor length " + std::to_string(vendor) + " exceeds the " + std::to_string(left()) + " bytes left");
    pos += vendor;
    if (left() < 4) return fail("ends before the comment count");
    const uint32_t count = le32(&p[pos]);
    pos += 4;
    // Each comment takes at least its 4-byte length, so 10 bytes left can hold two at most.
    // Passing this test also means that the first length in the loop is readable.
    if (count > left() / 4)
        return fail("comment count " + std::to_string(count) + " exceeds what the " + std::to_string(left()) +
                    " bytes left can hold");
    for (uint32_t i = 0; i < count; ++i) {
        const uint32_t len = le32(&p[pos]);
        pos += 4;
        if (len > left())
            return fail("comment " + std::to_string(i + 1) + " length " + std::to_string(len) + " exceeds the " +
                        std::to_string(left()) + " bytes left");
        pos += len;
        // Makes the next length readable; after the last comment only the framing byte is needed,
        // which is checked below.
        if (i + 1 < count && left() < 4) return fail("ends inside the comment list");
    }
    if (left() < 1 || !(p[pos] & 1)) return fail("no framing bit");
    return true;
}

}  // namespace

bool checkVorbisHeaders(const uint8_t* data, size_t size, std::string& error) {
    if (data == nullptr || size == 0) {
        error = "empty sound data";
        return false;
    }
    std::vector<uint8_t> packets[3];
    if (!headerPackets(data, size, packets, error)) return false;
    const std::vector<uint8_t>& id = packets[0];
    // Fields up to offset 29 are read below, hence 30 bytes.
    if (!isHeader(id, 1) || id.size() < 30) {
        error = "first Ogg packet is not a Vorbis identification header";
        return false;
    }
    if (le32(&id[7]) != 0) {
        error = "unknown Vorbis version " + std::to_string(le32(&id[7]));
        return false;
    }
    if (id[11] < 1 || id[11] > 2) {
        error = "unsupported channel count " + std::to_string(id[11]) + " (mono or stereo only)";
        return false;
    }
    if (le32(&id[12]) < 8000 || le32(&id[12]) > 192000) {
        error = "unsupported sample rate " + std::to_string(le32(&id[12]));
        return false;
    }
    // One byte holds both block sizes as powers of two, the smaller in the low half: 0xB8 gives 8
    // and 11, so 256 and 2048 samples. The accepted powers, 6 to 13, stand for 64 to 8192.
    const int small = id[28] & 15, large = id[28] >> 4;
    if (small < 6 || large > 13 || small > large || !(id[29] & 1)) {
        error = "invalid Vorbis identification header (block sizes or framing)";
        return false;
    }
    if (!isHeader(packets[1], 3)) {
        error = "second Ogg packet is not a Vorbis comment header";
        return false;
    }
    if (!checkComments(packets[1], error)) return false;
    if (!isHeader(packets[2], 5)) {
        error = "third Ogg packet is not a Vorbis setup header";
        return false;
    }
    return true;
}

WebVorbis::~WebVorbis() {
    // Runs before the members are destroyed, so the decoder is closed while the arena it lives in
    // still exists. The pointer is null when opening failed.
    if (vorbis_) stb_vorbis_close(vorbis_);
}

std::unique_ptr<WebVorbis> WebVorbis::open(const uint8_t* data, size_t size, std::string& error) {
    // Comes first, since the size is later narrowed to int for stb_vorbis.
    if (size > kMaxSoundBytes) {
        error = "sound data too large";
        return nullptr;
    }
    if (!checkVorbisHeaders(data, size, error)) {
        error = kPrefix + error;
        return nullptr;
    }
    if (!oggEndsWithLastPage(data, size)) {
        error = kPrefix + "file ends too early (truncated, no final page)";
        return nullptr;
    }
    // stb_vorbis takes all its memory from the arena it is given and fails cleanly when that runs
    // out: a setup header that asks for huge tables cannot take the page's memory with it.
    std::unique_ptr<WebVorbis> s(new WebVorbis);
    // Replacing the arena frees the old one, so a decoder still living there must be closed before
    // this is called. On failure vorbis_ becomes null and code holds the reason.
    auto openIn = [&](size_t bytes, int& code) {
        s->arena_.reset(new char[bytes]);
        stb_vorbis_alloc alloc{s->arena_.get(), static_cast<int>(bytes)};
        s->vorbis_ = stb_vorbis_open_memory(data, static_cast<int>(size), &code, &alloc);
    };
    int code = 0;
    openIn(kVorbisArenaBytes, code);
    if (!s->vorbis_) {
        error = kPrefix + vorbisErrorText(code);
        return nullptr;
    }
    const stb_vorbis_info info = stb_vorbis_get_info(s->vorbis_);
    // Opened again in an arena as large as this file needs, so several open streams stay cheap.
    const size_t need = (size_t{info.setup_memory_required} + info.setup_temp_memory_required +
                         info.temp_memory_required + 4096 + 7) & ~size_t{7};
    // A second opening is done only when it at least halves the memory. Should the smaller arena
    // not do, the full size, which has already worked once, is tried again.
    if (need < kVorbisArenaBytes / 2) {
        stb_vorbis_close(s->vorbis_);
        openIn(need, code);
        if (!s->vorbis_) openIn(kVorbisArenaBytes, code);
        if (!s->vorbis_) {
            error = kPrefix + vorbisErrorText(code);
            return nullptr;
        }
    }
    s->channels_ = info.channels;
    s->rate_ = static_cast<int>(info.sample_rate);
    if (s->channels_ < 1 || s->channels_ > 2) {
        error = "unsupported channel count " + std::to_string(s->channels_) + " (mono or stereo only)";
        return nullptr;
    }
    return s;
}

// Wants one plane per channel, each with room for the given number of frames. The result counts
// frames per channel; 0 means the end or a fault, which failure() tells apart.
int WebVorbis::readFloat(float** planes, int frames) {
    return stb_vorbis_get_samples_float(vorbis_, channels_, planes, frames);
}

bool WebVorbis::rewind() { return stb_vorbis_seek_start(vorbis_) != 0; }

unsigned int WebVorbis::declaredFrames() const { return stb_vorbis_stream_length_in_samples(vorbis_); }

std::string WebVorbis::failure() const {
    // Asking also clears the decoder's error, so a second call would report nothing.
    const int code = stb_vorbis_get_error(vorbis_);
    if (code == VORBIS__no_error || code == VORBIS_need_more_data) return "";
    return kPrefix + vorbisErrorText(code);
}

std::optional<SoundData> webDecodeSound(const uint8_t* data, size_t size, std::string& error) {
    std::unique_ptr<WebVorbis> v = WebVorbis::open(data, size, error);
    if (!v) return std::nullopt;

    const size_t maxFrames = static_cast<size_t>(kMaxSeconds * v->rate());
    const int channels = v->channels();
    SoundData sound;
    sound.sampleRate = v->rate();
    sound.channels = channels;
    unsigned int expected = v->declaredFrames();
    // The declared length comes from the file and serves only as a hint for memory. If it is zero
    // or too large, the vector simply grows as chunks arrive.
    if (expected > 0 && expected <= maxFrames)
        sound.samples.reserve(static_cast<size_t>(expected) * static_cast<size_t>(channels));
    stb_vorbis_seek_start(v->get());

    constexpr int kChunkFrames = 4096;
    // Counted in shorts, not frames: 8192 for stereo. The decoder takes that total but returns
    // frames per channel, hence got * channels below.
    std::vector<short> chunk(static_cast<size_t>(kChunkFrames * channels));
    for (;;) {
        int got = stb_vorbis_get_samples_short_interleaved(v->get(), channels, chunk.data(),
                                                           static_cast<int>(chunk.size()));
        if (got <= 0) break;
        sound.samples.insert(sound.samples.end(), chunk.begin(), chunk.begin() + got * channels);
        // Counts frames really decoded, whatever the file declared. At 44100 Hz the limit is
        // 39690000 frames, overrun by one chunk at most.
        if (static_cast<size_t>(sound.frames()) > maxFrames) {
            error = "sound longer than " + std::to_string(static_cast<int>(kMaxSeconds)) + " s";
            return std::nullopt;
        }
    }
    // A fault midway discards the samples already decoded, so a caller never gets part of a sound.
    error = v->failure();
    if (!error.empty()) return std::nullopt;
    if (sound.samples.empty()) {
        error = "sound has no samples";
        return std::nullopt;
    }
    return sound;
}

// Decodes no audio into samples: the declared frame count is divided by the rate, so 66150 frames
// at 22050 Hz give 3 seconds.
std::optional<double> webProbeSoundSeconds(const uint8_t* data, size_t size, std::string& error) {
    std::unique_ptr<WebVorbis> v = WebVorbis::open(data, size, error);
    if (!v) return std::nullopt;
    unsigned int frames = v->declaredFrames();
    if (frames == 0) {
        error = "cannot read the length of the sound (no final granule position)";
        return std::nullopt;
    }
    return static_cast<double>(frames) / v->rate();
}

}  // namespace eng
