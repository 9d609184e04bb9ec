// The whole game played by a small child's finger: every press off the middle of its thing by a
// Gaussian scatter of 20 stage points, several seeds. Drops land where a finger lands, so none is
// refused (a drop on a place counts well around it), and every level is won. Missed pick-ups and
// the put-backs of a neighbour lifted by mistake are reported, not judged here.
#include "game/whole_game_player.h"

namespace {

TEST(ScatteredFinger, WinsEveryLevelWithNoWrongDrop) {
    for (unsigned finger : {1u, 2u, 3u, 4u, 5u, 6u}) {
        SCOPED_TRACE("finger seed " + std::to_string(finger));
        wholegame::GameRun run = wholegame::play(1, {}, {}, finger);
        std::cout << run.report();
        ASSERT_TRUE(run.complete()) << run.report();
        for (const auto& l : run.levels)
            EXPECT_EQ(l.finger.wrongDrops, 0) << "level " << l.level << "\n" << run.report();
    }
}

}  // namespace
