/*
 * Checks how sound files are located, read and decoded, mostly with input that has to be refused.
 * The decoding tests take the bytes of a rendered sound, usually damage a copy, and pass it to the
 * full decoder and to the probe that returns only the length. Failure shows as an empty or false
 * result plus a reason in the caller's error string, which is new or cleared before each call
 * whose message is checked, so an old message cannot satisfy a check.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "engine/sound_file.h"
#include "support/ogg_bytes.h"

#include <sys/stat.h>
#include <unistd.h>

namespace {

using namespace oggbytes;

TEST(SoundFile, PathAndReadErrors) {
    EXPECT_EQ(eng::soundPath("/a/assets", "CrySound"), "/a/assets/sound/CrySound.ogg");

    std::vector<uint8_t> bytes;
    std::string error;
    EXPECT_FALSE(eng::readFileBytes(kRendered + "/NoSuchSound.ogg", bytes, error));
    EXPECT_NE(error.find("NoSuchSound.ogg"), std::string::npos) << error;
    error.clear();
    // The path exists but is a folder, so the message has to say so instead of reporting a missing
    // file.
    EXPECT_FALSE(eng::readFileBytes(kRendered, bytes, error));
    EXPECT_NE(error.find("folder"), std::string::npos) << error;
}

// Not a file where a sound should be: refused at once with what it is, never waited on.
TEST(SoundFile, OnlyRegularFilesAreRead) {
    const std::string fifo = ::testing::TempDir() + "quoby_sound_fifo.ogg";
    ::unlink(fifo.c_str());
    // Opening a pipe for reading normally blocks until a writer appears, and none does here. The
    // kind of file must be found out without such a wait.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::vector<uint8_t> bytes;
    std::string error;
    EXPECT_FALSE(eng::readFileBytes(fifo, bytes, error));
    EXPECT_NE(error.find("pipe"), std::string::npos) << error;
    ::unlink(fifo.c_str());
    error.clear();
    // This device has no end, so reading until end of file would not finish.
    EXPECT_FALSE(eng::readFileBytes("/dev/zero", bytes, error));
    EXPECT_NE(error.find("device"), std::string::npos) << error;
}

// A comment count of 0x7fffffff once crashed the game at start; a vendor length of 2 GB took
// 2 GB and seconds. Each is now a plain refusal, with and without a right page CRC.
TEST(SoundFile, HostileHeaderLengthsAreRefused) {
    const std::vector<uint8_t> good = readRendered("ClickSound");
    const size_t comment = vorbisHeader(good, 3);
    // A Vorbis header packet opens with a type byte and the six letters "vorbis", which puts the
    // vendor length 7 bytes in.
    const size_t vendorAt = comment + 7;
    // The count follows the 4-byte length and the vendor text: a 20-byte vendor would put it 24
    // bytes after vendorAt.
    const size_t countAt = vendorAt + 4 + getLe32(good, vendorAt);
    struct Case { const char* what; size_t at; uint32_t value; };
    const Case cases[] = {{"comment count 0x7fffffff", countAt, 0x7fffffffu},
                          {"vendor length 2 GB", vendorAt, 0x80000000u},
                          {"vendor length 4 GB - 1", vendorAt, 0xffffffffu}};
    for (const Case& c : cases) {
        // With the old checksum a reader may reject the page before it sees the length; with a
        // corrected one the length itself has to be refused.
        for (bool crcFixed : {false, true}) {
            std::vector<uint8_t> bytes = good;
            putLe32(bytes, c.at, c.value);
            if (crcFixed) fixCrcs(bytes);
            std::string error;
            EXPECT_FALSE(eng::decodeSound(bytes.data(), bytes.size(), error)) << c.what;
            EXPECT_NE(error.find("Vorbis"), std::string::npos) << c.what << ": " << error;
            error.clear();
            EXPECT_FALSE(eng::probeSoundSeconds(bytes.data(), bytes.size(), error)) << c.what;
            EXPECT_FALSE(error.empty()) << c.what;
        }
    }
}

TEST(SoundFile, DecodesAndProbesARenderedSound) {
    std::vector<uint8_t> bytes = readRendered("ClickSound");
    ASSERT_FALSE(bytes.empty());
    std::string error;
    auto sound = eng::decodeSound(bytes.data(), bytes.size(), error);
    ASSERT_TRUE(sound) << error;
    EXPECT_GT(sound->sampleRate, 0);
    EXPECT_GE(sound->channels, 1);
    // The samples of all channels share one vector: 1000 stereo frames make 2000 samples.
    EXPECT_EQ(sound->samples.size(), static_cast<size_t>(sound->frames()) * sound->channels);
    auto seconds = eng::probeSoundSeconds(bytes.data(), bytes.size(), error);
    ASSERT_TRUE(seconds) << error;
    EXPECT_NEAR(*seconds, sound->seconds(), 1e-3);
}

// Corrupt input of every kind gives a reason and no sound, for both the decoder and the probe.
TEST(SoundFile, CorruptDataIsAnErrorNotACrash) {
    std::vector<uint8_t> good = readRendered("ClickSound");
    // Stops the test before the slices below could reach past the end of a short file.
    ASSERT_GT(good.size(), 200u);

    struct Case { const char* what; std::vector<uint8_t> bytes; const char* reason; };
    std::vector<Case> cases;
    cases.push_back({"empty", {}, "empty"});
    cases.push_back({"garbage", std::vector<uint8_t>(4000, 0x5a), "OggS"});
    cases.push_back({"header only", std::vector<uint8_t>(good.begin(), good.begin() + 40), ""});
    cases.push_back({"cut in half", std::vector<uint8_t>(good.begin(), good.begin() + good.size() / 2), ""});
    cases.push_back({"last byte missing", std::vector<uint8_t>(good.begin(), good.end() - 1), "truncated"});
    std::vector<uint8_t> scrambled = good;
    // Flips bits in the middle third only: of 3000 bytes, 1000 to 1999 change, and the start and
    // end stay intact.
    for (size_t i = scrambled.size() / 3; i < scrambled.size() * 2 / 3; ++i) scrambled[i] ^= 0xa5;
    // Scrambling the middle may still decode as noise; it must only not crash.
    std::string error;
    (void)eng::decodeSound(scrambled.data(), scrambled.size(), error);

    for (const Case& c : cases) {
        error.clear();
        EXPECT_FALSE(eng::decodeSound(c.bytes.data(), c.bytes.size(), error)) << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.what << ": " << error;
        error.clear();
        EXPECT_FALSE(eng::probeSoundSeconds(c.bytes.data(), c.bytes.size(), error)) << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
    }
    // A null pointer with a non-zero length must be refused without being read.
    EXPECT_FALSE(eng::decodeSound(nullptr, 10, error));
}

}  // namespace
