// Atlas packing: every picture lands whole and apart from the others inside an atlas, with its
// transparent rim, in an atlas never larger than the skyline alone made it; the same pictures give
// the same atlases.
#include <stb_rect_pack.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "artbake/arrange.h"
#include "artbake/bake.h"
#include "engine/library_io.h"

namespace {

using bake::Box;

// Builds boxes at the origin, since only width and height matter as input; the positions come from
// the packer.
std::vector<Box> sized(std::initializer_list<std::pair<int, int>> list) {
    std::vector<Box> out;
    for (auto [w, h] : list) out.push_back({0, 0, w, h});
    return out;
}

// A made-up but fixed mix (a linear congruential walk, the same everywhere).
std::vector<Box> mixed(int count, int small, int large, unsigned seed) {
    std::vector<Box> out;
    for (int i = 0; i < count; ++i) {
        // Unsigned arithmetic wraps by definition, so a seed gives the same sizes on each platform
        // with 32-bit unsigned. The lowest bits of such a walk repeat after a few steps, which is
        // why the draws below drop the bottom eight.
        seed = seed * 1103515245u + 12345u;
        // Both ends of the range can occur: for 8 to 70 the remainder is taken by 63, giving 0 to
        // 62, and so 8 to 70.
        const int w = small + static_cast<int>((seed >> 8) % static_cast<unsigned>(large - small + 1));
        seed = seed * 1103515245u + 12345u;
        const int h = small + static_cast<int>((seed >> 8) % static_cast<unsigned>(large - small + 1));
        out.push_back({0, 0, w, h});
    }
    return out;
}

struct Case {
    const char* name;
    std::vector<Box> sizes;
};

// The level HUD with the "Level done!" panel: a wide bar under the panel leaves the skyline a
// hole it cannot fill beside the panel.
const std::vector<Box>& hudAndPanel() {
    // Built once and handed out by reference, so separate calls see the same vector. Code that
    // takes begin() from one call and end() from another depends on this.
    static const std::vector<Box> sizes =
        sized({{388, 48}, {410, 70}, {98, 98}, {86, 82}, {94, 90}, {1634, 210}, {120, 128}, {130, 138}, {84, 52},
               {170, 178}, {876, 769}, {580, 199}, {580, 199}, {593, 199}});
    return sizes;
}

// Each case has to fit in a single atlas, by the skyline as well: the tests below assert a
// positive skyline area and exactly one atlas. A set that spills belongs in a test of its own.
std::vector<Case> cases() {
    return {
        {"hud_and_panel", hudAndPanel()},
        {"one", sized({{300, 200}})},
        {"a_full_side", sized({{2048, 40}, {2048, 40}, {100, 100}})},
        {"all_alike", std::vector<Box>(60, Box{0, 0, 90, 120})},
        {"glyphs", mixed(190, 8, 70, 7)},
        {"parts", mixed(50, 20, 400, 11)},
        {"thin_and_wide", sized({{1500, 30}, {30, 900}, {1200, 30}, {30, 700}, {400, 400}, {20, 20}})},
        {"background_and_buttons", sized({{1644, 1004}, {218, 226}, {1178, 580}})},
    };
}

long long areaOf(const std::vector<Box>& sizes) {
    long long a = 0;
    for (const Box& s : sizes) a += static_cast<long long>(s.w) * s.h;
    return a;
}

// One separating side is enough, and touching counts as apart: a box whose right() is 10 and
// another that starts at x 10 do not overlap.
bool apart(const Box& a, const Box& b) {
    return a.right() <= b.x || b.right() <= a.x || a.bottom() <= b.y || b.bottom() <= a.y;
}

// What the skyline alone made of the sizes in one atlas: its used width x height, or -1 when
// they do not all fit.
long long skylineArea(const std::vector<Box>& sizes) {
    // One node for each column of the target lets stb_rect_pack work with exact widths. With fewer
    // nodes it may round widths up, and the area used as a yardstick would no longer be the
    // skyline's best.
    std::vector<stbrp_node> nodes(bake::kAtlasSide);
    stbrp_context ctx{};
    stbrp_init_target(&ctx, bake::kAtlasSide, bake::kAtlasSide, nodes.data(), static_cast<int>(nodes.size()));
    std::vector<stbrp_rect> rects(sizes.size());
    for (size_t i = 0; i < sizes.size(); ++i) {
        rects[i].id = static_cast<int>(i);
        rects[i].w = sizes[i].w;
        rects[i].h = sizes[i].h;
    }
    if (!stbrp_pack_rects(&ctx, rects.data(), static_cast<int>(rects.size()))) return -1;
    int w = 0, h = 0;
    for (const auto& r : rects) {
        w = std::max(w, r.x + r.w);
        h = std::max(h, r.y + r.h);
    }
    return static_cast<long long>(w) * h;
}

TEST(Arrange, BoxesLieApartInsideACroppedRectangleNoLargerThanTheSkylines) {
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.name);
        bake::Arrangement a;
        // The 0 sets no area to beat, so any arrangement that fits is accepted.
        ASSERT_TRUE(bake::arrangeTightly(c.sizes, bake::kAtlasSide, 0, a));
        // Fatal on a mismatch, because the loop reads a.boxes by the index of the input. Box i
        // must answer size i, unturned, whatever order the packer worked in.
        ASSERT_EQ(a.boxes.size(), c.sizes.size());
        EXPECT_LE(a.width, bake::kAtlasSide);
        EXPECT_LE(a.height, bake::kAtlasSide);
        int usedW = 0, usedH = 0;
        for (size_t i = 0; i < a.boxes.size(); ++i) {
            const Box& b = a.boxes[i];
            EXPECT_EQ(b.w, c.sizes[i].w);
            EXPECT_EQ(b.h, c.sizes[i].h);
            EXPECT_GE(b.x, 0);
            EXPECT_GE(b.y, 0);
            EXPECT_LE(b.right(), a.width);
            EXPECT_LE(b.bottom(), a.height);
            usedW = std::max(usedW, b.right());
            usedH = std::max(usedH, b.bottom());
            // Comparing only with earlier boxes covers each pair once; 190 glyphs make 190 * 189 /
            // 2 = 17955 pairs.
            for (size_t k = 0; k < i; ++k)
                EXPECT_TRUE(apart(b, a.boxes[k])) << "box " << i << " overlaps box " << k;
        }
        EXPECT_EQ(usedW, a.width) << "not cropped";
        EXPECT_EQ(usedH, a.height) << "not cropped";
        const long long skyline = skylineArea(c.sizes);
        // A skyline that failed returns -1, which would make the upper bound below meaningless.
        ASSERT_GT(skyline, 0);
        EXPECT_LE(a.area(), skyline);
        // Boxes that lie apart cannot take less room than their summed areas, so a smaller result
        // means the reported size is wrong.
        EXPECT_GE(a.area(), areaOf(c.sizes));
    }
}

TEST(Arrange, FillsTheHoleBesideAWidePanel) {
    bake::Arrangement a;
    ASSERT_TRUE(bake::arrangeTightly(hudAndPanel(), bake::kAtlasSide, 0, a));
    // The sizes add up to 1505999 px, so passing 0.9 needs a rectangle under about 1.67 million
    // px. The skyline bound below keeps the premise honest: it holds only while the skyline spends
    // more than about 2.31 million px on the same boxes.
    const double filled = static_cast<double>(areaOf(hudAndPanel())) / static_cast<double>(a.area());
    const double skylineFilled = static_cast<double>(areaOf(hudAndPanel())) / static_cast<double>(skylineArea(hudAndPanel()));
    EXPECT_GT(filled, 0.9) << a.width << "x" << a.height;
    EXPECT_LT(skylineFilled, 0.65);   // what the hole cost
}

TEST(Arrange, RefusesWhatCannotBeArrangedOrBeaten) {
    bake::Arrangement a;
    // One bad size refuses the whole set, even beside a good one, as in the last list.
    for (const auto& bad : {sized({{0, 10}}), sized({{10, -1}}), sized({{2049, 10}}), sized({{10, 10}, {10, 3000}})})
        EXPECT_FALSE(bake::arrangeTightly(bad, bake::kAtlasSide, 0, a)) << bad.back().w << "x" << bad.back().h;
    // More than one atlas holds.
    EXPECT_FALSE(bake::arrangeTightly(std::vector<Box>(5, Box{0, 0, 1100, 1100}), bake::kAtlasSide, 0, a));
    // Nothing beats a rectangle the boxes fill exactly.
    EXPECT_FALSE(bake::arrangeTightly(sized({{100, 50}, {100, 50}}), bake::kAtlasSide, 100 * 100, a));
    // The limit is strict: two boxes of 100x50 stack to exactly 10000 px, which is refused against
    // 10000 but accepted against 10001.
    EXPECT_TRUE(bake::arrangeTightly(sized({{100, 50}, {100, 50}}), bake::kAtlasSide, 100 * 100 + 1, a));
    EXPECT_EQ(a.area(), 100 * 100);
    // An empty set succeeds, and must also overwrite the 10000 px left in the reused arrangement.
    EXPECT_TRUE(bake::arrangeTightly({}, bake::kAtlasSide, 0, a));
    EXPECT_EQ(a.area(), 0);
}

// Pictures like the baked ones: a flat colour of their own inside a transparent rim of 2 px.
std::vector<eng::Image> picturesOf(const std::vector<Box>& sizes) {
    std::vector<eng::Image> out;
    for (size_t i = 0; i < sizes.size(); ++i) {
        eng::Image p(sizes[i].w, sizes[i].h);
        // The tag runs from 1 to 250 and the next channel counts the rounds, so picture 250 has
        // tag 1 again but a 1 beside it. No two pictures in these tests share both values.
        const auto tag = static_cast<uint8_t>(1 + i % 250);
        // A picture needs at least 5 px each way to have any coloured inside; the smallest size
        // drawn in these tests is 6, which leaves 2x2.
        for (int y = 2; y < p.height - 2; ++y)
            for (int x = 2; x < p.width - 2; ++x) {
                uint8_t* px = p.at(x, y);
                px[0] = tag;
                px[1] = static_cast<uint8_t>(i / 250);
                // Varies along the picture, so one copied a pixel off its place does not match
                // either.
                px[2] = static_cast<uint8_t>(x + y);
                px[3] = 255;
            }
        out.push_back(std::move(p));
    }
    return out;
}

// places runs parallel to the pictures passed in, and each place's atlas is an index into atlases.
struct Packed {
    std::vector<bake::Place> places;
    std::vector<eng::Image> atlases;
};

// Returns a value, so gtest's fatal ASSERT macros cannot be used here. A failed packing is
// reported with its error text and the test carries on with whatever was produced.
Packed pack(const std::vector<eng::Image>& pictures, const std::vector<int>& groups,
            const std::map<int, std::set<int>>& users = {}) {
    std::vector<const eng::Image*> ptrs;
    for (const auto& p : pictures) ptrs.push_back(&p);
    Packed out;
    std::string error;
    EXPECT_TRUE(bake::packAtlases(ptrs, groups, out.places, out.atlases, error, users)) << error;
    return out;
}

// Each picture's pixels, its rim included, are found whole at its place; so none lies over
// another, and nothing bleeds into a neighbour's rim.
void expectEveryPictureWhole(const std::vector<eng::Image>& pictures, const Packed& packed) {
    for (size_t i = 0; i < pictures.size(); ++i) {
        const bake::Place& at = packed.places[i];
        // These checks come before the indexing they protect. A fatal failure leaves only this
        // helper, not the test that called it.
        ASSERT_GE(at.atlas, 0) << "picture " << i;
        ASSERT_LT(static_cast<size_t>(at.atlas), packed.atlases.size());
        const eng::Image& atlas = packed.atlases[static_cast<size_t>(at.atlas)];
        const eng::Image& p = pictures[i];
        ASSERT_GE(at.x, 0);
        ASSERT_GE(at.y, 0);
        ASSERT_LE(at.x + p.width, atlas.width) << "picture " << i;
        ASSERT_LE(at.y + p.height, atlas.height) << "picture " << i;
        for (int y = 0; y < p.height; ++y)
            ASSERT_TRUE(std::equal(p.at(0, y), p.at(0, y) + p.width * 4, atlas.at(at.x, at.y + y)))
                << "picture " << i << " row " << y << " damaged";
    }
    for (const auto& atlas : packed.atlases) {
        EXPECT_LE(atlas.width, bake::kAtlasSide);
        EXPECT_LE(atlas.height, bake::kAtlasSide);
    }
}

TEST(PackAtlases, PicturesLandWholeWithTheirRimAndAtlasesShrink) {
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.name);
        const auto pictures = picturesOf(c.sizes);
        const Packed packed = pack(pictures, std::vector<int>(pictures.size(), 0));
        expectEveryPictureWhole(pictures, packed);
        // Must hold before atlases[0] is read, and makes the comparison with the single-atlas
        // skyline a fair one.
        ASSERT_EQ(packed.atlases.size(), 1u);
        EXPECT_LE(static_cast<long long>(packed.atlases[0].width) * packed.atlases[0].height, skylineArea(c.sizes));
    }
}

// A group too large for one atlas runs on into more, and groups of different screens keep apart,
// exactly as before the atlases were laid out again.
TEST(PackAtlases, GroupsSpillAndKeepApartAsBefore) {
    // Only four 500 px pictures fit along a side of 2048, so an atlas holds at most 4 * 4 = 16 and
    // the other four need a second.
    std::vector<Box> sizes = std::vector<Box>(20, Box{0, 0, 500, 500});
    const std::vector<Box> more = mixed(30, 30, 300, 5);
    sizes.insert(sizes.end(), more.begin(), more.end());
    const auto pictures = picturesOf(sizes);
    std::vector<int> groups(20, 0);
    // Resizing fills only the new entries, so the first twenty stay in group 0 and the mixed sizes
    // become group 1.
    groups.resize(sizes.size(), 1);
    const Packed packed = pack(pictures, groups, {{0, {0}}, {1, {1}}});
    expectEveryPictureWhole(pictures, packed);
    std::set<int> first, second;
    for (size_t i = 0; i < sizes.size(); ++i) (groups[i] == 0 ? first : second).insert(packed.places[i].atlas);
    EXPECT_EQ(first.size(), 2u) << "twenty pictures of 500 px fill one atlas and run on into a second";
    for (int a : second) EXPECT_EQ(first.count(a), 0u) << "atlas " << a << " holds both screens' pictures";
}

TEST(PackAtlases, SamePicturesGiveTheSameAtlases) {
    std::vector<Box> sizes = mixed(120, 6, 260, 3);
    sizes.insert(sizes.end(), hudAndPanel().begin(), hudAndPanel().end());
    const auto pictures = picturesOf(sizes);
    std::vector<int> groups;
    // Groups alternate 0, 1, 2, 0 and so on, so members of a group are not neighbours in the
    // input.
    for (size_t i = 0; i < sizes.size(); ++i) groups.push_back(static_cast<int>(i % 3));
    const Packed a = pack(pictures, groups);
    // Ordering that leaned on pointer values could differ between the two runs and would show up
    // here.
    const auto copies = picturesOf(sizes);   // other addresses, same pixels
    const Packed b = pack(copies, groups);
    ASSERT_EQ(a.atlases.size(), b.atlases.size());
    for (size_t i = 0; i < sizes.size(); ++i) {
        EXPECT_EQ(a.places[i].atlas, b.places[i].atlas);
        EXPECT_EQ(a.places[i].x, b.places[i].x);
        EXPECT_EQ(a.places[i].y, b.places[i].y);
    }
    for (size_t k = 0; k < a.atlases.size(); ++k) EXPECT_EQ(a.atlases[k].pixels, b.atlases[k].pixels) << "atlas " << k;
}

// The game's own atlases: every sprite inside its atlas and clear of every other.
TEST(PackAtlases, TheGamesSpritesLieApart) {
    std::string error;
    auto lib = eng::loadLibraryDeferred(std::string(QUOBY_TEST_ASSETS) + "/art", error);
    ASSERT_NE(lib, nullptr) << error;
    std::map<int, std::vector<std::pair<std::string, Box>>> byAtlas;
    auto add = [&](const std::string& name, const eng::Sprite& s) {
        // A negative atlas index means the sprite has no place in an atlas, so there is nothing to
        // check, and the index must not reach the lookup below.
        if (s.atlas >= 0) byAtlas[s.atlas].push_back({name, Box{s.px, s.py, s.pw, s.ph}});
    };
    for (const auto& [name, d] : lib->drawings) add(name, d.sprite);
    // Glyphs go into the same lists as drawings, so the two kinds are also checked against each
    // other when they share an atlas.
    for (const auto& [name, f] : lib->fonts)
        for (const auto& [code, g] : f.glyphs) add(name + " glyph " + std::to_string(code), g.sprite);
    for (const auto& [atlas, sprites] : byAtlas) {
        const eng::Image& image = lib->atlases[static_cast<size_t>(atlas)];
        for (size_t i = 0; i < sprites.size(); ++i) {
            const Box& b = sprites[i].second;
            EXPECT_TRUE(b.x >= 0 && b.y >= 0 && b.right() <= image.width && b.bottom() <= image.height)
                << sprites[i].first << " leaves atlas " << atlas;
            for (size_t k = 0; k < i; ++k)
                EXPECT_TRUE(apart(b, sprites[k].second)) << sprites[i].first << " overlaps " << sprites[k].first;
        }
    }
}

}  // namespace
