// Sound on SDL_mixer, through SDL's dummy audio driver (it mixes in real time into nothing).
#include <gtest/gtest.h>

#ifdef QUOBY_DESKTOP_EXE

#include <SDL_mixer.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "engine/sound_file.h"
#include "mixer_audio.h"

namespace {

namespace fs = std::filesystem;
using desktop::MixerAudio;

class MixerAudioTest : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        std::string error;
        audio = MixerAudio::open(QUOBY_TEST_ASSETS, error);
        ASSERT_TRUE(audio) << error;
    }
    void TearDown() override {
        audio.reset();
        unsetenv("SDL_AUDIODRIVER");
    }
    // Lets time pass as the runtime does (advance each tick) until `done` holds; bounded.
    template <class F>
    bool waitFor(F done, int ms = 10000) {
        auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (!done()) {
            if (std::chrono::steady_clock::now() > until) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            audio->advance(10);
        }
        return true;
    }
    bool waitEnded(eng::ChannelId id) {
        return waitFor([&] { return !audio->isPlaying(id); });
    }
    std::unique_ptr<MixerAudio> audio;
};

TEST_F(MixerAudioTest, LoadsLibrarySoundsOnly) {
    auto click = audio->load("ClickSound");
    ASSERT_GE(click, 0);
    EXPECT_EQ(audio->load("ClickSound"), click);
    for (const char* bad : {"NoSuchSound", "", "../sound/ClickSound", "sound/ClickSound", ".."})
        EXPECT_EQ(audio->load(bad), -1) << bad;
    EXPECT_FALSE(audio->start(-1, 1, 1.0));
    EXPECT_FALSE(audio->start(99, 1, 1.0));
}

TEST_F(MixerAudioTest, StartStopAndHandlesThatOutliveTheirChannel) {
    auto click = audio->load("ClickSound");
    ASSERT_GE(click, 0);
    auto a = audio->start(click, 1, 1.0);
    ASSERT_TRUE(a);
    EXPECT_TRUE(audio->isPlaying(*a));
    audio->stop(*a);
    EXPECT_FALSE(audio->isPlaying(*a));
    audio->stop(*a);   // twice is harmless

    // A one-shot ends by itself; the mixer then hands its channel to the next start, and the old
    // handle must not come back to life with it.
    auto b = audio->start(click, 1, 1.0);
    ASSERT_TRUE(b);
    EXPECT_NE(*a, *b);
    ASSERT_TRUE(waitEnded(*b));
    auto c = audio->start(click, 50, 1.0);
    ASSERT_TRUE(c);
    EXPECT_TRUE(audio->isPlaying(*c));
    EXPECT_FALSE(audio->isPlaying(*b));
    audio->stop(*b);   // stopping a stale handle leaves the new sound alone
    EXPECT_TRUE(audio->isPlaying(*c));
}

TEST_F(MixerAudioTest, MusicStartsAtOnceAndSoundsWhenDecoded) {
    // A long track is decoded only when first started; its start does not wait for that.
    auto music = audio->load("WelcomeSound");
    ASSERT_GE(music, 0);
    auto id = audio->start(music, 1, 1.0);
    ASSERT_TRUE(id);
    EXPECT_TRUE(audio->isPlaying(*id));
    ASSERT_TRUE(waitFor([] { return Mix_Playing(0) != 0; })) << "the track reaches the mixer";
    EXPECT_TRUE(audio->isPlaying(*id));
    audio->stop(*id);
    EXPECT_FALSE(audio->isPlaying(*id));
    EXPECT_EQ(Mix_Playing(0), 0);

    // Stopped before its sound was decoded: it never sounds, and its channel is free again.
    auto other = audio->load("IngameSound1");
    ASSERT_GE(other, 0);
    auto early = audio->start(other, 1, 1.0);
    ASSERT_TRUE(early);
    audio->stop(*early);
    EXPECT_FALSE(audio->isPlaying(*early));
    for (int i = 0; i < 100; ++i) audio->advance(10);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    audio->advance(10);
    EXPECT_FALSE(audio->isPlaying(*early));
    EXPECT_EQ(Mix_Playing(-1), 0);
}

TEST_F(MixerAudioTest, ATrackIsLetGoWhenNothingPlaysItAndComesBackWhenStartedAgain) {
    auto music = audio->load("WelcomeSound");
    ASSERT_GE(music, 0);
    EXPECT_EQ(audio->decodedBytes(), 0u);
    auto first = audio->start(music, 100, 1.0);
    ASSERT_TRUE(first);
    ASSERT_TRUE(waitFor([] { return Mix_Playing(0) != 0; }));
    // The whole track at the device's rate and layout, not a part of it nor a buffer with slack.
    std::vector<uint8_t> file;
    std::string error;
    ASSERT_TRUE(eng::readSoundFile(QUOBY_TEST_ASSETS, "WelcomeSound", file, error)) << error;
    auto seconds = eng::probeSoundSeconds(file.data(), file.size(), error);
    ASSERT_TRUE(seconds) << error;
    int freq = 0, channels = 0;
    Uint16 format = 0;
    ASSERT_NE(Mix_QuerySpec(&freq, &format, &channels), 0);
    const double want = *seconds * freq * channels * SDL_AUDIO_BITSIZE(format) / 8;
    EXPECT_NEAR(static_cast<double>(audio->decodedBytes()), want, want * 0.002);
    audio->stop(*first);
    EXPECT_EQ(audio->decodedBytes(), 0u) << "a stopped track stays in memory";

    auto again = audio->start(music, 100, 1.0);
    ASSERT_TRUE(again);
    ASSERT_TRUE(waitFor([] { return Mix_Playing(-1) != 0; })) << "the track sounds again";
    EXPECT_TRUE(audio->isPlaying(*again));
    EXPECT_GT(audio->decodedBytes(), 4u << 20);
    // A second start of the same track keeps it while either plays.
    auto both = audio->start(music, 100, 1.0);
    ASSERT_TRUE(both);
    audio->stop(*again);
    EXPECT_GT(audio->decodedBytes(), 4u << 20);
    EXPECT_TRUE(audio->isPlaying(*both));
    audio->stop(*both);
    EXPECT_EQ(audio->decodedBytes(), 0u);
}

TEST_F(MixerAudioTest, ThirtyTwoChannelsThenNone) {
    auto click = audio->load("ClickSound");
    ASSERT_GE(click, 0);
    std::vector<eng::ChannelId> ids;
    for (int i = 0; i < MixerAudio::kChannels; ++i) {
        auto id = audio->start(click, 1000, 0.1);
        ASSERT_TRUE(id) << "start " << i;
        ids.push_back(*id);
    }
    EXPECT_FALSE(audio->start(click, 1, 1.0)) << "no free channel: the start is lost";
    audio->stop(ids[7]);
    auto again = audio->start(click, 1, 1.0);
    ASSERT_TRUE(again);
    for (size_t i = 0; i < ids.size(); ++i) {
        if (i == 7) continue;
        EXPECT_TRUE(audio->isPlaying(ids[i])) << i;
    }
    EXPECT_TRUE(audio->isPlaying(*again));
}

TEST_F(MixerAudioTest, ChannelVolumeTimesGlobalVolume) {
    auto click = audio->load("ClickSound");
    ASSERT_GE(click, 0);
    // Channels are taken lowest free first, so the first start plays on mixer channel 0.
    auto id = audio->start(click, 1000, 0.5);
    ASSERT_TRUE(id);
    EXPECT_EQ(Mix_Volume(0, -1), 64);
    audio->setGlobalVolume(0.5);
    EXPECT_EQ(Mix_Volume(0, -1), 32);
    EXPECT_DOUBLE_EQ(audio->globalVolume(), 0.5);
    audio->setVolume(*id, 4.0);   // louder than the asset is as loud as the mixer goes
    EXPECT_EQ(Mix_Volume(0, -1), 128);
    audio->setVolume(*id, -1.0);
    EXPECT_EQ(Mix_Volume(0, -1), 0);
    audio->setVolume(*id, 1.0);
    audio->setMuted(true);
    EXPECT_EQ(Mix_Volume(0, -1), 0);
    audio->setMuted(false);
    EXPECT_EQ(Mix_Volume(0, -1), 64);
    audio->setGlobalVolume(0);
    EXPECT_EQ(Mix_Volume(0, -1), 0);
    EXPECT_TRUE(audio->isPlaying(*id)) << "a silent channel still plays";
}

TEST(MixerAudioFiles, ABrokenSoundFileIsAnErrorNotACrash) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    fs::path dir = fs::temp_directory_path() / ("quoby-mixer-" + std::to_string(getpid()));
    fs::create_directories(dir / "sound");
    {
        std::ofstream(dir / "sound" / "Broken.ogg") << "OggS but not really a vorbis stream";
        std::ofstream(dir / "sound" / "Empty.ogg");
    }
    {
        std::string error;
        auto audio = MixerAudio::open(dir.string(), error);
        ASSERT_TRUE(audio) << error;
        for (const char* name : {"Broken", "Empty"}) {
            auto h = audio->load(name);
            ASSERT_GE(h, 0) << name;
            // Either refused at once or, if its decoding had not failed yet, ended without a sound.
            if (auto id = audio->start(h, 1, 1.0)) {
                auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
                while (audio->isPlaying(*id) && std::chrono::steady_clock::now() < until) {
                    std::this_thread::sleep_for(std::chrono::milliseconds(10));
                    audio->advance(10);
                }
                EXPECT_FALSE(audio->isPlaying(*id)) << name;
            }
            EXPECT_FALSE(audio->start(h, 1, 1.0)) << name << ": known bad now";
        }
        EXPECT_EQ(Mix_Playing(-1), 0);
        auto errors = audio->takeErrors();
        ASSERT_EQ(errors.size(), 2u);
        EXPECT_NE(errors[0].find("Broken"), std::string::npos) << errors[0];
        EXPECT_TRUE(audio->takeErrors().empty()) << "each fault is told once";
    }
    fs::remove_all(dir);
    unsetenv("SDL_AUDIODRIVER");
}

}  // namespace

#endif
