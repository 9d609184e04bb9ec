/*
 * Runs the sound controller against an in-memory audio device and checks which starts, stops and
 * volume changes reach it. Each test builds a controller on the fake device, makes requests by id,
 * then compares the device's records with the controller's public maps, masters and music index. A
 * channel counts as playing while it has an entry in the fake's volume map, so a test can end one
 * without the controller being told. Sounds are loaded while the controller is being built, so
 * missing names must be set before that, while channels can be refused or granted at any time.
 */
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "game/sound/SoundController.h"

namespace {

using game::SoundController;

// Records every call; channels end only when the test says so or when stopped.
class FakeAudio : public eng::AudioDevice {
public:
    struct Start {
        std::string name;
        int repeats;
        double volume;
        eng::ChannelId channel;
    };

    // Read only by load: a name listed here gets handle -1 and is not added to names.
    std::set<std::string> missing;   // library names the device does not have
    // When false, start returns nothing and records nothing, so starts holds only the requests
    // that got a channel.
    bool grantChannels = true;
    std::vector<std::string> names;  // by handle
    std::vector<Start> starts;
    std::vector<eng::ChannelId> stops;
    std::map<eng::ChannelId, double> volumes;   // playing channels and their volume
    int volumeCalls = 0;

    eng::SoundHandle load(const std::string& name) override {
        if (missing.count(name)) return -1;
        names.push_back(name);
        // The handle is the index just filled: the first loaded name gets 0, the second 1. Failed
        // loads use up no number.
        return static_cast<eng::SoundHandle>(names.size() - 1);
    }
    std::optional<eng::ChannelId> start(eng::SoundHandle sound, int repeats, double volume) override {
        if (!grantChannels) return std::nullopt;
        eng::ChannelId ch = next_++;
        // A handle of -1 turns into a huge index here and at() throws, so trying to start a sound
        // without an asset fails the test instead of passing unnoticed.
        starts.push_back({names.at(static_cast<size_t>(sound)), repeats, volume, ch});
        volumes[ch] = volume;
        return ch;
    }
    void stop(eng::ChannelId channel) override {
        // Logged without checking that the channel still plays, so a stop sent to a finished
        // channel is visible too.
        stops.push_back(channel);
        volumes.erase(channel);
    }
    void setVolume(eng::ChannelId channel, double volume) override {
        // Counted before the lookup, so a call for an ended channel shows up although it changes
        // nothing.
        ++volumeCalls;
        // Looked up with find because operator[] would insert an ended channel and make isPlaying
        // report it again.
        auto it = volumes.find(channel);
        if (it != volumes.end()) it->second = volume;
    }
    bool isPlaying(eng::ChannelId channel) const override { return volumes.count(channel) > 0; }
    void setGlobalVolume(double v) override { global_ = v; }
    double globalVolume() const override { return global_; }

    // Ends a channel as the device would by itself: nothing goes into stops, and the controller's
    // _channel keeps the old number.
    void finish(eng::ChannelId channel) { volumes.erase(channel); }
    int startsOf(const std::string& name) const {
        int n = 0;
        // Each comparison adds 0 or 1. Starts that were stopped later still count, which is how
        // restarts are detected.
        for (const Start& s : starts) n += s.name == name;
        return n;
    }
    // Needs at least one granted start, since back() on an empty vector is undefined.
    const Start& lastStart() const { return starts.back(); }

private:
    // Numbers rise by one and are not reused, so a changed channel value proves a new start.
    eng::ChannelId next_ = 100;
    double global_ = 1.0;
};

class SoundControllerTest : public ::testing::Test {
protected:
    // As a fixture member it is new for each test and outlives the controller, which the test
    // bodies create as a local holding on to this device.
    FakeAudio audio;
};

TEST_F(SoundControllerTest, BuildsTheWholeCatalogueAtCreation) {
    SoundController sc(audio);
    EXPECT_EQ(sc.musics.size(), 7u);
    EXPECT_EQ(sc.sounds.size(), 50u);
    // Effect ids have gaps: neither 3 nor SOUND_PROUD has an entry, so at() cannot be used on an
    // arbitrary id.
    EXPECT_EQ(sc.sounds.count(3), 0u);
    EXPECT_EQ(sc.sounds.count(SoundController::SOUND_PROUD), 0u);
    // One load per entry: 7 musics and 50 effects make 57.
    EXPECT_EQ(audio.names.size(), 57u);
    EXPECT_EQ(sc.currentMusicIndex, -1);
    EXPECT_DOUBLE_EQ(sc.musicMaster, 0.6);
    EXPECT_DOUBLE_EQ(sc.soundMaster, 0.6);
    EXPECT_TRUE(audio.starts.empty());

    // Rows spot-checked against the catalogue: name, gain, loop.
    struct Row { int id; const char* name; double gain; bool loop; };
    for (const Row& r : {Row{SoundController::SOUND_CRY, "CrySound", 1, true},
                         Row{SoundController::SOUND_LAUGH, "LaughSound", 0.8, false},
                         Row{SoundController::SOUND_CLICK, "ClickSound", 2, false},
                         Row{SoundController::SOUND_CUT, "CuttingSound", 3, true},
                         Row{SoundController::SOUND_HORSE, "HorseSound", 0.5, false},
                         Row{SoundController::SOUND_DOORCLOSE, "DoorClose", 1, false},
                         Row{SoundController::SOUND_WELL, "WellDone", 3, false},
                         Row{SoundController::SOUND_TURN, "TurnSound", 3, false}}) {
        const game::CustomSound& s = sc.sounds.at(r.id);
        EXPECT_EQ(s.name, r.name);
        EXPECT_DOUBLE_EQ(s.customVolumeMax, r.gain) << r.name;
        EXPECT_EQ(s.isLooping, r.loop) << r.name;
    }
    for (const auto& [id, m] : sc.musics) {
        EXPECT_TRUE(m.isLooping);
        // With the starting master of 0.6, this gain makes music start at 0.6 * 0.3 = 0.18.
        EXPECT_DOUBLE_EQ(m.customVolumeMax, 0.3);
    }
    // The library name does not have to resemble the constant, so it cannot be derived from it.
    EXPECT_EQ(sc.musics.at(SoundController::MUSIC_GAMEOVER).name, "LoseSound");
}

TEST_F(SoundControllerTest, LookupAndCatalogueAgree) {
    const game::SoundEntry* e = SoundController::lookup("WelcomeSound");
    ASSERT_NE(e, nullptr);
    // STREQ compares the text; EXPECT_EQ on two C strings would compare their addresses.
    EXPECT_STREQ(e->kind, "music");
    EXPECT_EQ(e->id, SoundController::MUSIC_WELCOME);
    e = SoundController::lookup("DoorClose");
    ASSERT_NE(e, nullptr);
    EXPECT_STREQ(e->kind, "effect");
    EXPECT_EQ(e->id, SoundController::SOUND_DOORCLOSE);
    EXPECT_EQ(SoundController::lookup("NoSuchSound"), nullptr);

    std::set<std::string> names;
    // The set drops duplicates, so a name used by two entries would leave fewer than 57, and
    // lookup could then reach only one of them.
    for (const game::SoundEntry& s : SoundController::catalogue()) names.insert(s.name);
    EXPECT_EQ(names.size(), 57u) << "library names must be unique";
}

TEST_F(SoundControllerTest, StartsUseRepeatCountsAndMasterTimesGain) {
    SoundController sc(audio);
    struct Case { int id; const char* name; int repeats; double volume; };
    // The expected volume is the master 0.6 times the gain: CuttingSound has gain 3, so 1.8, which
    // shows that the product is not capped at 1. Loops ask for 9999 repeats, one-shots for 1.
    for (const Case& c : {Case{SoundController::SOUND_CRY, "CrySound", 9999, 0.6},
                          Case{SoundController::SOUND_WATCH, "WatchSound", 1, 0.6},
                          Case{SoundController::SOUND_CLICK, "ClickSound", 1, 1.2},
                          Case{SoundController::SOUND_CUT, "CuttingSound", 9999, 1.8},
                          Case{SoundController::SOUND_HORSE, "HorseSound", 1, 0.3}}) {
        sc.playSound(c.id);
        EXPECT_EQ(audio.lastStart().name, c.name);
        EXPECT_EQ(audio.lastStart().repeats, c.repeats) << c.name;
        EXPECT_NEAR(audio.lastStart().volume, c.volume, 1e-9) << c.name;
    }
    sc.playMusic(SoundController::MUSIC_WELCOME);
    EXPECT_EQ(audio.lastStart().name, "WelcomeSound");
    EXPECT_EQ(audio.lastStart().repeats, 9999);
    EXPECT_NEAR(audio.lastStart().volume, 0.18, 1e-9);
}

TEST_F(SoundControllerTest, RepeatedRequests) {
    SoundController sc(audio);
    // References into the map follow the controller's state, so each later read of _channel sees
    // the current value, not the one at this point.
    const auto& watch = sc.sounds.at(SoundController::SOUND_WATCH);
    const auto& cry = sc.sounds.at(SoundController::SOUND_CRY);

    // A one-shot asked for twice is cut off and started again.
    sc.playSound(SoundController::SOUND_WATCH);
    // Copied out now because the second request replaces the value in _channel.
    eng::ChannelId first = *watch._channel;
    sc.playSound(SoundController::SOUND_WATCH);
    EXPECT_EQ(audio.startsOf("WatchSound"), 2);
    // Exactly one stop: the first request had nothing to cut off.
    EXPECT_EQ(audio.stops, std::vector<eng::ChannelId>{first});
    EXPECT_NE(*watch._channel, first);

    // A running loop asked for again: one copy, not restarted.
    sc.playSound(SoundController::SOUND_CRY);
    eng::ChannelId loop = *cry._channel;
    sc.playSound(SoundController::SOUND_CRY);
    EXPECT_EQ(audio.startsOf("CrySound"), 1);
    EXPECT_EQ(*cry._channel, loop);

    // Stopped, the next request starts it from the beginning.
    sc.stopSound(SoundController::SOUND_CRY);
    EXPECT_FALSE(cry._channel.has_value());
    sc.playSound(SoundController::SOUND_CRY);
    EXPECT_EQ(audio.startsOf("CrySound"), 2);
    EXPECT_TRUE(audio.isPlaying(*cry._channel));
}

TEST_F(SoundControllerTest, MusicSwitchesWithoutRestartingTheCurrentOne) {
    SoundController sc(audio);
    sc.playMusic(SoundController::MUSIC_WELCOME);
    eng::ChannelId welcome = *sc.musics.at(SoundController::MUSIC_WELCOME)._channel;
    // Asking for the current track again must leave its channel alone, hence one start and no
    // stop.
    sc.playMusic(SoundController::MUSIC_WELCOME);
    EXPECT_EQ(audio.startsOf("WelcomeSound"), 1);
    EXPECT_TRUE(audio.stops.empty());
    EXPECT_EQ(sc.currentMusicIndex, SoundController::MUSIC_WELCOME);

    sc.playMusic(SoundController::MUSIC_INGAME2);
    // The old track is stopped once, by the channel it was started on, and its _channel is cleared
    // as well.
    EXPECT_EQ(audio.stops, std::vector<eng::ChannelId>{welcome});
    EXPECT_FALSE(sc.musics.at(SoundController::MUSIC_WELCOME)._channel.has_value());
    EXPECT_EQ(audio.lastStart().name, "IngameSound2");
    EXPECT_EQ(sc.currentMusicIndex, SoundController::MUSIC_INGAME2);

    // Back to the title: started anew from its beginning.
    sc.playMusic(SoundController::MUSIC_WELCOME);
    EXPECT_EQ(audio.startsOf("WelcomeSound"), 2);
    // Three tracks have been started by now, so a count of one proves that each switch ended the
    // track before it.
    EXPECT_EQ(sc.playingChannels(audio).size(), 1u);
}

TEST_F(SoundControllerTest, MutedEffectsPlaySilentlyAndComeBackWhenRaised) {
    SoundController sc(audio);
    sc.setSoundVolume(0);
    // A muted effect still takes a channel, at volume 0. If the start were skipped, raising the
    // volume later would have nothing to bring back.
    sc.playSound(SoundController::SOUND_CLOCK);
    eng::ChannelId clock = *sc.sounds.at(SoundController::SOUND_CLOCK)._channel;
    EXPECT_DOUBLE_EQ(audio.volumes.at(clock), 0.0);
    // The setter takes a percentage and the master keeps a fraction: 70 becomes 0.7, and this
    // sound's gain is 1.
    sc.setSoundVolume(70);
    EXPECT_NEAR(audio.volumes.at(clock), 0.7, 1e-9);
    EXPECT_NEAR(sc.soundMaster, 0.7, 1e-9);

    // Gains scale the raised volume too.
    sc.playSound(SoundController::SOUND_CUT);
    sc.setSoundVolume(50);
    // Half volume times the gain of 3 gives 1.5, applied to the running channel without a restart.
    EXPECT_NEAR(audio.volumes.at(*sc.sounds.at(SoundController::SOUND_CUT)._channel), 1.5, 1e-9);
}

TEST_F(SoundControllerTest, VolumeChangesReachOnlyRunningChannels) {
    SoundController sc(audio);
    sc.playSound(SoundController::SOUND_DROP);
    eng::ChannelId drop = *sc.sounds.at(SoundController::SOUND_DROP)._channel;
    audio.finish(drop);   // played out
    int startsBefore = static_cast<int>(audio.starts.size());
    // Set back to zero so that the count covers only the volume change below. The one effect
    // started so far has ended, so no call may arrive.
    audio.volumeCalls = 0;
    sc.setSoundVolume(80);
    EXPECT_EQ(static_cast<int>(audio.starts.size()), startsBefore) << "a finished one-shot is not restarted";
    EXPECT_EQ(audio.volumeCalls, 0);
    // It keeps its channel until it is stopped or restarted.
    EXPECT_EQ(sc.sounds.at(SoundController::SOUND_DROP)._channel, drop);
    sc.playSound(SoundController::SOUND_DROP);
    // The restart first stops the channel it remembers, even though that one has already played
    // out.
    EXPECT_EQ(audio.stops.back(), drop);
    EXPECT_NEAR(audio.lastStart().volume, 0.8, 1e-9);

    // Stopped music takes the new master when next started.
    sc.setMusicVolume(0);
    sc.playMusic(SoundController::MUSIC_INGAME1);
    // Muted music also starts, at volume 0, so the next change can raise it to 0.8 * 0.3 = 0.24.
    EXPECT_DOUBLE_EQ(audio.lastStart().volume, 0.0);
    sc.setMusicVolume(80);
    EXPECT_NEAR(audio.volumes.at(*sc.musics.at(SoundController::MUSIC_INGAME1)._channel), 0.24, 1e-9);
}

TEST_F(SoundControllerTest, VolumePercentagesAreClamped) {
    SoundController sc(audio);
    struct Case { int music; int effects; double musicMaster; double soundMaster; };
    // Out-of-range input lands on the nearest limit: -20 gives 0.0 and 150 gives 1.0. The last two
    // rows expect different masters, which would expose a setter that writes the wrong one.
    for (const Case& c : {Case{-20, -5, 0.0, 0.0}, Case{150, 80, 1.0, 0.8}, Case{80, 70, 0.8, 0.7}}) {
        sc.setMusicVolume(c.music);
        sc.setSoundVolume(c.effects);
        EXPECT_DOUBLE_EQ(sc.musicMaster, c.musicMaster) << c.music;
        EXPECT_DOUBLE_EQ(sc.soundMaster, c.soundMaster) << c.effects;
    }
}

TEST_F(SoundControllerTest, NoChannelMeansTheStartIsLostSilently) {
    SoundController sc(audio);
    audio.grantChannels = false;
    sc.playSound(SoundController::SOUND_CRY);
    sc.playSound(SoundController::SOUND_WATCH);
    sc.playMusic(SoundController::MUSIC_WELCOME);
    EXPECT_FALSE(sc.sounds.at(SoundController::SOUND_CRY)._channel);
    EXPECT_FALSE(sc.musics.at(SoundController::MUSIC_WELCOME)._channel);
    // The index records what was asked for, not what is heard. The retry below therefore has to
    // start the track although the index already matches.
    EXPECT_EQ(sc.currentMusicIndex, SoundController::MUSIC_WELCOME);
    // Once channels are free again, the same requests start for real (the loop is not "running").
    audio.grantChannels = true;
    sc.playSound(SoundController::SOUND_CRY);
    sc.playMusic(SoundController::MUSIC_WELCOME);
    EXPECT_EQ(audio.startsOf("CrySound"), 1);
    EXPECT_EQ(audio.startsOf("WelcomeSound"), 1);
}

// A device may drop a channel by itself (a reset output, a loop that has run out of repeats):
// the next request must bring the sound back rather than trust the dead channel.
TEST_F(SoundControllerTest, LoopsAndMusicWhoseChannelWasDroppedStartAgain) {
    SoundController sc(audio);
    sc.playSound(SoundController::SOUND_CLOCK);
    sc.playMusic(SoundController::MUSIC_INGAME1);
    // After this _channel still holds a number, so having a value is not enough to treat a loop or
    // track as running.
    audio.finish(*sc.sounds.at(SoundController::SOUND_CLOCK)._channel);
    audio.finish(*sc.musics.at(SoundController::MUSIC_INGAME1)._channel);
    sc.playSound(SoundController::SOUND_CLOCK);
    sc.playMusic(SoundController::MUSIC_INGAME1);
    EXPECT_EQ(audio.startsOf("ClockSound"), 2);
    EXPECT_EQ(audio.startsOf("IngameSound1"), 2);
    EXPECT_EQ(sc.playingChannels(audio).size(), 2u);
}

TEST_F(SoundControllerTest, MissingAssetsAndEmptyIdentifiersDoNothing) {
    // Has to come before the controller is built, because the names are loaded there.
    audio.missing = {"CrySound", "IngameSound1"};
    SoundController sc(audio);
    EXPECT_EQ(sc.sounds.size(), 50u) << "a missing sound is still built";
    EXPECT_FALSE(sc.sounds.at(SoundController::SOUND_CRY).hasAsset());
    // Covers ids without an entry (3 and SOUND_PROUD), an entry without an asset (SOUND_CRY) and
    // two arbitrary numbers. Stopping must be as harmless as playing.
    for (int id : {3, SoundController::SOUND_PROUD, SoundController::SOUND_CRY, -1, 99}) {
        sc.playSound(id);
        sc.stopSound(id);
    }
    sc.playMusic(SoundController::MUSIC_INGAME1);
    EXPECT_TRUE(audio.starts.empty());
    EXPECT_TRUE(audio.stops.empty());
    // The index moves to a track even when it has no asset, and that silent track must not block
    // the switch to the next one.
    EXPECT_EQ(sc.currentMusicIndex, SoundController::MUSIC_INGAME1);
    sc.playMusic(SoundController::MUSIC_INGAME2);
    EXPECT_EQ(audio.startsOf("IngameSound2"), 1);
}

TEST_F(SoundControllerTest, StopAllLeavesMusicAndListsWhatPlays) {
    SoundController sc(audio);
    sc.playMusic(SoundController::MUSIC_INGAME3);
    sc.playSound(SoundController::SOUND_SOB);
    sc.playSound(SoundController::SOUND_CLICK);
    auto playing = sc.playingChannels(audio);
    // Asserted rather than expected, since the indexing below would run past the end of a shorter
    // list.
    ASSERT_EQ(playing.size(), 3u);
    EXPECT_EQ(playing[0].kind, "music");
    EXPECT_EQ(playing[0].name, "IngameSound3");
    EXPECT_TRUE(playing[0].loop);
    // The listed volume is the master times the gain, here 0.6 * 0.3, not the bare gain.
    EXPECT_NEAR(playing[0].volume, 0.18, 1e-9);
    EXPECT_EQ(playing[1].kind, "effect");
    EXPECT_EQ(playing[1].id, SoundController::SOUND_SOB);
    EXPECT_EQ(playing[2].name, "ClickSound");
    EXPECT_FALSE(playing[2].loop);
    EXPECT_NEAR(playing[2].volume, 1.2, 1e-9);

    sc.stopAllSoundEffects();
    playing = sc.playingChannels(audio);
    ASSERT_EQ(playing.size(), 1u);
    EXPECT_EQ(playing[0].name, "IngameSound3");
    // Goes through the whole map, so the loop, the one-shot and the effects that were not started
    // must all end up without a channel.
    for (const auto& [id, s] : sc.sounds) EXPECT_FALSE(s._channel) << s.name;
}

}  // namespace
