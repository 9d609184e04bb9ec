// The whole game played from the title to the win screen, every level by its rules, for several
// seeds: each level's stored total is its score and bonus, the final score adds them up, and the
// face follows the stars.
#include <algorithm>

#include "game/whole_game_player.h"

namespace {

TEST(WholeGame, PlaysFromTheTitleToTheWinScreen) {
    for (int seed : {1, 2, 3}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        wholegame::GameRun run = wholegame::play(seed);
        std::cout << run.report();
        ASSERT_TRUE(run.complete()) << run.report();
        EXPECT_TRUE(run.unknownNames.empty()) << run.report();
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

// A slower child wins every level with fewer seconds left: fewer stars, and the win screen's face
// follows them (the widest smile from 8 stars, a smaller one above 4, the smallest at 4). The child
// idles at the start of each level for as long as leaves about the seconds asked for, measured on
// a quick game first.
TEST(WholeGame, ASlowerGameWinsWithFewerStarsAndALesserFace) {
    wholegame::GameRun quick = wholegame::play(1);
    ASSERT_TRUE(quick.complete()) << quick.report();
    struct Case {
        std::vector<int> left;   // seconds to be left at the end of each level, about
        int stars, face;
    };
    const Case cases[] = {
        {{22, 22, 22, 22}, 8, 1},
        {{7, 7, 7, 22}, 5, 2},
        {{7, 7, 7, 7}, 4, 3},
    };
    for (const Case& c : cases) {
        std::vector<int> idle;
        for (int n = 0; n < 4; ++n)
            idle.push_back(std::max(0, quick.levels[n].secondsLeft - c.left[n]));
        wholegame::GameRun run = wholegame::play(1, {}, idle);
        std::cout << run.report();
        SCOPED_TRACE(run.report());
        ASSERT_TRUE(run.complete());
        EXPECT_EQ(run.starCount, c.stars);
        EXPECT_EQ(run.face, c.face);
        EXPECT_EQ(run.finalScore, static_cast<int>(run.totals));
        for (const auto& l : run.levels) EXPECT_EQ(l.bonus, 5 * l.secondsLeft) << "level " << l.level;
    }
}
