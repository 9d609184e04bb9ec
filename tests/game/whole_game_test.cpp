// The whole game played from the title to the win screen, every level by its rules, for several
// seeds: each level's stored total is its score and bonus, the final score adds them up, and the
// face follows the stars.
#include "game/whole_game_player.h"

namespace {

TEST(WholeGame, PlaysFromTheTitleToTheWinScreen) {
    for (int seed : {1, 2, 3}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        wholegame::GameRun run = wholegame::play(seed);
        std::cout << run.report();
        ASSERT_TRUE(run.complete()) << run.report();
        const int successes[] = {15, 21, 37, 11};   // the rewarded steps of each level
        int stars = 0;
        for (const auto& l : run.levels) {
            SCOPED_TRACE("level " + std::to_string(l.level));
            EXPECT_EQ(l.score, 100 * successes[l.level - 1]);
            EXPECT_EQ(l.stored, l.score + l.bonus);
            EXPECT_EQ(l.bonus, 5 * l.secondsLeft);
            EXPECT_EQ(l.stars, l.secondsLeft > 30 ? 3 : l.secondsLeft >= 16 ? 2 : 1);
            stars += l.stars;
        }
        EXPECT_EQ(run.starCount, stars);
        EXPECT_EQ(run.finalScore, static_cast<int>(run.totals));
        EXPECT_EQ(run.face, wholegame::expectedFace(run.starCount));
    }
}

}  // namespace
