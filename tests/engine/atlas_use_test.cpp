// Which atlases a class and the stage draw from: every frame of a timeline, nested classes, text,
// frozen pictures and what code adds; and the renderer that holds only those.
#include <gtest/gtest.h>

#include "engine/atlas_use.h"
#include "engine/software_renderer.h"
#include "support/test_library.h"

namespace {

eng::Drawing on(eng::Drawing d, int atlas) {
    d.sprite.atlas = atlas;
    d.sprite.pw = d.sprite.ph = 2;
    return d;
}

std::shared_ptr<eng::Library> library() {
    testlib::Builder b;
    b.drawing(on(testlib::box("a", 0, 0, 4, 4), 0))
        .drawing(on(testlib::box("b", 0, 0, 4, 4), 1))
        .drawing(on(testlib::box("c", 0, 0, 4, 4), 2))
        .drawing(on(testlib::box("d", 0, 0, 4, 4), 3))
        // Inner draws b only on its last frame; Outer holds Inner from frame 3 and a on frame 1.
        .cls("Inner", 5).shape("b", 5, 5)
        .cls("Outer", 4).shape("a", 1, 1).clip("inner", "Inner", 3, 4)
        // Two classes placing each other.
        .cls("Ping", 1).clip("pong", "Pong", 1, 1).shape("c", 1, 1)
        .cls("Pong", 1).clip("ping", "Ping", 1, 1)
        .cls("Texty", 1).place(eng::PlacementKind::Text, "label", "", 1, 1);
    auto lib = b.library();
    eng::Font f;
    f.name = "sans";
    eng::Glyph g;
    g.sprite.atlas = 4;
    f.glyphs['A'] = g;
    lib->fonts[f.name] = f;
    lib->atlases.assign(6, eng::Image());
    for (auto& img : lib->atlases) img.width = img.height = 2;
    return lib;
}

std::vector<int> of(const eng::AtlasSet& s) { return eng::atlasIndices(s); }

TEST(AtlasUse, AClassUsesEveryFrameAndEveryNestedClass) {
    auto lib = library();
    eng::AtlasUse use(*lib);
    struct Case { const char* cls; std::vector<int> atlases; };
    for (const Case& c : {Case{"Inner", {1}}, Case{"Outer", {0, 1}}, Case{"Ping", {2}}, Case{"Pong", {2}},
                          Case{"Texty", {4}}, Case{"Nothing", {}}})
        EXPECT_EQ(of(use.ofClass(c.cls)), c.atlases) << c.cls;
    eng::AtlasSet both(lib->atlases.size(), false);
    use.addClass("Outer", both);
    use.addClass("Texty", both);
    EXPECT_EQ(of(both), (std::vector<int>{0, 1, 4}));
    EXPECT_EQ(use.bytesOf(both), 3u * 2 * 2 * 4);
}

// Screens that may come but seldom do reach the renderer apart from the wanted ones; once they may
// no longer come it hears so once (to let their art go), then no more.
TEST(AtlasUse, SeldomScreensAreKeptHandyUntilTheyMayNoLongerCome) {
    struct HandyLog : eng::Renderer {
        std::vector<std::vector<int>> calls;
        void setAtlases(const std::vector<eng::Image>&) override {}
        void drawFrame(const std::vector<eng::DrawCommand>&, uint32_t) override {}
        void keepHandy(const std::vector<bool>& handy) override { calls.push_back(eng::atlasIndices(handy)); }
    } renderer;
    testlib::World w;
    eng::Platform p;
    p.renderer = &renderer;
    p.audio = &w.audio;
    p.browser = &w.browser;
    p.dialogs = &w.dialogs;
    p.system = &w.system;
    p.app = &w.app;
    p.network = &w.network;
    eng::Runtime rt(p, 7);
    std::string error;
    ASSERT_TRUE(rt.setLibrary(library(), error)) << error;
    rt.present();
    EXPECT_TRUE(renderer.calls.empty());
    rt.expectScreens({"Outer"});
    rt.mayShowScreens({"Ping", "Texty"});
    rt.present();
    ASSERT_EQ(renderer.calls.size(), 1u);
    EXPECT_EQ(renderer.calls.back(), (std::vector<int>{2, 4}));
    EXPECT_EQ(of(rt.atlasesWanted()), (std::vector<int>{0, 1})) << "kept handy is not wanted";
    rt.mayShowScreens({});
    rt.present();
    rt.present();
    ASSERT_EQ(renderer.calls.size(), 2u);
    EXPECT_EQ(renderer.calls.back(), std::vector<int>{});
}

TEST(AtlasUse, TheStageCountsWhatCodeAddsAndWhatScreensComeNext) {
    testlib::World w;
    ASSERT_TRUE(w.use(library()));
    auto outer = w.show("Outer");
    EXPECT_EQ(of(w.rt().atlasesWanted()), (std::vector<int>{0, 1}));
    // A drawing put in by code, and a frozen picture of something drawn from atlas 3.
    auto c = outer->addChild(std::make_shared<eng::Shape>(w.rt(), w.rt().library().findDrawing("c")));
    eng::DrawCommand cmd;
    cmd.atlas = 3;
    w.rt().stage().addChild(std::make_shared<eng::Picture>(w.rt(), std::vector<eng::DrawCommand>{cmd}, eng::Rect{0, 0, 1, 1}));
    EXPECT_EQ(of(w.rt().atlasesWanted()), (std::vector<int>{0, 1, 2, 3}));
    // The answer is kept between changes; a change anywhere below the stage is seen, also one
    // made inside a container that is already on it.
    outer->removeChild(c.get());
    EXPECT_EQ(of(w.rt().atlasesWanted()), (std::vector<int>{0, 1, 3}));
    auto box = std::make_shared<eng::DisplayContainer>(w.rt());
    outer->addChild(box);
    EXPECT_EQ(of(w.rt().atlasesWanted()), (std::vector<int>{0, 1, 3}));
    box->addChild(c);
    EXPECT_EQ(of(w.rt().atlasesWanted()), (std::vector<int>{0, 1, 2, 3}));
    w.rt().expectScreens({"Texty"});
    EXPECT_EQ(of(w.rt().atlasesWanted()), (std::vector<int>{0, 1, 2, 3, 4}));
    w.rt().stage().removeAllChildren();
    w.rt().expectScreens({});
    EXPECT_EQ(of(w.rt().atlasesWanted()), std::vector<int>{});
}

TEST(AtlasUse, TheSoftwareRendererHoldsOnlyWhatIsWanted) {
    eng::SoftwareRenderer r(8, 8);
    std::vector<eng::Image> sizes(3);
    for (auto& s : sizes) s.width = s.height = 2;
    r.setAtlases(sizes);
    std::vector<int> loads;
    r.setAtlasLoader([&](int index, eng::Image& out, std::string& error) {
        loads.push_back(index);
        if (index == 2) {
            error = "atlas_2.png: not a PNG";
            return false;
        }
        out = eng::Image(2, 2);
        return true;
    });
    r.keepResident({true, false, false});
    r.keepResident({true, true, false});
    EXPECT_EQ(r.resident(), (std::vector<bool>{true, true, false}));
    r.keepResident({false, true, false});
    EXPECT_EQ(r.resident(), (std::vector<bool>{false, true, false}));
    r.keepResident({true, true, true});
    EXPECT_EQ(loads, (std::vector<int>{0, 1, 0, 2}));
    auto errors = r.takeErrors();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("atlas_2.png"), std::string::npos);
    EXPECT_EQ(r.resident(), (std::vector<bool>{true, true, false}));
}

}  // namespace
