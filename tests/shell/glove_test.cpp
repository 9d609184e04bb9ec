// The drawn glove stands in for a mouse pointer. A finger has none: while the last input was a
// touch the glove is not drawn, yet the rules that ask whether it is shown still see it shown.
#include "levels/level1_player.h"

namespace {

using level1test::Level1;
using shelltest::json;

std::string at(std::pair<double, double> p, const char* how = "") {
    return std::to_string(p.first) + " " + std::to_string(p.second) + how;
}

TEST(Glove, NotDrawnAfterATouchAndBackWithTheMouse) {
    Level1 p;
    struct Step {
        const char* input;
        double alpha;
    } steps[] = {{"move 300 200", 1}, {"move 300 200 touch", 0}, {"down 420 300 touch", 0}, {"up 420 300 touch", 0},
                 {"move 310 210", 1}, {"down 250 250 touch", 0}};
    for (const auto& s : steps) {
        SCOPED_TRACE(s.input);
        p.cmd(s.input);
        p.tick();
        json hand = p.get("@level.bighand");
        EXPECT_DOUBLE_EQ(hand["alpha"].get<double>(), s.alpha);
        EXPECT_TRUE(hand["visible"]) << "still shown to the rules";
    }
}

// A child on a phone picks the cookie up and serves it with two taps, the glove never drawn.
TEST(Glove, TouchTapsStillPickUpAndDrop) {
    Level1 p;
    p.until([&] { return p.ready("bhint", "h_cookie") || p.ready("ghint", "h_glolly"); });
    bool cookie = p.ready("bhint", "h_cookie");
    p.cmd("down " + at(p.where(cookie ? "@level.cookie" : "@level.glolly"), " touch"));
    p.tick();
    EXPECT_EQ(p.carried(), cookie ? "Dcookie" : "Dglolly");
    EXPECT_DOUBLE_EQ(p.get("@level.bighand")["alpha"].get<double>(), 0);
    p.cmd("down " + at(p.where(cookie ? "@level.boy" : "@level.girl"), " touch"));
    p.tick();
    EXPECT_TRUE(p.carried().is_null());
    EXPECT_EQ(p.lv()["gameScore"], 100);
}

TEST(Glove, ThePauseOverlaysGloveFollowsTheSameRule) {
    Level1 p;
    p.cmd("down " + at(p.where("@level.btnPause"), " touch"));
    ASSERT_TRUE(p.state()["pauseShown"]);
    EXPECT_DOUBLE_EQ(p.get("@pause.bighand")["alpha"].get<double>(), 0) << "not even for the first frame";
    p.tick();
    EXPECT_DOUBLE_EQ(p.get("@pause.bighand")["alpha"].get<double>(), 0);
    p.cmd("move 400 240");
    p.tick();
    EXPECT_DOUBLE_EQ(p.get("@pause.bighand")["alpha"].get<double>(), 1);
}

}  // namespace
