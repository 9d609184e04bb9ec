// The art baker: the good fixture bakes into what the runtime needs, and every kind of bad source
// fails with a message naming the file, the line, the clip class and the fault.
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "art/art_test_support.h"
#include "engine/image.h"
#include "engine/library.h"
#include "engine/integrity.h"
#include "engine/library_io.h"

namespace fs = std::filesystem;
using arttest::runBaker;

namespace {

// Bakes the good fixture once for the whole suite and shares the result through two static
// pointers, since a bake is far dearer than the checks. The tests only read dir_ and lib_; one
// that changed either would affect those that run after it.
class GoodBake : public testing::Test {
protected:
    // An ASSERT here returns from this function only, so after a failed bake lib_ stays null,
    // while dir_ is set before anything can fail and can still be cleaned up.
    static void SetUpTestSuite() {
        dir_ = new fs::path(arttest::scratchDir("good"));
        auto r = runBaker({arttest::goodFixture(), (*dir_ / "out").string()}, *dir_);
        ASSERT_EQ(r.status, 0) << r.err;
        std::string error;
        // release() gives up the smart pointer's ownership, so the library lives until
        // TearDownTestSuite deletes it.
        lib_ = eng::loadLibrary((*dir_ / "out").string(), error).release();
        ASSERT_NE(lib_, nullptr) << error;
    }
    // The folder goes before the path object that names it. Deleting lib_ is harmless when the
    // load failed, because it is then null.
    static void TearDownTestSuite() {
        delete lib_;
        lib_ = nullptr;
        fs::remove_all(*dir_);
        delete dir_;
    }
    static fs::path* dir_;
    static eng::Library* lib_;
};
fs::path* GoodBake::dir_ = nullptr;
eng::Library* GoodBake::lib_ = nullptr;

TEST_F(GoodBake, TimelinesComeThroughAsWritten) {
    const eng::ClipClass* scene = lib_->findClass("Scene");
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(scene->totalFrames, 30);
    ASSERT_EQ(scene->labels.size(), 2u);
    EXPECT_EQ(scene->labels[1], (std::pair<int, std::string>{15, "middle"}));
    ASSERT_EQ(scene->placements.size(), 3u);

    const eng::Placement& quoby = scene->placements[0];
    EXPECT_EQ(quoby.name, "quoby");
    EXPECT_EQ(quoby.kind, eng::PlacementKind::Clip);
    EXPECT_EQ(quoby.symbol, "Baby");
    EXPECT_EQ(quoby.from, 1);
    EXPECT_EQ(quoby.to, 30);    // no span written: the whole timeline
    // The place line's own transform counts as a key, so two further key lines make three.
    ASSERT_EQ(quoby.keys.size(), 3u);
    // The place line's transform is the first keyframe; later keys keep what they do not set.
    EXPECT_EQ(quoby.keys[0].frame, 1);
    EXPECT_EQ(quoby.keys[0].x, 400);
    EXPECT_FALSE(quoby.keys[0].tween);
    EXPECT_EQ(quoby.keys[1].frame, 10);
    EXPECT_EQ(quoby.keys[1].x, 500);
    EXPECT_EQ(quoby.keys[1].y, 240);
    EXPECT_TRUE(quoby.keys[1].tween);
    EXPECT_EQ(quoby.keys[2].scaleX, 2);
    EXPECT_EQ(quoby.keys[2].rotation, 90);
    EXPECT_EQ(quoby.keys[2].alpha, 0.5);
    // Holding the key of frame 10 would still give 500 on frame 15, so 550 shows that a tweened
    // key moves on towards the next one. The tolerance leaves room for floating-point rounding.
    EXPECT_NEAR(quoby.transformAt(15).x, 550, 1e-9);

    const eng::Placement& plate = scene->placements[1];
    EXPECT_EQ(plate.name, "");      // "-": named at run time
    EXPECT_EQ(plate.from, 5);
    EXPECT_GT(plate.depth, quoby.depth);

    const eng::Placement& score = scene->placements[2];
    EXPECT_EQ(score.kind, eng::PlacementKind::Text);
    EXPECT_EQ(score.text.font, "rounded");
    EXPECT_EQ(score.text.size, 20);
    EXPECT_EQ(score.text.color, 0xffff8000u);
    EXPECT_EQ(score.text.align, eng::TextAlign::Center);
    EXPECT_EQ(score.text.width, 100);
    EXPECT_EQ(score.text.text, "Score: 0");
}

TEST_F(GoodBake, DrawingsAreCroppedToTheirInkAroundTheirOrigin) {
    // The head is a circle of radius 40 with a 4-unit outline around (0,0).
    const eng::Drawing* head = lib_->findDrawing("characters/baby#head");
    ASSERT_NE(head, nullptr);
    // Half of the 4-unit outline lies outside the radius: 40 + 2 = 42, so the bounds run from -42
    // to 42 and are 84 wide.
    EXPECT_NEAR(head->bounds.x, -42, 0.5);
    EXPECT_NEAR(head->bounds.w, 84, 1);
    const eng::Sprite& s = head->sprite;
    ASSERT_GE(s.atlas, 0);
    // The scale is units per pixel, so 0.5 means two pixels to a unit. The expected width is then
    // 84 * 2 + 4 = 172 pixels, and the check accepts 168 to 176.
    EXPECT_EQ(s.scale, 0.5);
    EXPECT_NEAR(s.pw, 84 * 2 + 4, 4);   // 2 px a unit, a little padding
    // The sprite may start left of the ink because of its padding, but by no more than 2 units,
    // which is 4 pixels at this scale. It must not start to the right, or ink would be cut off.
    EXPECT_LE(s.x, head->bounds.x);
    EXPECT_GE(s.x, head->bounds.x - 2);
    // Ink in the middle of the sprite, transparent at its edge.
    const eng::Image& atlas = lib_->atlases[static_cast<size_t>(s.atlas)];
    // px and py place the sprite inside its atlas, and index 3 is alpha. The middle of the filled
    // circle must be opaque, while the sprite's corner lies outside the circle and must be clear.
    EXPECT_EQ(atlas.at(s.px + s.pw / 2, s.py + s.ph / 2)[3], 255);
    EXPECT_EQ(atlas.at(s.px, s.py)[3], 0);

    // An element keeps the transforms of the groups around it.
    const eng::Drawing* shifted = lib_->findDrawing("props/hits#shifted");
    ASSERT_NE(shifted, nullptr);
    EXPECT_NEAR(shifted->bounds.x, 10, 0.01);
    EXPECT_NEAR(shifted->bounds.y, 5, 0.01);
    // The mask is tested in the same coordinates as the bounds. (14,8) is inside the shifted
    // shape; (4,3) lies left of and above the bounds' corner at (10,5), so a hit there would mean
    // the mask missed the group transforms that the bounds got.
    EXPECT_TRUE(shifted->mask.test({14, 8}));
    EXPECT_FALSE(shifted->mask.test({4, 3}));

    // A whole file is a drawing too, and keeps the file's own coordinates.
    const eng::Drawing* plate = lib_->findDrawing("props/plate");
    ASSERT_NE(plate, nullptr);
    EXPECT_NEAR(plate->bounds.x, 2, 0.5);
    EXPECT_NEAR(plate->bounds.y, 2, 0.5);
}

TEST_F(GoodBake, HitMasksCountTransparentFillsButNotMissingOnes) {
    // Each row is a drawing, a point in that drawing's own coordinates and the expected answer.
    // Pairs on one drawing pin both sides of an edge: ring_none misses at its hollow centre (0,0)
    // but hits on its outline at (30,0).
    struct Case {
        const char* drawing;
        eng::Point p;
        bool hit;
    } cases[] = {
        {"characters/baby#babyhit", {0, 0}, true},     // fill-opacity 0: a hit area
        {"characters/baby#babyhit", {-48, 48}, true},
        {"characters/baby#babyhit", {-53, 0}, false},
        {"props/hits#ring_none", {0, 0}, false},       // fill none: only the outline
        {"props/hits#ring_none", {30, 0}, true},
        {"props/hits#ring_clear", {0, 0}, true},       // fill transparent
        {"props/hits#ring_rgba", {0, 0}, true},        // rgba(..., 0)
        {"props/hits#faded", {0, 0}, true},            // opacity 0
        {"props/hits#faded", {0, 15}, false},
        {"characters/baby#mouth_happy", {0, 0}, false},
    };
    for (const auto& c : cases) {
        const eng::Drawing* d = lib_->findDrawing(c.drawing);
        // A missing drawing ends the test here because the next line dereferences it, whereas a
        // wrong hit is only recorded and the remaining rows still run.
        ASSERT_NE(d, nullptr) << c.drawing;
        EXPECT_EQ(d->mask.test(c.p), c.hit) << c.drawing << " at " << c.p.x << "," << c.p.y;
    }
    // A clipped cut of a large picture hits only where the cut shows, and its mask is no larger.
    const eng::Drawing* cut = lib_->findDrawing("props/hits#cut");
    ASSERT_NE(cut, nullptr);
    EXPECT_TRUE(cut->mask.test({0, 0}));
    EXPECT_FALSE(cut->mask.test({20, 20}));
    // The limit is on the number of mask cells, not on each side: 10 by 10 passes and so would 5
    // by 20. A mask sized for the whole uncut picture is what this is meant to catch.
    EXPECT_LE(cut->mask.w * cut->mask.h, 10 * 10) << cut->mask.w << "x" << cut->mask.h;
    // Invisible drawings have bounds (for overlap tests) but nothing to draw.
    const eng::Drawing* faded = lib_->findDrawing("props/hits#faded");
    EXPECT_EQ(faded->sprite.atlas, -1);
    EXPECT_NEAR(faded->bounds.w, 40, 0.5);
}

TEST_F(GoodBake, FontCoversPrintableAsciiWithMetrics) {
    const eng::Font* font = lib_->defaultFont();
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->name, "rounded");
    EXPECT_EQ(font->size, 48);
    EXPECT_GT(font->ascent, 30);
    EXPECT_GT(font->descent, 5);
    // The small allowance matters when the line height is exactly ascent plus descent and the sum
    // is rounded differently on the two sides.
    EXPECT_GE(font->lineHeight, font->ascent + font->descent - 1e-9);
    // Codes 32 to 126 are the 95 printable ASCII characters. Each needs a positive advance, or the
    // text after it would be drawn on top of it.
    for (uint32_t c = 32; c <= 126; ++c) {
        auto it = font->glyphs.find(c);
        ASSERT_NE(it, font->glyphs.end()) << "code " << c;
        EXPECT_GT(it->second.advance, 0) << "code " << c;
        // A space moves the pen but has no ink, so it alone is excused from having a sprite.
        if (c != 32) {
            EXPECT_GE(it->second.sprite.atlas, 0) << "code " << c;
        }
    }
    // Glyphs sit on the baseline: an 'x' is above it, a 'g' reaches below it.
    const eng::Glyph& x = font->glyphs.at('x');
    const eng::Glyph& g = font->glyphs.at('g');
    // Glyph offsets are measured from the baseline with y growing downwards, so a negative top
    // lies above it. The bottom of the 'g' is its top plus its pixel height times units per pixel,
    // and that must pass the baseline by more than 5 units.
    EXPECT_LT(x.sprite.y, 0);
    EXPECT_GT(g.sprite.y + g.sprite.ph * g.sprite.scale, 5);
}

// The glyphs are white ink alone: their atlas is written as one grey channel of coverage (a
// quarter of the bytes) and recorded so; the drawings' atlases stay RGBA.
TEST_F(GoodBake, TheGlyphAtlasIsOneGreyChannelAndTheDrawingsStayInColour) {
    // Any glyph would do to find the atlas; the rest of the test takes this one index as the
    // glyphs' atlas.
    const int glyphs = lib_->defaultFont()->glyphs.at('g').sprite.atlas;
    ASSERT_GE(glyphs, 0);
    const eng::Image& atlas = lib_->atlases[static_cast<size_t>(glyphs)];
    EXPECT_TRUE(atlas.coverage);
    // The file is read raw because the loaded image has four bytes a pixel whatever the PNG held,
    // so only the header can show how it was stored.
    std::ifstream f(*dir_ / "out" / eng::atlasFileName(glyphs), std::ios::binary);
    std::string png((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    // A PNG has an 8-byte signature, then 8 bytes of chunk length and type, then width and height
    // at 16 to 23. That puts the bit depth at offset 24 and the colour type at 25, where 0 means
    // greyscale.
    ASSERT_GT(png.size(), 26u);
    EXPECT_EQ(png[24], 8) << "bit depth";
    EXPECT_EQ(png[25], 0) << "colour type: grey";
    size_t inked = 0;
    // White premultiplied by its coverage has colour equal to alpha: a half-covered pixel is 128
    // in each channel. The loop steps four bytes, one pixel, and stops at the first mismatch
    // rather than reporting thousands.
    for (size_t i = 0; i < atlas.pixels.size(); i += 4) {
        ASSERT_EQ(atlas.pixels[i], atlas.pixels[i + 3]);
        ASSERT_EQ(atlas.pixels[i + 2], atlas.pixels[i + 3]);
        inked += atlas.pixels[i + 3] > 0;
    }
    // An empty atlas would pass the loop above, since 0 equals 0 throughout, so a fair amount of
    // real ink is required as well.
    EXPECT_GT(inked, 1000u);
    int colour = 0;
    for (const auto& [name, d] : lib_->drawings) {
        // Drawings without a sprite have a negative atlas. They must be skipped before the index
        // is cast to size_t, where -1 would become a huge number and read far outside the vector.
        if (d.sprite.atlas < 0) continue;
        EXPECT_NE(d.sprite.atlas, glyphs) << name << " shares the glyphs' atlas";
        colour += !lib_->atlases[static_cast<size_t>(d.sprite.atlas)].coverage;
    }
    // At least one drawing must lie in an atlas that is not coverage only. Without this the loop
    // could pass by skipping every drawing.
    EXPECT_GT(colour, 0);
}

TEST(Baker, SameSourcesGiveTheSameBytes) {
    auto dir = arttest::scratchDir("twice");
    // The two runs differ only in their output folder, so a folder name or a time written into the
    // library would show up as a difference. Reproducible bytes also let results be compared and
    // cached by content.
    for (const char* out : {"a", "b"}) {
        auto r = runBaker({"-j", "3", arttest::goodFixture(), (dir / out).string()}, dir);
        ASSERT_EQ(r.status, 0) << r.err;
    }
    for (const char* file : {"library.qlib", "atlas_0.png"})
        EXPECT_EQ(arttest::readText(dir / "a" / file), arttest::readText(dir / "b" / file)) << file;
    fs::remove_all(dir);
}

TEST(Baker, DepfileListsEverySourceAndTheFont) {
    auto dir = arttest::scratchDir("dep");
    auto r = runBaker({"--depfile", (dir / "art.d").string(), arttest::goodFixture(), (dir / "out").string()}, dir);
    ASSERT_EQ(r.status, 0) << r.err;
    std::string dep = arttest::readText(dir / "art.d");
    // Searching backwards from position 0 can match only at the very start, so this is a prefix
    // test: the rule must open with the library as its target, followed by a colon, as make
    // expects.
    EXPECT_EQ(dep.rfind((dir / "out" / "library.qlib").string() + ":", 0), 0u) << dep;
    // One name for each kind of input: a clip file, drawings and the font. An input left out of
    // the list could change without the build baking again.
    for (const char* part : {"baby.clip", "characters/baby.svg", "props/hits.svg", "Comfortaa-Bold.ttf"})
        EXPECT_NE(dep.find(part), std::string::npos) << part;
    fs::remove_all(dir);
}

TEST(Baker, BadCommandLinesAreRefused) {
    auto dir = arttest::scratchDir("cli");
    // In order: no arguments, no output folder, a job count that is not a number, an option
    // without its value, and an unknown option.
    const std::vector<std::vector<std::string>> lines = {
        {},
        {arttest::goodFixture()},
        {"-j", "zero", arttest::goodFixture(), (dir / "o").string()},
        {"-j"},
        {"--frobnicate", arttest::goodFixture(), (dir / "o").string()},
    };
    for (const auto& args : lines) {
        auto r = runBaker(args, dir);
        // Status 2 with the usage text means the command line itself was wrong; status 1 is kept
        // for a well-formed command whose sources cannot be baked, as with the missing folder
        // below.
        EXPECT_EQ(r.status, 2) << r.err;
        EXPECT_NE(r.err.find("usage:"), std::string::npos) << r.err;
    }
    auto r = runBaker({(dir / "nowhere").string(), (dir / "o").string()}, dir);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("not a folder"), std::string::npos) << r.err;
    fs::remove_all(dir);
}

// Each bad source: the files written (besides a small SVG of parts), and what the message must say.
struct BadSource {
    // Serves as both the scratch folder's name and the test's name, so it must be unique among the
    // rows and hold only letters, digits and underscores, which GoogleTest requires.
    const char* what;
    // Pairs of a path below the source folder and the text to write there.
    std::vector<std::pair<std::string, std::string>> files;
    // Pieces that must each appear somewhere in the error output. Splitting a message into pieces
    // leaves out the parts that vary, such as the scratch folder's full path.
    std::vector<std::string> expect;
};

// Gives the rows a valid element, parts/shapes#dot, so that a row about spans or keys fails for
// its own fault and not for a missing drawing.
const char* kParts =
    "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 10 10\">"
    "<circle id=\"dot\" cx=\"5\" cy=\"5\" r=\"3\" fill=\"#f00\"/></svg>";

class BadSources : public testing::TestWithParam<BadSource> {};

TEST_P(BadSources, FailNamingFileLineClassAndFault) {
    const BadSource& c = GetParam();
    auto dir = arttest::scratchDir(c.what);
    arttest::writeText(dir / "src" / "parts" / "shapes.svg", kParts);
    for (const auto& [name, text] : c.files) arttest::writeText(dir / "src" / name, text);
    auto r = runBaker({(dir / "src").string(), (dir / "out").string()}, dir);
    EXPECT_EQ(r.status, 1) << r.err;
    for (const auto& e : c.expect) EXPECT_NE(r.err.find(e), std::string::npos) << "want: " << e << "\ngot: " << r.err;
    // A failed bake must not leave a library behind, or a later build step could take it for a
    // good one.
    EXPECT_FALSE(fs::exists(dir / "out" / "library.qlib"));
    fs::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(
    Art, BadSources,
    testing::Values(
        BadSource{"unknown_class", {{"a.clip", "class A\nframes 1\nplace - clip Nope\n"}},
                  {"a.clip:3: class A: unknown clip class \"Nope\""}},
        BadSource{"unknown_drawing_file", {{"a.clip", "class A\nplace - drawing parts/nothing\n"}},
                  {"a.clip:2: class A: unknown drawing \"parts/nothing\""}},
        BadSource{"missing_element", {{"a.clip", "class A\n\nplace - drawing parts/shapes#nose\n"}},
                  {"a.clip:3: class A: drawing \"parts/shapes#nose\"", "shapes.svg", "no element with id \"nose\""}},
        BadSource{"malformed_svg",
                  {{"a.clip", "class A\nplace - drawing parts/broken\n"}, {"parts/broken.svg", "<svg><g></svg"}},
                  {"a.clip:2: class A: drawing \"parts/broken\"", "broken.svg", "malformed SVG"}},
        BadSource{"not_svg", {{"a.clip", "class A\nplace - drawing parts/text\n"}, {"parts/text.svg", "hello"}},
                  {"a.clip:2: class A:", "text.svg", "malformed SVG"}},
        BadSource{"escaping_name", {{"a.clip", "class A\nplace - drawing ../outside\n"}},
                  {"a.clip:2: class A: bad drawing name \"../outside\""}},
        BadSource{"label_out_of_range", {{"a.clip", "class A\nframes 5\nlabel 6 late\n"}},
                  {"a.clip:3: class A: label late on frame 6, outside 1-5"}},
        BadSource{"label_frame_zero", {{"a.clip", "class A\nframes 5\nlabel 0 early\n"}},
                  {"a.clip:3: class A: label early on frame 0"}},
        BadSource{"duplicate_label", {{"a.clip", "class A\nframes 5\nlabel 1 go\nlabel 3 go\n"}},
                  {"a.clip:4: class A: duplicate label go"}},
        BadSource{"two_labels_one_frame", {{"a.clip", "class A\nframes 5\nlabel 2 go\nlabel 2 stop\n"}},
                  {"a.clip:4: class A: frame 2 already has label go"}},
        BadSource{"duplicate_class", {{"a.clip", "class A\n"}, {"b.clip", "\nclass A\n"}},
                  {"b.clip:2: class A: duplicate class (first at", "a.clip:1"}},
        BadSource{"span_outside", {{"a.clip", "class A\nframes 5\nplace - drawing parts/shapes#dot frames 2-9\n"}},
                  {"a.clip:3: class A: span 2-9 outside 1-5"}},
        BadSource{"span_backwards", {{"a.clip", "class A\nframes 5\nplace - drawing parts/shapes#dot frames 4-2\n"}},
                  {"a.clip:3: class A: span 4-2 outside 1-5"}},
        BadSource{"key_outside_span",
                  {{"a.clip", "class A\nframes 5\nplace - drawing parts/shapes#dot frames 1-3\nkey 1\nkey 4 x=1\n"}},
                  {"a.clip:5: class A: keyframe 4 outside its span 1-3"}},
        BadSource{"keys_unsorted",
                  {{"a.clip", "class A\nframes 5\nplace - drawing parts/shapes#dot\nkey 1\nkey 3 x=1\nkey 2 x=2\n"}},
                  {"a.clip:6: class A: keyframe 2 not after keyframe 3"}},
        BadSource{"key_twice_on_a_frame",
                  {{"a.clip", "class A\nframes 5\nplace - drawing parts/shapes#dot x=1\nkey 1 x=2\n"}},
                  {"a.clip:4: class A: keyframe 1 not after keyframe 1"}},
        BadSource{"first_key_late",
                  {{"a.clip", "class A\nframes 5\nplace - drawing parts/shapes#dot frames 2-5\nkey 3 x=1\n"}},
                  {"a.clip:4: class A: first keyframe on frame 3, but the span starts on frame 2"}},
        BadSource{"bad_number", {{"a.clip", "class A\nplace - drawing parts/shapes#dot\nkey 1 x=1.5.2\n"}},
                  {"a.clip:3: class A: bad number \"1.5.2\" for x"}},
        BadSource{"infinite_number", {{"a.clip", "class A\nplace - drawing parts/shapes#dot x=inf\n"}},
                  {"a.clip:2: class A: bad number \"inf\" for x"}},
        BadSource{"bad_alpha", {{"a.clip", "class A\nplace - drawing parts/shapes#dot alpha=2\n"}},
                  {"a.clip:2: class A: alpha 2 outside 0-1"}},
        BadSource{"bad_frame_number", {{"a.clip", "class A\nframes 5\nlabel two x\n"}},
                  {"a.clip:3: class A: bad frame number \"two\""}},
        BadSource{"bad_frame_count", {{"a.clip", "class A\nframes 0\n"}}, {"a.clip:2: class A: frame count 0 out of range"}},
        BadSource{"unknown_key", {{"a.clip", "class A\nplace - drawing parts/shapes#dot\nkey 1 z=3\n"}},
                  {"a.clip:3: class A: unknown key \"z=3\""}},
        BadSource{"unknown_option", {{"a.clip", "class A\nplace - drawing parts/shapes#dot colour=red\n"}},
                  {"a.clip:2: class A: unknown option \"colour=red\""}},
        BadSource{"unknown_statement", {{"a.clip", "class A\nplonk 3\n"}}, {"a.clip:2: class A: unknown statement \"plonk\""}},
        BadSource{"outside_a_class", {{"a.clip", "frames 3\n"}}, {"a.clip:1: \"frames\" outside a class"}},
        BadSource{"unknown_kind", {{"a.clip", "class A\nplace x sprite parts/shapes#dot\n"}},
                  {"a.clip:2: class A: unknown placement kind \"sprite\""}},
        BadSource{"unknown_font", {{"a.clip", "class A\nplace t text font=gothic \"hi\"\n"}},
                  {"a.clip:2: class A: unknown font \"gothic\""}},
        BadSource{"bad_colour", {{"a.clip", "class A\nplace t text color=#12345 \"hi\"\n"}},
                  {"a.clip:2: class A: bad colour \"#12345\""}},
        BadSource{"unterminated_text", {{"a.clip", "class A\nplace t text \"hi\n"}},
                  {"a.clip:2: class A: unterminated quoted text"}},
        BadSource{"places_itself", {{"a.clip", "class A\nframes 2\nplace - clip A\n"}},
                  {"a.clip:3: class A: places itself"}},
        BadSource{"places_itself_indirectly",
                  {{"a.clip", "class A\nplace b clip B\n"}, {"b.clip", "class B\nplace - clip C\nclass C\nplace - clip A\n"}},
                  {"b.clip:4: class C: places itself through C -> A -> B -> C"}},
        BadSource{"bad_font_file", {{"a.clip", "font big missing.ttf 48\n"}}, {"a.clip:1: font big: cannot read font file"}},
        BadSource{"not_a_font", {{"a.clip", "font big notafont.ttf 48\n"}, {"notafont.ttf", "just text, no tables"}},
                  {"a.clip:1: font big: not a TrueType font"}},
        BadSource{"too_large",
                  {{"a.clip", "class A\nplace - drawing parts/huge\n"},
                   {"parts/huge.svg", "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 10 10\">"
                                      "<rect width=\"1500\" height=\"10\"/></svg>"}},
                  {"a.clip:2: class A: drawing \"parts/huge\"", "too large"}}),
    [](const testing::TestParamInfo<BadSource>& p) { return std::string(p.param.what); });

TEST(Baker, ReportsEveryFaultNotJustTheFirst) {
    auto dir = arttest::scratchDir("many");
    arttest::writeText(dir / "src" / "a.clip", "class A\nframes 2\nlabel 3 x\nplace - clip Nope\nclass B\nlabel 9 y\n");
    auto r = runBaker({(dir / "src").string(), (dir / "out").string()}, dir);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("a.clip:3: class A"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("a.clip:6: class B"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("errors, nothing written"), std::string::npos) << r.err;
    fs::remove_all(dir);
}

}  // namespace

namespace {

// Two screens (classes nothing else places) with a large picture each and a small one both draw:
// each screen's atlases hold its own picture and the shared one, never the other screen's.
TEST(Baker, AScreensAtlasesHoldNoOtherScreensLargePictures) {
    auto dir = arttest::scratchDir("screens");
    // The two 300-unit squares stand for large pictures that belong to one screen each, and the
    // dot of radius 4 for a small one that both use.
    const char* svg =
        "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 400 400\">"
        "<rect id=\"left\" x=\"0\" y=\"0\" width=\"300\" height=\"300\" fill=\"#c33\"/>"
        "<rect id=\"right\" x=\"0\" y=\"0\" width=\"300\" height=\"300\" fill=\"#3c3\"/>"
        "<circle id=\"dot\" cx=\"5\" cy=\"5\" r=\"4\" fill=\"#33c\"/></svg>";
    arttest::writeText(dir / "src" / "parts" / "big.svg", svg);
    // No class places Left or Right, which makes them the two screens. Shared is placed by both,
    // so its dot is needed whichever screen is up.
    arttest::writeText(dir / "src" / "a.clip",
                       "class Shared\nplace - drawing parts/big#dot\n"
                       "class Left\nplace - drawing parts/big#left\nplace - clip Shared\n"
                       "class Right\nplace - drawing parts/big#right\nplace - clip Shared\n");
    auto r = runBaker({(dir / "src").string(), (dir / "out").string()}, dir);
    ASSERT_EQ(r.status, 0) << r.err;
    std::string error;
    auto lib = eng::loadLibraryDeferred((dir / "out").string(), error);
    ASSERT_NE(lib, nullptr) << error;
    // Only atlas numbers are compared, so no pixels are needed from this library.
    const int left = lib->findDrawing("parts/big#left")->sprite.atlas;
    const int right = lib->findDrawing("parts/big#right")->sprite.atlas;
    const int dot = lib->findDrawing("parts/big#dot")->sprite.atlas;
    // All three numbers must differ: if the dot shared an atlas with the left square, showing the
    // right screen would bring the left one's large picture into memory too.
    EXPECT_NE(left, right) << "both screens' large pictures share atlas " << left;
    EXPECT_NE(dot, left);
    EXPECT_NE(dot, right);
    fs::remove_all(dir);
}

}  // namespace

namespace {

// Atlases compressed once are kept by content: a second bake copies them, and a damaged cache
// entry is made again rather than trusted.
TEST(Baker, CompressedAtlasesComeFromTheCacheAndADamagedEntryIsMadeAgain) {
    auto dir = arttest::scratchDir("cache");
    // The cache lies in this test's own scratch folder, so it starts empty and the first bake has
    // to fill it.
    const std::string cache = (dir / "cache").string();
    auto bake = [&](const std::string& out) {
        auto r = runBaker({"--png-cache", cache, arttest::goodFixture(), (dir / out).string()}, dir);
        EXPECT_EQ(r.status, 0) << r.err;
    };
    auto bytes = [](const fs::path& p) { return arttest::readText(p); };
    bake("a");
    std::vector<fs::path> entries;
    for (const auto& e : fs::directory_iterator(cache)) entries.push_back(e.path());
    ASSERT_FALSE(entries.empty());
    for (const auto& e : entries) {
        // The damaged entry keeps the first four bytes of a PNG signature, so looking at those
        // alone would not expose it. The temporary stream closes at the end of the statement, so
        // the damage is on disk before the next bake starts.
        std::ofstream(e, std::ios::binary | std::ios::trunc) << "\x89PNG cut short";
    }
    // Bake b meets the damaged entries and must make them again; bake c then runs on what b left
    // in the cache. Both must give the bytes of a, which was made before any damage.
    bake("b");
    bake("c");
    for (const char* f : {"atlas_0.png", "library.qlib"}) {
        EXPECT_EQ(bytes(dir / "a" / f), bytes(dir / "b" / f)) << f;
        EXPECT_EQ(bytes(dir / "a" / f), bytes(dir / "c" / f)) << f;
    }
    for (const auto& e : entries) EXPECT_NE(bytes(e), "\x89PNG cut short") << e << " was not made again";
    std::string error;
    // Equal bytes show only that the bakes agree, so the last one is also loaded to show that it
    // is a usable library.
    EXPECT_NE(eng::loadLibrary((dir / "c").string(), error), nullptr) << error;
    fs::remove_all(dir);
}

}  // namespace

namespace {

// Copies the text into unsigned bytes, so that a value such as 0x8b is 139 and not a negative
// char.
std::vector<uint8_t> bytesOf(const fs::path& p) {
    const std::string s = arttest::readText(p);
    return {s.begin(), s.end()};
}

// Unpacks one gzip stream in memory. Anything that does not reach a proper end of stream,
// including cut-off or damaged data, gives an empty vector, so callers need only check the size.
std::vector<uint8_t> gunzip(const std::vector<uint8_t>& z) {
    std::vector<uint8_t> out;
    z_stream zs{};
    // Adding 16 to the window bits tells zlib to accept a gzip header and trailer and nothing
    // else, so plain zlib data is refused.
    if (inflateInit2(&zs, 16 + MAX_WBITS) != Z_OK) return out;
    zs.next_in = const_cast<Bytef*>(z.data());
    zs.avail_in = static_cast<uInt>(z.size());
    uint8_t buf[1 << 16];
    int rc = Z_OK;
    while (rc == Z_OK) {
        zs.next_out = buf;
        zs.avail_out = sizeof buf;
        rc = inflate(&zs, Z_NO_FLUSH);
        // Only the filled part of the buffer is appended. For 100000 unpacked bytes the first
        // round adds 65536 and the second 34464. When the input runs out early, inflate stops
        // returning Z_OK and the loop ends.
        out.insert(out.end(), buf, buf + (sizeof buf - zs.avail_out));
    }
    inflateEnd(&zs);
    return rc == Z_STREAM_END ? out : std::vector<uint8_t>{};
}

// Finds a program as the shell would: the first PATH folder holding an executable of that name
// wins. Empty entries are skipped, and an unset PATH or no match gives an empty string.
std::string onPath(const std::string& program) {
    const char* path = std::getenv("PATH");
    std::stringstream dirs(path ? path : "");
    for (std::string d; std::getline(dirs, d, ':');)
        if (!d.empty() && ::access((d + "/" + program).c_str(), X_OK) == 0) return d + "/" + program;
    return "";
}

// With an ASTC encoder the baker also writes every atlas as gzipped ASTC 4x4 whose blocks decode to
// the PNG's pixels (same place, same premultiplied colours); a second bake takes them from the
// cache, and a damaged cache entry is made again rather than shipped.
TEST(Baker, AstcAtlasesDecodeToThePngPixelsAndComeFromTheCache) {
    const std::string astcenc = onPath("astcenc");
    if (astcenc.empty()) GTEST_SKIP() << "no astcenc on PATH (Debian package astcenc)";
    auto dir = arttest::scratchDir("astc");
    const std::string cache = (dir / "cache").string();
    auto bake = [&](const std::string& out) {
        // PNG and ASTC entries go into the same cache folder, which is why the entries are
        // filtered by extension further down.
        auto r = runBaker({"--png-cache", cache, "--astcenc", astcenc, arttest::goodFixture(), (dir / out).string()}, dir);
        EXPECT_EQ(r.status, 0) << r.err;
    };
    bake("a");
    std::string error;
    auto lib = eng::loadLibrary((dir / "a").string(), error);
    ASSERT_NE(lib, nullptr) << error;
    ASSERT_FALSE(lib->atlases.empty());
    for (size_t i = 0; i < lib->atlases.size(); ++i) {
        const std::string name = "atlas_" + std::to_string(i);
        const std::vector<uint8_t> astc = gunzip(bytesOf(dir / "a" / (name + ".astcz")));
        // An ASTC file opens with a 16-byte header, so anything shorter cannot be one. The empty
        // vector that gunzip returns on failure is caught here too.
        ASSERT_GE(astc.size(), 16u) << name << ".astcz is no gzipped ASTC file";
        std::ofstream(dir / (name + ".astc"), std::ios::binary)
            .write(reinterpret_cast<const char*>(astc.data()), static_cast<std::streamsize>(astc.size()));
        // astcenc's decoder writes the texels as they are: premultiplied bytes in a PNG that says
        // straight, so both sides are premultiplied once more before they are compared.
        const std::string decoded = (dir / (name + "_back.png")).string();
        // The command-line decoder works on files, hence the unpacked copy written just before.
        // -dl decodes with the linear colour profile, so no sRGB conversion alters the values to
        // be compared.
        ASSERT_EQ(std::system((astcenc + " -dl " + (dir / (name + ".astc")).string() + " " + decoded + " >/dev/null").c_str()), 0);
        eng::Image back;
        const std::vector<uint8_t> png = bytesOf(decoded);
        ASSERT_TRUE(eng::decodePng(png.data(), png.size(), back, error)) << error;
        const eng::Image& atlas = lib->atlases[i];
        ASSERT_EQ(back.width, atlas.width);
        ASSERT_EQ(back.height, atlas.height);
        long long total = 0;
        int worst = 0;
        for (size_t p = 0; p < atlas.pixels.size(); p += 4) {
            const int a = atlas.pixels[p + 3];
            for (int c = 0; c < 4; ++c) {
                // Alpha is compared as it is; colours are multiplied by alpha once more, with 127
                // added to round to the nearest. A stored 200 with alpha 128 gives (25600 + 127) /
                // 255 = 100.
                const int want = c == 3 ? a : (atlas.pixels[p + c] * a + 127) / 255;
                const int d = std::abs(want - back.pixels[p + c]);
                total += d;
                worst = std::max(worst, d);
            }
        }
        // ASTC loses some detail, so exact equality cannot be asked for. The mean, taken over
        // every channel byte, keeps the picture close as a whole, and the limit on the worst byte
        // catches a block that is misplaced or badly wrong.
        EXPECT_LT(static_cast<double>(total) / static_cast<double>(atlas.pixels.size()), 1.5) << name;
        EXPECT_LT(worst, 96) << name;
    }

    std::vector<fs::path> entries;
    for (const auto& e : fs::directory_iterator(cache))
        if (e.path().extension() == ".astcz") entries.push_back(e.path());
    // One entry for each atlas shows that all of them went through the cache, so the damage below
    // reaches every one.
    ASSERT_EQ(entries.size(), lib->atlases.size());
    bake("b");
    // Here b has already run on the intact cache, and c is the bake that meets the damage. The two
    // leading bytes are the gzip magic number, so an entry must be checked beyond its start.
    for (const auto& e : entries) std::ofstream(e, std::ios::binary | std::ios::trunc) << "\x1f\x8b cut short";
    bake("c");
    for (size_t i = 0; i < lib->atlases.size(); ++i) {
        const std::string f = "atlas_" + std::to_string(i) + ".astcz";
        EXPECT_EQ(bytesOf(dir / "a" / f), bytesOf(dir / "b" / f)) << f;
        EXPECT_EQ(bytesOf(dir / "a" / f), bytesOf(dir / "c" / f)) << f;
    }
    for (const auto& e : entries) EXPECT_NE(arttest::readText(e), "\x1f\x8b cut short") << e << " was not made again";
    // Each ASTC file is in the build's list, as the page checks it (and a stale one was not kept).
    for (size_t i = 0; i < lib->atlases.size(); ++i) {
        const std::string f = "atlas_" + std::to_string(i) + ".astcz";
        const auto bytes = bytesOf(dir / "c" / f);
        EXPECT_TRUE(eng::checkListed((dir / "c").string(), f, bytes.data(), bytes.size(), error)) << error;
    }
    // Baked again without the encoder, the folder keeps no ASTC file that would no longer match.
    auto r = runBaker({"--png-cache", cache, arttest::goodFixture(), (dir / "a").string()}, dir);
    EXPECT_EQ(r.status, 0) << r.err;
    // Folder a still held the ASTC files of the first bake, so this run has to delete them and not
    // merely write none.
    for (const auto& e : fs::directory_iterator(dir / "a")) EXPECT_NE(e.path().extension(), ".astcz") << e.path();
    fs::remove_all(dir);
}

}  // namespace
