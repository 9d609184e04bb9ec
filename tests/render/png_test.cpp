/*
 * Checks that PNG files turn into the engine's premultiplied RGBA images and back without loss,
 * and that damaged files are refused with a useful message. The input is either a small byte array
 * kept here or a file put together by the pngfix builder, which lets a test spoil one layer, such
 * as a pixel, a chunk's CRC or the zlib checksum, and leave the others consistent. Decoding goes
 * through decodePng, or through decodeCoveragePng for one-channel pictures of white ink. Tests
 * that write use a temporary file, read it back and remove it. The refusal tests are tables of
 * cases that also look at the error text.
 */
#include <gtest/gtest.h>

#include <functional>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/image.h"
#include "support/png_builder.h"

namespace {

// A 1 x 2 RGBA PNG with straight alpha: (200, 100, 50, 128) above a fully transparent pixel.
const std::vector<uint8_t> kHalfOrange = {
    0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44, 0x52, 0x00, 0x00,
    0x00, 0x01, 0x00, 0x00, 0x00, 0x02, 0x08, 0x06, 0x00, 0x00, 0x00, 0x99, 0x81, 0xb6, 0x27, 0x00, 0x00, 0x00,
    0x0f, 0x49, 0x44, 0x41, 0x54, 0x78, 0xda, 0x63, 0x38, 0x91, 0x62, 0xd4, 0xc0, 0x00, 0x02, 0x00, 0x0e, 0x90,
    0x01, 0xdf, 0x81, 0xdd, 0x16, 0x1a, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82};

std::string tempPath(const std::string& name) {
    return ::testing::TempDir() + "quoby_png_" + name;
}

// A file that cannot be opened gives an empty vector, not an error, so the failure shows up later
// when the bytes are decoded or their size is checked.
std::vector<uint8_t> readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Most significant byte first, as PNG stores its integers: 100000 is 0x000186a0 and becomes 00 01
// 86 a0. The caller must make sure that four bytes exist from position at on.
void putBigEndian(std::vector<uint8_t>& bytes, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<uint8_t>(v >> (24 - 8 * i));
}

// The file holds straight alpha and memory holds premultiplied: 200 * 128 / 255 = 100.4 gives 100,
// 100 gives 50 and 50 gives 25. Under alpha 0 nothing of the colour remains.
TEST(Png, DecodePremultiplies) {
    eng::Image img;
    std::string error;
    ASSERT_TRUE(eng::decodePng(kHalfOrange.data(), kHalfOrange.size(), img, error)) << error;
    ASSERT_EQ(img.width, 1);
    ASSERT_EQ(img.height, 2);
    // round(c * 128 / 255)
    EXPECT_EQ(std::vector<uint8_t>(img.at(0, 0), img.at(0, 0) + 4), (std::vector<uint8_t>{100, 50, 25, 128}));
    EXPECT_EQ(std::vector<uint8_t>(img.at(0, 1), img.at(0, 1) + 4), (std::vector<uint8_t>{0, 0, 0, 0}));
}

TEST(Png, WriteReadRoundTripKeepsEveryValidPremultipliedPixel) {
    // Every alpha with the colour at 0, at alpha and in between: all valid premultiplied values
    // must come back exactly, whatever un-premultiplying rounds to.
    eng::Image img(256, 3);
    // The column is the alpha. A premultiplied pixel is valid when no colour exceeds its alpha,
    // which all three rows keep: for alpha 200 the last row is (66, 100, 175, 200). Small alphas
    // test the rounding hardest: at alpha 3 a colour of 1 is stored as 85 and must come back as 85
    // * 3 / 255 = 1.
    for (int a = 0; a < 256; ++a) {
        uint8_t rows[3][4] = {{0, 0, 0, uint8_t(a)},
                              {uint8_t(a), uint8_t(a), uint8_t(a), uint8_t(a)},
                              {uint8_t(a / 3), uint8_t(a / 2), uint8_t(a * 7 / 8), uint8_t(a)}};
        for (int y = 0; y < 3; ++y) std::copy(rows[y], rows[y] + 4, img.at(a, y));
    }
    std::string path = tempPath("roundtrip.png"), error;
    ASSERT_TRUE(eng::writePng(path, img, error)) << error;
    std::vector<uint8_t> bytes = readAll(path);
    // Removed before the decoding is checked, so a failed assertion below leaves no file behind.
    std::remove(path.c_str());
    eng::Image back;
    ASSERT_TRUE(eng::decodePng(bytes.data(), bytes.size(), back, error)) << error;
    ASSERT_EQ(back.width, 256);
    ASSERT_EQ(back.height, 3);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 256; ++x)
            for (int c = 0; c < 4; ++c)
                ASSERT_EQ(back.at(x, y)[c], img.at(x, y)[c]) << "pixel " << x << "," << y << " channel " << c;
}

TEST(Png, WriteErrorsNameThePath) {
    std::string error;
    eng::Image img(2, 2);
    EXPECT_FALSE(eng::writePng("/nonexistent-dir/shot.png", img, error));
    EXPECT_NE(error.find("/nonexistent-dir/shot.png"), std::string::npos) << error;

    eng::Image empty;
    // Cleared before each attempt, or the message of the previous failure would satisfy the check
    // that this one gave a reason.
    error.clear();
    EXPECT_FALSE(eng::writePng(tempPath("empty.png"), empty, error));
    EXPECT_FALSE(error.empty());

    eng::Image broken(4, 4);
    // A 4 x 4 RGBA image needs 64 bytes. The writer has to notice the short buffer before it reads
    // rows from it.
    broken.pixels.resize(10);  // buffer no longer matches the size
    error.clear();
    EXPECT_FALSE(eng::writePng(tempPath("broken.png"), broken, error));
    EXPECT_FALSE(error.empty());
}

TEST(Png, CorruptDataIsAClearErrorNotACrash) {
    // n must not exceed the 72 bytes of kHalfOrange. Its signature ends at 8, the header chunk at
    // 33 and the pixel chunk at 60, so 20 cuts into the header, 50 into the pixel data, and 60
    // drops just the end chunk.
    auto truncated = [](size_t n) { return std::vector<uint8_t>(kHalfOrange.begin(), kHalfOrange.begin() + n); };
    // Changes one byte and leaves the chunk's CRC as it was, so a refusal may name the CRC instead
    // of the field. That is why this table asks for some message and not for a certain one. Bytes
    // 24 and 25 are bit depth and colour type; the zlib stream begins at 41.
    auto patched = [](size_t at, uint8_t v) {
        std::vector<uint8_t> b = kHalfOrange;
        b[at] = v;
        return b;
    };
    // Width and height are the first two fields of the header chunk, at bytes 16 and 20, after the
    // signature and the chunk's length and name.
    auto sized = [](uint32_t w, uint32_t h) {
        std::vector<uint8_t> b = kHalfOrange;
        putBigEndian(b, 16, w);
        putBigEndian(b, 20, h);
        return b;
    };
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    const Case cases[] = {
        {"empty", {}},
        {"not a PNG", {'G', 'I', 'F', '8', '9', 'a', 0, 0, 0, 0, 0, 0}},
        {"signature only", truncated(8)},
        {"cut inside the header", truncated(20)},
        {"cut inside the pixel data", truncated(50)},
        {"no end chunk", truncated(60)},
        {"pixel data scrambled", patched(43, 0xff)},
        {"zlib header broken", patched(41, 0x00)},
        {"bit depth 7", patched(24, 7)},
        {"colour type 5", patched(25, 5)},
        {"zero width", sized(0, 2)},
        {"wider than any atlas", sized(100000, 1)},
        {"too many pixels", sized(10000, 10000)},
        {"pixel data too short for the size", sized(64, 64)},
    };
    for (const Case& c : cases) {
        eng::Image img;
        std::string error;
        EXPECT_FALSE(eng::decodePng(c.bytes.data(), c.bytes.size(), img, error)) << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
        // A refused file must leave the image without a size, so that a caller cannot take
        // half-decoded pixels for a picture.
        EXPECT_EQ(img.width, 0) << c.what;
    }
    eng::Image img;
    std::string error;
    // A null pointer with a length that claims 100 bytes must be caught by the pointer, as the
    // length looks plausible.
    EXPECT_FALSE(eng::decodePng(nullptr, 100, img, error));
    EXPECT_FALSE(error.empty());
}

// A 5 x 3 straight-alpha picture with every pixel different.
std::vector<uint8_t> testPixels(uint32_t w, uint32_t h) {
    std::vector<uint8_t> px;
    // The casts wrap on purpose: for i = 7 the red is 259, stored as 3. Every third pixel is
    // opaque and the others are translucent, so premultiplying is exercised too. The alpha formula
    // fits a byte up to i = 16, where it gives 248.
    for (uint32_t i = 0; i < w * h; ++i) {
        px.push_back(static_cast<uint8_t>(i * 37));
        px.push_back(static_cast<uint8_t>(200 - i * 11));
        px.push_back(static_cast<uint8_t>(i * 5 + 3));
        px.push_back(i % 3 == 0 ? 255 : static_cast<uint8_t>(40 + i * 13));
    }
    return px;
}

// The input has straight alpha, but the result is what the decoder stores, premultiplied RGBA. A
// refused file gives an empty vector, which equals none of the expected pictures, and leaves the
// reason in error for the failure message.
std::vector<uint8_t> decodedStraight(const std::vector<uint8_t>& png, std::string& error) {
    eng::Image img;
    if (!eng::decodePng(png.data(), png.size(), img, error)) return {};
    return img.pixels;
}

// What the decoder must give for each colour type and bit depth, written out by hand.
TEST(Png, DecodesEveryColourTypeDepthAndInterlace) {
    std::string error;
    const uint32_t w = 5, h = 3;
    const std::vector<uint8_t> px = testPixels(w, h);
    // The plain file is the yardstick: just its size is checked here, and the variants below must
    // decode to the same bytes.
    std::vector<uint8_t> plain = decodedStraight(pngfix::file(pngfix::header(w, h, 8, 6), pngfix::rawRgba(px, w, h)), error);
    ASSERT_EQ(plain.size(), px.size()) << error;
    // Interlaced, split over several IDAT chunks, and with a legal empty first IDAT: the same pixels.
    EXPECT_EQ(decodedStraight(pngfix::file(pngfix::header(w, h, 8, 6, 1), pngfix::rawRgbaInterlaced(px, w, h)), error), plain) << error;
    EXPECT_EQ(decodedStraight(pngfix::file(pngfix::header(w, h, 8, 6), pngfix::rawRgba(px, w, h), {}, 4), error), plain) << error;
    EXPECT_EQ(decodedStraight(pngfix::file(pngfix::header(w, h, 8, 6), pngfix::rawRgba(px, w, h), {}, 1, true), error), plain) << error;

    struct Case {
        const char* what;
        std::vector<uint8_t> png;
        std::vector<uint8_t> want;   // premultiplied RGBA
    };
    // Each row of data starts with its filter byte. Grey samples are spread over 0..255: the bits
    // of 0xa0 start 1, 0, 1, giving white, black, white, and the 4-bit 5 becomes 5 * 17 = 85,
    // while 15 matches the key and turns transparent. The 16-bit samples come out as their high
    // bytes. In the palette case 0x10 holds the indices 0 and 1, and entry 1 has alpha 0, so its
    // colour vanishes. The up filter adds the row above: 10 + 50 = 60.
    const Case cases[] = {
        {"1-bit grey", pngfix::file(pngfix::header(3, 1, 1, 0), {0, 0xa0}), {255, 255, 255, 255, 0, 0, 0, 255, 255, 255, 255, 255}},
        {"4-bit grey with a colour key", pngfix::file(pngfix::header(2, 1, 4, 0), {0, 0x5f}, {{"tRNS", {0, 0x0f}}}),
         {85, 85, 85, 255, 0, 0, 0, 0}},
        {"16-bit RGB", pngfix::file(pngfix::header(1, 1, 16, 2), {0, 0x12, 0x34, 0x56, 0x78, 0x9a, 0xbc}), {0x12, 0x56, 0x9a, 255}},
        {"grey and alpha", pngfix::file(pngfix::header(1, 1, 8, 4), {0, 200, 128}), {100, 100, 100, 128}},
        {"2-bit palette with transparency",
         pngfix::file(pngfix::header(2, 1, 2, 3), {0, 0x10}, {{"PLTE", {10, 20, 30, 200, 100, 50}}, {"tRNS", {255, 0}}}),
         {10, 20, 30, 255, 0, 0, 0, 0}},
        {"up filter", pngfix::file(pngfix::header(1, 2, 8, 0), {0, 50, 2, 10, }), {50, 50, 50, 255, 60, 60, 60, 255}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(decodedStraight(c.png, error), c.want) << c.what << ": " << error;
    }
}

// Damaged and hostile files, each made afresh: every one is refused with its reason, before any
// memory the file could not account for is taken.
TEST(Png, HostileFilesAreRefusedWithTheirReason) {
    const std::vector<uint8_t> good = pngfix::file(pngfix::header(4, 4, 8, 6), pngfix::rawRgba(testPixels(4, 4), 4, 4));
    std::vector<uint8_t> badCrc = good;
    badCrc[60] ^= 0x01;   // a pixel byte inside IDAT; the CRC still says the old one

    // 174 bytes whose IDAT declares 2 GB.
    std::vector<uint8_t> bigIdat = pngfix::signature();
    pngfix::chunk(bigIdat, "IHDR", pngfix::header(8, 8, 8, 6));
    // The last argument overrides the declared length while 129 bytes really follow. The size
    // check below proves the file is that small: 8 for the signature, 25 for the header chunk and
    // 12 + 129 for this one.
    pngfix::chunk(bigIdat, "IDAT", std::vector<uint8_t>(129, 0x42), 0x7ffffff0);
    ASSERT_EQ(bigIdat.size(), 174u);

    // The stream's own checksum: a pixel byte changed, or the Adler-32 itself, with every chunk's
    // CRC made again, so that only the Adler-32 can tell.
    auto withStream = [](const std::function<void(std::vector<uint8_t>&)>& spoil) {
        std::vector<uint8_t> z = pngfix::zlibStored(pngfix::rawRgba(testPixels(4, 4), 4, 4));
        // The stream is spoiled before chunk wraps it, so the CRC is computed over the damaged
        // bytes and matches. A zlib stream ends in its four-byte Adler-32: changing the last byte
        // damages the checksum itself, and cutting four bytes removes it.
        spoil(z);
        std::vector<uint8_t> f = pngfix::signature();
        pngfix::chunk(f, "IHDR", pngfix::header(4, 4, 8, 6));
        pngfix::chunk(f, "IDAT", z);
        pngfix::chunk(f, "IEND", {});
        return f;
    };
    {
        eng::Image img;
        std::string error;
        // Must decode before the spoiled streams mean anything; otherwise they might be refused
        // for a mistake in withStream and not for the damage.
        auto intact = withStream([](std::vector<uint8_t>&) {});
        ASSERT_TRUE(eng::decodePng(intact.data(), intact.size(), img, error)) << "the fixture itself is whole: " << error;
    }

    std::vector<uint8_t> oddName = pngfix::signature();
    pngfix::chunk(oddName, "IHDR", pngfix::header(1, 1, 8, 0));
    // The four-byte name is a terminal escape sequence. The message has to quote it in the
    // printable form \x1b, because an error written raw to a console would act on it.
    pngfix::chunk(oddName, "\x1b[2J", {});

    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        const char* reason;
    };
    // The row sizes follow from width and height plus one filter byte a row: 2 x 2 grey needs 2 *
    // (1 + 2) = 6 bytes and gets 4, while 1 x 1 needs 2 and also gets 4. A 4096 x 4096 RGBA
    // picture would need 4096 * (1 + 16384) = 67112960 bytes, far beyond what so short a stream
    // can expand to. The last case drops the 12 bytes of the end chunk.
    const Case cases[] = {
        {"pixels changed, CRC not", badCrc, "CRC"},
        {"IDAT declares 2 GB", bigIdat, "declares 2147483632 bytes"},
        {"4096 x 4096 in a few bytes", pngfix::file(pngfix::header(4096, 4096, 8, 6), std::vector<uint8_t>(100, 0)),
         "cannot be in"},
        {"no IDAT", [] { auto f = pngfix::signature(); pngfix::chunk(f, "IHDR", pngfix::header(1, 1, 8, 0)); pngfix::chunk(f, "IEND", {}); return f; }(),
         "no image data"},
        {"rows too short", pngfix::file(pngfix::header(2, 2, 8, 0), {0, 1, 2, 0}), "promises 6"},
        {"rows too long", pngfix::file(pngfix::header(1, 1, 8, 0), {0, 1, 2, 3}), "more than"},
        {"filter 9", pngfix::file(pngfix::header(1, 1, 8, 0), {9, 1}), "row filter 9"},
        {"palette index past the palette", pngfix::file(pngfix::header(1, 1, 8, 3), {0, 7}, {{"PLTE", {1, 2, 3}}}),
         "palette index 7"},
        {"palette picture without palette", pngfix::file(pngfix::header(1, 1, 8, 3), {0, 0}), "PLTE"},
        {"a pixel changed, CRCs made again", withStream([](std::vector<uint8_t>& z) { z[20] ^= 0x10; }), "Adler-32"},
        {"a wrong Adler-32", withStream([](std::vector<uint8_t>& z) { z.back() ^= 0x01; }), "Adler-32"},
        {"no Adler-32", withStream([](std::vector<uint8_t>& z) { z.resize(z.size() - 4); }), "Adler-32"},
        {"control characters in a chunk name", oddName, "\\x1b"},
        {"no end", std::vector<uint8_t>(good.begin(), good.end() - 12), "IEND"},
    };
    for (const Case& c : cases) {
        eng::Image img;
        std::string error;
        EXPECT_FALSE(eng::decodePng(c.bytes.data(), c.bytes.size(), img, error)) << c.what;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.what << ": " << error;
        EXPECT_EQ(error.find('\x1b'), std::string::npos) << c.what << ": raw control character";
        // The message must say more than its prefix: at least six characters have to follow it.
        EXPECT_GT(error.size(), std::string("corrupt PNG: ").size() + 5) << c.what << ": " << error;
    }
}

// The rows of an 8-bit grey picture, row y with filter y % 5 (each of the five in turn).
std::vector<uint8_t> greyRowsEveryFilter(const std::vector<uint8_t>& v, uint32_t w, uint32_t h) {
    std::vector<uint8_t> raw;
    for (uint32_t y = 0; y < h; ++y) {
        const int f = static_cast<int>(y % 5);
        raw.push_back(static_cast<uint8_t>(f));
        for (uint32_t x = 0; x < w; ++x) {
            // Left, above and above-left neighbours, with 0 outside the picture. They are taken
            // from the original values, not from the filtered bytes, because the decoder predicts
            // from what it has already restored.
            const int a = x ? v[y * w + x - 1] : 0, b = y ? v[(y - 1) * w + x] : 0, c = x && y ? v[(y - 1) * w + x - 1] : 0;
            const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
            // None, left, up, average and Paeth, in the order of PNG's filter numbers. Paeth takes
            // the neighbour nearest to a + b - c and settles ties in the order a, b, c: for 10, 20
            // and 15 the estimate is 15, so c wins. The average is summed in int, so it does not
            // wrap at 256.
            const int pred[5] = {0, a, b, (a + b) / 2, pa <= pb && pa <= pc ? a : pb <= pc ? b : c};
            // The difference is kept modulo 256: value 5 with prediction 10 is stored as 251, and
            // the decoder's 251 + 10 = 261 wraps back to 5.
            raw.push_back(static_cast<uint8_t>(v[y * w + x] - pred[f]));
        }
    }
    return raw;
}

// A coverage picture (the glyph atlas) is one grey channel on disk and white ink in memory: every
// value comes back as (v, v, v, v) through every row filter, and writing it gives that file again.
TEST(Png, CoveragePicturesAreOneGreyChannelOfWhiteInk) {
    // Ten rows put every one of the five filters to use twice, both near the top and further down.
    const uint32_t w = 7, h = 10;
    std::vector<uint8_t> v;
    for (uint32_t i = 0; i < w * h; ++i) v.push_back(static_cast<uint8_t>(i * 53 + (i % 3) * 101));
    // Makes sure that no ink and full ink both occur, whatever the formula above yields.
    v[3] = 0, v[4] = 255;
    const auto png = pngfix::file(pngfix::header(w, h, 8, 0), greyRowsEveryFilter(v, w, h));
    eng::Image img;
    std::string error;
    ASSERT_TRUE(eng::decodeCoveragePng(png.data(), png.size(), img, error)) << error;
    ASSERT_EQ(img.width, 7);
    ASSERT_EQ(img.height, 10);
    EXPECT_TRUE(img.coverage);
    for (uint32_t i = 0; i < w * h; ++i)
        ASSERT_EQ(std::vector<uint8_t>(&img.pixels[i * 4], &img.pixels[i * 4 + 4]), std::vector<uint8_t>(4, v[i])) << "pixel " << i;
    // The same file read as an ordinary PNG is opaque grey: only the atlas's form makes it ink.
    eng::Image plain;
    ASSERT_TRUE(eng::decodePng(png.data(), png.size(), plain, error)) << error;
    EXPECT_FALSE(plain.coverage);
    // Pixel 1 has the value 53 + 101 = 154. Read as ink that is its alpha; read as ordinary grey
    // its alpha is 255.
    EXPECT_EQ(plain.at(1, 0)[3], 255);

    const std::string path = tempPath("coverage.png");
    ASSERT_TRUE(eng::writePng(path, img, error)) << error;
    const std::vector<uint8_t> written = readAll(path);
    std::remove(path.c_str());
    // Guards the two reads below: bytes 24 and 25 follow the signature, the chunk's length and
    // name, and the 8 bytes of width and height.
    ASSERT_GT(written.size(), 26u);
    EXPECT_EQ(written[24], 8) << "bit depth";
    EXPECT_EQ(written[25], 0) << "colour type: grey";
    eng::Image back;
    ASSERT_TRUE(eng::decodeCoveragePng(written.data(), written.size(), back, error)) << error;
    EXPECT_EQ(back.pixels, img.pixels);

    // Ink that is not white cannot be one channel: refused, not written wrong.
    img.at(2, 3)[0] = 0;
    // Pixel 2,3 is number 23, whose value is 1421 modulo 256 = 141. With red at 0 and the other
    // channels still at 141 it is no longer white, and a single grey value could not hold it.
    EXPECT_FALSE(eng::writePng(path, img, error));
    EXPECT_NE(error.find("not white"), std::string::npos) << error;
    EXPECT_NE(error.find("2,3"), std::string::npos) << error;
}

// Anything but an intact 8-bit grey file is refused as a coverage picture, with its reason.
TEST(Png, DamagedOrOtherCoveragePicturesAreRefused) {
    const std::vector<uint8_t> good = pngfix::file(pngfix::header(4, 2, 8, 0), {0, 1, 2, 3, 4, 2, 5, 6, 7, 8});
    std::vector<uint8_t> badCrc = good;
    // The file ends with 12 bytes of end chunk and 4 of the pixel chunk's CRC, so 20 from the end
    // lies in the last four bytes of the stream, its Adler-32. Both checks could object; the
    // chunk's CRC is the one that must be named.
    badCrc[good.size() - 20] ^= 0x10;   // inside IDAT
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        const char* reason;
    };
    // Several of these are well-formed PNGs that just have the wrong form for ink. The short one
    // needs 2 * (1 + 4) = 10 bytes and gets 7. The cut one loses the end chunk and the CRC before
    // it, so it stops inside the pixel chunk.
    const Case cases[] = {
        {"RGBA", pngfix::file(pngfix::header(1, 1, 8, 6), {0, 1, 2, 3, 4}), "colour type 6"},
        {"grey and alpha", pngfix::file(pngfix::header(1, 1, 8, 4), {0, 1, 2}), "colour type 4"},
        {"16-bit grey", pngfix::file(pngfix::header(1, 1, 16, 0), {0, 1, 2}), "16 bits"},
        {"4-bit grey", pngfix::file(pngfix::header(2, 1, 4, 0), {0, 0x5f}), "4 bits"},
        {"a colour key", pngfix::file(pngfix::header(1, 1, 8, 0), {0, 9}, {{"tRNS", {0, 9}}}), "tRNS"},
        {"pixels changed, CRC not", badCrc, "CRC"},
        {"rows too short", pngfix::file(pngfix::header(4, 2, 8, 0), {0, 1, 2, 3, 4, 0, 5}), "promises 10"},
        {"cut", std::vector<uint8_t>(good.begin(), good.end() - 16), "truncated"},
        {"empty", {}, "empty"},
    };
    for (const Case& c : cases) {
        eng::Image img;
        std::string error;
        EXPECT_FALSE(eng::decodeCoveragePng(c.bytes.data(), c.bytes.size(), img, error)) << c.what;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.what << ": " << error;
        EXPECT_EQ(img.width, 0) << c.what;
    }
}

}  // namespace
