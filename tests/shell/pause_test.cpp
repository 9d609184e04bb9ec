// Pausing a level and coming back: the overlay over a still picture, the clock standing still,
// and the volumes that the sound switches decide.
#include "game/shell/MainClass.h"
#include "game/sound/SoundController.h"
#include "support/shell_player.h"

namespace {

using shelltest::json;
using shelltest::Player;

using S = game::SoundController;

// Reads the level's counters on both sides of a long stretch of paused ticks, then resumes and
// checks that the next second falls due exactly where the old one broke off.
TEST(Pause, OverlayCoversTheLevelAndTheClockStandsStill) {
    Player p;
    p.toLevel1();
    // 25 ticks make a second, so 30 stop the clock partway through one. After a whole number of
    // seconds, a resume that threw away the begun second would go unnoticed.
    p.tick(30);   // 02:59
    p.press("@level.btnPause");
    json s = p.state();
    EXPECT_TRUE(s["pauseShown"]);
    EXPECT_TRUE(s["Paused"]);
    EXPECT_EQ(s["screen"], "level");
    EXPECT_EQ(p.get("@level.btnPause")["frame"], 2);
    // Kept until after the resume, when its count of children is compared with the new one to show
    // that exactly one, the picture, has gone.
    json pause = p.get("@pause");
    EXPECT_EQ(pause["children"][0], "snapshot") << "the picture of the level lies under the overlay";
    json snd = p.sounds();
    EXPECT_EQ(snd["musicMaster"], 0);
    EXPECT_EQ(snd["soundMaster"], 0);

    json before = p.level();
    // 100 ticks would take four seconds off a running clock.
    p.tick(100);
    json after = p.level();
    EXPECT_EQ(after["levelTime"], before["levelTime"]);
    EXPECT_EQ(after["tempTime"], before["tempTime"]);

    // The hand cursor follows the pointer and lets presses through to what lies under it.
    p.cmd("move 300 200");
    p.tick();
    json hand = p.get("@pause.bighand");
    EXPECT_EQ(hand["x"], 300);
    EXPECT_EQ(hand["y"], 200);
    // The hand is brought right over the play button before the click, so a hand that caught
    // presses itself would show up as the wrong target.
    auto [bx, by] = p.where("@pause.btnPlay");
    p.cmd("move " + std::to_string(bx) + " " + std::to_string(by));
    p.tick();
    // This click is also what resumes the game; the checks below depend on it.
    EXPECT_EQ(p.cmd("click " + std::to_string(bx) + " " + std::to_string(by))["target"], "btnPlay");

    s = p.state();
    EXPECT_FALSE(s["pauseShown"]);
    EXPECT_FALSE(s["Paused"]);
    EXPECT_EQ(p.get("@pause")["children"].size(), pause["children"].size() - 1) << "the picture is dropped";
    // Runs only the rest of the interrupted second: with tempTime at 5, 20 more ticks complete the
    // 25 and take one second off.
    p.tick(25 - before["tempTime"].get<int>());
    EXPECT_EQ(p.level()["levelTime"], before["levelTime"].get<int>() - 1) << "the clock goes on where it stood";
    EXPECT_EQ(p.get("@level.btnPause")["frame"], 1);
}

// Resuming restores 80 for each kind of sound unless its switch is off.
TEST(Pause, ResumeVolumesFollowTheSwitches) {
    // music and effects are the master volumes expected after the resume, where 0.8 stands for 80.
    struct Case { bool musicOff, soundOff; double music, effects; };
    for (Case c : {Case{false, false, 0.8, 0.8}, Case{true, false, 0, 0.8}, Case{false, true, 0.8, 0},
                   Case{true, true, 0, 0}}) {
        SCOPED_TRACE(std::to_string(c.musicOff) + std::to_string(c.soundOff));
        Player p;
        // The switches are thrown on the title, before there is a level, so this also shows that
        // they reach a pause made later.
        if (c.musicOff) p.press("@screen.soundBn.s1");
        if (c.soundOff) p.press("@screen.soundBnEffects.s3");
        p.toLevel1();
        p.press("@level.btnPause");
        ASSERT_TRUE(p.state()["pauseShown"]);
        p.forgetSounds();
        p.press("@pause.btnPlay");
        json snd = p.sounds();
        EXPECT_DOUBLE_EQ(snd["musicMaster"].get<double>(), c.music);
        EXPECT_DOUBLE_EQ(snd["soundMaster"].get<double>(), c.effects);
        // The click started at volume 0 and is raised with the effects.
        bool clicked = false;
        // The flag is needed because a loop that finds no click would pass without having checked
        // a volume.
        for (const auto& ch : snd["channels"])
            if (ch["id"] == S::SOUND_CLICK && ch["kind"] == "effect") {
                clicked = true;
                // The click's channel plays at twice the master volume: 0.8 gives 1.6, and with
                // effects off 0 stays 0.
                EXPECT_DOUBLE_EQ(ch["volume"].get<double>(), c.effects * 2);
            }
        EXPECT_TRUE(clicked);
    }
}

// Switching effects back on sets 0.7, but a resume does not bring back the volume from before the
// pause: it sets 0.8.
TEST(Pause, EffectsSwitchedOnGiveSeventyThenEightyAfterAPause) {
    Player p;
    p.toLevel1();
    p.press("@level.soundBnEffects.s3");
    p.press("@level.soundBnEffects.s4");
    EXPECT_DOUBLE_EQ(p.sounds()["soundMaster"].get<double>(), 0.7);
    p.tick();
    p.press("@level.btnPause");
    p.press("@pause.btnPlay");
    EXPECT_DOUBLE_EQ(p.sounds()["soundMaster"].get<double>(), 0.8);
}

// The panel covers the level, so no press reaches the pause button while it is up; the document
// still refuses a request that comes then.
TEST(Pause, RefusedWhileTheLevelUpPanelIsUpButVolumesStillDrop) {
    Player p;
    p.toLevel1();
    p.reachGoal(1);
    json s = p.state();
    ASSERT_TRUE(s["isLevelUp"]);
    // Bounds are x, y, width and height, so the centre is the corner plus half the size.
    json b = p.get("@level.btnPause")["bounds"];
    double bx = b[0].get<double>() + b[2].get<double>() / 2, by = b[1].get<double>() + b[3].get<double>() / 2;
    EXPECT_NE(p.cmd("down " + std::to_string(bx) + " " + std::to_string(by))["target"], "btnPause")
        << "the panel covers the pause button";
    // No press can get to the button, so the request is made on the document directly. The cast
    // gives null for a document of another class, and the assertion then ends the test before the
    // call.
    auto* doc = dynamic_cast<game::MainClass*>(p.driver().sim().view().document().get());
    ASSERT_NE(doc, nullptr);
    doc->pauseGame();
    s = p.state();
    EXPECT_FALSE(s["pauseShown"]);
    EXPECT_FALSE(s["Paused"]);
    json snd = p.sounds();
    EXPECT_EQ(snd["musicMaster"], 0);
    EXPECT_EQ(snd["soundMaster"], 0);
    // The panel still leads on.
    p.press("@level.*btnNext");
    EXPECT_EQ(p.screen(), "tutorial");
}

TEST(Pause, CloseOnTheOverlayKeepsItUpAndPlayStillResumes) {
    Player p;
    p.toLevel1();
    p.press("@level.btnPause");
    p.press("@pause.btnClose");
    json s = p.state();
    EXPECT_TRUE(s["goingToClose"]);
    EXPECT_TRUE(s["pauseShown"]);
    p.cmd("dialog 1");
    p.press("@pause.btnPlay");
    s = p.state();
    EXPECT_FALSE(s["pauseShown"]);
    EXPECT_FALSE(s["Paused"]);
    EXPECT_DOUBLE_EQ(p.sounds()["musicMaster"].get<double>(), 0.8);
}

// While the panel waits its backdrop takes every press but the two sound toggles, which sit above it.
TEST(Pause, SoundTogglesWorkWhileTheLevelUpPanelWaits) {
    Player p;
    p.toLevel1();
    p.reachGoal(1);
    // press returns the name of what it hit, which proves that the toggle and not the backdrop
    // took it.
    EXPECT_EQ(p.press("@level.soundBn.s1"), "s1");
    EXPECT_TRUE(p.state()["musicOff"]);
    EXPECT_EQ(p.get("@level.soundBn")["frame"], 2);
    EXPECT_EQ(p.press("@level.soundBnEffects.s3"), "s3");
    EXPECT_TRUE(p.state()["soundOff"]);
    // Only the music is switched back on; effects stay off so that the next page's toggle has
    // something to show.
    EXPECT_EQ(p.press("@level.soundBn.s2"), "s2");
    EXPECT_FALSE(p.state()["musicOff"]);
    EXPECT_DOUBLE_EQ(p.sounds()["musicMaster"].get<double>(), 0.8);
    p.press("@level.*btnNext");
    EXPECT_EQ(p.screen(), "tutorial");
    EXPECT_EQ(p.get("@screen.soundBnEffects")["frame"], 2) << "the page's toggle shows the switch";
}

TEST(Pause, SecondPauseTakesAFreshPicture) {
    Player p;
    p.toLevel1();
    p.press("@level.btnPause");
    p.press("@pause.btnPlay");
    p.tick(25);
    p.press("@level.btnPause");
    json pause = p.get("@pause");
    EXPECT_EQ(pause["children"][0], "snapshot");
    // Being first among the children does not rule out an older picture further up, so the
    // pictures are counted as well.
    int snapshots = 0;
    for (const auto& c : pause["children"]) snapshots += c == "snapshot";
    EXPECT_EQ(snapshots, 1);
}

}  // namespace
