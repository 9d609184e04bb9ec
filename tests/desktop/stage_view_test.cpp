// The desktop's pure pieces: where the stage lands in the window, the first window size, the
// command line and which links may reach the browser.
#include <gtest/gtest.h>

#ifdef QUOBY_DESKTOP_EXE

#include "frame_log.h"
#include "options.h"
#include "sdl_services.h"
#include "stage_view.h"

namespace {

using desktop::mapStage;
using eng::ScaleMode;

// The window size w x h is in pixels and ratio is pixels per point. Expected are the pixels per
// stage unit (sx, sy) and the pixel where the stage's origin lands (ox, oy), which is negative
// when the stage is cropped.
struct MapCase {
    const char* what;
    ScaleMode mode;
    int w, h;
    double ratio;
    double sx, sy, ox, oy;
};

TEST(DesktopStageMapping, ModesPlaceTheStage) {
    // The stage is 800 x 480. On the phone the smaller of 844/800 and 390/480 wins: 0.8125, so the
    // stage is 650 wide and (844 - 650) / 2 = 97 is left on each side. No border takes the larger,
    // 1.25, so 600 rows fall on 480 and the offset is -60. No scale uses the ratio alone: 1600
    // pixels in 1000 give -300. Offsets are rounded: 76.8 becomes 77 on the tablet and 0.5 becomes
    // 1.
    const MapCase cases[] = {
        // Exact fit is what the porting layer asks for; the picture keeps its proportions anyway.
        {"exact fit on a phone (844 x 390)", ScaleMode::ExactFit, 844, 390, 1, 0.8125, 0.8125, 97, 0},
        {"exact fit on a tablet (1024 x 768)", ScaleMode::ExactFit, 1024, 768, 1, 1.28, 1.28, 0, 77},
        {"exact fit on a tall window", ScaleMode::ExactFit, 800, 960, 1, 1, 1, 0, 240},
        {"show all bars left and right", ScaleMode::ShowAll, 1000, 480, 1, 1, 1, 100, 0},
        {"show all bars above and below", ScaleMode::ShowAll, 800, 960, 1, 1, 1, 0, 240},
        {"show all at 2x", ScaleMode::ShowAll, 1600, 960, 2, 2, 2, 0, 0},
        {"no border crops", ScaleMode::NoBorder, 1000, 480, 1, 1.25, 1.25, 0, -60},
        {"no scale keeps a point per unit", ScaleMode::NoScale, 1000, 600, 2, 2, 2, -300, -180},
        {"bars land on whole pixels", ScaleMode::ShowAll, 801, 480, 1, 1, 1, 1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto m = mapStage(c.mode, c.w, c.h, c.ratio);
        EXPECT_DOUBLE_EQ(m.scaleX, c.sx);
        EXPECT_DOUBLE_EQ(m.scaleY, c.sy);
        EXPECT_DOUBLE_EQ(m.offsetX, c.ox);
        EXPECT_DOUBLE_EQ(m.offsetY, c.oy);
    }
}

TEST(DesktopStageMapping, PointerMapsBackToTheStagePoint) {
    for (ScaleMode mode : {ScaleMode::ExactFit, ScaleMode::ShowAll, ScaleMode::NoBorder, ScaleMode::NoScale}) {
        // This window is not 5:3 and its ratio is not whole, so the round trip has to undo real
        // offsets and fractional scales in each mode.
        auto m = mapStage(mode, 1366, 700, 1.5);
        for (eng::Point p : {eng::Point{0, 0}, eng::Point{800, 480}, eng::Point{123.5, 456.25}}) {
            eng::Point back = m.toStage(m.toPixels(p));
            EXPECT_NEAR(back.x, p.x, 1e-9);
            EXPECT_NEAR(back.y, p.y, 1e-9);
        }
    }
    // The letterboxed stage's corners are where the bars end.
    auto m = mapStage(ScaleMode::ShowAll, 1000, 480);
    EXPECT_DOUBLE_EQ(m.toStage({100, 0}).x, 0);
    EXPECT_DOUBLE_EQ(m.toStage({900, 480}).x, 800);
    // A point on a bar is not clamped to the stage: pixel 50 lies 50 left of the stage's start at
    // 100, so it maps to a negative x.
    EXPECT_LT(m.toStage({50, 10}).x, 0);
}

// The bands beside the stage mirror its edge strips: the pixel next to the stage shows the stage's
// edge, the far pixel the strip's inner side, and together with the stage they cover the window.
TEST(DesktopStageMapping, MarginsContinueTheStagesEdges) {
    struct Case {
        const char* what;
        int w, h;
        size_t bands;
    } cases[] = {{"phone", 844, 390, 2}, {"tablet", 1024, 768, 2}, {"wide desktop window", 2400, 600, 2},
                 {"exactly the stage's shape", 1600, 960, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto stage = mapStage(ScaleMode::ExactFit, c.w, c.h);
        EXPECT_DOUBLE_EQ(stage.scaleX, stage.scaleY);
        auto bands = desktop::margins(stage, c.w, c.h);
        ASSERT_EQ(bands.size(), c.bands);
        eng::Rect r = stage.pixelRect();
        double covered = r.w * r.h;
        for (const auto& b : bands) {
            covered += b.pixels.w * b.pixels.h;
            // A strip taller than wide comes from the stage's left or right edge, otherwise from
            // its top or bottom.
            bool sideways = b.strip.h > b.strip.w;
            // In stage units across the band: edge is the stage's border, 0 or 800 (480 for the
            // bottom), and inner lies kMarginStrip further into the stage.
            double edge = sideways ? (b.strip.x == 0 ? 0 : 800) : (b.strip.y == 0 ? 0 : 480);
            double inner = edge == 0 ? desktop::kMarginStrip : edge - desktop::kMarginStrip;
            // Only the coordinate across the band is read back; the other is held at the stage's
            // middle.
            auto at = [&](double s) { return sideways ? b.mapping.toPixels({s, 240}).x : b.mapping.toPixels({400, s}).y; };
            double nearSide = sideways ? (edge == 0 ? r.x : r.x + r.w) : (edge == 0 ? r.y : r.y + r.h);
            double farSide = sideways ? (edge == 0 ? 0 : c.w) : (edge == 0 ? 0 : c.h);
            // These two checks together prove the mirroring. For the phone's left band, stage x 0
            // must land on pixel 97 and the strip's inner side on pixel 0, so the picture runs
            // backwards away from the stage.
            EXPECT_NEAR(at(edge), nearSide, 1e-9);
            EXPECT_NEAR(at(inner), farSide, 1e-9);
            // Along the band the stage's own scale holds, so its stripes line up with the stage.
            if (sideways) EXPECT_DOUBLE_EQ(b.mapping.scaleY, stage.scaleY);
            else EXPECT_DOUBLE_EQ(b.mapping.scaleX, stage.scaleX);
        }
        // The areas must add up to the window's, which a gap or an overlap would upset. For the
        // phone: 650 x 390 for the stage and twice 97 x 390 for the bands make 844 x 390.
        EXPECT_NEAR(covered, double(c.w) * c.h, 1e-6);
    }
}

// A plain fit of 0 x 0 would give scale 0, and mapping a pixel back to the stage divides by the
// scale.
TEST(DesktopStageMapping, AWindowOfNothingDoesNotDivideByZero) {
    auto m = mapStage(ScaleMode::ShowAll, 0, 0);
    EXPECT_GT(m.scaleX, 0);
    EXPECT_GT(m.scaleY, 0);
}

// The size is the largest whole 5:3 step within 90% of the screen. For 1366 x 728 the height limit
// is 655.2, which goes down to 654 = 3 x 218, and the width is 5 x 218 = 1090. The 300 x 200
// screen is the exception: 90% would leave 270 x 162, but the full 300 x 180 is expected.
TEST(DesktopWindowSize, LargestComfortableFiveByThree) {
    struct Case {
        int uw, uh, w, h;
    } cases[] = {
        {1920, 1080, 1620, 972},   // height bound: 90% of 1080
        {1366, 728, 1090, 654},
        {3840, 2160, 3240, 1944},
        {1000, 2000, 900, 540},    // width bound (a portrait screen)
        {300, 200, 300, 180},      // a tiny screen: as much as there is
        {0, 0, 800, 480},          // no screen known: the stage's own size
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.uw) + "x" + std::to_string(c.uh));
        auto s = desktop::initialWindowSize(c.uw, c.uh);
        EXPECT_EQ(s.width, c.w);
        EXPECT_EQ(s.height, c.h);
        // Exact in whole numbers, so the first window has no margins from rounding.
        EXPECT_EQ(s.width * 3, s.height * 5);
        // With no screen known the result is larger than the 0 x 0 passed in, so the upper limits
        // do not apply.
        if (c.uw > 0) {
            EXPECT_LE(s.width, c.uw);
            EXPECT_LE(s.height, c.uh);
        }
    }
}

TEST(DesktopOptions, GoodCommandLines) {
    std::string error;
    auto o = desktop::parseArgs({}, error);
    ASSERT_TRUE(o);
    EXPECT_FALSE(o->fullscreen);
    EXPECT_FALSE(o->mute);
    EXPECT_TRUE(o->assetDir.empty());

    o = desktop::parseArgs({"--fullscreen", "--mute", "--assets", "/x/assets", "--verbose"}, error);
    ASSERT_TRUE(o) << error;
    EXPECT_TRUE(o->fullscreen);
    EXPECT_TRUE(o->mute);
    EXPECT_TRUE(o->verbose);
    EXPECT_EQ(o->assetDir, "/x/assets");

    // The last of --fullscreen / --windowed wins.
    o = desktop::parseArgs({"--fullscreen", "--windowed"}, error);
    ASSERT_TRUE(o);
    EXPECT_FALSE(o->fullscreen);

    o = desktop::parseArgs({"--test-click", "400.5,240@1500", "--test-click", "10,20@0", "--screenshot-after-ms",
                            "2000", "/tmp/a.png"},
                           error);
    ASSERT_TRUE(o) << error;
    // Clicks keep the order of the command line, not of their times: the one at 1500 ms stays
    // ahead of the one at 0 ms.
    ASSERT_EQ(o->clicks.size(), 2u);
    EXPECT_DOUBLE_EQ(o->clicks[0].x, 400.5);
    EXPECT_DOUBLE_EQ(o->clicks[0].y, 240);
    EXPECT_EQ(o->clicks[0].atMs, 1500);
    EXPECT_EQ(o->screenshotAfterMs, 2000);
    EXPECT_EQ(o->screenshotFile, "/tmp/a.png");

    o = desktop::parseArgs({"--bench-frames", "300@9000", "--bench-scene", "/tmp/s.txt"}, error);
    ASSERT_TRUE(o) << error;
    EXPECT_EQ(o->benchFrames, 300);
    EXPECT_EQ(o->benchAtMs, 9000);
    EXPECT_EQ(o->benchScene, "/tmp/s.txt");

    o = desktop::parseArgs({"--window-size", "1000x480"}, error);
    ASSERT_TRUE(o) << error;
    EXPECT_EQ(o->windowWidth, 1000);
    EXPECT_EQ(o->windowHeight, 480);

    for (const char* flag : {"--help", "-h"}) {
        // Asking for help is a successful parse with a flag set, not an error.
        o = desktop::parseArgs({flag}, error);
        ASSERT_TRUE(o);
        EXPECT_TRUE(o->help);
    }
}

// Some of these have the right shape and are refused for their value: no frames in "0@100", too
// small a window in "10x10". Others have the right signs in the wrong order, "400@240,10", or
// something left over, "1000x480x3".
TEST(DesktopOptions, BadCommandLinesSayWhy) {
    struct Case {
        std::vector<std::string> args;
        const char* says;
    } cases[] = {
        {{"--bogus"}, "unknown option '--bogus'"},
        {{"fullscreen"}, "unknown option 'fullscreen'"},
        {{"--assets"}, "--assets needs a value"},
        {{"--assets", ""}, "--assets needs a folder"},
        {{"--screenshot-after-ms", "soon", "/tmp/a.png"}, "whole number"},
        {{"--screenshot-after-ms", "-5", "/tmp/a.png"}, "whole number"},
        {{"--screenshot-after-ms", "100"}, "needs a value"},
        {{"--test-click", "400,240"}, "X,Y@MS"},
        {{"--test-click", "400@240,10"}, "X,Y@MS"},
        {{"--test-click", "a,b@1"}, "X,Y@MS"},
        {{"--bench-frames", "300"}, "N@MS"},
        {{"--bench-frames", "0@100"}, "N@MS"},
        {{"--window-size", "1000"}, "WIDTHxHEIGHT"},
        {{"--window-size", "10x10"}, "WIDTHxHEIGHT"},
        {{"--window-size", "1000x480x3"}, "WIDTHxHEIGHT"},
    };
    for (const auto& c : cases) {
        std::string error;
        auto o = desktop::parseArgs(c.args, error);
        EXPECT_FALSE(o) << c.args[0];
        // Only a telling part of the message is compared, so the rest of its wording may change.
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
        EXPECT_EQ(error.find('\n'), std::string::npos) << "one line: " << error;
    }
}

TEST(DesktopLinks, OnlyWebAddressesOpen) {
    // The scheme must stand at the very start with something after it, and a space or line break
    // anywhere refuses the address, even when the part before it would pass.
    struct Case {
        const char* address;
        bool opens;
    } cases[] = {
        {"https://example.com/games", true},
        {"http://example.com", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"ftp://example.com", false},
        {"https://", false},
        {"https://example.com/a b", false},
        {"https://example.com/\n--flag", false},
        {"-https://example.com", false},
        {"", false},
    };
    for (const auto& c : cases) EXPECT_EQ(desktop::isWebAddress(c.address), c.opens) << c.address;
}

// The bench's view of a play: each change of screen with the longest frame and gap from a second
// before it to two after, and nothing else counted in.
TEST(DesktopFrameLog, ScreenChangesCarryTheirLongestFrames) {
    desktop::FrameLog log;
    // Times in milliseconds. The change at 2500 looks at 1500 to 4500. Its longest busy time, 30,
    // comes from the frame at exactly 1500, so the lower bound is inclusive; the 90 at 0 and the
    // 99 at 4700 fall outside. Its longest gap, 70, is that of the changing frame itself.
    struct Frame {
        double at, busy, gap;
        const char* screen;
    } frames[] = {
        {0, 90, 0, "welcome"},         // long, but more than a second before the change
        {1400, 5, 40, "welcome"},      {1500, 30, 41, "welcome"},
        {2500, 12, 70, "instruction"}, {3000, 8, 40, "instruction"},
        {4499, 20, 45, "instruction"}, {4700, 99, 99, "instruction"},   // more than two seconds after
        {9000, 3, 40, "welcome"},
    };
    for (const auto& f : frames) log.add(f.at, f.busy, f.gap, f.screen);
    auto changes = log.screenChanges();
    // The first frame's screen has nothing before it and is not counted as a change.
    ASSERT_EQ(changes.size(), 2u);
    EXPECT_EQ(changes[0].from, "welcome");
    EXPECT_EQ(changes[0].to, "instruction");
    EXPECT_DOUBLE_EQ(changes[0].atMs, 2500);
    EXPECT_DOUBLE_EQ(changes[0].longestBusyMs, 30);
    EXPECT_DOUBLE_EQ(changes[0].longestGapMs, 70);
    EXPECT_EQ(changes[1].to, "welcome");
    // The window of the change at 9000 starts at 8000, so only its own frame counts.
    EXPECT_DOUBLE_EQ(changes[1].longestBusyMs, 3);
    EXPECT_DOUBLE_EQ(changes[1].longestGapMs, 40);
    // The input need not be sorted: in order it is 1 to 5, with 3 in the middle. An empty list
    // gives 0.
    EXPECT_DOUBLE_EQ(desktop::percentile({5, 1, 4, 2, 3}, 0.5), 3);
    EXPECT_DOUBLE_EQ(desktop::percentile({}, 0.95), 0);
}

}  // namespace

#else

// Without the desktop program the tests above are compiled out; this one keeps the gap visible as
// a skip in the results.
TEST(DesktopStageMapping, NotBuilt) { GTEST_SKIP() << "the desktop front end is not part of this build"; }

#endif
