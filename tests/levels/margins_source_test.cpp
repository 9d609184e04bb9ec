// On a phone or a tablet the screen is wider or taller than the stage, and the front ends fill the
// margins beside it by stretching the stage's edge strips. In a level those strips are taken from
// the room behind the scene (its wall, floor and skirting) and never from what stands at the
// stage's edge: a trolley's handle or a table's legs would be smeared into long bars.
#include <set>

#include "engine/display.h"
#include "engine/render.h"
#include "engine/runtime.h"
#include "levels/level3_player.h"
#include "support/shell_player.h"

namespace {

using shelltest::Player;

eng::ObjectPtr at(Player& p, const std::string& path) {
    std::string error;
    return p.driver().sim().resolve(path, error);
}

bool same(const eng::DrawCommand& a, const eng::DrawCommand& b) {
    return a.atlas == b.atlas && a.px == b.px && a.py == b.py && a.pw == b.pw && a.ph == b.ph &&
           a.matrix.a == b.matrix.a && a.matrix.b == b.matrix.b && a.matrix.c == b.matrix.c &&
           a.matrix.d == b.matrix.d && a.matrix.tx == b.matrix.tx && a.matrix.ty == b.matrix.ty && a.alpha == b.alpha;
}

// What the margins are drawn from now.
std::vector<eng::DrawCommand> marginSource(Player& p) {
    std::vector<eng::DrawCommand> scratch;
    auto frame = p.driver().sim().runtime().renderList();
    auto source = eng::backdropOf(frame, scratch);
    return source;
}

// In every level, a while in and at the end of its play: the margins come from the room alone,
// the room hides the whole stage behind it, and hiding everything in front of the room leaves
// what the margins are drawn from exactly as it was.
TEST(Margins, ComeFromTheLevelsRoomAloneInEveryLevel) {
    Player p;
    p.toLevel1();
    for (int level = 1; level <= 4; ++level) {
        SCOPED_TRACE("level " + std::to_string(level));
        p.tick(60);
        auto step = std::dynamic_pointer_cast<eng::DisplayContainer>(at(p, "@level"));
        ASSERT_TRUE(step);
        auto room = step->getChildByName("bg");
        ASSERT_TRUE(room) << "the level has a room";
        EXPECT_TRUE(room->backdrop);

        const auto frame = p.driver().sim().runtime().renderList();
        const auto shown = marginSource(p);
        ASSERT_FALSE(shown.empty());
        EXPECT_LT(shown.size(), frame.size()) << "the scene in front of the room is not in the margins";
        // The room, drawn on its own, is exactly what the margins take.
        std::vector<eng::DrawCommand> alone;
        room->render(alone, room->parent()->globalMatrix(), 1.0);
        ASSERT_EQ(shown.size(), alone.size());
        for (size_t i = 0; i < alone.size(); ++i) EXPECT_TRUE(same(shown[i], alone[i])) << "command " << i;

        // Everything in front of the room hidden: the margins' source is unchanged.
        std::vector<eng::ObjectPtr> hidden;
        for (const auto& c : step->children())
            if (c != room && c->visible) {
                c->visible = false;
                hidden.push_back(c);
            }
        const auto bare = marginSource(p);
        ASSERT_EQ(bare.size(), shown.size());
        for (size_t i = 0; i < bare.size(); ++i) EXPECT_TRUE(same(bare[i], shown[i])) << "command " << i;
        for (const auto& c : hidden) c->visible = true;

        if (level < 4) {
            p.reachGoal(level);
            p.press("@level.*btnNext");
            p.press("@screen.btnStart");
        }
    }
}

// Off the levels (the title, the pages) nothing is marked: the margins continue the whole screen
// as before.
TEST(Margins, TheTitleKeepsItsWholeEdge) {
    Player p;
    p.tick(25);
    auto frame = p.driver().sim().runtime().renderList();
    for (const auto& c : frame) EXPECT_FALSE(c.backdrop);
    EXPECT_EQ(marginSource(p).size(), frame.size());
}

}  // namespace
