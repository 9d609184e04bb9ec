// The baked library format: what is written reads back the same, and a missing, cut, foreign or
// inconsistent file is refused with a message naming the file and the fault.
#include <cctype>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>

#include <gtest/gtest.h>

#include "art/art_test_support.h"
#include "engine/library.h"
#include "engine/file_io.h"
#include "engine/integrity.h"
#include "engine/library_io.h"

namespace fs = std::filesystem;

namespace {

// One of everything: an atlas, a drawing with sprite and mask, a font, a class with labels, a
// tweened clip placement, a drawing placement and a text field.
eng::Library smallLibrary() {
    // Later tests lean on the numbers here: the Table class has 12 frames, the cup spans 2-12 and
    // the atlas is 8 by 4. Changing one means changing the messages those tests look for.
    eng::Library lib;
    eng::Image atlas(8, 4);
    // Channel 0 equals alpha in this row, with values 0, 30 and so on up to 210. Such a pixel
    // becomes full red in straight alpha, or clear at x = 0, so the PNG trip gives back the same
    // bytes without rounding.
    for (int x = 0; x < 8; ++x) atlas.at(x, 1)[3] = atlas.at(x, 1)[0] = static_cast<uint8_t>(x * 30);
    lib.atlases.push_back(atlas);

    eng::Drawing d;
    d.name = "props/cup#body";
    d.bounds = {-2, -1, 4, 3};
    // The sprite takes 4 by 4 pixels of atlas 0 starting at column 1, so columns 1 to 4 and the
    // full height. It has to lie inside the atlas or the reader refuses the drawing.
    d.sprite = {0, 1, 0, 4, 4, -2.5, -1.5, 0.5};
    d.mask.x = -2;
    d.mask.y = -1;
    d.mask.reset(3, 3);
    // Cells count along the rows, so the index is row * 3 + column: 4 is the middle cell and 6
    // opens the bottom row.
    for (size_t i : {0, 2, 4, 6, 7, 8}) d.mask.set(i);   // 1 0 1 / 0 1 0 / 1 1 1
    lib.drawings[d.name] = d;

    eng::Font f;
    f.name = "rounded";
    f.size = 48;
    f.ascent = 40;
    f.descent = 11;
    f.lineHeight = 54;
    // Starting at column 5 and 3 wide, this glyph ends exactly at the atlas edge (5 + 3 = 8, 0 + 4
    // = 4), which the bounds check must still accept.
    f.glyphs['A'] = {{0, 5, 0, 3, 4, 0, -20, 0.5}, 30};
    // A glyph with a default sprite: one with no picture of its own must survive the trip too.
    f.glyphs[' '] = {{}, 12};
    lib.fonts[f.name] = f;

    eng::ClipClass inner;
    inner.name = "Cup";
    inner.totalFrames = 1;
    eng::Placement body;
    body.kind = eng::PlacementKind::Drawing;
    body.symbol = d.name;
    // Key and span are both left at their defaults. They have to agree, since a first key that is
    // not on the first frame of its span is refused.
    body.keys.push_back({});
    inner.placements.push_back(body);
    // Table places this class by name, so it must be in the library or the whole file is refused.
    lib.classes[inner.name] = inner;

    eng::ClipClass c;
    c.name = "Table";
    c.totalFrames = 12;
    // Frames count from 1, so a label may sit on 1 to 12 here.
    c.labels = {{1, "start"}, {7, "end"}};
    eng::Placement cup;
    cup.id = 0;
    cup.depth = 0;
    cup.name = "cup";
    cup.symbol = "Cup";
    cup.from = 2;
    cup.to = 12;
    // The first key stands on frame 2, where the placement begins, and the second on a later frame
    // within the span. The reader insists on both.
    cup.keys = {{2, 10, 20, 1, 1, 0, 1, true}, {8, 30, 20, 2, 0.5, 45, 0.25, false}};
    eng::Placement score;
    score.id = 1;
    score.depth = 1;
    score.kind = eng::PlacementKind::Text;
    score.from = 1;
    score.to = 12;
    score.keys.push_back({});
    // The font must be one of the library's own. The accented letter and the quotes show that the
    // text is stored by its bytes and not cut or escaped on the way.
    score.text = {"rounded", 18, 0xff336699, eng::TextAlign::Right, 120, 30, "Zé \"0\""};
    c.placements = {cup, score};
    lib.classes[c.name] = c;
    return lib;
}

std::vector<uint8_t> fileBytes(const fs::path& p) {
    // The file passes through a string and is then copied byte for byte, so values above 127 and
    // zeros come out as they stand.
    std::string s = arttest::readText(p);
    return {s.begin(), s.end()};
}

void putBytes(const fs::path& p, const std::vector<uint8_t>& b) {
    // The string is built from the range and not from a C string, so a zero byte inside `b` does
    // not end it.
    arttest::writeText(p, std::string(b.begin(), b.end()));
}

// Rewrites the length and checksum after editing the payload, so that the inner checks are reached.
void reseal(std::vector<uint8_t>& b) {
    // The 24 bytes are a 16-byte header before the payload and an 8-byte checksum after it. `b`
    // must hold at least that many, as the subtraction is unsigned and would wrap. A file of 124
    // bytes has a payload of 100.
    uint64_t n = b.size() - 24;
    // The length sits in bytes 8 to 15, lowest byte first: 100 is stored as 100 followed by seven
    // zeros.
    for (int i = 0; i < 8; ++i) b[8 + i] = static_cast<uint8_t>(n >> (8 * i));
    // Start value, multiplier and the order of xor before multiply must match the reader's.
    // Otherwise it would stop at the checksum, and the tests that reseal would not reach the check
    // they are about. The header is left out of the sum.
    uint64_t h = 1469598103934665603ull;
    for (size_t i = 16; i < 16 + n; ++i) {
        h ^= b[i];
        h *= 1099511628211ull;
    }
    // The last eight bytes are overwritten, so a caller that shortens the payload has to leave
    // room for them first.
    for (int i = 0; i < 8; ++i) b[16 + n + i] = static_cast<uint8_t>(h >> (8 * i));
}

// Goes through real files: writeLibrary makes the folder's contents and loadLibrary reads them.
// Comparing serialized forms covers the fields at once, and the checks after it look at parts that
// could go wrong alike on both sides.
TEST(LibraryFile, WrittenLibraryReadsBackTheSame) {
    auto dir = arttest::scratchDir("roundtrip");
    eng::Library lib = smallLibrary();
    std::string error;
    ASSERT_TRUE(eng::writeLibrary(dir.string(), lib, error)) << error;
    auto back = eng::loadLibrary(dir.string(), error);
    ASSERT_NE(back, nullptr) << error;
    // The same bytes again means every field came through.
    EXPECT_EQ(eng::serializeLibrary(*back), eng::serializeLibrary(lib));
    ASSERT_EQ(back->atlases.size(), 1u);
    // The pixels come from the atlas PNG and not from library.qlib, so they are compared on their
    // own.
    EXPECT_EQ(back->atlases[0].pixels, lib.atlases[0].pixels);
    EXPECT_EQ(back->findDrawing("props/cup#body")->mask.packed, lib.drawings["props/cup#body"].mask.packed);
    // And the mask read back hits its set cells only, in row order.
    const eng::HitMask& mask = back->findDrawing("props/cup#body")->mask;
    const bool pattern[9] = {true, false, true, false, true, false, true, true, true};
    // Each probe is the middle of a cell, offset by the mask's corner at (-2, -1). Cell 4 is
    // column 1, row 1, so the point is (-0.5, 0.5) and must hit; cell 5 gives (0.5, 0.5) and must
    // miss.
    for (int cell = 0; cell < 9; ++cell)
        EXPECT_EQ(mask.test({-2 + cell % 3 + 0.5, -1 + cell / 3 + 0.5}), pattern[cell]) << "cell " << cell;
    // The mask ends at x = 1, so this point falls in column 3 of row 1. Without a check on the
    // width the index would be 1 * 3 + 3 = 6, the first cell of the next row, which is set.
    EXPECT_FALSE(mask.test({1.5, 0.5})) << "outside the mask";
    EXPECT_EQ(back->findClass("Table")->placements[1].text.text, "Zé \"0\"");
    fs::remove_all(dir);
}

// Uses the baker's own output in place of the hand-made library, so the program that writes the
// format and the code linked here are held to the same bytes.
TEST(LibraryFile, BakedFixtureReadsBackTheSame) {
    auto dir = arttest::scratchDir("fixture_roundtrip");
    auto r = arttest::runBaker({arttest::goodFixture(), (dir / "a").string()}, dir);
    ASSERT_EQ(r.status, 0) << r.err;
    std::string error;
    auto lib = eng::loadLibrary((dir / "a").string(), error);
    ASSERT_NE(lib, nullptr) << error;
    // Equal bytes need a load that drops nothing and a writer that puts things in the same order
    // on every run.
    EXPECT_EQ(eng::serializeLibrary(*lib), fileBytes(dir / "a" / "library.qlib"));
    // Atlas pixels survive the trip through straight-alpha PNG.
    fs::create_directories(dir / "b");
    // The second copy goes to its own folder, so what is read back next cannot be the baker's
    // files.
    ASSERT_TRUE(eng::writeLibrary((dir / "b").string(), *lib, error)) << error;
    auto again = eng::loadLibrary((dir / "b").string(), error);
    ASSERT_NE(again, nullptr) << error;
    ASSERT_EQ(again->atlases.size(), lib->atlases.size());
    for (size_t i = 0; i < lib->atlases.size(); ++i) EXPECT_EQ(again->atlases[i].pixels, lib->atlases[i].pixels);
    fs::remove_all(dir);
}

// The deferred loader gives a library whose atlases have their sizes but no pixels. decodeAtlases
// fills them in later from the same folder.
TEST(LibraryFile, DeferredLoadDecodesTheAtlasesWhenAsked) {
    auto dir = arttest::scratchDir("deferred");
    eng::Library lib = smallLibrary();
    // A second atlas of another size shows that each picture lands in its own slot.
    lib.atlases.push_back(eng::Image(3, 2));
    lib.atlases[1].at(2, 1)[3] = 200;
    std::string error;
    ASSERT_TRUE(eng::writeLibrary(dir.string(), lib, error)) << error;
    auto got = eng::loadLibraryDeferred(dir.string(), error);
    ASSERT_NE(got, nullptr) << error;
    ASSERT_EQ(got->atlases.size(), 2u);
    // The sizes are known before any decoding, so code that needs them can run while the pixels
    // are still missing.
    EXPECT_EQ(got->atlases[1].width, 3);
    EXPECT_EQ(got->atlases[1].height, 2);
    EXPECT_TRUE(got->atlases[1].pixels.empty());
    ASSERT_TRUE(eng::decodeAtlases(*got, dir.string(), error)) << error;
    for (size_t i = 0; i < 2; ++i) EXPECT_EQ(got->atlases[i].pixels, lib.atlases[i].pixels) << i;

    // A damaged picture behind an intact header shows when it is decoded.
    auto other = eng::loadLibraryDeferred(dir.string(), error);
    ASSERT_NE(other, nullptr) << error;
    // The file is cut after the deferred load has returned. Cut earlier, it would be refused by
    // the integrity list and the decoding would not be reached.
    auto png = fileBytes(dir / "atlas_1.png");
    // Twenty bytes take off the 12-byte end chunk of the PNG and the tail of the chunk before it,
    // while the header at the front stays whole.
    png.resize(png.size() - 20);
    putBytes(dir / "atlas_1.png", png);
    EXPECT_FALSE(eng::decodeAtlases(*other, dir.string(), error));
    EXPECT_NE(error.find("atlas_1.png"), std::string::npos) << error;
    fs::remove_all(dir);
}

// Lists the files of `dir` again as they are now, as if the build had made them so; a file that
// is gone or no file keeps its old line.
void relist(const fs::path& dir) {
    // Tests that spoil a file on purpose call this afterwards. Without it the integrity list would
    // refuse the file first, and the check behind the list would go untested.
    std::ifstream in(dir / eng::kIntegrityFile);
    std::string line, text;
    while (std::getline(in, line)) {
        // A line is 64 hex digits, a space, the size, a space and the name. The size starts at 65,
        // so the first space from there on ends it: with a size of 12 that is position 67 and the
        // name starts at 68. A name with spaces in it stays whole.
        std::string name = line.substr(line.find(' ', 65) + 1);
        std::vector<uint8_t> bytes;
        std::string error;
        // The regular-file test comes first so that a removed file or a folder in its place keeps
        // the old entry, which leaves the loader to report it.
        if (fs::is_regular_file(dir / name) && eng::readRegularFile((dir / name).string(), 1u << 30, bytes, error))
            line = eng::sha256Hex(bytes.data(), bytes.size()) + " " + std::to_string(bytes.size()) + " " + name;
        text += line + "\n";
    }
    in.close();
    // Opening with trunc empties the file, so the new text is complete and the reading stream
    // closed before this.
    std::ofstream(dir / eng::kIntegrityFile, std::ios::trunc) << text;
}

// A coverage atlas (the glyphs') is recorded as such and its file is one grey channel; both
// loaders give it back as white ink, and a file of the other form is refused by name.
TEST(LibraryFile, ACoverageAtlasTravelsAsOneGreyChannel) {
    eng::Library lib = smallLibrary();
    eng::Image ink(5, 3);
    // The four channels of a pixel hold the same value, i * 17, from 0 to 238. That is white ink
    // with its alpha multiplied in, so one grey channel is enough to rebuild it.
    for (int i = 0; i < 15; ++i) std::memset(&ink.pixels[static_cast<size_t>(i) * 4], i * 17, 4);
    ink.coverage = true;
    lib.atlases.push_back(ink);
    auto bytes = eng::serializeLibrary(lib);
    eng::Library parsed;
    std::string error;
    ASSERT_TRUE(eng::parseLibrary(bytes.data(), bytes.size(), parsed, error)) << error;
    // The form is part of the library's own bytes: it comes back from parsing alone, before any
    // PNG is read.
    EXPECT_FALSE(parsed.atlases[0].coverage);
    EXPECT_TRUE(parsed.atlases[1].coverage);

    auto dir = arttest::scratchDir("coverage");
    ASSERT_TRUE(eng::writeLibrary(dir.string(), lib, error)) << error;
    const auto png = fileBytes(dir / "atlas_1.png");
    // Guards the index 25 just below.
    ASSERT_GT(png.size(), 26u);
    // In a PNG, 8 bytes of signature, 8 of chunk length and type, and 4 each of width and height
    // come first. Byte 24 is then the bit depth and byte 25 the colour type.
    EXPECT_EQ(png[25], 0) << "colour type: grey";
    EXPECT_EQ(fileBytes(dir / "atlas_0.png")[25], 6) << "colour type: RGBA";
    for (auto loader : {&eng::loadLibrary, &eng::loadLibraryDeferred}) {
        auto got = loader(dir.string(), error);
        ASSERT_NE(got, nullptr) << error;
        // After loadLibrary the pixels are there already, so this also asks that decoding once
        // more does no harm.
        ASSERT_TRUE(eng::decodeAtlases(*got, dir.string(), error)) << error;
        EXPECT_TRUE(got->atlases[1].coverage);
        EXPECT_EQ(got->atlases[1].pixels, ink.pixels);
        EXPECT_EQ(got->atlases[0].pixels, lib.atlases[0].pixels);
    }

    // Each form's file where the other is recorded (a bake mixed up), on both loaders.
    const auto grey = png, colour = fileBytes(dir / "atlas_0.png");
    std::string e;
    for (auto loader : {&eng::loadLibrary, &eng::loadLibraryDeferred}) {
        // Same size as the atlas it replaces, so the form is the one thing left to object to.
        eng::Image rgba(5, 3);
        ASSERT_TRUE(eng::writePng((dir / "atlas_1.png").string(), rgba, e)) << e;
        relist(dir);
        EXPECT_EQ(loader(dir.string(), error), nullptr);
        EXPECT_NE(error.find("atlas_1.png"), std::string::npos) << error;
        EXPECT_NE(error.find("grey"), std::string::npos) << error;
        // Atlas 1 is made good again before atlas 0 is spoiled; otherwise the refusal could be
        // about the wrong file.
        putBytes(dir / "atlas_1.png", grey);
        eng::Image greyAtlas0(8, 4);
        greyAtlas0.coverage = true;
        ASSERT_TRUE(eng::writePng((dir / "atlas_0.png").string(), greyAtlas0, e)) << e;
        relist(dir);
        EXPECT_EQ(loader(dir.string(), error), nullptr);
        EXPECT_NE(error.find("atlas_0.png"), std::string::npos) << error;
        EXPECT_NE(error.find("a grey PNG, where the art library records a colour atlas"), std::string::npos) << error;
        // Both files and the list are restored here, because the second loader runs in the same
        // folder.
        putBytes(dir / "atlas_0.png", colour);
        relist(dir);
    }
    fs::remove_all(dir);

    // A form this build does not know (the first atlas's form byte, after count, width, height).
    ASSERT_EQ(bytes[16 + 12], 0);
    bytes[16 + 12] = 7;
    // The payload was edited, so without a new checksum the file would be refused before its form
    // is looked at.
    reseal(bytes);
    EXPECT_FALSE(eng::parseLibrary(bytes.data(), bytes.size(), parsed, error));
    EXPECT_NE(error.find("atlas 0 has an unknown form 7"), std::string::npos) << error;
}

// A damaged install is refused by the integrity list before anything is decoded, naming the file.
TEST(LibraryFile, FilesAreCheckedAgainstTheBuildsList) {
    eng::Library lib = smallLibrary();
    struct Case {
        const char* what;
        std::function<void(const fs::path&)> spoil;
        std::vector<std::string> expect;
    };
    const std::vector<Case> cases = {
        {"one byte of an atlas changed",
         [](const fs::path& d) {
             auto b = fileBytes(d / "atlas_0.png");
             // Flipping one bit keeps the size, so the hash alone can notice it.
             b[b.size() / 2] ^= 1;
             putBytes(d / "atlas_0.png", b);
         },
         {"atlas_0.png", "SHA-256", "damaged install"}},
        {"library grown",
         [](const fs::path& d) {
             auto b = fileBytes(d / "library.qlib");
             // The growth is large, and the refusal must speak of the size and not of a hash.
             b.resize(b.size() + 1000000, 'x');
             putBytes(d / "library.qlib", b);
         },
         {"library.qlib", "larger than", "damaged install"}},
        {"atlas cut short",
         [](const fs::path& d) {
             auto b = fileBytes(d / "atlas_0.png");
             // One byte less is enough: the length no longer agrees with the one listed.
             b.resize(b.size() - 1);
             putBytes(d / "atlas_0.png", b);
         },
         {"atlas_0.png", "the build made"}},
        {"no list", [](const fs::path& d) { fs::remove(d / eng::kIntegrityFile); }, {"integrity.txt", "incomplete"}},
        {"list damaged", [](const fs::path& d) { arttest::writeText(d / eng::kIntegrityFile, "xyz 12 library.qlib\n"); },
         {"integrity.txt", "line 1"}},
        {"a file the list does not name",
         [](const fs::path& d) { arttest::writeText(d / eng::kIntegrityFile, ""); }, {"library.qlib", "not made by the build"}},
    };
    for (auto loader : {&eng::loadLibrary, &eng::loadLibraryDeferred}) {
        for (const auto& c : cases) {
            // Each case starts from a freshly written folder, since the damage stays in it.
            auto dir = arttest::scratchDir("integrity");
            std::string error;
            ASSERT_TRUE(eng::writeLibrary(dir.string(), lib, error)) << error;
            // There is no relist after this, unlike in the tests of the reader's own checks,
            // because the stale list is what must catch the damage.
            c.spoil(dir);
            EXPECT_EQ(loader(dir.string(), error), nullptr) << c.what;
            for (const auto& e : c.expect) EXPECT_NE(error.find(e), std::string::npos) << c.what << ": " << error;
            fs::remove_all(dir);
        }
    }
    // The list's own hash is SHA-256 as everyone computes it.
    const std::string abc = "abc";
    EXPECT_EQ(eng::sha256Hex(reinterpret_cast<const uint8_t*>(abc.data()), 3),
              "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    // The three bytes above fit one 64-byte block. A thousand bytes with their padding need 16, so
    // this one also covers carrying state from block to block.
    const std::string longer(1000, 'a');
    EXPECT_EQ(eng::sha256Hex(reinterpret_cast<const uint8_t*>(longer.data()), longer.size()),
              "41edece42d63e8d9bf515a9ba6932e1c20cbc9f5a5d134645adb5db1b9737ea3");
}

// Bytes that came another way (the web page's sounds) are checked by their size and a SHA-256 the
// browser took; the game's own hash of the same bytes is the same check.
TEST(IntegrityList, FetchedBytesAreCheckedByTheirDigest) {
    auto dir = arttest::scratchDir("digest");
    const std::string song = "la la la";
    arttest::writeText(dir / "song.ogg", song);
    std::string error;
    // The list takes size and hash from the file in the folder, so the song has to be written
    // before it.
    ASSERT_TRUE(eng::writeIntegrityList(dir.string(), {"song.ogg"}, error)) << error;
    const auto* bytes = reinterpret_cast<const uint8_t*>(song.data());
    const std::string right = eng::sha256Hex(bytes, song.size());
    std::string upper = right;
    // Digits stay as they are and a to f are raised. The cast to unsigned char is there because
    // toupper is undefined for negative values.
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    struct Case {
        const char* what;
        std::string name;
        size_t size;
        std::string digest;
        const char* expect;   // nullptr: taken
    };
    const std::vector<Case> cases = {
        {"as built", "song.ogg", song.size(), right, nullptr},
        {"one byte changed", "song.ogg", song.size(), eng::sha256Hex(reinterpret_cast<const uint8_t*>("la la lb"), 8),
         "SHA-256 mismatch"},
        {"not hex of 64", "song.ogg", song.size(), "xyz", "SHA-256 mismatch"},
        {"upper-case hex", "song.ogg", song.size(), upper, "SHA-256 mismatch"},
        {"cut short", "song.ogg", song.size() - 1, right, "the build made"},
        {"not in the list", "other.ogg", song.size(), right, "not made by the build"},
    };
    for (const auto& c : cases) {
        // Cleared so that a message left by the previous case cannot satisfy this one.
        error.clear();
        // Nothing is read or hashed here by the test: size and digest are handed over as a browser
        // would give them. The digest is compared as text, so lower-case hex is the one accepted
        // form.
        const bool taken = eng::checkListedDigest(dir.string(), c.name, c.size, c.digest, error);
        EXPECT_EQ(taken, c.expect == nullptr) << c.what << ": " << error;
        if (c.expect) {
            EXPECT_NE(error.find(c.expect), std::string::npos) << c.what << ": " << error;
            EXPECT_NE(error.find(c.name), std::string::npos) << c.what << ": " << error;
        }
    }
    EXPECT_TRUE(eng::checkListed(dir.string(), "song.ogg", bytes, song.size(), error)) << error;
    // Same length as the song with another last letter, so the size agrees and the hash must
    // refuse it.
    EXPECT_FALSE(eng::checkListed(dir.string(), "song.ogg", reinterpret_cast<const uint8_t*>("la la lb"), 8, error));
    fs::remove_all(dir);
}

// The list as any tool may write it back: Windows line endings, a last line with or without its
// newline, blank lines. Anything else is still refused, by its line.
TEST(IntegrityList, ReadsTheListAsAnyToolWritesIt) {
    auto dir = arttest::scratchDir("list-endings");
    const std::string song = "la la la", other = "tra la";
    arttest::writeText(dir / "song.ogg", song);
    arttest::writeText(dir / "other.ogg", other);
    // Builds a list entry without its line ending, so that each case can add its own.
    const auto entry = [](const std::string& text, const std::string& name) {
        return eng::sha256Hex(reinterpret_cast<const uint8_t*>(text.data()), text.size()) + " " +
               std::to_string(text.size()) + " " + name;
    };
    // The song's entry comes second, so the reader has to get past the first line and its ending
    // to find it.
    const std::string a = entry(other, "other.ogg"), b = entry(song, "song.ogg");
    struct Case {
        const char* what;
        std::string list;
        const char* refusal;   // nullptr: song.ogg is read
    };
    const std::vector<Case> cases = {
        {"as built", a + "\n" + b + "\n", nullptr},
        {"no newline at the end", a + "\n" + b, nullptr},
        {"Windows line endings", a + "\r\n" + b + "\r\n", nullptr},
        {"Windows line endings, none at the end", a + "\r\n" + b, nullptr},
        {"a blank line, Windows style", a + "\r\n\r\n" + b + "\r\n", nullptr},
        {"old Mac line endings (one line)", a + "\r" + b + "\r", "line 1 is not"},
        {"two carriage returns", a + "\r\r\n" + b + "\r\n", "line 1 is not"},
        {"a carriage return inside a name", a + "\n" + entry(song, "song\r.ogg") + "\n", "line 2 is not"},
        {"a damaged second line", a + "\r\n" + b.substr(1) + "\r\n", "line 2 is not"},
    };
    for (const auto& c : cases) {
        // Adds the case's name to any failure below, the ones that print just `error` included.
        SCOPED_TRACE(c.what);
        arttest::writeText(dir / eng::kIntegrityFile, c.list);
        std::vector<uint8_t> bytes;
        std::string error;
        const bool read = eng::readListedFile(dir.string(), "song.ogg", 1000, bytes, error);
        EXPECT_EQ(read, c.refusal == nullptr) << error;
        if (c.refusal) {
            EXPECT_NE(error.find(c.refusal), std::string::npos) << error;
            EXPECT_NE(error.find("integrity.txt"), std::string::npos) << error;
        } else {
            EXPECT_EQ(std::string(bytes.begin(), bytes.end()), song);
        }
    }
    fs::remove_all(dir);
}

// Sizes from the file are reported as they are, never wrapped; names from it come out escaped.
TEST(LibraryFile, MessagesShowSizesWholeAndNamesEscaped) {
    std::vector<uint8_t> b = eng::serializeLibrary(smallLibrary());
    // Adding the 24 bytes of header and checksum to this length in 64 bits would wrap to 23, which
    // is less than the file's size. The full number in the message shows that no such sum was
    // trusted. No reseal follows, as it would put the right length back.
    for (int i = 0; i < 8; ++i) b[8 + i] = 0xff;   // payload length 2^64 - 1
    eng::Library out;
    std::string error;
    EXPECT_FALSE(eng::parseLibrary(b.data(), b.size(), out, error));
    EXPECT_NE(error.find("18446744073709551615"), std::string::npos) << error;

    eng::Library lib = smallLibrary();
    eng::ClipClass odd = lib.classes["Table"];
    // An escape byte, a bell and 0xff, which cannot occur in valid UTF-8. Printed raw, such a name
    // could steer the terminal that shows the message.
    odd.name = "Odd\x1b]0;pwned\x07\xff";
    // The symbol is not in the library, which makes parsing fail and brings the odd names into the
    // message.
    odd.placements[0].symbol = "Missing\x1b[2J";
    lib.classes[odd.name] = odd;
    std::vector<uint8_t> bytes = eng::serializeLibrary(lib);
    error.clear();
    EXPECT_FALSE(eng::parseLibrary(bytes.data(), bytes.size(), out, error));
    // Looks for the four visible characters of the escape, not for the escape byte itself.
    EXPECT_NE(error.find("\\x1b"), std::string::npos) << error;
    // The unsigned type matters: as a signed char 0xff would be negative and the comparison with
    // 0xff would not work.
    for (unsigned char c : error) EXPECT_TRUE(c >= 0x20 && c != 0x7f && c != 0xff) << "raw byte " << int(c) << " in " << error;
}

// The integrity list is brought up to date after each kind of damage, so what answers here is the
// reader's own checking of header, payload and pictures.
TEST(LibraryFile, MissingOrBrokenFilesAreClearErrors) {
    eng::Library lib = smallLibrary();
    struct Case {
        const char* what;
        std::function<void(const fs::path&)> spoil;
        std::vector<std::string> expect;
    };
    const std::vector<Case> cases = {
        {"no library file", [](const fs::path& d) { fs::remove(d / "library.qlib"); }, {"library.qlib", "cannot open"}},
        {"empty file", [](const fs::path& d) { putBytes(d / "library.qlib", {}); }, {"library.qlib", "wrong magic"}},
        {"foreign file", [](const fs::path& d) { arttest::writeText(d / "library.qlib", "PNG and more bytes here"); },
         {"library.qlib", "wrong magic"}},
        {"cut in the header",
         [](const fs::path& d) {
             auto b = fileBytes(d / "library.qlib");
             // Ten bytes keep the magic and the version but end inside the length field, which
             // runs from 8 to 15.
             b.resize(10);
             putBytes(d / "library.qlib", b);
         },
         {"library.qlib", "truncated"}},
        {"cut in the body",
         [](const fs::path& d) {
             auto b = fileBytes(d / "library.qlib");
             // Half the file still holds the whole header, so the promised length can be compared
             // with what is there.
             b.resize(b.size() / 2);
             putBytes(d / "library.qlib", b);
         },
         {"library.qlib", "truncated: header promises"}},
        {"newer version",
         [](const fs::path& d) {
             auto b = fileBytes(d / "library.qlib");
             // The version starts at byte 4. It lies outside the checksummed payload, so no reseal
             // is needed to get this message.
             b[4] = 99;
             putBytes(d / "library.qlib", b);
         },
         {"library.qlib", "unsupported version 99"}},
        {"flipped byte",
         [](const fs::path& d) {
             auto b = fileBytes(d / "library.qlib");
             // The middle of the file is payload, and magic, version and length stay right, which
             // leaves the checksum to notice.
             b[b.size() / 2] ^= 0x40;
             putBytes(d / "library.qlib", b);
         },
         {"library.qlib", "checksum"}},
        {"trailing bytes",
         [](const fs::path& d) {
             auto b = fileBytes(d / "library.qlib");
             // The extra byte comes after the checksum, so the sum still agrees and the file is
             // refused for its length.
             b.push_back(0);
             putBytes(d / "library.qlib", b);
         },
         {"library.qlib", "stray bytes"}},
        {"library is a folder",
         [](const fs::path& d) {
             fs::remove(d / "library.qlib");
             fs::create_directory(d / "library.qlib");
         },
         {"library.qlib", "not a file"}},
        {"no atlas", [](const fs::path& d) { fs::remove(d / "atlas_0.png"); }, {"atlas_0.png", "cannot open"}},
        {"atlas not a PNG", [](const fs::path& d) { arttest::writeText(d / "atlas_0.png", "nope"); }, {"atlas_0.png", "PNG"}},
        {"atlas of another size",
         [](const fs::path& d) {
             std::string e;
             // A sound PNG of the wrong size: the library records 8x4 for this atlas.
             eng::writePng((d / "atlas_0.png").string(), eng::Image(5, 5), e);
         },
         {"atlas_0.png", "is 5x5", "expects 8x4"}},
    };
    // Putting off the decoding of the atlases must not put off any of these errors.
    for (auto loader : {&eng::loadLibrary, &eng::loadLibraryDeferred}) {
        for (const auto& c : cases) {
            auto dir = arttest::scratchDir("broken");
            std::string error;
            ASSERT_TRUE(eng::writeLibrary(dir.string(), lib, error)) << error;
            c.spoil(dir);
            relist(dir);   // these are the reader's own checks, behind the integrity list's
            auto got = loader(dir.string(), error);
            EXPECT_EQ(got, nullptr) << c.what;
            for (const auto& e : c.expect) EXPECT_NE(error.find(e), std::string::npos) << c.what << ": " << error;
            fs::remove_all(dir);
        }
    }
}

// Each case breaks one field in memory and serializes the result, so length and checksum are right
// and the parser has to find the fault in the contents.
TEST(LibraryFile, InconsistentContentsAreRefused) {
    struct Case {
        const char* what;
        // The cases reach their entries with operator[], which adds a missing key without
        // complaint. A key must therefore match smallLibrary exactly, or the wrong entry is
        // spoiled.
        std::function<void(eng::Library&)> spoil;
        std::string expect;
    };
    // In the atlas of 8 by 4, px = 6 with a width of 4 ends at 10, and the glyph at py = 3 with a
    // height of 4 ends at 7. The overflow case would give 1 + 2147483647, which wraps to a
    // negative number in 32 bits and would slip past a plain sum. Key frames must start at the
    // span's first frame and then rise, so a second key on frame 2 is refused as well.
    const std::vector<Case> cases = {
        {"atlas index", [](eng::Library& l) { l.drawings["props/cup#body"].sprite.atlas = 3; }, "atlas index 3 out of range"},
        {"negative atlas", [](eng::Library& l) { l.drawings["props/cup#body"].sprite.atlas = -7; }, "atlas index -7"},
        {"sprite past the edge", [](eng::Library& l) { l.drawings["props/cup#body"].sprite.px = 6; }, "lies outside atlas 0"},
        {"sprite overflow",
         [](eng::Library& l) { l.drawings["props/cup#body"].sprite.pw = 0x7fffffff; }, "lies outside atlas 0"},
        {"glyph outside", [](eng::Library& l) { l.fonts["rounded"].glyphs['A'].sprite.py = 3; }, "glyph 65"},
        {"atlas size", [](eng::Library& l) { l.atlases[0].width = 100000; }, "bad size"},
        {"mask size", [](eng::Library& l) { l.drawings["props/cup#body"].mask.w = -1; }, "bad hit mask"},
        {"missing class", [](eng::Library& l) { l.classes["Table"].placements[0].symbol = "Mug"; }, "places Mug"},
        {"missing drawing", [](eng::Library& l) { l.classes["Cup"].placements[0].symbol = "x#y"; }, "places x#y"},
        {"missing font", [](eng::Library& l) { l.classes["Table"].placements[1].text.font = "gothic"; }, "font gothic"},
        {"span", [](eng::Library& l) { l.classes["Table"].placements[0].to = 13; }, "span 2-13 outside 1-12"},
        {"first key", [](eng::Library& l) { l.classes["Table"].placements[0].keys[0].frame = 3; }, "keyframe 3"},
        {"key order", [](eng::Library& l) { l.classes["Table"].placements[0].keys[1].frame = 2; }, "keyframe 2"},
        {"label frame", [](eng::Library& l) { l.classes["Table"].labels[1].first = 13; }, "label end on frame 13"},
        {"frame count", [](eng::Library& l) { l.classes["Cup"].totalFrames = 0; }, "frame count 0"},
        {"not a number", [](eng::Library& l) { l.classes["Table"].placements[0].keys[0].x = NAN; }, "not a finite number"},
    };
    for (const auto& c : cases) {
        // Built anew for each case, so one fault cannot hide behind another.
        eng::Library lib = smallLibrary();
        c.spoil(lib);
        auto bytes = eng::serializeLibrary(lib);
        eng::Library out;
        std::string error;
        EXPECT_FALSE(eng::parseLibrary(bytes.data(), bytes.size(), out, error)) << c.what;
        EXPECT_NE(error.find(c.expect), std::string::npos) << c.what << ": " << error;
    }
}

TEST(LibraryFile, EveryCutOfTheContentsFailsCleanly) {
    // With length and checksum made right, a cut anywhere must be caught by the reads themselves.
    auto full = eng::serializeLibrary(smallLibrary());
    size_t payload = full.size() - 24;
    // Stops one short of the full payload, as the uncut file is valid.
    for (size_t keep = 0; keep < payload; ++keep) {
        std::vector<uint8_t> b(full.begin(), full.begin() + 16 + static_cast<long>(keep));
        // Makes room for the checksum. The size is now 24 + keep, so reseal writes `keep` as the
        // length; with keep = 0 the file is an empty payload and even the atlas count is missing.
        b.resize(b.size() + 8);
        reseal(b);
        eng::Library out;
        std::string error;
        ASSERT_FALSE(eng::parseLibrary(b.data(), b.size(), out, error)) << "kept " << keep;
        ASSERT_FALSE(error.empty());
    }
}

// A count is a number from the file and may promise more than the file could hold, so it has to be
// judged before memory is set aside for it.
TEST(LibraryFile, HugeCountsAreRefusedBeforeAnyAllocation) {
    auto b = eng::serializeLibrary(smallLibrary());
    // The payload opens with the atlas count.
    b[16] = b[17] = b[18] = b[19] = 0xff;
    // The count is now 4294967295. The sum is made right again so that the count is what gets
    // refused.
    reseal(b);
    eng::Library out;
    std::string error;
    EXPECT_FALSE(eng::parseLibrary(b.data(), b.size(), out, error));
    EXPECT_NE(error.find("too many atlases"), std::string::npos) << error;
}

}  // namespace
