// Level 1's large things are laid out of small pictures (cuts stretched along where they do not
// change, one side mirrored, details laid over): to the eye and to the finger each is still one
// thing, and the level's own art stays one small atlas.
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>

#include "engine/software_renderer.h"
#include "levels/level1_player.h"

namespace {

using level1test::Level1;
using shelltest::json;

TEST(Level1Art, ItsOwnPicturesFitOneSmallAtlas) {
    Level1 p;
    const auto& lib = p.driver().sim().runtime().library();
    std::set<int> atlases;
    for (const auto& [name, d] : lib.drawings)
        if (name.rfind("levels/level1/", 0) == 0 && d.sprite.atlas >= 0) atlases.insert(d.sprite.atlas);
    long long bytes = 0;
    for (int a : atlases) bytes += 4LL * lib.atlases[static_cast<size_t>(a)].width * lib.atlases[static_cast<size_t>(a)].height;
    // Drawn whole, the room's furniture, the doors, the corner bubble and the television made 5.9 MB.
    EXPECT_EQ(atlases.size(), 1u);
    EXPECT_LT(bytes, 3'500'000);
}

// Bounds are what the game measures overlaps by: a piece must count only where it is cut, not
// the whole drawing it was cut from (that made a stretched cut of the door seven doors tall).
// And every point of a solid face names its thing: no gap between pieces lets a press through.
TEST(Level1Art, PiecedThingsKeepTheirSizeAndAWholeFace) {
    struct Case {
        const char* clip;
        int frame;
        double w, h;          // the drawing's size on the stage
        double l, t, r, b;    // inside the bounds, by so much from each side, every point names it
        bool taps = true;     // (the table takes no presses)
    };
    const double kTable = 0.85;
    for (Case c : {Case{"door", 2, 115, 237, 3, 3, 3, 3}, Case{"door", 1, 137, 249, 3, 8, 25, 12},
                   Case{"tv", 1, 115, 105.5, 6, 24, 6, 6}, Case{"tv", 2, 115, 105.5, 6, 24, 6, 6},
                   Case{"table1", 1, 131 * kTable, 69 * kTable, 0, 0, 0, 0, false}}) {
        SCOPED_TRACE(std::string(c.clip) + " frame " + std::to_string(c.frame));
        Level1 p;
        p.cmd("goto @level." + std::string(c.clip) + " " + std::to_string(c.frame));
        const json box = p.get("@level." + std::string(c.clip))["bounds"];
        const double x = box[0].get<double>(), y = box[1].get<double>();
        EXPECT_NEAR(box[2].get<double>(), c.w, 1.0);
        EXPECT_NEAR(box[3].get<double>(), c.h, 1.0);
        int misses = 0;
        if (c.taps)
            for (double py = y + c.t; py <= y + box[3].get<double>() - c.b; py += 1.5)
                for (double px = x + c.l; px <= x + box[2].get<double>() - c.r; px += 1.5) {
                    json hit = p.cmd("move " + std::to_string(px) + " " + std::to_string(py));
                    const std::string path = hit.value("path", "");
                    if (path.rfind("@level." + std::string(c.clip), 0) != 0 && misses++ < 3)
                        ADD_FAILURE() << "(" << px << ", " << py << ") names " << path;
                }
        EXPECT_EQ(misses, 0);
    }
}

// A gap or a doubled lap between pieces would show where the closed door's panels are plain: every
// pixel of them (across the stretched cuts, their laps and the mirror) is the panel's one colour.
TEST(Level1Art, TheClosedDoorsPanelsShowNoSeam) {
    Level1 p;
    p.cmd("goto @level.door 2");
    const json door = p.get("@level.door");
    const std::string file = ::testing::TempDir() + "level1_door.png";
    p.cmd("screenshot " + file);
    std::remove(file.c_str());
    auto& renderer = static_cast<eng::SoftwareRenderer&>(*p.driver().sim().runtime().platform().renderer);
    const eng::Image& shot = renderer.target();
    const eng::Matrix& toPx = renderer.stageToTarget();
    const double dx = door["x"].get<double>(), dy = door["y"].get<double>();
    // (the panels' insides, in the door's own units; the knob stands right of the lower one)
    struct Area { double x0, y0, x1, y1; };
    for (Area a : {Area{-34, -208, 34, -128}, Area{-34, -108, 20, -20}}) {
        const eng::Point c0 = toPx.apply({dx + a.x0, dy + a.y0}), c1 = toPx.apply({dx + a.x1, dy + a.y1});
        const eng::Point mid = toPx.apply({dx + (a.x0 + a.x1) / 2, dy + (a.y0 + a.y1) / 2});
        const uint8_t* ref = shot.at(static_cast<int>(mid.x), static_cast<int>(mid.y));
        int off = 0;
        for (int py = static_cast<int>(c0.y); py <= static_cast<int>(c1.y); ++py)
            for (int px = static_cast<int>(c0.x); px <= static_cast<int>(c1.x); ++px) {
                const uint8_t* v = shot.at(px, py);
                for (int k = 0; k < 3; ++k)
                    if (std::abs(v[k] - ref[k]) > 2 && off++ < 3)
                        ADD_FAILURE() << "pixel (" << px << ", " << py << ") is " << int(v[0]) << "," << int(v[1]) << ","
                                      << int(v[2]) << ", the panel " << int(ref[0]) << "," << int(ref[1]) << "," << int(ref[2]);
            }
        EXPECT_EQ(off, 0);
    }
}

}  // namespace
