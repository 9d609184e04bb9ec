// The machinery every level shares: its clock, the happiness bar, the goal, the level-up panel
// with bonus and stars, and the way a level ends.
#include "game/levels/Step.h"
#include "game/sound/SoundController.h"
#include "support/shell_player.h"

namespace {

using shelltest::json;
using shelltest::Player;

constexpr int kLevelTicks[] = {180 * 25, 180 * 25, 300 * 25, 180 * 25};

// Plays into level `n`, winning the ones before it at once.
void playTo(Player& p, int n) {
    p.press("@screen.BtnPlay");
    for (int k = 1; k < n; ++k) {
        p.press("@screen.btnStart");
        p.winLevel(k);
    }
    p.press("@screen.btnStart");
    ASSERT_EQ(p.level()["levelNumber"], n);
}

std::shared_ptr<game::Step> levelObject(Player& p) {
    return std::dynamic_pointer_cast<game::Step>(p.driver().sim().view().level());
}

// Lost on the very tick on which the display turns to 00:00, with the score reached and no bonus.
TEST(LevelClock, LostExactlyWhenTheTimeRunsOut) {
    for (int n = 1; n <= 4; ++n) {
        SCOPED_TRACE(n);
        Player p;
        playTo(p, n);
        auto step = levelObject(p);
        ASSERT_TRUE(step);
        step->updateScoreBar();
        step->updateScoreBar();
        p.tick(kLevelTicks[n - 1] - 1);
        EXPECT_EQ(p.screen(), "level");
        EXPECT_EQ(p.get("@level.txtTime")["text"], "00:01");
        step->playEffects("cry");   // a loop running when the time runs out
        p.forgetSounds();
        p.tick();
        json s = p.state();
        ASSERT_EQ(s["screen"], "youlose");
        json after = p.sounds();
        for (const auto& ch : after["channels"]) EXPECT_EQ(ch["kind"], "music") << "effects stopped";
        EXPECT_TRUE(s["container"].is_null());
        EXPECT_EQ(s["totalScore" + std::to_string(n)], 200) << "the score reached, without a bonus";
        double earlier = 0;
        for (int k = 1; k < n; ++k) earlier += s["totalScore" + std::to_string(k)].get<double>();
        EXPECT_EQ(s["finalScore"], static_cast<int>(earlier) + 200);
        for (int k = n + 1; k <= 4; ++k) EXPECT_EQ(s["totalScore" + std::to_string(k)], 0);
        EXPECT_EQ(p.sounds()["currentMusic"], game::SoundController::MUSIC_GAMEOVER);
        // The lost level hears nothing more.
        int tempTime = step->tempTime, levelTime = step->levelTime;
        EXPECT_EQ(levelTime, 0);
        p.tick(50);
        EXPECT_EQ(step->tempTime, tempTime);
        // Playing again starts a fresh level 1.
        p.press("@screen.BtnPlayAgain");
        p.toLevel1();
        json level = p.level();
        EXPECT_EQ(level["levelNumber"], 1);
        EXPECT_EQ(level["gameScore"], 0);
        EXPECT_EQ(level["levelTime"], 180);
        EXPECT_NE(levelObject(p), step);
    }
}

TEST(LevelClock, ShowsMinutesAndSecondsAndCountsTheFirstSecondAfter25Ticks) {
    Player p;
    p.toLevel1();
    p.tick(24);
    EXPECT_EQ(p.get("@level.txtTime")["text"], "03:00");
    p.tick();
    EXPECT_EQ(p.get("@level.txtTime")["text"], "02:59");
    p.tick((179 - 65) * 25);
    EXPECT_EQ(p.get("@level.txtTime")["text"], "01:05");
    EXPECT_EQ(p.level()["levelTime"], 65);
}

// Stars and bonus by the seconds left when the panel comes up.
TEST(LevelUp, BonusAndStarsByTheTimeLeft) {
    struct Case { int left, stars, bonus, face; };
    for (Case c : {Case{31, 3, 155, 1}, Case{30, 2, 150, 2}, Case{16, 2, 80, 2}, Case{15, 1, 75, 3}}) {
        SCOPED_TRACE(c.left);
        Player p;
        p.toLevel1();
        p.tick((180 - c.left) * 25LL);
        p.reachGoal(1);
        json s = p.state();
        EXPECT_EQ(s["level"]["levelTime"], c.left);
        EXPECT_EQ(s["level"]["bonusScore"], c.bonus);
        EXPECT_EQ(s["star"], c.stars);
        EXPECT_EQ(s["starCount"], c.stars);
        EXPECT_TRUE(s["levelup"]);
        EXPECT_TRUE(s["isLevelUp"]);
        EXPECT_TRUE(s["systemPointer"]);
        EXPECT_EQ(p.get("@level.levelUp.scoreBox.bonusScore")["text"], std::to_string(c.bonus));
        EXPECT_EQ(p.get("@level.levelUp.scoreBox.levelScore")["text"], "0");
        EXPECT_EQ(p.get("@level.levelUp.scoreBox.mySmiley")["frame"], c.face);
        EXPECT_FALSE(p.get("@level.bighand")["visible"]);
        EXPECT_EQ(p.get("@level.gameBar")["frame"], 100) << "the bar is full at the goal";
        p.press("@level.*btnNext");
        s = p.state();
        EXPECT_EQ(s["screen"], "tutorial");
        EXPECT_EQ(s["totalScore1"], c.bonus);
        EXPECT_EQ(s["currentLevel"], 2);
        EXPECT_FALSE(s["isLevelUp"]);
    }
}

// The panel's stars pop in one after another once the card has come down: each grows from nothing
// as it jumps and drops back into its place, and all three stay, won or empty.
TEST(LevelUp, StarsPopInOneByOne) {
    for (int left : {150, 20, 10}) {
        SCOPED_TRACE(left);
        Player p;
        p.toLevel1();
        p.tick((180 - left) * 25LL);
        p.cmd("goto @level.quoby happy");
        std::vector<std::string> stars;
        int first[3] = {-1, -1, -1};
        double highest[3] = {1e9, 1e9, 1e9};
        for (int t = 0; t < 120; ++t, p.tick()) {
            json smiley = p.driver().cmd("get @level.levelUp.scoreBox.mySmiley");
            if (smiley.contains("error")) continue;
            if (stars.empty()) stars = smiley["children"].get<std::vector<std::string>>();
            ASSERT_EQ(stars.size(), 3u);
            for (int i = 0; i < 3; ++i) {
                json b = p.get("@level.levelUp.scoreBox.mySmiley." + stars[i])["bounds"];
                if (b[2].get<double>() <= 1) continue;
                if (first[i] < 0) first[i] = t;
                highest[i] = std::min(highest[i], b[1].get<double>());
            }
        }
        ASSERT_GE(first[0], 0);
        EXPECT_LT(first[0], first[1]);
        EXPECT_LT(first[1], first[2]);
        for (int i = 0; i < 3; ++i) {
            json settled = p.get("@level.levelUp.scoreBox.mySmiley." + stars[i])["bounds"];
            EXPECT_GT(settled[2].get<double>(), 30) << "star " << i + 1 << " stays";
            EXPECT_LT(highest[i], settled[1].get<double>() - 8) << "star " << i + 1 << " jumps";
        }
    }
}

// Once the panel is up the level's effects stop, and cues from its clips play nothing.
TEST(LevelUp, NoEffectsAfterTheLevelUpSequence) {
    auto effects = [](const json& snd) {
        std::vector<int> ids;
        for (const auto& ch : snd["channels"])
            if (ch["kind"] == "effect") ids.push_back(ch["id"].get<int>());
        return ids;
    };
    Player p;
    p.toLevel1();
    auto step = levelObject(p);
    step->playEffects("clap");
    step->playEffects("nosuchcue");
    auto running = effects(p.sounds());
    EXPECT_NE(std::find(running.begin(), running.end(), 6), running.end()) << "the clap loop runs";
    p.reachGoal(1);
    EXPECT_TRUE(effects(p.sounds()).empty()) << "the level-up stopped every effect";
    step->playEffects("laugh");
    EXPECT_TRUE(p.sounds()["events"].empty());
}

// The clock running out during the completion delay still wins, at the minimum.
TEST(LevelUp, TimeRunningOutDuringTheCompletionDelayWinsWithOneStar) {
    Player p;
    p.toLevel1();
    p.tick(179 * 25 + 20);
    p.cmd("goto @level.quoby happy");
    p.tick(5);
    json s = p.state();
    EXPECT_EQ(s["screen"], "level");
    EXPECT_TRUE(s["isLevelUp"]);
    EXPECT_EQ(s["star"], 1);
    EXPECT_EQ(s["starCount"], 1);
    EXPECT_EQ(s["level"]["bonusScore"], 0);
    EXPECT_EQ(p.get("@level.txtTime")["text"], "00:00");
    p.tick(20);
    EXPECT_EQ(p.state()["starCount"], 1) << "the panel comes up once";
}

// From a rewarded winning action the panel starts after 8 ticks (10 in level 2); without an open
// fill window after the completion delay itself.
TEST(LevelUp, CompletionDelayShareItsCounterWithTheFillWindow) {
    struct Case { int level; bool rewarded; int ticks; };
    for (Case c : {Case{1, true, 8}, Case{2, true, 10}, Case{1, false, 15}, Case{2, false, 20}, Case{4, false, 15}}) {
        SCOPED_TRACE(std::to_string(c.level) + (c.rewarded ? " rewarded" : ""));
        Player p;
        playTo(p, c.level);
        if (c.rewarded) levelObject(p)->updateScoreBar();
        p.cmd(std::string("goto @level.") + shelltest::goalOf(c.level) + " happy");
        p.tick(c.ticks - 1);
        EXPECT_FALSE(p.state()["isLevelUp"]);
        EXPECT_TRUE(p.level()["isClickable"]);
        p.tick();
        EXPECT_TRUE(p.state()["isLevelUp"]);
        EXPECT_EQ(p.get("@level.levelUp")["frame"], 3) << "played from 2, and one frame on in the same tick";
    }
}

// One success fills the bar a few frames, one every K ticks while its window of N ticks is open.
TEST(HappinessBar, OneSuccessFillsItForTheLevelsWindow) {
    struct Case { int level, window, frames; };
    for (Case c : {Case{1, 20, 7}, Case{2, 22, 5}, Case{3, 20, 3}, Case{4, 25, 8}}) {
        SCOPED_TRACE(c.level);
        Player p;
        playTo(p, c.level);
        auto step = levelObject(p);
        step->updateScoreBar();
        EXPECT_TRUE(p.state()["babyHappy"]);
        p.tick(c.window - 1);
        EXPECT_TRUE(p.level()["barFilling"]);
        p.tick();
        json s = p.state();
        EXPECT_FALSE(s["babyHappy"]);
        EXPECT_FALSE(s["level"]["barFilling"]);
        EXPECT_EQ(s["level"]["gameScore"], 100);
        EXPECT_EQ(p.get("@level.scoreText")["text"], "100");
        EXPECT_EQ(p.get("@level.gameBar")["frame"], 1 + c.frames);
        p.tick(50);
        EXPECT_EQ(p.get("@level.gameBar")["frame"], 1 + c.frames) << "the bar holds between successes";
    }
}

TEST(HappinessBar, ASecondSuccessDoesNotLengthenTheOpenWindow) {
    Player p;
    p.toLevel1();
    auto step = levelObject(p);
    step->updateScoreBar();
    p.tick(10);
    step->updateScoreBar();
    p.tick(10);
    json level = p.level();
    EXPECT_FALSE(level["barFilling"]);
    EXPECT_EQ(level["gameScore"], 200);
}

// The panel's next button works only once the panel stands on "middle".
TEST(LevelUp, NextButtonOnlyOnMiddle) {
    Player p;
    p.toLevel1();
    p.cmd("goto @level.quoby happy");
    p.tick(15 + 8);   // the panel is on its way in
    json panel = p.get("@level.levelUp");
    ASSERT_GT(panel["frame"].get<int>(), 2);
    ASSERT_LT(panel["frame"].get<int>(), 14);
    EXPECT_EQ(p.down("@level.*btnNext"), "btnNext");
    json s = p.state();
    EXPECT_EQ(s["screen"], "level");
    EXPECT_EQ(s["currentLevel"], 1);
    EXPECT_TRUE(s["isLevelUp"]);
    p.tick(20);
    EXPECT_EQ(p.get("@level.levelUp")["frameLabel"], "middle");
    EXPECT_FALSE(p.get("@level.levelUp")["playing"]);
    p.forgetSounds();
    p.press("@level.*btnNext");
    s = p.state();
    EXPECT_EQ(s["screen"], "tutorial");
    EXPECT_EQ(s["currentLevel"], 2);
    EXPECT_EQ(s["totalScore1"], 900);
    auto events = p.soundEvents();
    EXPECT_NE(std::find(events.begin(), events.end(), "start effect 8"), events.end()) << "the click";
}

// Every level's pause button pauses, the long meal of level 3 included.
TEST(LevelButtons, EveryLevelPauses) {
    for (int n = 1; n <= 4; ++n) {
        SCOPED_TRACE(n);
        Player p;
        playTo(p, n);
        p.press("@level.btnPause");
        EXPECT_TRUE(p.state()["pauseShown"]);
        EXPECT_TRUE(p.state()["Paused"]);
    }
}

}  // namespace
