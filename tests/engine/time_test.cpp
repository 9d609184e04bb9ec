// Tweens, millisecond timers, frame rate and the random source.
#include <gtest/gtest.h>

#include <set>

#include "support/test_library.h"

using testlib::World;

// A tick is 40 ms at 25 frames per second, so 0.4 s takes ten ticks. The first tick gives x = 19,
// the ninth 99, and the tenth lands on 100 and runs the end callback, which already reads ticks()
// as 10.
TEST(Tween, QuadraticEaseOutEndsAfterTenTicksForFourTenthsOfASecond) {
    World w;
    auto obj = std::make_shared<eng::DisplayObject>(w.rt());
    int endedOnTick = -1;
    w.rt().tween(obj, eng::TweenProperty::X, 0, 100, 0.4, [&] { endedOnTick = static_cast<int>(w.rt().ticks()); });
    w.rt().tick();
    EXPECT_NEAR(obj->x, 100 * (1 - 0.9 * 0.9), 1e-9);   // ease-out: fast start
    for (int i = 0; i < 8; ++i) w.rt().tick();
    EXPECT_EQ(endedOnTick, -1);
    EXPECT_LT(obj->x, 100);
    w.rt().tick();
    EXPECT_EQ(endedOnTick, 10);
    EXPECT_DOUBLE_EQ(obj->x, 100);
}

TEST(Tween, StoppedTweenNeverEnds) {
    World w;
    auto obj = std::make_shared<eng::DisplayObject>(w.rt());
    bool ended = false;
    auto t = w.rt().tween(obj, eng::TweenProperty::Alpha, 1, 0, 0.2, [&] { ended = true; });
    w.rt().tick();
    t->stop();
    double a = obj->alpha;
    // Left alone, the tween would finish after five ticks, so ten more go well past its natural
    // end.
    for (int i = 0; i < 10; ++i) w.rt().tick();
    EXPECT_FALSE(ended);
    EXPECT_DOUBLE_EQ(obj->alpha, a);
}

TEST(Timers, OneShotAndRepeatingFireOnTheirMilliseconds) {
    World w;
    std::vector<long long> fired, once;
    auto id = w.rt().setInterval(100, [&] { fired.push_back(w.rt().timeMs()); });
    w.rt().setTimeout(250, [&] { once.push_back(w.rt().timeMs()); });
    for (int i = 0; i < 8; ++i) w.rt().tick();   // 320 ms
    // The next due time counts from the previous due time, not from when it was seen: counting
    // from 120 would put the second call at 220, seen at 240.
    EXPECT_EQ(fired, (std::vector<long long>{120, 200, 320}));   // due at 100, 200, 300; seen on 40 ms steps
    EXPECT_EQ(once, (std::vector<long long>{280}));
    w.rt().clearTimer(id);
    for (int i = 0; i < 10; ++i) w.rt().tick();
    EXPECT_EQ(fired.size(), 3u);
}

TEST(Timers, TimeGoesOnWhileTicksStandStill) {
    World w;
    int timer = 0, ticks = 0;
    auto obj = std::make_shared<eng::DisplayObject>(w.rt());
    obj->addEventListener(eng::EventType::Tick, [&](eng::Event&) { ++ticks; });
    w.rt().setInterval(100, [&] { ++timer; });
    // One tick now takes 100 s, so the 1000 ms below hold none, while the interval still comes due
    // ten times, the last exactly at 1000.
    w.rt().setFrameRate(0.01);
    w.rt().advance(1000);
    EXPECT_EQ(ticks, 0);
    EXPECT_EQ(timer, 10);
    w.rt().setFrameRate(25);
    w.rt().advance(400);
    EXPECT_EQ(ticks, 10);
}

TEST(Random, SeededUniformInUnitInterval) {
    World a, b;
    std::set<double> seen;
    for (int i = 0; i < 1000; ++i) {
        double x = a.rt().random();
        EXPECT_GE(x, 0.0);
        EXPECT_LT(x, 1.0);
        EXPECT_EQ(x, b.rt().random());   // same seed, same sequence
        seen.insert(x);
    }
    EXPECT_GT(seen.size(), 990u);
}
