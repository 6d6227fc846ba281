/*
 * Exercises asset loading against a temporary folder, from path checks through file reads to PNG
 * decoding. Before each test the fixture builds a root folder with one small asset, puts a second
 * file beside that root and points Assets at it. Tests then write files under the root and read
 * them back through Assets, or hand bytes straight to platform::decodeImage and read its reason
 * string. The image bytes come from encodePng, from that output with header bytes changed, or from
 * a small PNG writer below that covers other colour types. Trace captures are scoped around single
 * calls, so the lines counted belong to the call under test.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/assets/Assets.h"
#include "tests/support/TempDir.h"
#include "tests/support/TraceCapture.h"

using platform::Assets;
namespace fs = std::filesystem;

// GoogleTest builds a new fixture object for each test, so each one starts with its own folder.
// The root is static state in Assets, which is why SetUp has to set it again each time.
class AssetsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Creates the parents as well. It has to come first, because an ofstream does not make
        // folders and would fail here without a word.
        fs::create_directories(dir.path() / "root/assets/data");
        std::ofstream(dir.path() / "root/assets/data/game.xml") << "<game/>";
        // Lies one level above the root, so "../secret.txt" names a file that exists. A refusal of
        // that path therefore cannot be mistaken for a missing file.
        std::ofstream(dir.path() / "secret.txt") << "outside";
        Assets::setRoot(dir.path() / "root");
    }
    testsupport::TempDir dir;
};

TEST_F(AssetsTest, ReadsTextAndBytesByRelativePath) {
    EXPECT_EQ(Assets::getText("assets/data/game.xml"), "<game/>");
    auto bytes = Assets::getBytes("assets/data/game.xml");
    ASSERT_TRUE(bytes);
    // The seven characters of "<game/>", with no newline or terminator counted.
    EXPECT_EQ(bytes->size(), 7u);
}

TEST_F(AssetsTest, RefusesPathsThatLeaveTheFolder) {
    // The second path goes down one folder and up two, ending beside the root. The backslash and
    // drive forms must be refused on every platform, also where a backslash is an ordinary
    // character in a file name.
    for (const char* p : {"../secret.txt", "assets/../../secret.txt", "/etc/passwd", "assets\\..\\..\\secret.txt",
                          "..", "", "C:/x"}) {
        EXPECT_FALSE(Assets::isSafePath(p)) << p;
        testsupport::TraceCapture traces;
        EXPECT_FALSE(Assets::getText(p)) << p;
        // A refused path leaves exactly one line, the empty path included.
        EXPECT_EQ(traces.lines().size(), 1u) << p;
    }
    // Two dots inside a name are not a step to the parent folder. A check that merely searched for
    // ".." would wrongly refuse this one.
    EXPECT_TRUE(Assets::isSafePath("assets/data/a..b.png"));
}

TEST_F(AssetsTest, AMissingAssetGivesNothingAndOneTraceLine) {
    testsupport::TraceCapture traces;
    EXPECT_FALSE(Assets::getText("assets/data/none.xml"));
    // An ASSERT, since the next line indexes the first message and must not run on an empty list.
    ASSERT_EQ(traces.messages().size(), 1u);
    EXPECT_EQ(traces.messages()[0], "Assets: missing asset: assets/data/none.xml");
}

TEST_F(AssetsTest, PngRoundTripKeepsEveryPixel) {
    platform::Image img;
    img.width = 3;
    img.height = 2;
    // Pixels are 0xAARRGGBB, row by row. The low alphas matter: 0x0100FF00 has alpha 1 with full
    // green, which would not survive a round trip through premultiplied colour.
    img.pixels = {0xFF112233, 0x80FF0000, 0x00000000, 0xFFFFFFFF, 0x0100FF00, 0x7F0000FF};
    auto png = platform::encodePng(img);
    ASSERT_TRUE(png);
    {
        // The enclosing block closes the stream, so the bytes are on disk before getImage opens
        // the file.
        std::ofstream out(dir.path() / "root/assets/img.png", std::ios::binary);
        out.write(reinterpret_cast<const char*>(png->data()), static_cast<std::streamsize>(png->size()));
    }
    auto back = Assets::getImage("assets/img.png");
    ASSERT_TRUE(back);
    EXPECT_EQ(back->width, 3);
    EXPECT_EQ(back->height, 2);
    EXPECT_EQ(back->pixels, img.pixels);
    testsupport::TraceCapture traces;
    // The file exists and can be read, so this reaches the format check and not the missing-asset
    // path.
    EXPECT_FALSE(Assets::getImage("assets/data/game.xml"));
    EXPECT_TRUE(traces.contains("not an image"));
}

// Many pictures at once give what getImage gives each, in the order asked,
// and trace what fails as getImage does.
TEST_F(AssetsTest, ImagesDecodedTogetherMatchEachDecodedAlone) {
    std::vector<std::string> paths;
    // Widths run from 1 to 24 and heights from 2 to 6, so neighbouring results differ in size and
    // a swapped pair would show.
    for (int i = 0; i < 24; ++i) {
        platform::Image img;
        img.width = 1 + i;
        img.height = 2 + i % 5;
        // The colour depends on both image and pixel. The largest sum, 23 * 40503 + 119 * 977 =
        // 1047832, stays below 2^24, so the alpha byte remains 0xFF.
        for (int p = 0; p < img.width * img.height; ++p)
            img.pixels.push_back(0xFF000000u | static_cast<std::uint32_t>(i * 40503 + p * 977));
        auto png = platform::encodePng(img);
        ASSERT_TRUE(png);
        const std::string name = "assets/p" + std::to_string(i) + ".png";
        std::ofstream out(dir.path() / "root" / name, std::ios::binary);
        out.write(reinterpret_cast<const char*>(png->data()), static_cast<std::streamsize>(png->size()));
        paths.push_back(name);
    }
    // Inserted in ascending order: putting the second entry at 9 does not move the one at 5, so
    // the checks on together[5] and together[9] below hold. The list ends with 26 paths.
    paths.insert(paths.begin() + 5, "assets/data/game.xml");
    paths.insert(paths.begin() + 9, "assets/none.png");
    std::vector<std::optional<platform::Image>> alone;
    std::vector<std::string> aloneTraces;
    {
        // This capture ends with its block, before the next one starts, so the lines of the two
        // runs stay apart.
        testsupport::TraceCapture traces;
        for (const std::string& p : paths) alone.push_back(Assets::getImage(p));
        aloneTraces = traces.messages();
    }
    testsupport::TraceCapture traces;
    const std::vector<std::optional<platform::Image>> together = Assets::getImages(paths);
    ASSERT_EQ(together.size(), paths.size());
    for (std::size_t i = 0; i < paths.size(); ++i) {
        SCOPED_TRACE(paths[i]);
        ASSERT_EQ(together[i].has_value(), alone[i].has_value());
        // Both are empty at this point, by the assertion above, and there is nothing to
        // dereference.
        if (!alone[i]) continue;
        EXPECT_EQ(together[i]->width, alone[i]->width);
        EXPECT_EQ(together[i]->height, alone[i]->height);
        EXPECT_EQ(together[i]->pixels, alone[i]->pixels);
    }
    EXPECT_FALSE(together[5]);
    EXPECT_FALSE(together[9]);
    // The same lines; a file that cannot be read is told while reading, first.
    std::vector<std::string> lines = traces.messages();
    // Sorting takes the order out of the comparison: the missing file stands at index 9, after the
    // text file at 5, yet its line may come first from getImages.
    std::sort(lines.begin(), lines.end());
    std::sort(aloneTraces.begin(), aloneTraces.end());
    EXPECT_EQ(lines, aloneTraces);
    // One line for the text file and one for the missing picture. Without this count, two equally
    // empty lists would pass.
    EXPECT_EQ(lines.size(), 2u);
    EXPECT_TRUE(Assets::getImages({}).empty());
}

// Read without decoding: what getImage refuses before it decodes a pixel is
// refused with the same trace line; what it takes comes with its size.
TEST_F(AssetsTest, AnEncodedImageIsCheckedAsGetImageChecksItFirst) {
    platform::Image img{3, 2, {0xFF112233, 0x80FF0000, 0, 0xFFFFFFFF, 0x0100FF00, 0x7F0000FF}};
    const std::vector<std::uint8_t> png = *platform::encodePng(img);
    // The 20 bytes cut off are the 12-byte IEND chunk, the 4-byte CRC of the chunk before it and
    // the last 4 bytes of that chunk's data.
    std::vector<std::uint8_t> badCrc = png, huge = png, cut(png.begin(), png.end() - 20);
    // IHDR's data ends at byte 28 and its CRC fills bytes 29 to 32. This changes the stored sum
    // alone and leaves the width and height as they were.
    badCrc[30] ^= 1;  // inside IHDR
    // Byte 16 is the top byte of the big-endian width, so 3 becomes 0x7F000003, or 2130706435. The
    // header's CRC no longer fits either; the test asks only that both calls report the same
    // thing.
    huge[16] = 0x7F;
    auto write = [&](const std::string& name, const std::vector<std::uint8_t>& bytes) {
        std::ofstream out(dir.path() / "root/assets" / name, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    };
    write("good.png", png);
    write("crc.png", badCrc);
    write("huge.png", huge);
    write("cut.png", cut);
    // Leaves a file of zero bytes, which exists and so differs from assets/none.png.
    write("empty.png", {});
    for (const char* path : {"assets/good.png", "assets/crc.png", "assets/huge.png", "assets/cut.png", "assets/empty.png",
                             "assets/data/game.xml", "assets/none.png", "../secret.txt"}) {
        SCOPED_TRACE(path);
        std::vector<std::string> decodedTraces;
        std::optional<platform::Image> decoded;
        {
            testsupport::TraceCapture traces;
            decoded = Assets::getImage(path);
            decodedTraces = traces.messages();
        }
        testsupport::TraceCapture traces;
        const std::optional<platform::EncodedImage> encoded = Assets::getEncodedImage(path);
        // Compared before looking at the results, so a successful read must also be as silent as
        // getImage was.
        EXPECT_EQ(traces.messages(), decodedTraces);
        ASSERT_EQ(encoded.has_value(), decoded.has_value());
        if (!encoded) continue;
        EXPECT_EQ(encoded->width, decoded->width);
        EXPECT_EQ(encoded->height, decoded->height);
        // The bytes are handed over as they lie in the file. They can be compared with png because
        // good.png is the one path in the list expected to get this far.
        EXPECT_EQ(encoded->bytes, png);
        EXPECT_EQ(platform::decodeImage(encoded->bytes)->pixels, img.pixels);
    }
}

// Takes a real 2 x 2 picture and changes only the size its header claims, so a refusal has to rest
// on the header and not on the amount of data.
TEST_F(AssetsTest, AnImageClaimingAHugeSizeIsRefusedBeforeDecoding) {
    platform::Image img;
    img.width = 2;
    img.height = 2;
    img.pixels = {0xFF000000, 0xFFFFFFFF, 0xFFFFFFFF, 0xFF000000};
    auto png = platform::encodePng(img);
    ASSERT_TRUE(png);
    // Overwrites width (bytes 16 to 19) and height (bytes 20 to 23) in a copy, high byte first:
    // 20000 is 0x4E20 and becomes 00 00 4E 20. The CRC is left stale on purpose for the checks
    // below: the size has to be reported ahead of the checksum.
    auto claim = [&](std::uint32_t w, std::uint32_t h) {
        std::vector<std::uint8_t> bytes = *png;
        for (int i = 0; i < 4; ++i) {
            bytes[16 + i] = static_cast<std::uint8_t>(w >> (24 - 8 * i));
            bytes[20 + i] = static_cast<std::uint8_t>(h >> (24 - 8 * i));
        }
        return bytes;
    };
    EXPECT_EQ(platform::pngHeaderSize(*png), (std::pair<std::uint32_t, std::uint32_t>{2, 2}));
    // Twenty bytes reach the end of the width but hold nothing of the height.
    EXPECT_FALSE(platform::pngHeaderSize(std::vector<std::uint8_t>(png->begin(), png->begin() + 20)));
    // The limit named is the one passed: a side over the side limit, or an
    // area over the pixel limit with both sides inside theirs.
    const std::string side = "over the 16384-pixel side limit", area = "over the 16777216-pixel limit";
    struct Case {
        std::uint32_t w, h;
        std::string limit;
    };
    // 16384 x 16384 has both sides exactly at their limit, so the area must be named. 16384 x 1025
    // is 16793600 pixels, one row too many. 1000000 x 1000000 breaks both limits and must name the
    // side. 0xFFFFFFFF must be printed as 4294967295, not as a negative number.
    for (const Case& c : {Case{16384, 16384, area}, Case{1000000, 1000000, side}, Case{0xFFFFFFFF, 1, side},
                          Case{1, 20000, side}, Case{5000, 5000, area}, Case{16385, 1, side}, Case{1, 16385, side},
                          Case{16384, 1025, area}}) {
        SCOPED_TRACE(std::to_string(c.w) + " x " + std::to_string(c.h));
        {
            // Opening truncates, so each case replaces the file of the one before.
            std::ofstream out(dir.path() / "root/assets/big.png", std::ios::binary);
            auto bytes = claim(c.w, c.h);
            out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        }
        testsupport::TraceCapture traces;
        EXPECT_FALSE(Assets::getImage("assets/big.png"));
        ASSERT_EQ(traces.messages().size(), 1u);
        EXPECT_NE(traces.messages()[0].find("an image of " + std::to_string(c.w) + " x " + std::to_string(c.h) +
                                            " pixels is " + c.limit + "; not decoded: assets/big.png"),
                  std::string::npos)
            << traces.messages()[0];
        std::string why;
        // The same refusal straight from the decoder, which knows no path and gives its reason
        // through the string.
        EXPECT_FALSE(platform::decodeImage(claim(c.w, c.h), &why));
        EXPECT_NE(why.find(std::to_string(c.w) + " x " + std::to_string(c.h)), std::string::npos);
    }
}

namespace {

// A PNG written by hand (stored deflate blocks), for the colour types an
// encoder of 32-bit images never writes: RGB, grey and palette images, with
// and without a tRNS chunk.
struct HandPng {
    std::uint8_t colorType;  // 0 grey, 2 RGB, 3 palette
    std::uint32_t width, height;
    std::vector<std::uint8_t> rows;  // filter byte 0 and the samples, per row
    // Either chunk is left out when its vector is empty. The palette is RGB triples. The tRNS body
    // is written as given: 16-bit big-endian samples for a grey or RGB key, one alpha byte per
    // index for a palette.
    std::vector<std::uint8_t> palette, trns;
    std::uint8_t depth = 8;  // bits per sample
    bool wrongAdler = false;  // the zlib stream's own sum off by one
};

// CRC-32 computed bit by bit. The running value is returned without the final inversion, so the
// caller XORs it with 0xFFFFFFFF before storing it.
std::uint32_t handPngCrc(const std::uint8_t* p, std::size_t n, std::uint32_t c = 0xFFFFFFFFu) {
    for (std::size_t i = 0; i < n; ++i) {
        c ^= p[i];
        // 0u - (c & 1u) is all ones when the low bit is set and zero otherwise, which applies the
        // polynomial without a branch.
        for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
    }
    return c;
}

// Builds the whole file in memory. The rows are not checked against width, height and depth, so
// the caller must supply a filter byte and the packed samples for each row.
std::vector<std::uint8_t> handPngBytes(const HandPng& png) {
    std::vector<std::uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    auto u32 = [](std::vector<std::uint8_t>& v, std::uint32_t x) {
        for (int s = 24; s >= 0; s -= 8) v.push_back(static_cast<std::uint8_t>(x >> s));
    };
    // The length counts the data alone, while the CRC covers the type and the data.
    auto chunk = [&](const char* type, const std::vector<std::uint8_t>& data) {
        u32(out, static_cast<std::uint32_t>(data.size()));
        std::vector<std::uint8_t> body(type, type + 4);
        body.insert(body.end(), data.begin(), data.end());
        out.insert(out.end(), body.begin(), body.end());
        u32(out, handPngCrc(body.data(), body.size()) ^ 0xFFFFFFFFu);
    };
    std::vector<std::uint8_t> header;
    u32(header, png.width);
    u32(header, png.height);
    // After depth and colour type come compression 0, filter method 0 and no interlacing.
    header.insert(header.end(), {png.depth, png.colorType, 0, 0, 0});
    chunk("IHDR", header);
    // PNG wants PLTE before tRNS, and both before IDAT.
    if (!png.palette.empty()) chunk("PLTE", png.palette);
    if (!png.trns.empty()) chunk("tRNS", png.trns);
    // zlib: one stored block, then the Adler-32 of the data.
    std::vector<std::uint8_t> z = {0x78, 0x01, 0x01};
    // A stored block has a 16-bit length, so the rows must fit in 65535 bytes.
    const auto n = static_cast<std::uint16_t>(png.rows.size());
    // The length and its complement go low byte first: 4 bytes of rows give 04 00 FB FF.
    z.insert(z.end(), {static_cast<std::uint8_t>(n), static_cast<std::uint8_t>(n >> 8),
                       static_cast<std::uint8_t>(~n), static_cast<std::uint8_t>(~n >> 8)});
    z.insert(z.end(), png.rows.begin(), png.rows.end());
    // For the rows 0, 0, 128, 255, a ends at 384 and b at 515, so the sum is 0x02030180. Unlike
    // the block length, it is stored high byte first.
    std::uint32_t a = 1, b = 0;
    for (std::uint8_t byte : png.rows) {
        a = (a + byte) % 65521;
        b = (b + a) % 65521;
    }
    u32(z, (b << 16 | a) + (png.wrongAdler ? 1 : 0));
    chunk("IDAT", z);
    chunk("IEND", {});
    return out;
}

}  // namespace

// The chunks' CRCs guard the image data: a changed byte is refused by them,
// and zlib's own sum of the inflated rows is not asked for again.
TEST(DecodeImageTest, TheChunkChecksumsGuardTheImageData) {
    HandPng png{0, 3, 1, {0, 0, 128, 255}, {}, {}};
    png.wrongAdler = true;
    std::string why;
    auto image = platform::decodeImage(handPngBytes(png), &why);
    ASSERT_TRUE(image) << why;
    EXPECT_EQ(image->pixels, (std::vector<std::uint32_t>{0xFF000000, 0xFF808080, 0xFFFFFFFF}));
    png.wrongAdler = false;
    std::vector<std::uint8_t> bytes = handPngBytes(png);
    const std::vector<std::uint8_t> idat = {'I', 'D', 'A', 'T'};
    const auto at = std::search(bytes.begin(), bytes.end(), idat.begin(), idat.end());
    ASSERT_NE(at, bytes.end());
    // From the chunk type, skip its 4 bytes, then 7 bytes of zlib and block header, then the
    // filter byte and the first sample. That lands on the sample 128 and makes it 192, while the
    // chunk's CRC stays as it was.
    at[4 + 7 + 2] ^= 0x40;  // a sample inside the stored block
    EXPECT_FALSE(platform::decodeImage(bytes, &why));
    EXPECT_NE(why.find("checksum"), std::string::npos) << why;
}

// Every colour type decodes to the pixels the PNG rules give: a tRNS colour
// key (grey or RGB) clears exactly the pixels of that value, a palette's tRNS
// entries give their indices' alpha.
TEST(DecodeImageTest, EveryColourTypeDecodesToThePngRulesPixels) {
    struct Case {
        const char* name;
        HandPng png;
        std::vector<std::uint32_t> expected;
    };
    // Two rows of three pixels, each led by its filter byte. The colour 10, 20, 30 occurs as pixel
    // 0 and pixel 4, so the key used below must clear both.
    const std::vector<std::uint8_t> rgbRows = {0, 10, 20, 30, 255, 0, 0, 1, 2, 3, 0, 40, 50, 60, 10, 20, 30, 0, 0, 0};
    const std::vector<std::uint8_t> paletteRows = {0, 0, 1, 2, 0, 2, 1, 0};
    const std::vector<std::uint8_t> palette = {255, 0, 0, 0, 255, 0, 0, 0, 255};
    // A key changes alpha and keeps the colour: grey 128 becomes 0x00808080, not 0. Where tRNS is
    // shorter than the palette, as with {255, 0} for three entries, the remaining indices stay
    // opaque.
    const Case cases[] = {
        {"RGB", {2, 3, 2, rgbRows, {}, {}}, {0xFF0A141E, 0xFFFF0000, 0xFF010203, 0xFF28323C, 0xFF0A141E, 0xFF000000}},
        {"RGB with a colour key",
         {2, 3, 2, rgbRows, {}, {0, 10, 0, 20, 0, 30}},
         {0x000A141E, 0xFFFF0000, 0xFF010203, 0xFF28323C, 0x000A141E, 0xFF000000}},
        {"grey", {0, 3, 1, {0, 0, 128, 255}, {}, {}}, {0xFF000000, 0xFF808080, 0xFFFFFFFF}},
        {"grey with a colour key", {0, 3, 1, {0, 0, 128, 255}, {}, {0, 128}}, {0xFF000000, 0x00808080, 0xFFFFFFFF}},
        {"palette", {3, 3, 2, paletteRows, palette, {}}, {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFF0000FF, 0xFF00FF00,
                                                          0xFFFF0000}},
        {"palette with one clear entry",
         {3, 3, 2, paletteRows, palette, {255, 0}},
         {0xFFFF0000, 0x0000FF00, 0xFF0000FF, 0xFF0000FF, 0x0000FF00, 0xFFFF0000}},
        {"palette with partial alpha",
         {3, 3, 2, paletteRows, palette, {128, 0, 255}},
         {0x80FF0000, 0x0000FF00, 0xFF0000FF, 0xFF0000FF, 0x0000FF00, 0x80FF0000}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string why;
        auto image = platform::decodeImage(handPngBytes(c.png), &why);
        ASSERT_TRUE(image) << why;
        EXPECT_EQ(image->width, static_cast<std::int32_t>(c.png.width));
        EXPECT_EQ(image->height, static_cast<std::int32_t>(c.png.height));
        EXPECT_EQ(image->pixels, c.expected);
    }
}

// A palette image whose pixels index past its palette is an error of the
// PNG rules: refused with one line, at every bit depth, while the last entry
// of a palette is taken.
TEST_F(AssetsTest, PaletteIndicesPastThePaletteAreRefused) {
    // Entry i is the colour (i, 0x80, 0xFF), so a decoded pixel shows which index it came from:
    // entry 2 gives 0xFF0280FF.
    const auto entries = [](int n) {
        std::vector<std::uint8_t> p;
        for (int i = 0; i < n; ++i) p.insert(p.end(), {static_cast<std::uint8_t>(i), 0x80, 0xFF});
        return p;
    };
    struct Case {
        const char* name;
        HandPng png;
        const char* refusal;  // null: decodes, the last pixel being `last`
        std::uint32_t last = 0;
    };
    // Below 8 bits the samples are packed from the high bits down: 0x1B at 2 bits holds 0, 1, 2,
    // 3, and 0x1A holds 0, 1, 2, 2. The widths fill whole bytes, so no padding bits take part.
    const Case cases[] = {
        {"8 bits, index 5 of 2 entries", {3, 2, 1, {0, 0, 5}, entries(2), {}, 8}, "palette index 5 of a palette of 2 entries"},
        {"8 bits, index 2 of 2 entries", {3, 2, 1, {0, 1, 2}, entries(2), {}, 8}, "palette index 2 of a palette of 2 entries"},
        {"8 bits, index 255 of 16 entries, second row", {3, 1, 2, {0, 0, 0, 255}, entries(16), {}, 8},
         "palette index 255 of a palette of 16 entries"},
        {"4 bits, index 15 of 15 entries", {3, 2, 1, {0, 0x0F}, entries(15), {}, 4},
         "palette index 15 of a palette of 15 entries"},
        {"2 bits, index 3 of 3 entries", {3, 4, 1, {0, 0x1B}, entries(3), {}, 2}, "palette index 3 of a palette of 3 entries"},
        {"1 bit, index 1 of 1 entry", {3, 8, 1, {0, 0x01}, entries(1), {}, 1}, "palette index 1 of a palette of 1 entry"},
        {"8 bits, index 255 of 256 entries", {3, 2, 1, {0, 0, 255}, entries(256), {}, 8}, nullptr, 0xFFFF80FF},
        {"2 bits, index 2 of 3 entries", {3, 4, 1, {0, 0x1A}, entries(3), {}, 2}, nullptr, 0xFF0280FF},
        {"4 bits, index 1 of 2 entries, clear", {3, 2, 1, {0, 0x01}, entries(2), {255, 0}, 4}, nullptr, 0x000180FF},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<std::uint8_t> bytes = handPngBytes(c.png);
        std::string why;
        const auto image = platform::decodeImage(bytes, &why);
        if (!c.refusal) {
            ASSERT_TRUE(image) << why;
            EXPECT_EQ(image->pixels.back(), c.last);
            continue;
        }
        EXPECT_FALSE(image);
        EXPECT_NE(why.find(c.refusal), std::string::npos) << why;
        {
            std::ofstream out(dir.path() / "root/assets/badpal.png", std::ios::binary);
            out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        }
        testsupport::TraceCapture traces;
        EXPECT_FALSE(Assets::getImage("assets/badpal.png"));
        ASSERT_EQ(traces.messages().size(), 1u);
        // The decoder's reason must appear unchanged in the trace line, followed by the path.
        EXPECT_NE(traces.messages()[0].find(std::string(c.refusal) + ": assets/badpal.png"), std::string::npos)
            << traces.messages()[0];
    }
}

// Text and bytes read whole, also past the first block of a large file.
TEST_F(AssetsTest, LargeFilesAreReadWhole) {
    std::string text;
    for (int i = 0; i < 100000; ++i) text += static_cast<char>('a' + i % 26);
    // A zero byte in the middle: reading that treats the content as a C string would stop after
    // 5000 characters.
    text[5000] = '\0';
    // The temporary stream is closed at the end of this statement, before the file is read.
    std::ofstream(dir.path() / "root/assets/data/big.txt", std::ios::binary) << text;
    EXPECT_EQ(Assets::getText("assets/data/big.txt"), text);
    auto bytes = Assets::getBytes("assets/data/big.txt");
    ASSERT_TRUE(bytes);
    EXPECT_EQ(std::string(bytes->begin(), bytes->end()), text);
    std::ofstream(dir.path() / "root/assets/data/empty.txt");
    // An empty file is a present asset with empty text, unlike a missing one, which gives no
    // value.
    EXPECT_EQ(Assets::getText("assets/data/empty.txt"), "");
}
