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

// Tapped, mom steps to the high chair and wipes Quoby's hand with her cloth (not her own apron),
// standing beside her: neither mom's head nor her body hides Quoby's face.
TEST(Level1Look, MomWipesQuobysHandBesideHer) {
    struct Box {
        double x, y, w, h;
        bool overlaps(const Box& o) const { return x < o.x + o.w && o.x < x + w && y < o.y + o.h && o.y < y + h; }
    };
    Level1 p;
    p.serveSnacks();
    p.toDoorHand();
    p.openDoor();
    p.leadOut();
    p.giveSpoon();
    p.cleanHands();
    auto box = [&](const std::string& path, Box& out) {
        json g = p.driver().cmd("get @level." + path);
        if (g.contains("error") || !g["visible"].get<bool>()) return false;
        const json& b = g["bounds"];
        out = {b[0].get<double>(), b[1].get<double>(), b[2].get<double>(), b[3].get<double>()};
        return true;
    };
    int wiping = 0;
    for (int i = 0; i < 60 && p.label("mom") == "rubhand"; ++i, p.tick()) {
        Box face{}, cloth{}, hand{}, head{}, body{};
        ASSERT_TRUE(box("quoby.*face", face)) << i;
        // the face without the rim of its box (boxes of round things touch at their corners)
        face = {face.x + face.w * 0.1, face.y + face.h * 0.1, face.w * 0.8, face.h * 0.8};
        if (box("mom.*face", head)) {
            EXPECT_FALSE(head.overlaps(face)) << "mom's head over Quoby's face, tick " << i;
        }
        if (box("mom.*torso", body)) {
            EXPECT_FALSE(body.overlaps(face)) << "mom over Quoby's face, tick " << i;
        }
        if (!box("mom.*handprop", cloth)) continue;
        ++wiping;
        ASSERT_TRUE(box("quoby.*armR", hand)) << i;
        EXPECT_TRUE(cloth.overlaps(hand)) << "the cloth misses Quoby's hand, tick " << i;
    }
    EXPECT_GE(wiping, 30) << "mom wipes for a while";
}

// Wherever the pointing hand points, all of it stays on the stage while it bobs (off the edge it
// would be cut off by the margins on a wide screen).
TEST(Level1Look, ThePointingHandStaysOnTheStage) {
    Level1 p;
    for (int frame = 2; frame <= 8; ++frame) {
        p.cmd("goto @level.hand " + std::to_string(frame));
        for (int i = 0; i < 16; ++i, p.tick()) {
            json b = p.get("@level.hand")["bounds"];
            SCOPED_TRACE("hand frame " + std::to_string(frame) + ", tick " + std::to_string(i) + ": " + b.dump());
            EXPECT_GE(b[0].get<double>(), 0);
            EXPECT_GE(b[1].get<double>(), 0);
            EXPECT_LE(b[0].get<double>() + b[2].get<double>(), 800);
            EXPECT_LE(b[1].get<double>() + b[3].get<double>(), 480);
        }
    }
}

}  // namespace
