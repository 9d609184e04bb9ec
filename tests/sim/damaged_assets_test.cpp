// The game with damaged sounds: each is named once in the log, the rest of the game goes on.
#include <gtest/gtest.h>

#include <unistd.h>

#include "support/damaged_assets.h"
#include "support/sim_driver.h"

namespace {

size_t mentions(const nlohmann::json& lines, const std::string& sound) {
    size_t n = 0;
    for (const auto& l : lines)
        if (l.get<std::string>().find("sound " + sound + " is left out") != std::string::npos) ++n;
    return n;
}

TEST(DamagedAssets, EachBrokenSoundIsNamedOnceAndTheGameGoesOn) {
    const auto dir = std::filesystem::path(::testing::TempDir()) / ("quoby-damaged-" + std::to_string(getpid()));
    const auto damage = damaged::makeAssets(QUOBY_TEST_ASSETS, dir);
    ASSERT_EQ(damage.size(), 7u);
    sim::Options o;
    o.assetDir = dir.string();
    simtest::SimDriver sim(o);
    sim.cmd("tick 50");
    nlohmann::json first = sim.cmd("log")["lines"];
    for (const auto& d : damage) EXPECT_EQ(mentions(first, d.sound), 1u) << d.sound << " (" << d.how << ")\n" << first.dump(1);
    // Play on: press around the title and beyond; nothing is named twice.
    for (int i = 0; i < 40; ++i) {
        sim.cmd("click " + std::to_string(40 + i * 18) + " " + std::to_string(60 + (i * 37) % 380));
        sim.cmd("tick 20");
    }
    nlohmann::json later = sim.cmd("log")["lines"];
    for (const auto& d : damage) EXPECT_EQ(mentions(later, d.sound), 1u) << d.sound;
    EXPECT_TRUE(sim.cmd("state").contains("screen"));
    std::filesystem::remove_all(dir);
}

}  // namespace
