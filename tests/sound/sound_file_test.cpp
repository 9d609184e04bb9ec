#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/sound_file.h"

namespace {

const std::string kRendered = std::string(QUOBY_SOURCE_DIR) + "/assets/sound/rendered";

std::vector<uint8_t> readRendered(const std::string& name) {
    std::vector<uint8_t> bytes;
    std::string error;
    EXPECT_TRUE(eng::readFileBytes(kRendered + "/" + name + ".ogg", bytes, error)) << error;
    return bytes;
}

TEST(SoundFile, PathAndReadErrors) {
    EXPECT_EQ(eng::soundPath("/a/assets", "CrySound"), "/a/assets/sound/CrySound.ogg");

    std::vector<uint8_t> bytes;
    std::string error;
    EXPECT_FALSE(eng::readFileBytes(kRendered + "/NoSuchSound.ogg", bytes, error));
    EXPECT_NE(error.find("NoSuchSound.ogg"), std::string::npos) << error;
    error.clear();
    EXPECT_FALSE(eng::readFileBytes(kRendered, bytes, error));
    EXPECT_NE(error.find("directory"), std::string::npos) << error;
}

TEST(SoundFile, DecodesAndProbesARenderedSound) {
    std::vector<uint8_t> bytes = readRendered("ClickSound");
    ASSERT_FALSE(bytes.empty());
    std::string error;
    auto sound = eng::decodeSound(bytes.data(), bytes.size(), error);
    ASSERT_TRUE(sound) << error;
    EXPECT_GT(sound->sampleRate, 0);
    EXPECT_GE(sound->channels, 1);
    EXPECT_EQ(sound->samples.size(), static_cast<size_t>(sound->frames()) * sound->channels);
    auto seconds = eng::probeSoundSeconds(bytes.data(), bytes.size(), error);
    ASSERT_TRUE(seconds) << error;
    EXPECT_NEAR(*seconds, sound->seconds(), 1e-3);
}

// Corrupt input of every kind gives a reason and no sound, for both the decoder and the probe.
TEST(SoundFile, CorruptDataIsAnErrorNotACrash) {
    std::vector<uint8_t> good = readRendered("ClickSound");
    ASSERT_GT(good.size(), 200u);

    struct Case { const char* what; std::vector<uint8_t> bytes; const char* reason; };
    std::vector<Case> cases;
    cases.push_back({"empty", {}, "empty"});
    cases.push_back({"garbage", std::vector<uint8_t>(4000, 0x5a), "OggS"});
    cases.push_back({"header only", std::vector<uint8_t>(good.begin(), good.begin() + 40), ""});
    cases.push_back({"cut in half", std::vector<uint8_t>(good.begin(), good.begin() + good.size() / 2), ""});
    cases.push_back({"last byte missing", std::vector<uint8_t>(good.begin(), good.end() - 1), "truncated"});
    std::vector<uint8_t> scrambled = good;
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
    EXPECT_FALSE(eng::decodeSound(nullptr, 10, error));
}

}  // namespace
