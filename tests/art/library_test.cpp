// Timeline lookups on a clip class: labels shown and carried, keyframed and tweened transforms.
#include <gtest/gtest.h>

#include "engine/library.h"

namespace {

// A label is shown from its own frame until the next one starts, while labelOn answers only on the
// exact frame. Frame 9 still shows "walk" from frame 3, yet has no label on it.
TEST(ClipClassLabels, ShownCarriedAndFound) {
    eng::ClipClass c;
    c.totalFrames = 20;
    c.labels = {{3, "walk"}, {10, "eat"}};
    struct Case {
        int frame;
        std::string shown;
        std::optional<std::string> on;
    } cases[] = {{1, "", std::nullopt}, {3, "walk", "walk"}, {9, "walk", std::nullopt},
                 {10, "eat", "eat"}, {20, "eat", std::nullopt}};
    for (const auto& k : cases) {
        EXPECT_EQ(c.labelShownAt(k.frame), k.shown) << k.frame;
        EXPECT_EQ(c.labelOn(k.frame), k.on) << k.frame;
    }
    EXPECT_EQ(c.frameOfLabel("eat"), 10);
    EXPECT_EQ(c.frameOfLabel("sleep"), std::nullopt);
}

TEST(PlacementTransform, HoldsBetweenKeysAndTweensWhereAsked) {
    eng::Placement p;
    p.from = 2;
    p.to = 20;
    // Tween 2 -> 6, hold from 6 to 10, jump at 10.
    p.keys = {{2, 0, 0, 1, 1, 0, 1, true}, {6, 40, 8, 2, 1, 90, 0, false}, {10, 5, 5, 1, 1, 0, 1, false}};
    // Frame 3 lies (3 - 2) / (6 - 2) = 0.25 of the way, so x is 40 * 0.25 = 10, the scale 1 + 0.25
    // = 1.25 and alpha 1 - 0.25 = 0.75.
    struct Case {
        int frame;
        double x, y, sx, rot, alpha;
        bool changes;
    } cases[] = {
        {2, 0, 0, 1, 0, 1, true},           // keyframe
        {3, 10, 2, 1.25, 22.5, 0.75, true}, // a quarter of the tween
        {5, 30, 6, 1.75, 67.5, 0.25, true},
        {6, 40, 8, 2, 90, 0, true},
        {7, 40, 8, 2, 90, 0, false},        // held: the timeline leaves it alone
        {10, 5, 5, 1, 0, 1, true},
        {20, 5, 5, 1, 0, 1, false},
    };
    for (const auto& c : cases) {
        // Starts as the opposite of the expected answer, so a transformAt that forgot to write the
        // flag would fail in each row.
        bool changes = !c.changes;
        eng::Keyframe k = p.transformAt(c.frame, &changes);
        EXPECT_DOUBLE_EQ(k.x, c.x) << c.frame;
        EXPECT_DOUBLE_EQ(k.y, c.y) << c.frame;
        EXPECT_DOUBLE_EQ(k.scaleX, c.sx) << c.frame;
        EXPECT_DOUBLE_EQ(k.rotation, c.rot) << c.frame;
        EXPECT_DOUBLE_EQ(k.alpha, c.alpha) << c.frame;
        EXPECT_EQ(changes, c.changes) << c.frame;
    }
}

TEST(PlacementTransform, TweenOnTheLastKeyHasNothingToReach) {
    eng::Placement p;
    p.from = 1;
    p.to = 5;
    // The only key asks for a tween but has no successor, so frame 4 must hold x at 7 and report
    // no change.
    p.keys = {{1, 7, 0, 1, 1, 0, 1, true}};
    bool changes = true;
    EXPECT_EQ(p.transformAt(4, &changes).x, 7);
    EXPECT_FALSE(changes);
}

TEST(LibraryLookups, FindByNameAndDefaultFont) {
    eng::Library lib;
    EXPECT_EQ(lib.defaultFont(), nullptr);
    lib.fonts["rounded"].name = "rounded";
    lib.classes["A"].name = "A";
    lib.drawings["x/y#z"].name = "x/y#z";
    EXPECT_EQ(lib.defaultFont()->name, "rounded");
    EXPECT_NE(lib.findClass("A"), nullptr);
    EXPECT_EQ(lib.findClass("B"), nullptr);
    EXPECT_NE(lib.findDrawing("x/y#z"), nullptr);
    // Names match whole: the part before the # does not find the drawing.
    EXPECT_EQ(lib.findDrawing("x/y"), nullptr);
    EXPECT_EQ(lib.findFont("gothic"), nullptr);
}

}  // namespace
