// The screens' and the levels' backgrounds are laid out of small pieces (tiles, stretched cuts, nine-slices). Laid
// together they must hide the stage wholly: a gap between repeats, a piece placed off its cut or a
// tile left out where nothing covers it would let whatever lies beneath show through.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/atlas_use.h"
#include "engine/software_renderer.h"
#include "support/sim_driver.h"

namespace {

// The stage drawn by `commands` at `w` x `h` over `clear` (ARGB).
eng::Image drawn(const std::vector<eng::DrawCommand>& commands, const eng::Library& lib, int w, int h, uint32_t clear) {
    eng::SoftwareRenderer r(w, h);
    r.setAtlases(lib.atlases);
    r.setAtlasLoader([&lib](int index, eng::Image& out, std::string& why) {
        return eng::loadAtlas(std::string(QUOBY_TEST_ASSETS) + "/art", lib, index, out, why);
    });
    std::vector<bool> wanted(lib.atlases.size());
    for (const auto& c : commands)
        if (c.atlas >= 0) wanted[static_cast<size_t>(c.atlas)] = true;
    r.keepResident(wanted);
    EXPECT_TRUE(r.takeErrors().empty());
    r.drawFrame(commands, clear);
    return r.target();
}

// Drawn over two clear colours, each background looks the same everywhere on the stage, at the
// art's own scale and at others (where smoothing smears the pieces' edges further).
TEST(BackgroundPieces, EachBackgroundHidesTheWholeStage) {
    const int sizes[][2] = {{1600, 960}, {844, 506}, {1000, 600}, {1333, 800}};
    for (const char* cls : {"Welcome_bg", "Credits_bg", "Result_bgWin", "Result_bgLose", "Tutorial_bg", "Instruction_bg",
                            "Scene1_bg", "Scene2_bg", "Scene3_bg", "Scene4_bg"}) {
        simtest::SimDriver d(simtest::options({"--document", cls}));
        d.cmd("tick 2");
        const auto commands = d.sim().runtime().renderList();
        const eng::Library& lib = d.sim().runtime().library();
        ASSERT_FALSE(commands.empty()) << cls;
        for (const auto& size : sizes) {
            const int w = size[0], h = size[1];
            const eng::Image a = drawn(commands, lib, w, h, 0xffff00ff), b = drawn(commands, lib, w, h, 0xff00ff00);
            // The stage's pixels, leaving out a partly covered one at each side.
            const double s = std::min(w / 800.0, h / 480.0), x0 = (w - 800 * s) / 2, y0 = (h - 480 * s) / 2;
            int shows = 0, fx = -1, fy = -1;
            for (int y = static_cast<int>(y0) + 1; y < static_cast<int>(y0 + 480 * s) - 1; ++y)
                for (int x = static_cast<int>(x0) + 1; x < static_cast<int>(x0 + 800 * s) - 1; ++x)
                    if (std::memcmp(a.at(x, y), b.at(x, y), 3) != 0 && shows++ == 0) fx = x, fy = y;
            EXPECT_EQ(shows, 0) << cls << " at " << w << " x " << h << ": what lies beneath shows at " << shows
                                << " pixels, the first at (" << fx << ", " << fy << ")";
        }
    }
}

}  // namespace
