// A pick-up shows: a soft shadow lies under the carried copy and follows it, and goes with the
// carry. It is the copy's neighbour, so the copy's box (which the drop rules test) stays its own,
// and presses go through the shadow to what lies under it.
#include "levels/level1_player.h"

namespace {

using level1test::Level1;
using shelltest::json;

TEST(LiftShadow, UnderTheCarriedCopyFollowingItAndGoneWithTheCarry) {
    Level1 p;
    p.until([&] { return p.ready("bhint", "h_cookie") || p.ready("ghint", "h_glolly"); });
    bool cookie = p.ready("bhint", "h_cookie");
    const std::string thing = cookie ? "cookie" : "glolly", copy = cookie ? "Dcookie" : "Dglolly";
    p.tap(thing);
    ASSERT_EQ(p.carried(), copy);
    json before = p.get("@level." + copy)["bounds"];
    for (auto [x, y] : {std::pair{500, 300}, std::pair{260, 200}}) {
        p.cmd("move " + std::to_string(x) + " " + std::to_string(y));
        json c = p.get("@level." + copy)["bounds"], s = p.get("@level.liftShadow");
        ASSERT_TRUE(s["visible"]);
        double cx = c[0].get<double>() + c[2].get<double>() / 2, bottom = c[1].get<double>() + c[3].get<double>();
        double sx = s["bounds"][0].get<double>() + s["bounds"][2].get<double>() / 2;
        double sy = s["bounds"][1].get<double>() + s["bounds"][3].get<double>() / 2;
        EXPECT_NEAR(sx, cx, 10) << "under the copy, a little aside";
        EXPECT_NEAR(sy, bottom + 10, 4) << "at its foot";
        EXPECT_EQ(c[2], before[2]) << "the copy's box is its own";
        EXPECT_EQ(c[3], before[3]);
        // Right under the copy in display order, and a press there names what lies beneath.
        json kids = p.get("@level")["children"];
        auto at = [&](const std::string& n) { return std::find(kids.begin(), kids.end(), n) - kids.begin(); };
        EXPECT_EQ(at("liftShadow") + 1, at(copy));
        EXPECT_NE(p.cmd("move " + std::to_string(sx) + " " + std::to_string(sy))["target"], "liftShadow");
    }
    p.tap(cookie ? "boy" : "girl");
    p.tick();
    EXPECT_TRUE(p.carried().is_null());
    EXPECT_FALSE(p.get("@level.liftShadow")["visible"]) << "no shadow once the snack is given";
}

// A wrong drop flies the copy home; the shadow does not stay behind where the press was.
TEST(LiftShadow, GoneAfterAWrongDrop) {
    Level1 p;
    p.until([&] { return p.ready("bhint", "h_cookie") || p.ready("ghint", "h_glolly"); });
    bool cookie = p.ready("bhint", "h_cookie");
    p.tap(cookie ? "cookie" : "glolly");
    p.tapAt(400, 200);   // the wall
    p.tick(25);
    EXPECT_TRUE(p.carried().is_null());
    EXPECT_FALSE(p.get("@level.liftShadow")["visible"]);
}

}  // namespace
