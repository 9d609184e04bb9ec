// The screens as a player walks through them: what each press shows next, what it sounds like,
// and what the game remembers on the way.
#include <algorithm>

#include "game/sound/SoundController.h"
#include "support/shell_player.h"

namespace {

using shelltest::json;
using shelltest::Player;

using S = game::SoundController;

// Builds an event in the form the sound log uses, such as "start effect 8", so that expected and
// logged events can be compared as plain strings.
std::string ev(const char* op, const char* kind, int id) {
    return std::string(op) + " " + kind + " " + std::to_string(id);
}

// Finds an exact match anywhere in the list and says nothing of order or repeats. Tests that care
// about those compare the whole list or count.
bool has(const std::vector<std::string>& events, const std::string& e) {
    return std::find(events.begin(), events.end(), e) != events.end();
}

// Looks at the channels sounding now rather than at the log, so it also finds a sound that started
// before the log was last emptied.
bool playing(const json& sounds, const char* kind, int id) {
    for (const auto& c : sounds["channels"])
        if (c["kind"] == kind && c["id"] == id) return true;
    return false;
}

TEST(StartUp, TitleComesUpAtOnceWithItsMusicAndTheLaugh) {
    Player p;
    json s = p.state();
    EXPECT_EQ(s["screen"], "welcome");
    EXPECT_EQ(s["currentLevel"], 1);
    EXPECT_EQ(s["pauseScreen"], "pauseScreen");
    EXPECT_FALSE(s["pauseShown"]);
    auto events = p.soundEvents();
    // The whole list is compared, so an extra sound or a different order fails too.
    std::vector<std::string> expected = {ev("start", "music", S::MUSIC_WELCOME), ev("start", "effect", S::SOUND_LAUGH)};
    EXPECT_EQ(events, expected);
    json snd = p.sounds();
    EXPECT_EQ(snd["currentMusic"], S::MUSIC_WELCOME);
    EXPECT_DOUBLE_EQ(snd["musicMaster"].get<double>(), 0.6);
    EXPECT_DOUBLE_EQ(snd["soundMaster"].get<double>(), 0.6);
}

// Instructions and credits: the laugh stops with the title, the music runs on without a restart,
// and the way back makes a new title whose buttons work and laughs again.
TEST(ScreenFlow, InstructionsAndCreditsKeepTheMusicAndLaughAgainOnTheWayBack) {
    // field is both the name of the state entry and the text it holds while its screen is up; the
    // entry is null once that screen has gone.
    struct Case { const char* button; const char* screen; const char* field; };
    for (Case c : {Case{"BtnInstruction", "instruction", "instruction"}, Case{"BtnCredit", "credits", "creditScreen"}}) {
        SCOPED_TRACE(c.button);
        Player p;
        // Drops the start-up music and laugh, so that the exact list below holds only what the
        // button caused.
        p.forgetSounds();
        p.press(std::string("@screen.") + c.button);
        json s = p.state();
        EXPECT_EQ(s["screen"], c.screen);
        EXPECT_TRUE(s["welcome"].is_null());
        EXPECT_EQ(s[c.field], c.field);
        // The order matters here: the laugh stops before the click starts. A stop of all effects
        // made after the click had started would cut the click off.
        std::vector<std::string> expected = {ev("stop", "effect", S::SOUND_LAUGH), ev("start", "effect", S::SOUND_CLICK)};
        EXPECT_EQ(p.soundEvents(), expected);
        // The music has no start event in the list above, so its channel is what shows that it
        // still runs.
        EXPECT_TRUE(playing(p.sounds(), "music", S::MUSIC_WELCOME));

        p.press("@screen.BtnBack");
        s = p.state();
        EXPECT_EQ(s["screen"], "welcome");
        EXPECT_TRUE(s[c.field].is_null());
        auto events = p.soundEvents();
        EXPECT_FALSE(has(events, ev("start", "music", S::MUSIC_WELCOME))) << "the title music restarted";
        EXPECT_FALSE(has(events, ev("stop", "music", S::MUSIC_WELCOME)));
        EXPECT_TRUE(has(events, ev("start", "effect", S::SOUND_LAUGH)));
        EXPECT_TRUE(has(events, ev("start", "effect", S::SOUND_CLICK)));
        // The new title takes presses again.
        p.press(std::string("@screen.") + c.button);
        EXPECT_EQ(p.screen(), c.screen);
    }
}

TEST(ScreenFlow, PlayShowsPageOneWithItsMusicAndStartBeginsLevelOne) {
    Player p;
    p.forgetSounds();
    p.press("@screen.BtnPlay");
    EXPECT_EQ(p.screen(), "tutorial");
    EXPECT_EQ(p.get("@screen")["frame"], 1);
    auto events = p.soundEvents();
    // The title's music gives way to the first level's already on the tutorial page, not when the
    // level starts.
    EXPECT_TRUE(has(events, ev("stop", "music", S::MUSIC_WELCOME)));
    EXPECT_TRUE(has(events, ev("start", "music", S::MUSIC_INGAME1)));
    EXPECT_TRUE(has(events, ev("stop", "effect", S::SOUND_LAUGH)));

    p.press("@screen.btnStart");
    json s = p.state();
    EXPECT_EQ(s["screen"], "level");
    EXPECT_TRUE(s["tutorial"].is_null());
    EXPECT_EQ(s["level"]["levelNumber"], 1);
    EXPECT_EQ(p.get("@level.txtTime")["text"], "03:00");
    EXPECT_EQ(p.get("@level.scoreText")["text"], "0");
    events = p.soundEvents();
    EXPECT_TRUE(has(events, ev("start", "effect", S::SOUND_CLICK)));
    // Looks for the word in each event, so neither a stop nor a start of music may come with the
    // press on the start button.
    for (const auto& e : events) EXPECT_EQ(e.find("music"), std::string::npos) << "the level's music goes on: " << e;
}

// Two quick presses on the start button start the level once: the second lands on the level.
TEST(ScreenFlow, SecondPressOfStartDoesNotStartAnotherLevel) {
    Player p;
    p.press("@screen.BtnPlay");
    // The position is taken while the button still exists. The second press goes to the same spot,
    // where by then the level lies.
    auto [x, y] = p.where("@screen.btnStart");
    p.forgetSounds();
    std::string at = std::to_string(x) + " " + std::to_string(y);
    EXPECT_EQ(p.cmd("down " + at)["target"], "btnStart");
    p.cmd("up " + at);
    p.cmd("down " + at);
    p.cmd("up " + at);
    auto events = p.soundEvents();
    // Counted rather than searched for, since a second click is just what would betray a second
    // start.
    EXPECT_EQ(std::count(events.begin(), events.end(), ev("start", "effect", S::SOUND_CLICK)), 1);
    // 25 of the 30 ticks make one second, which takes the clock from 180 to 179.
    p.tick(30);
    json level = p.level();
    EXPECT_EQ(level["levelNumber"], 1);
    EXPECT_EQ(level["levelTime"], 179) << "one level, counting from the first press";
    // str stays empty until the level hears a press, so any text here shows that the second one
    // arrived.
    EXPECT_NE(level["str"], "") << "the second press reached the level";
    EXPECT_NE(level["str"], "btnStart");
}

TEST(ScreenFlow, EachPageShowsItsLevelAndLevelsFollowInTurn) {
    Player p;
    p.press("@screen.BtnPlay");
    // In level order, so level n has its music at index n - 1.
    const int music[] = {S::MUSIC_INGAME1, S::MUSIC_INGAME2, S::MUSIC_INGAME3, S::MUSIC_INGAME4};
    for (int n = 1; n <= 4; ++n) {
        SCOPED_TRACE(n);
        EXPECT_EQ(p.screen(), "tutorial");
        EXPECT_EQ(p.get("@screen")["frame"], n);
        EXPECT_EQ(p.sounds()["currentMusic"], music[n - 1]) << "the level's music starts on its page";
        // The page is several drawings; the pointer on any of them is on the page, never on a
        // part of it.
        const json page = p.get("@screen.page");
        EXPECT_EQ(page["class"], "Tutorial_page" + std::to_string(n));
        EXPECT_GT(page["children"].size(), 1u);
        for (const auto& child : page["children"]) {
            const json b = p.get("@screen.page." + child.get<std::string>())["bounds"];
            int onPage = 0;
            // Probes a 7 by 7 grid strictly inside the child's bounds. A child at x 100 and 80
            // wide is tried at 110, 120 and so on to 170, never on its edge.
            for (int i = 1; i < 8; ++i)
                for (int j = 1; j < 8; ++j) {
                    const json t = p.cmd("move " + std::to_string(b[0].get<double>() + b[2].get<double>() * i / 8) + " " +
                                         std::to_string(b[1].get<double>() + b[3].get<double>() * j / 8));
                    // rfind with position 0 can match only at the start, so this asks whether the
                    // path begins with "@screen.page.". The closing dot matters: the page's own
                    // path lacks it and is allowed, while any part of the page would match.
                    EXPECT_EQ(t["path"].get<std::string>().rfind("@screen.page.", 0), std::string::npos) << t;
                    onPage += t["path"] == "@screen.page";
                }
            // One hit is enough, because a drawing need not fill its bounding box and some points
            // may fall beside it.
            EXPECT_GT(onPage, 0) << child << " of page " << n << " is not pressed as the page";
        }
        p.press("@screen.btnStart");
        EXPECT_EQ(p.level()["levelNumber"], n);
        // Level 3 is the long one, 300 seconds against 180 for the others.
        EXPECT_EQ(p.get("@level.txtTime")["text"], n == 3 ? "05:00" : "03:00");
        // Empties the log before the win, so the music start looked for next can only come from
        // leaving this level.
        p.forgetSounds();
        p.winLevel(n);
        if (n < 4) {
            // Takes the next level's number as the music id, so the check holds only while the ids
            // of the level music equal the level numbers. After level 4 the log is left unread for
            // the win screen's check below.
            EXPECT_TRUE(has(p.soundEvents(), ev("start", "music", n + 1)));
        }
    }
    // No page after the fourth level: the win screen comes straight away.
    json s = p.state();
    EXPECT_EQ(s["screen"], "youwin");
    EXPECT_EQ(s["currentLevel"], 1) << "the win screen sets the next game back to level 1";
    EXPECT_TRUE(s["container"].is_null());
    EXPECT_TRUE(has(p.soundEvents(), ev("start", "music", S::MUSIC_YOUWIN)));
    EXPECT_TRUE(s["systemPointer"]);

    // Back to the title and a new game starts at level 1 with the scores cleared.
    p.forgetSounds();
    p.press("@screen.BtnPlayAgain");
    s = p.state();
    EXPECT_EQ(s["screen"], "welcome");
    // The scores and stars are cleared on the return to the title, before a new game is begun.
    EXPECT_EQ(s["totalScore1"], 0);
    EXPECT_EQ(s["starCount"], 0);
    auto events = p.soundEvents();
    EXPECT_TRUE(has(events, ev("start", "music", S::MUSIC_WELCOME)));
    EXPECT_TRUE(has(events, ev("start", "effect", S::SOUND_LAUGH)));
    p.press("@screen.BtnPlay");
    EXPECT_EQ(p.get("@screen")["frame"], 1);
    EXPECT_EQ(p.sounds()["currentMusic"], S::MUSIC_INGAME1);
}

// The win screen's face follows the average of the four levels' stars.
TEST(ResultScreens, WinFaceFollowsTheAverageOfTheStars) {
    // Seconds left when each level is won: 3, 2 and 1 stars.
    const int three = 100, two = 25, one = 10;
    // used holds the seconds left at each win, one entry per level. average is starCount over
    // four: 100, 25, 10 and 10 seconds give 3 + 2 + 1 + 1 = 7 stars and 1.75. The cases put face 1
    // at averages of 2 and 3, face 2 at 1.5 and 1.75, and face 3 at 1.
    struct Case { std::vector<int> used; double average; int face; int starCount; };
    for (const Case& c : {Case{{three, three, three, three}, 3.0, 1, 12}, Case{{two, two, two, two}, 2.0, 1, 8},
                          Case{{two, two, one, one}, 1.5, 2, 6}, Case{{three, two, one, one}, 1.75, 2, 7},
                          Case{{one, one, one, one}, 1.0, 3, 4}}) {
        SCOPED_TRACE(c.average);
        Player p;
        p.winGame(c.used);
        json s = p.state();
        ASSERT_EQ(s["screen"], "youwin");
        EXPECT_EQ(s["starCount"], c.starCount);
        // On the win screen star holds the average, so it is compared as a fraction; while a
        // level's own panel is up it holds that level's whole number of stars.
        EXPECT_DOUBLE_EQ(s["star"].get<double>(), c.average);
        EXPECT_EQ(p.get("@screen.mySmiley")["frame"], c.face);
        double total = s["totalScore1"].get<double>() + s["totalScore2"].get<double>() +
                       s["totalScore3"].get<double>() + s["totalScore4"].get<double>();
        // The total is cut to a whole number once, after adding. Cutting each level's score first
        // could give a smaller sum.
        EXPECT_EQ(s["finalScore"], static_cast<int>(total));
        EXPECT_EQ(p.get("@screen.finalScore")["text"], std::to_string(static_cast<int>(total)));
    }
}

TEST(ResultScreens, LostLevelShowsTheTotalsSoFarWithTheSadFace) {
    Player p;
    p.press("@screen.BtnPlay");
    p.press("@screen.btnStart");
    // The bonus is 5 points for each second left, and no time has passed yet: 180 * 5 = 900.
    p.winLevel(1);   // 180 s left: 900 bonus
    p.press("@screen.btnStart");
    // Lets the whole of level 2 run out without a success, so it adds nothing to the 900 from
    // level 1.
    p.tick(180 * 25);
    json s = p.state();
    ASSERT_EQ(s["screen"], "youlose");
    EXPECT_EQ(s["totalScore1"], 900);
    EXPECT_EQ(s["totalScore2"], 0) << "a lost level has no bonus";
    EXPECT_EQ(s["finalScore"], 900);
    EXPECT_EQ(s["currentLevel"], 1);
    EXPECT_EQ(p.get("@screen.finalScore")["text"], "900");
    // Face 4 belongs to losing; the win screen's cases use 1 to 3.
    EXPECT_EQ(p.get("@screen.mySmiley")["frame"], 4);

    // The lose screen answers a completed click only.
    auto [x, y] = p.where("@screen.BtnPlayAgain");
    // Press and release are sent apart to show which of them acts: the press alone must leave the
    // screen standing.
    p.cmd("down " + std::to_string(x) + " " + std::to_string(y));
    EXPECT_EQ(p.screen(), "youlose");
    p.cmd("up " + std::to_string(x) + " " + std::to_string(y));
    EXPECT_EQ(p.screen(), "welcome");
}

// Music switched off stays off through a lost game and the next one, and its toggle shows it.
TEST(SoundToggles, SwitchesHoldForTheRestOfTheRun) {
    Player p;
    p.press("@screen.soundBn.s1");
    EXPECT_TRUE(p.state()["musicOff"]);
    EXPECT_EQ(p.get("@screen.soundBn")["frame"], 2);
    EXPECT_EQ(p.sounds()["musicMaster"], 0);
    p.toLevel1();
    // The level has toggles of its own, so their frames must come from the remembered switches:
    // music off shows frame 2, effects on frame 1.
    EXPECT_EQ(p.get("@level.soundBn")["frame"], 2);
    EXPECT_EQ(p.get("@level.soundBnEffects")["frame"], 1);
    // The clock runs out to lose the level, which takes the switch through the lose screen and
    // back to the title.
    p.tick(180 * 25);
    ASSERT_EQ(p.screen(), "youlose");
    EXPECT_EQ(p.get("@screen.soundBn")["frame"], 2);
    p.press("@screen.BtnPlayAgain");
    EXPECT_EQ(p.get("@screen.soundBn")["frame"], 2);
    p.toLevel1();
    EXPECT_TRUE(p.state()["musicOff"]);
    EXPECT_EQ(p.sounds()["musicMaster"], 0) << "the level's music runs silently";
    // Switched on in the level: audible at 80.
    p.press("@level.soundBn.s2");
    json snd = p.sounds();
    EXPECT_DOUBLE_EQ(snd["musicMaster"].get<double>(), 0.8);
    // The level's music was running at volume 0 all along, so switching it on has only to raise
    // the volume.
    EXPECT_TRUE(playing(snd, "music", S::MUSIC_INGAME1));
    EXPECT_FALSE(p.state()["musicOff"]);
}

// Switching effects back on gives 0.7, not the 0.6 that the game starts with.
TEST(SoundToggles, EffectsToggleGoesToZeroAndBackToSeventy) {
    Player p;
    p.press("@screen.soundBnEffects.s3");
    EXPECT_TRUE(p.state()["soundOff"]);
    EXPECT_EQ(p.get("@screen.soundBnEffects")["frame"], 2);
    EXPECT_EQ(p.sounds()["soundMaster"], 0);
    p.press("@screen.soundBnEffects.s4");
    EXPECT_FALSE(p.state()["soundOff"]);
    EXPECT_DOUBLE_EQ(p.sounds()["soundMaster"].get<double>(), 0.7);
    // Anything else on the toggle does nothing.
    p.press("@screen.soundBn.s1");
    p.press("@screen.soundBn.s2");
    EXPECT_FALSE(p.state()["musicOff"]);
}

// Link buttons keep the screen; unset links open nothing but still click.
TEST(Links, ButtonsOpenTheirPagesAndKeepTheScreen) {
    Player p;
    p.forgetSounds();
    p.press("@screen.BtnMoreGame");
    EXPECT_EQ(p.screen(), "welcome");
    EXPECT_TRUE(p.cmd("links")["opened"].empty()) << "the more-games link is not set";
    EXPECT_TRUE(has(p.soundEvents(), ev("start", "effect", S::SOUND_CLICK)));

    p.press("@screen.BtnCredit");
    p.press("@screen.btnUrl");
    // passGate reports whether a gate was there to be passed, so it serves as the check that this
    // link is guarded and, further down, that an unset one is not.
    EXPECT_TRUE(p.passGate());
    p.press("@screen.btnUrl1");
    EXPECT_TRUE(p.passGate());
    p.press("@screen.ourURL");
    EXPECT_FALSE(p.passGate()) << "no gate before a link that is not set";
    json opened = p.cmd("links")["opened"];
    // Asserted, because the lines below read entries 0 and 1. The two are the links of btnUrl and
    // btnUrl1.
    ASSERT_EQ(opened.size(), 2u) << "the site link is not set";
    EXPECT_NE(opened[0], opened[1]);
    EXPECT_EQ(p.screen(), "credits");

    // The family logo opens only from its own button.
    p.cmd("click " + std::to_string(p.where("@screen.familyLogo").first) + " " +
          std::to_string(p.get("@screen.familyLogo")["bounds"][1].get<double>() + 4));
    // The click went to a point 4 pixels below the logo's top edge, off its button, so the count
    // must not have grown.
    EXPECT_EQ(p.cmd("links")["opened"].size(), 2u);
    p.press("@screen.familyLogo.btnLogo");
    EXPECT_TRUE(p.passGate());
    EXPECT_EQ(p.cmd("links")["opened"].size(), 3u);
    EXPECT_EQ(p.cmd("links")["opened"][2], opened[1]) << "the second portal's home page";
}

// The close request sets goingToClose, and from then on the pause is refused before it touches
// anything. That differs from the refusal under the level-up panel, where the volumes have already
// dropped to 0.
TEST(CloseButtons, TitleCloseChangesNothingButRefusesLaterPauses) {
    Player p;
    p.press("@screen.btnClose");
    json s = p.state();
    EXPECT_TRUE(s["goingToClose"]);
    EXPECT_EQ(s["screen"], "welcome");
    p.toLevel1();
    p.forgetSounds();
    p.press("@level.btnPause");
    s = p.state();
    EXPECT_FALSE(s["pauseShown"]);
    EXPECT_FALSE(s["Paused"]);
    json snd = p.sounds();
    EXPECT_DOUBLE_EQ(snd["musicMaster"].get<double>(), 0.6) << "no change of volume either";
    // The button still shows its pressed frame, since it is put back only on the next tick.
    EXPECT_EQ(p.get("@level.btnPause")["frame"], 2);
    p.tick();
    EXPECT_EQ(p.get("@level.btnPause")["frame"], 1) << "the refused pause leaves no trace after a tick";
    EXPECT_TRUE(p.get("@level.bighand")["visible"]);
    // Together with the tick above this makes 25, exactly one second, so the refused pause has not
    // cost the clock a single tick.
    p.tick(24);
    EXPECT_EQ(p.level()["levelTime"], 179) << "the level keeps running";
}

}  // namespace
