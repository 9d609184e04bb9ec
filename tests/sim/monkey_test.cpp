// A child let loose on the game: random taps, drags, double presses and releases anywhere on the
// stage, across every screen the taps reach. Nothing of it may crash the game, leave it without a
// screen, or make it answer something that is not JSON.
#include <gtest/gtest.h>

#include <random>
#include <set>

#include "support/sim_driver.h"

namespace {

struct Monkey {
    std::mt19937 rng;
    explicit Monkey(unsigned seed) : rng(seed) {}
    int upTo(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); }
    std::string point() {
        // Mostly anywhere; now and then the stage's very edges and corners.
        if (upTo(10) == 0) return std::to_string(upTo(2) * 800) + " " + std::to_string(upTo(2) * 480);
        return std::to_string(upTo(801)) + " " + std::to_string(upTo(481));
    }
    std::string next() {
        switch (upTo(8)) {
            case 0: case 1: case 2: return "click " + point();
            case 3: return "down " + point();
            case 4: return "up " + point();
            case 5: return "move " + point();
            case 6: return "tick " + std::to_string(1 + upTo(40));
            default: return "tick";
        }
    }
};

}  // namespace

TEST(Monkey, RandomPressesAnywhereNeverBreakTheGame) {
    for (unsigned seed : {1u, 2u, 3u, 4u}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        sim::Options o;
        o.seed = seed;
        simtest::SimDriver game(o);
        Monkey monkey(seed * 7919u);
        std::set<std::string> screens;
        for (int i = 0; i < 5000; ++i) {
            std::string command = monkey.next();
            nlohmann::json answer = game.cmd(command);
            ASSERT_FALSE(answer.contains("error")) << command << " -> " << answer.dump();
            if (i % 50 == 0) {
                nlohmann::json state = game.cmd("state");
                ASSERT_TRUE(state["screen"].is_string()) << state.dump();
                screens.insert(state["screen"].get<std::string>());
                // Answering a quit dialog the Back key may have opened keeps the monkey in the game.
                if (game.cmd("dialog")["open"] == true) game.cmd("dialog 1");
            }
        }
        std::string seen;
        for (const auto& s : screens) seen += s + " ";
        RecordProperty("screens_seed_" + std::to_string(seed), seen);
        EXPECT_GE(screens.size(), 2u) << seen;   // the taps got past the title
    }
}
