// The web build's decoder (stb_vorbis behind the engine's checks and arena), run natively.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/sound_file.h"
#include "engine/web_vorbis.h"
#include "support/ogg_bytes.h"

namespace {

using namespace oggbytes;

// Every sound the game ships decodes on the web path to what the desktop's libvorbisfile gives.
TEST(WebVorbis, DecodesEveryShippedSoundAsTheDesktopDoes) {
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(kRendered)) {
        if (entry.path().extension() != ".ogg") continue;
        const std::string name = entry.path().stem().string();
        std::vector<uint8_t> bytes = readRendered(name);
        std::string error;
        auto web = eng::webDecodeSound(bytes.data(), bytes.size(), error);
        ASSERT_TRUE(web) << name << ": " << error;
        auto desk = eng::decodeSound(bytes.data(), bytes.size(), error);
        ASSERT_TRUE(desk) << name << ": " << error;
        EXPECT_EQ(web->channels, desk->channels) << name;
        EXPECT_EQ(web->sampleRate, desk->sampleRate) << name;
        EXPECT_EQ(web->frames(), desk->frames()) << name;
        auto seconds = eng::webProbeSoundSeconds(bytes.data(), bytes.size(), error);
        ASSERT_TRUE(seconds) << name << ": " << error;
        EXPECT_NEAR(*seconds, web->seconds(), 1e-3) << name;
        ++files;
    }
    EXPECT_GT(files, 10);
}

// Music loops by rewinding its open stream: every pass gives the same samples as the first, read
// in stretches whose sizes do not line up with the file's packets.
TEST(WebVorbis, ARewoundStreamPlaysTheSameSamplesAgain) {
    for (const char* name : {"ClickSound", "PrayerSound", "IngameSound1"}) {
        std::vector<uint8_t> bytes = readRendered(name);
        std::string error;
        auto v = eng::WebVorbis::open(bytes.data(), bytes.size(), error);
        ASSERT_TRUE(v) << name << ": " << error;
        auto pass = [&](int stretch) {
            std::vector<std::vector<float>> planes(v->channels());
            std::vector<float> buf[2];
            for (auto& b : buf) b.resize(stretch);
            float* out[2] = {buf[0].data(), buf[1].data()};
            for (int got; (got = v->readFloat(out, stretch)) > 0;)
                for (int c = 0; c < v->channels(); ++c) planes[c].insert(planes[c].end(), out[c], out[c] + got);
            EXPECT_EQ(v->failure(), "") << name;
            return planes;
        };
        const auto first = pass(4096);
        ASSERT_EQ(first[0].size(), v->declaredFrames()) << name;
        for (int stretch : {1000, 32000}) {
            ASSERT_TRUE(v->rewind()) << name;
            EXPECT_TRUE(pass(stretch) == first) << name << " read " << stretch << " at a time after a rewind";
        }
    }
}

// Lengths in the headers that promise more than the file holds: each once crashed the decoder,
// took gigabytes or ran for seconds. Now each is refused, by the header check, before stb_vorbis
// allocates anything, whether the page CRC was put right or not.
TEST(WebVorbis, HostileHeaderLengthsAreRefusedBeforeDecoding) {
    const std::vector<uint8_t> good = readRendered("ClickSound");
    const size_t comment = vorbisHeader(good, 3);
    const size_t vendorAt = comment + 7;
    const size_t countAt = vendorAt + 4 + getLe32(good, vendorAt);
    struct Case { const char* what; size_t at; uint32_t value; const char* reason; };
    const Case cases[] = {
        {"comment count 0x7fffffff", countAt, 0x7fffffffu, "comment count 2147483647 exceeds"},
        {"comment count 1 with no room for it", countAt, 1, "comment count 1 exceeds"},
        {"vendor length 2 GB", vendorAt, 0x80000000u, "vendor length 2147483648 exceeds"},
        {"vendor length 4 GB - 1", vendorAt, 0xffffffffu, "vendor length 4294967295 exceeds"},
        {"vendor length one past the packet", vendorAt, getLe32(good, vendorAt) + 6, "vendor length"},
        {"identification: 3 channels", vorbisHeader(good, 1) + 11, 3 | (getLe32(good, vorbisHeader(good, 1) + 11) & ~0xffu),
         "unsupported channel count 3"},
        {"identification: sample rate 0", vorbisHeader(good, 1) + 12, 0, "unsupported sample rate 0"},
    };
    for (const Case& c : cases) {
        for (bool crcFixed : {false, true}) {
            std::vector<uint8_t> bytes = good;
            putLe32(bytes, c.at, c.value);
            if (crcFixed) fixCrcs(bytes);
            std::string error;
            EXPECT_FALSE(eng::checkVorbisHeaders(bytes.data(), bytes.size(), error)) << c.what;
            error.clear();
            EXPECT_FALSE(eng::webDecodeSound(bytes.data(), bytes.size(), error)) << c.what;
            EXPECT_EQ(error.rfind("cannot decode Ogg Vorbis: ", 0), 0u) << c.what << ": " << error;
            EXPECT_NE(error.find(c.reason), std::string::npos) << c.what << ": " << error;
            error.clear();
            EXPECT_FALSE(eng::webProbeSoundSeconds(bytes.data(), bytes.size(), error)) << c.what;
            EXPECT_NE(error.find(c.reason), std::string::npos) << c.what << ": " << error;
        }
    }
}

// Single bytes of ClickSound's setup header that the fuzzer found (CRCs put right): a codebook
// whose size formula overflowed a float-to-int cast, one whose values decode to samples far out
// of range (the 16-bit conversion overflowed), and one that asks for 16 million entries (the
// arena refuses it instead of the page's memory growing). None may crash; each gives a reason or
// a sound of sane length. Run under the sanitizers, the first two were undefined behaviour.
TEST(WebVorbis, FuzzedSetupHeadersAreSafe) {
    const std::vector<uint8_t> good = readRendered("ClickSound");
    const size_t setup = vorbisHeader(good, 5);
    ASSERT_EQ(setup, 167u) << "ClickSound was re-rendered: the offsets below need finding again";
    struct Case { const char* what; std::vector<std::pair<size_t, uint8_t>> edits; const char* reason; };
    const Case cases[] = {
        {"codebook size formula", {{851, 0x7f}}, nullptr},
        {"samples out of range", {{1088, 66}}, nullptr},
        {"16 million entries", {{13, 0xff}, {14, 0xff}, {15, 0xff}}, "needs more than 4 MB to decode"},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> bytes = good;
        for (auto [at, value] : c.edits) bytes[setup + at] = value;
        fixCrcs(bytes);
        std::string error;
        auto sound = eng::webDecodeSound(bytes.data(), bytes.size(), error);
        if (c.reason) {
            EXPECT_FALSE(sound) << c.what;
            EXPECT_NE(error.find(c.reason), std::string::npos) << c.what << ": " << error;
        } else if (sound) {
            EXPECT_LE(sound->frames(), 10 * sound->sampleRate) << c.what;
        } else {
            EXPECT_EQ(error.rfind("cannot decode Ogg Vorbis: ", 0), 0u) << c.what << ": " << error;
        }
    }
}

// Damage the header check cannot see (inside the setup header and the audio) still ends in a
// reason or a sound, never a crash; a stream is never handed out without its channels and rate.
TEST(WebVorbis, DamagedStreamsGiveAReasonOrASound) {
    const std::vector<uint8_t> good = readRendered("ClickSound");
    const size_t setup = vorbisHeader(good, 5);
    struct Case { const char* what; std::vector<uint8_t> bytes; const char* reason; };
    std::vector<Case> cases;
    cases.push_back({"empty", {}, "empty"});
    cases.push_back({"garbage", std::vector<uint8_t>(4000, 0x5a), "no OggS"});
    cases.push_back({"headers cut", std::vector<uint8_t>(good.begin(), good.begin() + setup + 20), "too early"});
    cases.push_back({"last byte missing", std::vector<uint8_t>(good.begin(), good.end() - 1), "truncated"});
    std::vector<uint8_t> noSetup = good;
    noSetup[setup] = 7;
    cases.push_back({"no setup header", noSetup, "not a Vorbis setup header"});
    for (auto& c : cases) {
        std::string error;
        EXPECT_FALSE(eng::webDecodeSound(c.bytes.data(), c.bytes.size(), error)) << c.what;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.what << ": " << error;
    }
    // Every byte of the setup header and the first audio, flipped in turn (CRCs put right).
    int refused = 0;
    for (size_t at = setup + 7; at < std::min(good.size() - 1, setup + 600); ++at) {
        std::vector<uint8_t> bytes = good;
        bytes[at] ^= static_cast<uint8_t>(0x81 + at % 7);
        fixCrcs(bytes);
        std::string error;
        auto sound = eng::webDecodeSound(bytes.data(), bytes.size(), error);
        if (!sound) {
            EXPECT_FALSE(error.empty()) << "byte " << at;
            ++refused;
        } else {
            EXPECT_GE(sound->channels, 1);
            EXPECT_EQ(sound->samples.size(), static_cast<size_t>(sound->frames()) * sound->channels);
        }
    }
    EXPECT_GT(refused, 0);
}

}  // namespace
