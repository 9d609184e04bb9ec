// The timeline half of the runtime contract: which children a go-to keeps, makes and removes, when
// frame actions run, and the order of the work inside one tick.
#include <gtest/gtest.h>

#include "support/test_library.h"

using eng::Clip;
using testlib::Builder;
using testlib::World;

namespace {

// Parent (10 frames): "a" on 1-10, "b" on 3-5, "b" again on 7-9 (a second placement), labels.
std::shared_ptr<eng::Library> spanLibrary() {
    return Builder()
        .drawing(testlib::box("sq", 0, 0, 10, 10))
        .cls("Child", 5)
        .shape("sq", 1, 5)
        .cls("Parent", 10)
        .label(1, "start")
        .label(5, "mid")
        .label(7, "late")
        .clip("a", "Child", 1, 10)
        .clip("b", "Child", 3, 5)
        .clip("b", "Child", 7, 9)
        .library();
}

// Gives null when the parent has no child of that name, which the tests use to mean "not on this
// frame". The cast is unchecked, so the name must belong to a clip, not a shape.
std::shared_ptr<Clip> childNamed(Clip& parent, const std::string& name) {
    return std::static_pointer_cast<Clip>(parent.getChildByName(name));
}

}  // namespace

TEST(Timeline, GotoKeepsSpanningPlacementsAndRecreatesTheRest) {
    struct Case {
        int from, to;
        bool aKept;   // "a" spans every frame
        const char* b;   // "none", "fresh", "kept"
    };
    const Case cases[] = {
        {1, 4, true, "fresh"},   // b enters its span
        {4, 5, true, "kept"},    // inside b's span
        {5, 3, true, "kept"},    // backward inside the span
        {4, 6, true, "none"},    // b's span ends
        {5, 7, true, "fresh"},   // the second placement of the same name is a new instance
        {8, 2, true, "none"},
    };
    for (const auto& c : cases) {
        World w;
        ASSERT_TRUE(w.use(spanLibrary()));
        auto p = w.show("Parent");
        p->gotoAndStop(c.from);
        // Holding a and b here keeps the old instances alive after the go-to, so a new clip can't
        // reuse their address and pass for a kept one.
        auto a = childNamed(*p, "a");
        auto b = childNamed(*p, "b");
        if (b) b->gotoAndStop(4);   // state a kept instance keeps
        a->gotoAndStop(3);
        p->gotoAndStop(c.to);
        SCOPED_TRACE(std::to_string(c.from) + " -> " + std::to_string(c.to));
        EXPECT_EQ(childNamed(*p, "a") == a, c.aKept);
        EXPECT_EQ(childNamed(*p, "a")->currentFrame(), 3);
        auto b2 = childNamed(*p, "b");
        // The null test comes first. When b was absent before (1 -> 4), b2 differs from the null b
        // and counts as fresh.
        std::string what = !b2 ? "none" : b2 == b ? "kept" : "fresh";
        EXPECT_EQ(what, c.b);
        if (what == "fresh") {
            EXPECT_EQ(b2->currentFrame(), 1);
        }
        if (what == "kept") {
            EXPECT_EQ(b2->currentFrame(), 4);
        }
    }
}

TEST(Timeline, GotoTheCurrentFrameKeepsChildrenAndRunsNoAction) {
    World w;
    auto lib = spanLibrary();
    int runs = 0;
    w.rt().registry().onFrame("Parent", 4, [&](Clip&) { ++runs; });
    ASSERT_TRUE(w.use(lib));
    auto p = w.show("Parent");
    p->gotoAndStop(4);
    auto b = childNamed(*p, "b");
    EXPECT_EQ(runs, 1);
    // Going to the current frame changes only the play state: the clip starts playing, but frame 4
    // is not entered again.
    p->gotoAndPlay(4);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(childNamed(*p, "b"), b);
    EXPECT_TRUE(p->isPlaying());
}

TEST(Timeline, LabelsShownAndCarried) {
    World w;
    ASSERT_TRUE(w.use(spanLibrary()));
    auto p = w.show("Parent");
    p->gotoAndStop("mid");
    EXPECT_EQ(p->currentFrame(), 5);
    EXPECT_EQ(p->currentLabel(), "mid");
    EXPECT_EQ(p->currentFrameLabel(), "mid");
    // Frame 6 has no label of its own, so currentLabel still reports "mid" from frame 5, until
    // "late" takes over on 7.
    p->gotoAndStop(6);
    EXPECT_EQ(p->currentLabel(), "mid");
    EXPECT_FALSE(p->currentFrameLabel().has_value());
    p->gotoAndStop("nowhere");   // an unknown label leaves the clip where it is
    EXPECT_EQ(p->currentFrame(), 6);
    EXPECT_FALSE(w.rt().logLines().empty());
}

TEST(Timeline, ActionRunsInsideTheGotoAndSeesTheNewChildren) {
    World w;
    auto lib = spanLibrary();
    std::vector<std::string> seen;
    w.rt().registry().onFrame("Parent", 4, [&](Clip& c) {
        seen.push_back(c.getChildByName("b") ? "b there" : "b missing");
    });
    w.rt().registry().onFrame("Child", 1, [&](Clip& c) { seen.push_back("child 1 of " + c.parent()->name); });
    ASSERT_TRUE(w.use(lib));
    auto p = w.show("Parent");
    p->name = "p";
    // Drops whatever showing Parent recorded, such as the frame 1 action of a, so that only the
    // go-to is compared.
    seen.clear();
    p->gotoAndStop(4);
    seen.push_back("after goto");
    // The single child entry comes from b, made on entering its span; a is kept and runs nothing.
    // The child's action comes before the parent's, and both finish before gotoAndStop returns.
    EXPECT_EQ(seen, (std::vector<std::string>{"child 1 of p", "b there", "after goto"}));
}

TEST(Timeline, ChildActionThatSendsItsParentElsewhereWins) {
    World w;
    auto lib = spanLibrary();
    std::vector<int> parentActions;
    // f is captured by value because the loop variable is gone by the time the action runs.
    for (int f : {4, 8}) w.rt().registry().onFrame("Parent", f, [&, f](Clip&) { parentActions.push_back(f); });
    // When b arrives in its first span, it sends the parent to frame 8.
    w.rt().registry().onFrame("Child", 1, [&](Clip& c) {
        auto* parent = static_cast<Clip*>(c.parent());
        // The frame test also stops a repeat: the go-to 8 makes a second b, whose own frame 1
        // action finds the parent on 8 and does nothing. The outer go-to to 4 then has to notice
        // that the parent has moved on and drop frame 4's action.
        if (parent && parent->currentFrame() == 4 && c.name == "b") parent->gotoAndStop(8);
    });
    ASSERT_TRUE(w.use(lib));
    auto p = w.show("Parent");
    p->gotoAndStop(4);
    EXPECT_EQ(p->currentFrame(), 8);
    EXPECT_EQ(parentActions, (std::vector<int>{8}));   // frame 4's action never ran
    ASSERT_TRUE(childNamed(*p, "b"));
    EXPECT_EQ(childNamed(*p, "b")->currentFrame(), 1);
}

TEST(Timeline, OneTickOrdersTimeThenTickEventThenFramesParentsFirst) {
    World w;
    auto lib = spanLibrary();
    std::vector<std::string> order;
    w.rt().registry().onFrame("Parent", 2, [&](Clip&) { order.push_back("parent frame 2"); });
    w.rt().registry().onFrame("Child", 2, [&](Clip& c) { order.push_back(c.name + " frame 2"); });
    ASSERT_TRUE(w.use(lib));
    auto p = w.show("Parent");
    // Due at exactly 40 ms, the time reached by the first tick, so it fires within that tick.
    w.rt().setTimeout(40, [&] { order.push_back("timer"); });
    p->addEventListener(eng::EventType::Tick, [&](eng::Event&) { order.push_back("tick event"); });
    w.rt().tick();
    // Only a reports as a child, since b has no placement on frame 2.
    EXPECT_EQ(order, (std::vector<std::string>{"timer", "tick event", "parent frame 2", "a frame 2"}));
}

TEST(Timeline, ClipMadeDuringTheFramePassWaitsAndOneMadeByCodeEarlierAdvances) {
    World w;
    auto lib = spanLibrary();
    ASSERT_TRUE(w.use(lib));
    auto p = w.show("Parent");
    p->gotoAndPlay(2);   // the next tick brings b (fresh, made during the pass)
    std::shared_ptr<Clip> byCode;
    p->addEventListener(eng::EventType::Tick, [&](eng::Event&) {
        // The listener runs on every tick; without this guard the second tick would replace byCode
        // with another new clip.
        if (byCode) return;
        byCode = w.rt().createClip("Child");
        w.rt().stage().addChild(byCode);
    });
    w.rt().tick();
    EXPECT_EQ(p->currentFrame(), 3);
    EXPECT_EQ(childNamed(*p, "b")->currentFrame(), 1);   // made in this pass: waits
    EXPECT_EQ(byCode->currentFrame(), 2);                // made earlier in the tick: advanced
    // The parent moves on to frame 4, still inside b's first span, so the same b is kept and now
    // advances with the rest.
    w.rt().tick();
    EXPECT_EQ(childNamed(*p, "b")->currentFrame(), 2);
}

TEST(Timeline, PlayingClipWrapsFromItsLastFrame) {
    World w;
    ASSERT_TRUE(w.use(spanLibrary()));
    auto c = w.show("Child");
    // Five ticks go 2, 3, 4, 5 and back to 1; the sixth shows that the clip plays on after
    // wrapping.
    for (int i = 0; i < 5; ++i) w.rt().tick();
    EXPECT_EQ(c->currentFrame(), 1);
    w.rt().tick();
    EXPECT_EQ(c->currentFrame(), 2);
}

TEST(Timeline, TweensMoveChildrenButCodeSetPropertiesStick) {
    auto lib = Builder()
                   .drawing(testlib::box("sq", 0, 0, 10, 10))
                   .cls("Mover", 11)
                   .shape("sq", 1, 11)
                   .cls("Holder", 11)
                   .clip("m", "Mover", 1, 11, 0, 0)
                   .tweenFromHere()
                   .key(11, 100, 50)
                   .library();
    World w;
    ASSERT_TRUE(w.use(lib));
    auto h = w.show("Holder");
    // Frame 6 is five of the ten steps between the keys on 1 and 11, so the tween stands half way:
    // 50 of 100 across and 25 of 50 down.
    h->gotoAndStop(6);
    auto m = h->getChildByName("m");
    EXPECT_DOUBLE_EQ(m->x, 50);
    EXPECT_DOUBLE_EQ(m->y, 25);
    m->y = 300;   // code takes y; the timeline keeps x
    // The key on frame 11 would set y to 50. Ownership is per property, so x still follows the
    // timeline to 100 while y keeps the value set by code.
    h->gotoAndStop(11);
    EXPECT_DOUBLE_EQ(m->x, 100);
    EXPECT_DOUBLE_EQ(m->y, 300);
}

TEST(Timeline, UnnamedObjectsGetGeneratedNames) {
    World w;
    ASSERT_TRUE(w.use(spanLibrary()));
    auto c = w.show("Child");
    ASSERT_EQ(c->numChildren(), 1);
    EXPECT_NE(c->getChildAt(0)->name.find("instance"), std::string::npos);
    // This clip was never added to a parent, so its name comes from its creation and not from
    // being placed.
    EXPECT_NE(w.rt().createClip("Child")->name.find("instance"), std::string::npos);
}

TEST(Registry, CheckNamesEveryMissingClassFrameAndLabel) {
    World w;
    auto& r = w.rt().registry();
    // A valid binding among the bad ones: frame 10 exists, so the check must not mention it.
    r.onFrame("Parent", 10, [](Clip&) {});
    r.onFrame("Parent", 14, [](Clip&) {});
    r.onLabel("Parent", "middle", [](Clip&) {});
    r.onFrame("Ghost", 1, [](Clip&) {});
    std::string error;
    // The bindings are registered first because loading the library is what checks them. It fails
    // as a whole but gathers all the problems in one text instead of stopping at the first.
    EXPECT_FALSE(w.rt().setLibrary(spanLibrary(), error));
    EXPECT_NE(error.find("class Parent: no frame 14 (it has 10)"), std::string::npos) << error;
    EXPECT_NE(error.find("class Parent: no label \"middle\""), std::string::npos) << error;
    EXPECT_NE(error.find("class Ghost: not in the art library"), std::string::npos) << error;
    EXPECT_EQ(error.find("no frame 10"), std::string::npos) << error;
}

TEST(Registry, LabelBindingsRunOnTheLabelledFrameAndFactoriesMakeSubclasses) {
    // Inheriting the constructors lets the factory pass on the runtime and class just as for a
    // plain Clip.
    struct Special : Clip {
        using Clip::Clip;
        int hits = 0;
    };
    World w;
    int late = 0;
    std::string order;
    w.rt().registry().onLabel("Parent", "late", [&](Clip&) { ++late; order += "label "; });
    w.rt().registry().onFrame("Parent", 7, [&](Clip&) { order += "frame "; });
    w.rt().registry().setFactory("Child", [](eng::Runtime& rt, const eng::ClipClass* cls) {
        return std::make_shared<Special>(rt, cls);
    });
    ASSERT_TRUE(w.use(spanLibrary()));
    auto p = w.show("Parent");
    p->gotoAndStop(7);
    EXPECT_EQ(late, 1);
    // The label was bound first, yet the frame binding runs first, so the order here doesn't
    // follow registration.
    EXPECT_EQ(order, "frame label ");   // both bindings of the frame run
    // The timeline made this child, not a createClip call in the test, so factories apply to
    // placed clips too.
    EXPECT_NE(dynamic_cast<Special*>(p->getChildByName("a").get()), nullptr);
}
