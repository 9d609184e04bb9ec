// What level 1 shows a child beyond its rules: a shelf with nothing on it where a toy will go
// (an outline would invite a drop there), and a clock that warns before the time is up.
#include "levels/level1_player.h"

namespace {

using level1test::Level1;
using level1test::toys;
using shelltest::json;

TEST(Level1Look, TheShelfShowsNothingUntilQuobyPutsTheToyThere) {
    Level1 p;
    for (const auto& toy : toys()) {
        json place = p.get("@level.place" + toy);
        EXPECT_EQ(place["frame"], 2) << toy;
        EXPECT_TRUE(place["children"].empty()) << toy << ": something drawn where the toy will go";
    }
    p.playToCorner();
    std::string first = p.nextToy();
    p.handToy(first);
    p.until([&] { return p.frame("place" + first) == 1; });
    EXPECT_FALSE(p.get("@level.place" + first)["children"].empty()) << "the toy stands on the shelf";
}

// From 00:15 on the time display beats once a second (it swells and shrinks); before, it is still.
TEST(Level1Look, TheClockPulsesInTheLastFifteenSeconds) {
    Level1 p;
    auto height = [&] { return p.get("@level.txtTime")["bounds"][3].get<double>(); };
    const double still = height();
    p.tick((180 - 16) * 25);
    ASSERT_EQ(p.lv()["levelTime"], 16);
    double most = 0;
    for (int i = 0; i < 25; ++i, p.tick()) most = std::max(most, height());
    EXPECT_DOUBLE_EQ(most, still) << "at 00:16 nothing pulses yet";
    ASSERT_EQ(p.lv()["levelTime"], 15);
    double least = 1e9;
    most = 0;
    for (int i = 0; i < 25; ++i, p.tick()) {
        most = std::max(most, height());
        least = std::min(least, height());
    }
    EXPECT_GT(most, still * 1.05);
    EXPECT_LT(least, most);
    EXPECT_EQ(p.lv()["gameScore"], 0) << "no rule changes";
}

// Once she has her spoon, the one on her tray is gone: while mom comes and scolds, and after.
TEST(Level1Look, OneSpoonAfterSheHasHers) {
    Level1 p;
    p.serveSnacks();
    p.toDoorHand();
    p.openDoor();
    p.leadOut();
    EXPECT_TRUE(p.get("@level.quoby.spoon")["visible"]) << "hers on the tray, to be tapped";
    p.giveSpoon();
    auto traySpoonShown = [&] {
        json s = p.driver().cmd("get @level.quoby.spoon");
        return !s.contains("error") && s["visible"].get<bool>();
    };
    for (int i = 0; i < 400 && !p.ready("hint", "h_mom"); ++i, p.tick()) ASSERT_FALSE(traySpoonShown()) << i;
    p.cleanHands();
    p.tick(30);
    EXPECT_FALSE(traySpoonShown());
}

}  // namespace
