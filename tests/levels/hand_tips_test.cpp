// Every frame of every level's pointing hand puts its fingertip (the point it points at) on what
// that frame asks for: inside the box a drop there is tested on, and where it asks for a tap on a
// thing that is shown and takes presses, a press at the fingertip names that thing (or something
// inside it).
#include "levels/level1_player.h"
#include "levels/level2_player.h"
#include "levels/level3_player.h"
#include "levels/level4_player.h"

namespace {

using shelltest::json;
using shelltest::Player;

struct Frame {
    int frame;
    std::string target;   // a path in the level
    bool drop = false;    // it asks for a drop there, not a tap
};

// Where the fingertip of the hand's frame lies on the stage: its pointing child's origin.
std::pair<double, double> fingertip(Player& p) {
    json hand = p.get("@level.hand");
    const json& kids = hand["children"];
    EXPECT_FALSE(kids.empty());
    if (kids.empty()) return {0, 0};
    json tip = p.get("@level.hand." + kids[0].get<std::string>());
    return {hand["x"].get<double>() + tip["x"].get<double>(), hand["y"].get<double>() + tip["y"].get<double>()};
}

void expectTips(Player& p, const std::vector<Frame>& frames) {
    for (const Frame& f : frames) {
        SCOPED_TRACE("hand frame " + std::to_string(f.frame) + " at " + f.target);
        p.cmd("goto @level.hand " + std::to_string(f.frame));
        auto [x, y] = fingertip(p);
        json t = p.get("@level." + f.target);
        const double bx = t["bounds"][0], by = t["bounds"][1], bw = t["bounds"][2], bh = t["bounds"][3];
        EXPECT_TRUE(x >= bx && x <= bx + bw && y >= by && y <= by + bh)
            << "the fingertip (" << x << ", " << y << ") lies outside " << t["bounds"].dump();
        if (f.drop || !t["visible"].get<bool>() || !t["mouseEnabled"].get<bool>()) continue;
        json hit = p.driver().cmd("move " + std::to_string(x) + " " + std::to_string(y));
        const std::string path = "@level." + f.target, at = hit.value("path", "");
        EXPECT_TRUE(at == path || at.rfind(path + ".", 0) == 0) << "a press at the fingertip names " << at;
    }
}

TEST(HandTips, Level1) {
    level1test::Level1 p;
    p.cmd("goto @level.mom normal");
    expectTips(p, {{2, "door"}, {3, "door", true}, {4, "quoby.babyhit"}, {5, "quoby1", true}, {6, "quoby", true}, {7, "glolly"},
                   {8, "mom.momhit"}});
}

TEST(HandTips, Level2) {
    level2test::Level2 p;
    p.waitForTrolley();   // the cloths, the plate and the cutlery on the trolley
    p.cmd("goto @level.horse normal");
    expectTips(p, {{2, "cloth", true}, {3, "trolly.cleancloth"}, {4, "horse"}, {5, "otherset", true}, {6, "table1"},
                   {7, "trolly.plate"}, {8, "trolly.dinfork"}, {9, "trolly.desfork"}, {10, "trolly.dinknife"},
                   {11, "trolly.desknife"}, {12, "trolly.soupspoon"}, {13, "trolly.tbspoon"}, {14, "trolly.bowl"},
                   {15, "trolly.glass"}, {16, "trolly.napkin2"}, {17, "trolly.bunch"}, {24, "quoby", true}});
    p.cmd("goto @level.trolly 8");   // the dishes
    expectTips(p, {{18, "trolly.vegsoup"}, {19, "trolly.fish"}, {20, "trolly.cake"}, {21, "trolly.rice"},
                   {22, "trolly.water"}, {23, "trolly.chicken"}});
}

TEST(HandTips, Level3) {
    level3test::Level3 p;
    expectTips(p, {{2, "quoby.babyhit"}, {3, "mom.momhit"}, {5, "pbowl1"}, {6, "bowl1", true}, {7, "pbowl2"}, {8, "bowl2", true},
                   {9, "quoby.babyhit"}, {11, "mom.momhit"}, {12, "quoby.babyhit"}, {13, "quoby.babyhit"},
                   {14, "quoby.babyhit"}, {15, "quoby1", true}, {16, "quoby1"}, {17, "mom.momhit"},
                   {18, "quoby.babyhit", true}, {19, "glass2", true}, {20, "plate2", true}, {21, "plate1", true},
                   {22, "horse", true}, {23, "quoby.babyhit", true}});
}

TEST(HandTips, Level4) {
    level4test::Level4 p;
    expectTips(p, {{2, "mom.momhit", true}, {3, "quoby.babyhit"}, {17, "bunch1"}, {18, "bunch2"}});
}

}  // namespace
