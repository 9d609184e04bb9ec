// What the meal shows a child beyond its rules: nothing drawn where a thing was taken from the
// table (a faint picture there asks for a drop the table refuses), Quoby's napkin in her hand when
// she wipes her mouth, one Quoby size whether she stands or is carried, and the horse clear of the
// table's things.
#include "levels/level3_player.h"

namespace {

using level3test::Level3;
using shelltest::json;

const char* const kTableThings[] = {"soupspoon1", "soupspoon2", "tbspoon1", "tbspoon2", "dinfork1", "dinfork2",
                                    "dinknife1",  "dinknife2",  "desfork1", "desfork2", "desknife1", "desknife2",
                                    "glass1",     "napkin1",    "napkin2"};

struct Box {
    double x, y, w, h;
    bool overlaps(const Box& o) const { return x < o.x + o.w && o.x < x + w && y < o.y + o.h && o.y < y + h; }
};
Box boxOf(const json& thing) {
    json b = thing["bounds"];
    return {b[0].get<double>(), b[1].get<double>(), b[2].get<double>(), b[3].get<double>()};
}

TEST(Level3Look, ThingsTakenFromTheTableLeaveNothingWhereTheyLay) {
    Level3 p;
    int taken = 0;
    auto check = [&](const char* course) {
        SCOPED_TRACE(course);
        for (const char* name : kTableThings) {
            json thing = p.part(name);
            if (thing["label"] != "invisible") continue;
            ++taken;
            // Only its pad is left there (drawn clear, so a press there still names the table).
            for (const auto& child : thing["children"])
                EXPECT_EQ(p.part(std::string(name) + "." + child.get<std::string>())["class"], "levels/level3/things#pad")
                    << name << ": something is drawn where it was taken from";
        }
    };
    p.grace();
    p.napkins();
    check("napkins on the laps");
    p.soup();
    check("soup");
    p.fishAndChicken();
    check("fish and chicken");
    p.rice();
    p.waterAndFace();
    check("water");
    p.cake();
    check("cake");
    EXPECT_GE(taken, 10) << "the napkins and the cutlery they used are off the table";
}

// Both wipes: while the napkin is up at her mouth she holds it there (her eating pose, hand at
// her mouth), rather than the napkin floating to her face with her hands down.
TEST(Level3Look, QuobyHoldsHerNapkinWhenSheWipesHerMouth) {
    for (const char* label : {"ricecleanface", "cleanface1"}) {
        SCOPED_TRACE(label);
        Level3 p;
        p.tick(20);
        p.cmd(std::string("goto @level.quoby ") + label);
        std::string wipe;
        const json quoby = p.part("quoby");
        for (const auto& c : quoby["children"])
            if (c != "babyhit") wipe = "quoby." + c.get<std::string>();
        ASSERT_FALSE(wipe.empty());
        const int length = p.part(wipe)["totalFrames"].get<int>();
        ASSERT_GT(length, 20);
        int eating = 0;
        for (int f = 8; f <= length - 8; f += 4) {
            p.cmd("goto @level." + wipe + " " + std::to_string(f));
            bool eatPose = false;
            const json shown = p.part(wipe);
            for (const auto& c : shown["children"])
                eatPose = eatPose || p.part(wipe + "." + c.get<std::string>())["class"] == "Quoby_seated_eat";
            EXPECT_TRUE(eatPose) << "frame " << f;
            eating += eatPose;
        }
        EXPECT_GT(eating, 0);
    }
}

TEST(Level3Look, QuobyIsAsLargeCarriedAsStandingAndTheHorseIsClearOfTheTable) {
    Level3 p;
    // The horse stands behind the table: a press on any thing on the table never names it, and it
    // still has a square of 48 x 48 where every press names it.
    for (const char* name : kTableThings) {
        const Box b = boxOf(p.part(name));
        EXPECT_NE(p.cmd("move " + std::to_string(b.x + b.w / 2) + " " + std::to_string(b.y + b.h / 2))["target"],
                  "horse")
            << name;
    }
    const Box horse = boxOf(p.part("horse"));
    bool square = false;
    for (double x0 = horse.x; !square && x0 + 48 <= horse.x + horse.w; x0 += 8)
        for (double y0 = horse.y; !square && y0 + 48 <= horse.y + horse.h; y0 += 8) {
            bool all = true;
            for (int i = 0; all && i <= 6; ++i)
                for (int j = 0; all && j <= 6; ++j)
                    all = p.cmd("move " + std::to_string(x0 + i * 8) + " " + std::to_string(y0 + j * 8))["target"] ==
                          "horse";
            square = all;
        }
    EXPECT_TRUE(square) << "no 48 x 48 square of the horse takes presses";
    // Quoby on the horse is drawn as large as Quoby at the table.
    const double seated = boxOf(p.part("quoby")).h;
    p.cmd("goto @level.horse happy");
    EXPECT_GT(boxOf(p.part("horse")).h, seated * 0.8);

    // Carried to the horse, she is as tall as she stands.
    Level3 q;
    q.grace();
    q.napkins();
    q.soup();
    q.fishAndChicken();
    q.rice();
    q.waterAndFace();
    q.cake();
    q.waitFor("hint", "h_quoby");
    q.tapQuoby();
    q.tapOnto("quoby1");
    q.tick();
    q.waitFor("hint", "h_horse");
    const double standing = boxOf(q.part("quoby1")).h;
    q.tap("quoby1");
    q.tick();
    ASSERT_EQ(q.carried(), "Dbaby");
    const double carried = boxOf(q.part("Dbaby")).h;
    EXPECT_NEAR(carried, standing, standing * 0.05);
}

}  // namespace
