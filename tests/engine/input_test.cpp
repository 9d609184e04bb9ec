// Pointer targets, bubbling, clicks, hit tests by drawn shape, bounds, and objects removed inside
// their own handlers.
#include <gtest/gtest.h>

#include "support/test_library.h"

using eng::Clip;
using eng::EventType;
using testlib::Builder;
using testlib::World;

namespace {

// Scene: a background drawing; a prop at (100,100) 50x50 whose own drawing covers it and whose
// child clip "piece" covers its left half; a hit area drawn with a transparent fill.
std::shared_ptr<eng::Library> sceneLibrary() {
    return Builder()
        .drawing(testlib::box("bg", 0, 0, 800, 480))
        .drawing(testlib::box("square", 0, 0, 50, 50))
        .drawing(testlib::box("half", 0, 0, 25, 50))
        .drawing(testlib::box("ring", 0, 0, 40, 40, false))
        .cls("Piece", 1)
        .shape("half", 1, 1)
        .cls("Prop", 1)
        .shape("square", 1, 1)
        .clip("piece", "Piece", 1, 1)
        .cls("Scene", 1)
        .shape("bg", 1, 1)
        .clip("prop", "Prop", 1, 1, 100, 100)
        .library();
}

struct SceneWorld : World {
    std::shared_ptr<Clip> scene, prop, piece;
    SceneWorld() {
        use(sceneLibrary());
        scene = show("Scene");
        scene->name = "scene";
        prop = std::static_pointer_cast<Clip>(scene->getChildByName("prop"));
        piece = std::static_pointer_cast<Clip>(prop->getChildByName("piece"));
    }
    std::string targetAt(double x, double y) { return rt().targetAt(x, y)->name; }
};

}  // namespace

TEST(Input, TargetsForEveryCombinationOfTheInputSwitches) {
    // Pressing the piece (left half of the prop) and the prop's own drawing (right half).
    struct Case {
        bool propSelf, propChildren, pieceSelf;
        const char* onPiece;
        const char* onPropDrawing;
    };
    const Case cases[] = {
        {true, true, true, "piece", "prop"},
        {true, true, false, "prop", "prop"},      // the piece refuses: the prop takes it
        {true, false, true, "prop", "prop"},      // children closed: all of it names the prop
        {true, false, false, "prop", "prop"},
        {false, true, true, "piece", "scene"},    // the prop refuses for itself: its drawing names the scene
        {false, true, false, "scene", "scene"},
        {false, false, true, "scene", "scene"},   // refuses both: the scene, its nearest taker, is named
        {false, false, false, "scene", "scene"},
    };
    for (const auto& c : cases) {
        SceneWorld w;
        w.prop->mouseEnabled = c.propSelf;
        w.prop->mouseChildren = c.propChildren;
        w.piece->mouseEnabled = c.pieceSelf;
        SCOPED_TRACE(::testing::Message() << c.propSelf << c.propChildren << c.pieceSelf);
        EXPECT_EQ(w.targetAt(110, 120), c.onPiece);
        EXPECT_EQ(w.targetAt(140, 120), c.onPropDrawing);
    }
}

TEST(Input, ARefusingPropNamesItsHolderNotWhatLiesBeneathUnlessItIsHitThrough) {
    SceneWorld w;
    // A clip beneath the prop, taking input, and the prop refusing input for itself and its children.
    auto under = w.rt().makeClip("Prop");
    under->name = "under";
    under->enterFirstFrame();
    under->x = 100;
    under->y = 100;
    w.scene->addChildAt(under, 1);   // above the background, below the prop
    w.prop->mouseEnabled = false;
    w.prop->mouseChildren = false;
    EXPECT_EQ(w.targetAt(140, 120), "scene");
    EXPECT_EQ(w.targetAt(110, 120), "scene");
    // A cursor or a carried thing: the press reaches what it points at.
    w.prop->hitThrough = true;
    EXPECT_EQ(w.targetAt(140, 120), "under");
    w.prop->mouseEnabled = true;
    EXPECT_EQ(w.targetAt(140, 120), "under");
}

TEST(Input, HiddenObjectsAreNeverHitButTransparentOnesAre) {
    SceneWorld w;
    w.prop->alpha = 0;
    EXPECT_EQ(w.targetAt(140, 120), "prop");
    w.prop->visible = false;
    EXPECT_EQ(w.targetAt(140, 120), "scene");
    w.scene->visible = false;
    EXPECT_EQ(w.targetAt(140, 120), "stage");
}

// A drawing squashed flat (a shadow keyed to a width of 0) is hit nowhere, not everywhere.
TEST(Input, AnObjectScaledToNothingIsNeverHit) {
    for (auto [sx, sy] : {std::pair{0.0, 1.0}, std::pair{1.0, 0.0}, std::pair{0.0, 0.0}}) {
        SceneWorld w;
        w.prop->scaleX = sx;
        w.prop->scaleY = sy;
        for (auto [x, y] : {std::pair{100.0, 100.0}, std::pair{400.0, 300.0}, std::pair{10.0, 470.0}})
            EXPECT_EQ(w.targetAt(x, y), "scene") << sx << "x" << sy << " at " << x << "," << y;
    }
}

TEST(Input, HitsFollowTheDrawnShapeNotTheBox) {
    SceneWorld w;
    // A ring-like drawing whose mask is empty: its box covers the point, its shape does not.
    auto ring = std::make_shared<eng::Shape>(w.rt(), &w.rt().library().drawings.at("ring"));
    auto holder = std::make_shared<Clip>(w.rt(), nullptr);
    holder->name = "holder";
    holder->addChild(ring);
    holder->x = 300;
    holder->y = 300;
    w.scene->addChild(holder);
    EXPECT_EQ(w.targetAt(310, 310), "scene");
    EXPECT_TRUE(holder->hitTestPoint(310, 310));   // the box test does include it
    // A drawing scaled to nothing (a shadow not yet grown) covers no point, not every point.
    w.prop->scaleX = 0;
    EXPECT_EQ(w.targetAt(400, 300), "scene");
    EXPECT_EQ(w.targetAt(101, 120), "scene");
}

TEST(Input, EventsBubbleFromTheTargetAndClickNeedsDownAndUpOnTheSameObject) {
    SceneWorld w;
    std::vector<std::string> log;
    for (auto* o : {static_cast<eng::DisplayObject*>(w.piece.get()), static_cast<eng::DisplayObject*>(w.prop.get()),
                    static_cast<eng::DisplayObject*>(w.scene.get())})
        for (auto t : {EventType::MouseDown, EventType::MouseUp, EventType::Click})
            o->addEventListener(t, [&log, o](eng::Event& e) {
                log.push_back(std::string(eng::eventTypeName(e.type)) + " " + o->name + " <- " + e.target->name);
            });
    w.rt().pointerDown(110, 120);
    w.rt().pointerUp(110, 120);
    EXPECT_EQ(log, (std::vector<std::string>{
                       "mouseDown piece <- piece", "mouseDown prop <- piece", "mouseDown scene <- piece",
                       "mouseUp piece <- piece", "mouseUp prop <- piece", "mouseUp scene <- piece",
                       "click piece <- piece", "click prop <- piece", "click scene <- piece"}));
    log.clear();
    w.rt().pointerDown(110, 120);
    w.rt().pointerUp(140, 120);   // released on the prop: no click
    EXPECT_EQ(log.back(), "mouseUp scene <- prop");
}

TEST(Input, MoveReportsOverAndOutAsThePointerCrossesObjects) {
    SceneWorld w;
    std::vector<std::string> log;
    for (auto t : {EventType::MouseOver, EventType::MouseOut})
        w.prop->addEventListener(t, [&](eng::Event& e) {
            log.push_back(std::string(eng::eventTypeName(e.type)) + " " + e.target->name);
        });
    w.rt().pointerMove(500, 400);
    w.rt().pointerMove(110, 120);
    w.rt().pointerMove(140, 120);
    w.rt().pointerMove(500, 400);
    EXPECT_EQ(log, (std::vector<std::string>{"mouseOver piece", "mouseOut piece", "mouseOver prop", "mouseOut prop"}));
}

TEST(Input, ObjectRemovedInsideItsOwnHandlerStaysUsable) {
    SceneWorld w;
    std::string after;
    w.prop->addEventListener(EventType::MouseDown, [&](eng::Event& e) {
        auto* self = e.currentTarget;
        self->parent()->removeChild(self);
        w.prop.reset();
        w.piece.reset();
        // The rest of the handler still runs on a live object.
        self->x = 5;
        after = self->name + (self->parent() ? " still placed" : " removed");
    });
    w.rt().pointerDown(140, 120);
    EXPECT_EQ(after, "prop removed");
    EXPECT_EQ(w.scene->getChildByName("prop"), nullptr);
}

TEST(Input, ButtonLookAndDragFollowThePointer) {
    SceneWorld w;
    w.prop->buttonMode = true;
    w.rt().pointerMove(140, 120);
    EXPECT_TRUE(w.app.handCursor);
    w.rt().pointerMove(600, 400);
    EXPECT_FALSE(w.app.handCursor);

    w.rt().startDrag(w.prop);
    w.rt().pointerMove(200, 250);
    EXPECT_DOUBLE_EQ(w.prop->x, 200);
    EXPECT_DOUBLE_EQ(w.prop->y, 250);
    w.rt().stopDrag();
    w.rt().pointerMove(10, 10);
    EXPECT_DOUBLE_EQ(w.prop->x, 200);
}

TEST(Geometry, BoundsOverlapAndConversionsUseTheStageSpace) {
    SceneWorld w;
    w.scene->x = 10;
    w.scene->scaleX = 2;
    eng::Rect b = w.prop->getBounds();
    EXPECT_DOUBLE_EQ(b.x, 210);
    EXPECT_DOUBLE_EQ(b.w, 100);
    EXPECT_DOUBLE_EQ(b.h, 50);
    eng::Point p = w.piece->localToGlobal({5, 5});
    EXPECT_DOUBLE_EQ(p.x, 10 + 2 * 105);
    eng::Point back = w.piece->globalToLocal(p);
    EXPECT_NEAR(back.x, 5, 1e-9);
    EXPECT_NEAR(w.piece->localToLocal({0, 0}, *w.scene).x, 100, 1e-9);
    // Hidden objects count for overlap and point-in-box tests.
    w.piece->visible = false;
    EXPECT_TRUE(w.piece->hitTestObject(*w.prop));
    EXPECT_TRUE(w.piece->hitTestPoint(215, 110));
    EXPECT_FALSE(w.piece->hitTestPoint(300, 110));
}

TEST(DisplayList, AddRemoveAndReorderChildren) {
    World w;
    auto root = std::make_shared<eng::DisplayContainer>(w.rt());
    std::vector<std::shared_ptr<eng::DisplayObject>> kids;
    for (const char* n : {"a", "b", "c"}) {
        auto k = std::make_shared<eng::DisplayObject>(w.rt());
        k->name = n;
        root->addChild(k);
        kids.push_back(k);
    }
    auto names = [&] {
        std::string s;
        for (auto& c : root->children()) s += c->name;
        return s;
    };
    root->setChildIndex(kids[2].get(), 0);
    EXPECT_EQ(names(), "cab");
    root->addChildAt(kids[1], 0);   // already a child: moves
    EXPECT_EQ(names(), "bca");
    auto other = std::make_shared<eng::DisplayContainer>(w.rt());
    other->addChild(kids[0]);       // taken from its old parent
    EXPECT_EQ(names(), "bc");
    EXPECT_EQ(kids[0]->parent(), other.get());
    root->removeChild(kids[1].get());
    EXPECT_EQ(names(), "c");
    root->addChild(root);           // never its own child
    EXPECT_EQ(names(), "c");
}
