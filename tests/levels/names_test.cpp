// A level that looks up a name its scene does not hold says so, once, naming the level and the
// name: a misspelled instance or label in a rule or a frame action is found at once instead of
// stalling the level without a word.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/levels/Container.h"
#include "game/levels/level4/Step4.h"
#include "support/test_library.h"
#include "support/unknown_names.h"

namespace {

// Level 4's class with one placed clip, mom, holding a hit area and two labels.
std::shared_ptr<game::Step4> smallScene(testlib::World& w) {
    testlib::Builder b;
    b.drawing(testlib::box("hitbox", 0, 0, 10, 10));
    b.cls("Hit", 1).shape("hitbox", 1, 1);
    b.cls("Mom", 2).label(1, "normal").label(2, "happy").clip("momhit", "Hit", 1, 2);
    b.cls("Step4", 1).clip("mom", "Mom", 1, 1);
    if (!w.use(b.library())) return nullptr;
    game::registerLevels(w.rt());
    auto level = std::dynamic_pointer_cast<game::Step4>(w.rt().makeClip("Step4"));
    if (!level) return nullptr;
    level->enterFirstFrame();
    level->gotoAndStop(1);
    return level;
}

std::vector<std::string> levelLines(testlib::World& w) {
    std::vector<std::string> out;
    for (const auto& l : w.rt().logLines())
        if (l.rfind("level ", 0) == 0) out.push_back(l);
    return out;
}

TEST(LevelNames, AnUnknownNameOrLabelIsLoggedOnceWithTheLevelAndTheName) {
    testlib::World w;
    auto level = smallScene(w);
    ASSERT_TRUE(level);
    // What the scene holds is found without a word.
    level->sendTo("mom", "happy");
    EXPECT_TRUE(level->shows("mom", "happy"));
    EXPECT_TRUE(level->hitOf("mom", "momhit"));
    EXPECT_TRUE(levelLines(w).empty());

    // A misspelled instance: every kind of look-up answers nothing, and the log names it once.
    for (int i = 0; i < 3; ++i) {
        level->sendTo("mum", "normal");
        level->hide("mum");
        EXPECT_FALSE(level->shown("mum"));
        EXPECT_FALSE(level->placed("mum"));
    }
    // A misspelled label leaves the clip where it was; a part its holder lacks is named with it.
    level->sendTo("mom", "nromal");
    level->sendTo("mom", "nromal");
    EXPECT_TRUE(level->shows("mom", "happy"));
    EXPECT_FALSE(level->hitOf("mom", "babyhit"));
    EXPECT_FALSE(level->hitOf("mom", "babyhit"));
    const std::vector<std::string> expected = {
        "level 4: unknown name \"mum\"",
        "level 4: unknown label \"nromal\" of \"mom\"",
        "level 4: unknown name \"mom.babyhit\"",
    };
    EXPECT_EQ(levelLines(w), expected);
    // The whole-game test and the storm find them in the log by that form.
    for (const auto& line : expected) EXPECT_TRUE(simtest::unknownNameLine(line)) << line;
    EXPECT_FALSE(simtest::unknownNameLine("no level 7 to host"));

    // Names a press makes up (the copy of whatever was tapped) may well be missing: no word.
    EXPECT_FALSE(level->find("Dwallpaper"));
    EXPECT_EQ(levelLines(w), expected);
}

}  // namespace

namespace {

// The names a level declares are checked when it starts: art that lacks one is named before the
// rule that needs it ever runs.
TEST(LevelNames, ALevelStartingOnArtThatLacksADeclaredNameSaysSo) {
    testlib::World w;
    auto level = smallScene(w);
    ASSERT_TRUE(level);
    level->init();
    const auto lines = levelLines(w);
    for (const char* missing : {"bighand", "trolly", "Dbaby"})
        EXPECT_NE(std::find(lines.begin(), lines.end(), "level 4: unknown name \"" + std::string(missing) + "\""),
                  lines.end())
            << missing;
    for (const auto& line : lines) EXPECT_EQ(line.find("\"mom\""), std::string::npos) << "mom is there: " << line;
}

}  // namespace
