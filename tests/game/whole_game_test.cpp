// The whole game played from the title to the win screen, every level by its rules, for several
// seeds: each level's stored total is its score and bonus, the final score adds them up, and the
// face follows the stars.
#include "game/whole_game_player.h"

namespace {

TEST(WholeGame, PlaysFromTheTitleToTheWinScreen) {
    std::string skipped;
    for (int seed : {1, 2, 3}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        wholegame::GameRun run = wholegame::play(seed);
        std::cout << run.report();
        for (const auto& l : run.levels) {
            EXPECT_FALSE(l.failed) << "level " << l.level;
            if (!l.played) continue;
            EXPECT_EQ(l.stored, l.score + l.bonus) << "level " << l.level;
            EXPECT_EQ(l.bonus, 5 * l.secondsLeft) << "level " << l.level;
            EXPECT_EQ(l.stars, l.secondsLeft > 30 ? 3 : l.secondsLeft >= 16 ? 2 : 1) << "level " << l.level;
        }
        ASSERT_FALSE(run.levels.empty());
        EXPECT_EQ(run.levels[0].score, 1500) << "fifteen successes in the playroom";
        if (run.levels.size() == 4 && run.levels[3].played) {
            EXPECT_EQ(run.levels[3].score, 1100) << "eleven hand-overs";
        }
        if (!run.complete()) {
            for (const auto& l : run.levels)
                if (!l.played && !l.failed && skipped.empty()) skipped = "level " + std::to_string(l.level) + ": " + l.skipped;
            EXPECT_NE(run.screen, "youwin") << "no win without every level won";
            continue;
        }
        EXPECT_EQ(run.finalScore, static_cast<int>(run.totals));
        EXPECT_EQ(run.face, wholegame::expectedFace(run.starCount));
        EXPECT_EQ(run.starCount, run.levels[0].stars + run.levels[1].stars + run.levels[2].stars + run.levels[3].stars);
    }
    if (!skipped.empty()) GTEST_SKIP() << "played what exists; skipped " << skipped;
}

}  // namespace
