// Pixel operations of BitmapData on the CPU, blend formulas and tile records.
#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

#include "platform/assets/Assets.h"
#include "platform/display/Bitmap.h"
#include "platform/display/BitmapData.h"
#include "platform/display/Graphics.h"
#include "platform/display/Sprite.h"
#include "platform/display/Tilesheet.h"
#include "tests/support/TraceCapture.h"

using namespace platform;
using runtime::Ref;
using testsupport::TraceCapture;

namespace {

// Pins both ways an image gets its fill: with no fill given it reads opaque white up to its last
// pixel, and an image created as not transparent has alpha forced to 255, at creation and again on
// a later write.
TEST(BitmapDataTest, CreateFillsAndClampsToOpaque) {
    auto white = BitmapData::create(3, 2);
    EXPECT_EQ(white->getPixel32(2, 1), 0xFFFFFFFFu);
    auto opaque = BitmapData::create(2, 2, false, 0x00123456);
    EXPECT_EQ(opaque->getPixel32(0, 0), 0xFF123456u);
    // The alpha given here is dropped, not blended: 0x10ABCDEF is stored as 0xFFABCDEF.
    opaque->setPixel32(1, 1, 0x10ABCDEF);
    EXPECT_EQ(opaque->getPixel32(1, 1), 0xFFABCDEFu);
}

// An image becomes a bitmap of its own size with its own pixels (made opaque
// when asked); one whose size is out of range or does not match its pixels
// gives none, with a trace, never a bitmap smaller than its pixels.
TEST(BitmapDataTest, AnImageOfOneColourHasItsPixelsWhicheverWayTheyAreFirstReached) {
    // An image made of one colour fills its pixels in when first needed: each
    // first use below sees the same pixels as an image filled at once, and
    // what one image gets written is its own.
    struct Case {
        const char* name;
        bool transparent;
        std::uint32_t fill;
    };
    const Case cases[] = {{"white", true, 0xFFFFFFFF}, {"clear", true, 0x00000000}, {"opaque", false, 0x00123456}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The alpha an opaque image forces on its fill: 0x00123456 becomes 0xFF123456, while a
        // transparent image keeps 0x00000000 as it is.
        const std::uint32_t want = c.transparent ? c.fill : (c.fill | 0xFF000000u);
        // Builds a new image per call, so that each check below is the first use of its image.
        // With one shared image only the first check would reach pixels not yet filled in.
        auto make = [&] { return BitmapData::create(4, 3, c.transparent, c.fill); };
        const std::vector<std::uint32_t> whole(12, want);
        EXPECT_EQ(make()->getPixel32(3, 2), want);
        EXPECT_EQ(make()->pixels(), whole);
        EXPECT_EQ(make()->clone()->pixels(), whole);
        // 4 x 3 pixels at 4 bytes each give 48 bytes.
        EXPECT_EQ(make()->getPixels(Rectangle(0, 0, 4, 3)).size(), 48u);
        {
            auto target = BitmapData::create(4, 3, true, 0);
            target->copyPixels(*make(), Rectangle(0, 0, 4, 3), Point(0, 0));
            EXPECT_EQ(target->getPixel32(1, 1), want);
        }
        {
            auto written = make();
            // Taken before the first write, so the filling in that the write sets off cannot hide
            // a version that failed to rise.
            const std::uint64_t before = written->version();
            written->setPixel32(0, 0, 0xFF00FF00);
            EXPECT_GT(written->version(), before);
            EXPECT_EQ(written->getPixel32(0, 0), 0xFF00FF00u);
            EXPECT_EQ(written->getPixel32(1, 0), want);
            // A second image made from the same arguments still has the fill, so the write above
            // went to storage that belongs to one image.
            EXPECT_EQ(make()->getPixel32(0, 0), want);
        }
        {
            auto filled = make();
            // The rectangle covers (1, 1) and (2, 1). The check on (0, 1), just left of it, shows
            // that the rest was filled with the image's colour before the partial write.
            filled->fillRect(Rectangle(1, 1, 2, 1), 0xFF0000FF);
            EXPECT_EQ(filled->getPixel32(1, 1), 0xFF0000FFu);
            EXPECT_EQ(filled->getPixel32(0, 1), want);
        }
        {
            auto drawnInto = make();
            // Red covers x and y from 0 to 1 only, so (3, 2) must still show the fill under the
            // drawing.
            auto red = BitmapData::create(2, 2, false, 0xFFFF0000);
            drawnInto->draw(*red);
            EXPECT_EQ(drawnInto->getPixel32(1, 1), 0xFFFF0000u);
            EXPECT_EQ(drawnInto->getPixel32(3, 2), want);
        }
        {
            TraceCapture trace;
            auto gone = make();
            // Disposed before its pixels were reached: from then on reading must not fill them in,
            // so the vector stays empty and getPixel32 gives 0 even where the fill was white.
            gone->dispose();
            EXPECT_TRUE(gone->disposed());
            EXPECT_TRUE(gone->pixels().empty());
            EXPECT_EQ(gone->getPixel32(0, 0), 0u);
        }
    }
}

TEST(BitmapDataTest, FromImageTakesThePixelsOfAnImageOfAGoodSize) {
    // Passed below once as it is and once as a copy, because both bitmaps start from the same two
    // pixels. The second has alpha 0, which shows the opaque version lifting it: 0x00445566
    // becomes 0xFF445566.
    Image small{2, 1, {0x80112233u, 0x00445566u}};
    auto kept = BitmapData::fromImage(small);
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->width(), 2);
    EXPECT_EQ(kept->getPixel32(0, 0), 0x80112233u);
    auto opaque = BitmapData::fromImage(Image(small), false);
    ASSERT_TRUE(opaque);
    EXPECT_EQ(opaque->getPixel32(1, 0), 0xFF445566u);

    // Each entry breaks one rule. The first has as many pixels as its size asks for, so only the
    // width of 16385 can be refused; the second has 3 pixels where 2 x 2 needs 4; the third is
    // empty, with a matching count of 0. The loop variable is a copy because the elements of an
    // initializer list are const and could not be moved from.
    for (Image bad : {Image{16385, 1, std::vector<std::uint32_t>(16385)}, Image{2, 2, {1, 2, 3}}, Image{0, 0, {}}}) {
        SCOPED_TRACE(std::to_string(bad.width) + "x" + std::to_string(bad.height));
        TraceCapture trace;
        EXPECT_FALSE(BitmapData::fromImage(std::move(bad)));
        EXPECT_TRUE(trace.contains("bad image"));
    }
}

TEST(BitmapDataTest, PixelAccessOutsideTheImage) {
    auto bd = BitmapData::create(4, 4, true, 0x80102030);
    // Writes that miss the image must leave the version alone, since a raised version says that
    // the pixels have changed.
    std::uint64_t v = bd->version();
    // One step past each of the four edges, then an x of 2^30, whose offset at 4 bytes a pixel,
    // 2^32, no longer fits in 32 bits.
    for (auto [x, y] : {std::pair{-1, 0}, {0, -1}, {4, 0}, {0, 4}, {1 << 30, 2}}) {
        EXPECT_EQ(bd->getPixel32(x, y), 0u);
        EXPECT_EQ(bd->getPixel(x, y), 0u);
        bd->setPixel32(x, y, 0xFFFFFFFF);
    }
    EXPECT_EQ(bd->version(), v);  // nothing written
    bd->setPixel(3, 3, 0xAABBCC);
    EXPECT_EQ(bd->getPixel32(3, 3), 0x80AABBCCu);  // alpha kept
    EXPECT_EQ(bd->getPixel(3, 3), 0xAABBCCu);
    EXPECT_GT(bd->version(), v);
}

TEST(BitmapDataTest, CopyPixelsClipsAtEveryEdge) {
    auto src = BitmapData::create(4, 4, true, 0);
    // Each source pixel carries its own coordinates, x in the green byte and y in the blue one, so
    // a copy that lands shifted shows: (3, 1) holds 0xFF000301.
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) src->setPixel32(x, y, 0xFF000000u | (x << 8) | y);
    struct Case {
        Rectangle rect;
        Point dest;
        int sx, sy, dx, dy;  // one pixel that must arrive
        int copied;          // pixels changed in the 4x4 destination
    };
    // Cutting the source rectangle on its left or top must move the destination by the same
    // amount. In the second case the rectangle starts at -2, so only source columns and rows 0 to
    // 1 exist, and they land at 2 to 3: 4 pixels. In the fourth only source column 3 and rows 1 to
    // 3 reach the destination, at column 0 and rows 0 to 2: 3 pixels.
    const Case cases[] = {
        {Rectangle(0, 0, 4, 4), Point(0, 0), 3, 3, 3, 3, 16},
        {Rectangle(-2, -2, 4, 4), Point(0, 0), 0, 0, 2, 2, 4},  // source rect partly outside the source
        {Rectangle(0, 0, 4, 4), Point(2, 3), 1, 0, 3, 3, 2},    // runs off the destination
        {Rectangle(0, 0, 4, 4), Point(-3, -1), 3, 1, 0, 0, 3},  // starts left of / above it
        {Rectangle(2, 2, 10, 10), Point(0, 0), 3, 3, 1, 1, 4},  // wider than the source
        {Rectangle(0, 0, 4, 4), Point(9, 9), 0, 0, 0, 0, 0},    // nothing overlaps
    };
    for (const Case& c : cases) {
        // The source pixels have alpha 0xFF and this fill has 0x11, so no copied pixel can equal
        // the fill and the count below misses none.
        auto dst = BitmapData::create(4, 4, true, 0x11223344);
        dst->copyPixels(*src, c.rect, c.dest);
        int changed = 0;
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x) changed += dst->getPixel32(x, y) != 0x11223344u;
        EXPECT_EQ(changed, c.copied) << c.rect.toString() << " at " << c.dest.toString();
        // Where nothing overlaps, the sample coordinates in the table are only placeholders and
        // must not be compared.
        if (c.copied) {
            EXPECT_EQ(dst->getPixel32(c.dx, c.dy), src->getPixel32(c.sx, c.sy)) << c.rect.toString();
        }
    }
}

// A plain copy keeps the source pixel, with alpha 255 where either image is
// opaque; a copy within one image reads the rows before it writes them.
TEST(BitmapDataTest, CopyPixelsAlphaOfOpaqueSidesAndCopiesWithinOneImage) {
    struct Case {
        bool sourceTransparent, destTransparent;
        std::uint32_t expected;
    };
    // Alpha 0x40 survives only when both sides are transparent. An opaque source has already
    // lifted it to 0xFF when the pixel was set; an opaque destination lifts it on arrival.
    for (Case c : {Case{true, true, 0x40A0B0C0}, Case{true, false, 0xFFA0B0C0}, Case{false, true, 0xFFA0B0C0},
                   Case{false, false, 0xFFA0B0C0}}) {
        auto src = BitmapData::create(3, 2, c.sourceTransparent, 0);
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 3; ++x) src->setPixel32(x, y, 0x40A0B0C0);
        auto dst = BitmapData::create(5, 4, c.destTransparent, 0x11223344);
        const std::uint64_t before = dst->version();
        dst->copyPixels(*src, src->rect(), Point(1, 1));
        EXPECT_GT(dst->version(), before);
        // The destination's fill passes through the same rule at creation, so an opaque one holds
        // 0xFF223344 where the copy does not reach.
        const std::uint32_t untouched = c.destTransparent ? 0x11223344u : 0xFF223344u;
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 5; ++x) {
                // The 3 x 2 source placed at (1, 1) covers x from 1 to 3 and y from 1 to 2.
                const bool inside = x >= 1 && x < 4 && y >= 1 && y < 3;
                EXPECT_EQ(dst->getPixel32(x, y), inside ? c.expected : untouched)
                    << x << "," << y << " source transparent " << c.sourceTransparent << ", destination "
                    << c.destTransparent;
            }
    }

    auto strip = BitmapData::create(4, 4, true, 0);
    // The low byte is the pixel's index in the image, 0 to 15, which tells where a copied pixel
    // came from.
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) strip->setPixel32(x, y, 0xFF000000u | (y * 4 + x));
    // The target overlaps rows that are still to be read. If row 0 were written into row 1 before
    // row 1 was read, (2, 2) would receive index 0, carried on from (1, 1), instead of index 5.
    strip->copyPixels(*strip, Rectangle(0, 0, 3, 3), Point(1, 1));  // overlapping, down and right
    for (int y = 1; y < 4; ++y)
        for (int x = 1; x < 4; ++x) EXPECT_EQ(strip->getPixel32(x, y), 0xFF000000u | ((y - 1) * 4 + x - 1)) << x << "," << y;
}

TEST(BitmapDataTest, CopyPixelsWithMergeAndAlphaImage) {
    auto src = BitmapData::create(2, 1, true, 0x80FF0000);  // half red
    auto dst = BitmapData::create(2, 1, true, 0xFF0000FF);  // blue
    // A clone, so that the plain copy does not use up the blue that the merge below needs
    // underneath.
    auto replaced = dst->clone();
    replaced->copyPixels(*src, src->rect(), Point(0, 0));
    EXPECT_EQ(replaced->getPixel32(0, 0), 0x80FF0000u);
    // With merging on, the source is laid over the destination. Red gives 255 * 128 / 255 = 0x80,
    // blue keeps 255 * 127 / 255 = 0x7F, and the alpha stays 255. Without it, as above, the source
    // pixel replaces the blue one, partial alpha included.
    dst->copyPixels(*src, src->rect(), Point(0, 0), nullptr, nullptr, true);
    EXPECT_EQ(dst->getPixel32(0, 0), 0xFF80007Fu);

    // Its columns have alpha 0, 255 and 128. The alpha point (1, 0) skips the first, so output
    // pixel 0 takes 255 and pixel 1 takes 128. If the point were ignored, pixel 0 would come out
    // clear.
    auto alphaImage = BitmapData::create(3, 1, true, 0);
    alphaImage->setPixel32(1, 0, 0xFF000000);
    alphaImage->setPixel32(2, 0, 0x80000000);
    auto solid = BitmapData::create(2, 1, true, 0xFF00FF00);
    auto out = BitmapData::create(2, 1, true, 0);
    Point ap(1, 0);
    out->copyPixels(*solid, solid->rect(), Point(0, 0), alphaImage.get(), &ap, false);
    EXPECT_EQ(out->getPixel32(0, 0), 0xFF00FF00u);
    EXPECT_EQ(out->getPixel32(1, 0), 0x8000FF00u);
}

TEST(BitmapDataTest, PixelBytesAreARGBRowsFromTheTop) {
    auto bd = BitmapData::create(2, 2, true, 0);
    bd->setPixel32(0, 0, 0x11223344);
    bd->setPixel32(1, 0, 0x55667788);
    bd->setPixel32(0, 1, 0x99AABBCC);
    auto bytes = bd->getPixels(bd->rect());
    ASSERT_EQ(bytes.size(), 16u);
    // Four bytes a pixel in the order alpha, red, green, blue, with no padding between rows: the
    // second row starts at byte 8. The last pixel was not set and is left to the size check above.
    EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + 12),
              (std::vector<std::uint8_t>{0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88, 0x99, 0xAA, 0xBB, 0xCC}));
    auto part = bd->getPixels(Rectangle(1, 0, 5, 1));  // cut to the image
    EXPECT_EQ(part, (std::vector<std::uint8_t>{0x55, 0x66, 0x77, 0x88}));

    auto copy = BitmapData::create(2, 2, true, 0);
    // Feeds the same bytes back, so reading and writing must agree on byte order and row order.
    copy->setPixels(copy->rect(), bytes);
    EXPECT_EQ(copy->pixels(), bd->pixels());

    TraceCapture trace;
    auto shortOne = BitmapData::create(2, 2, true, 0xFFFFFFFF);
    // Six bytes hold one whole pixel and half of another. The whole one is written, the two bytes
    // left over change nothing, and the shortfall is traced.
    shortOne->setPixels(shortOne->rect(), {1, 2, 3, 4, 5, 6});
    EXPECT_EQ(shortOne->getPixel32(0, 0), 0x01020304u);
    EXPECT_EQ(shortOne->getPixel32(1, 0), 0xFFFFFFFFu);
    EXPECT_TRUE(trace.contains("setPixels"));
}

TEST(BitmapDataTest, PngRoundTrip) {
    auto bd = BitmapData::create(3, 2, true, 0);
    bd->setPixel32(0, 0, 0xFFFF0000);
    bd->setPixel32(1, 0, 0x8000FF00);
    bd->setPixel32(2, 1, 0x000000FF);
    auto png = bd->encodePng();
    ASSERT_TRUE(png);
    auto back = BitmapData::fromBytes(*png);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->width(), 3);
    EXPECT_EQ(back->height(), 2);
    EXPECT_EQ(back->getPixel32(0, 0), 0xFFFF0000u);
    EXPECT_EQ(back->getPixel32(1, 0), 0x8000FF00u);
    // Only the alpha of the fully transparent pixel is compared here, not the colour that was
    // stored under it.
    EXPECT_EQ(back->getPixel32(2, 1) >> 24, 0u);
}

TEST(BitmapDataTest, ThresholdAndCopyChannel) {
    auto src = BitmapData::create(3, 1, true, 0xFF000000);
    src->setPixel32(1, 0, 0xFF123456);
    auto dst = BitmapData::create(3, 1, true, 0);
    // Compares each source pixel with 0xFF123456. The one that matches is written as white and
    // counted in the result; with the last argument true, those that fail are copied over instead
    // of leaving the destination as it was.
    int n = dst->threshold(*src, src->rect(), Point(0, 0), "==", 0xFF123456, 0xFFFFFFFF, 0xFFFFFFFF, true);
    EXPECT_EQ(n, 1);
    EXPECT_EQ(dst->getPixel32(1, 0), 0xFFFFFFFFu);
    EXPECT_EQ(dst->getPixel32(0, 0), 0xFF000000u);  // copied from the source

    auto chan = BitmapData::create(3, 1, true, 0x00000000);
    // Red goes into alpha: 0xFF123456 has red 0x12, so the clear pixel becomes 0x12000000 with its
    // own colour bytes untouched. The neighbour has red 0 and stays clear.
    chan->copyChannel(*src, src->rect(), Point(0, 0), RED, ALPHA);
    EXPECT_EQ(chan->getPixel32(1, 0), 0x12000000u);
    EXPECT_EQ(chan->getPixel32(0, 0), 0x00000000u);
}

TEST(BitmapDataTest, DrawBitmapWithMatrixColourAndBlend) {
    auto src = BitmapData::create(2, 2, true, 0xFF808080);
    auto dst = BitmapData::create(8, 8, true, 0xFF404040);
    Matrix m;
    // Scaling comes before moving, so the move is not doubled: the 2 x 2 source covers x from 3 to
    // 6 and y from 1 to 4. The pixels checked below are two opposite corners of that area and one
    // pixel just outside each.
    m.scale(2, 2);
    m.translate(3, 1);
    // Multipliers for red, green, blue and alpha, then the offsets in the same order. Grey 128
    // becomes red 128, green 64 and blue 0 + 20, which is 0xFF804014.
    ColorTransform ct(1, 0.5, 0, 1, 0, 0, 20, 0);
    dst->draw(*src, &m, &ct, BlendMode::NORMAL);
    EXPECT_EQ(dst->getPixel32(3, 1), 0xFF804014u);
    EXPECT_EQ(dst->getPixel32(6, 4), 0xFF804014u);
    EXPECT_EQ(dst->getPixel32(7, 5), 0xFF404040u);
    EXPECT_EQ(dst->getPixel32(2, 1), 0xFF404040u);

    auto mul = BitmapData::create(1, 1, true, 0xFF808080);
    // The product is divided by 255: 0x80 * 0x80 gives 64 (0x40), 0x80 * 0xFF gives 0x80, and 0x80
    // * 0 gives 0.
    mul->draw(*BitmapData::create(1, 1, true, 0xFF80FF00), nullptr, nullptr, BlendMode::MULTIPLY);
    EXPECT_EQ(mul->getPixel32(0, 0), 0xFF408000u);

    // One pixel wide, so the second pixel of the white source must not arrive.
    Rectangle clip(0, 0, 1, 1);
    auto clipped = BitmapData::create(2, 1, true, 0);
    clipped->draw(*BitmapData::create(2, 1, true, 0xFFFFFFFF), nullptr, nullptr, BlendMode::NORMAL, &clip);
    EXPECT_EQ(clipped->getPixel32(0, 0), 0xFFFFFFFFu);
    EXPECT_EQ(clipped->getPixel32(1, 0), 0u);
}

TEST(BlendModeTest, FormulasOnOpaqueAndTransparentPixels) {
    struct Case {
        BlendMode mode;
        std::uint32_t src, dst, want;
    };
    // Results are held within 0 to 255: ADD of 0x80 and 0xA0 stops at 0xFF, and SUBTRACT takes the
    // source from the destination, 0x10 - 0x80 stopping at 0. INVERT ignores the source's colour,
    // and ERASE and ALPHA use only its alpha, scaling the destination's. OVERLAY and HARDLIGHT get
    // the same pair and give opposite results, because one picks its formula by the destination
    // and the other by the source.
    const Case cases[] = {
        {BlendMode::NORMAL, 0x80FF0000, 0xFF0000FF, 0xFF80007F},
        {BlendMode::ADD, 0xFF808080, 0xFFA01020, 0xFFFF90A0},
        {BlendMode::SUBTRACT, 0xFF808080, 0xFFA01020, 0xFF200000},
        {BlendMode::MULTIPLY, 0xFF808080, 0xFFFF0080, 0xFF800040},
        {BlendMode::SCREEN, 0xFF808080, 0xFF000000, 0xFF808080},
        {BlendMode::DIFFERENCE, 0xFF10F080, 0xFFF01080, 0xFFE0E000},
        {BlendMode::DARKEN, 0xFF10F080, 0xFFF01080, 0xFF101080},
        {BlendMode::LIGHTEN, 0xFF10F080, 0xFFF01080, 0xFFF0F080},
        {BlendMode::INVERT, 0xFF000000, 0xFF10F080, 0xFFEF0F7F},
        {BlendMode::ERASE, 0x80FFFFFF, 0xFF123456, 0x7F123456},
        {BlendMode::ALPHA, 0x80FFFFFF, 0xFF123456, 0x80123456},
        {BlendMode::OVERLAY, 0xFFFFFFFF, 0xFF000000, 0xFF000000},
        {BlendMode::HARDLIGHT, 0xFFFFFFFF, 0xFF000000, 0xFFFFFFFF},
        {BlendMode::NORMAL, 0x00FFFFFF, 0x80123456, 0x80123456},
        {BlendMode::NORMAL, 0xFF00FF00, 0x00000000, 0xFF00FF00},
        {BlendMode::MULTIPLY, 0xFF808080, 0x00000000, 0xFF808080},  // nothing below: the source shows
    };
    for (const Case& c : cases)
        EXPECT_EQ(blendPixel(c.src, c.dst, c.mode), c.want) << blendModeName(c.mode) << std::hex << " " << c.src;
    EXPECT_EQ(parseBlendMode("hardlight"), BlendMode::HARDLIGHT);
    // Names are matched in lower case only, so an upper case one gives no mode.
    EXPECT_FALSE(parseBlendMode("ADD"));
}

TEST(TilesheetTest, RecordsAreReadWholeByFlags) {
    auto sheet = runtime::make<Tilesheet>(BitmapData::create(64, 32));
    // Tiles are numbered from 0 in the order they are added; records refer to them by that number.
    EXPECT_EQ(sheet->addTileRect(Rectangle(0, 0, 32, 32)), 0);
    Point centre(16, 16);
    EXPECT_EQ(sheet->addTileRect(Rectangle(32, 0, 32, 32), &centre), 1);
    struct Case {
        std::int32_t flags;
        std::vector<double> data;
        std::int32_t count;
        std::size_t quads;
    };
    // A record is x, y and tile, followed by one value for scale, one for rotation, three for RGB
    // and one for alpha, as far as the flags ask for them. Without flags 7 values make two records
    // and leave one over; with scale and rotation a record takes 5, so 7 values make one. A count
    // of -1 uses the whole vector, and an unknown tile loses only its own record, as the next
    // still starts at a known place.
    const Case cases[] = {
        {0, {0, 0, 0, 10, 10, 1, 5}, -1, 2},                          // trailing value ignored
        {Tilesheet::TILE_SCALE | Tilesheet::TILE_ROTATION, {0, 0, 1, 2, 0.5, 9, 9}, -1, 1},
        {Tilesheet::TILE_RGB | Tilesheet::TILE_ALPHA, {0, 0, 0, 1, 1, 1, 0.5}, -1, 1},
        {15, {0, 0, 0, 1, 0, 1, 1, 1, 1}, -1, 1},
        {0, {0, 0, 0, 10, 10, 1}, 3, 1},                              // count limits the values used
        {0, {0, 0, 7, 1, 1, 0}, -1, 1},                                // unknown tile skipped
    };
    TraceCapture trace;
    for (const Case& c : cases) {
        Graphics g;
        sheet->drawTiles(g, c.data, false, c.flags, c.count);
        // A tile is drawn as two triangles, hence six vertices each. The check for no batches
        // keeps the index valid when nothing was drawn.
        std::size_t verts = g.batches().empty() ? 0 : g.batches()[0].vertices.size();
        EXPECT_EQ(verts, c.quads * 6) << "flags " << c.flags;
    }
    EXPECT_TRUE(trace.contains("unknown tile"));

    // Centre, scale and rotation: tile 1 scaled 2 around its centre at (100, 50).
    Graphics g;
    // The blend flag sets the mode of the whole batch and takes no value in the record, so the
    // four numbers are x, y, tile and scale.
    sheet->drawTiles(g, {100, 50, 1, 2}, false, Tilesheet::TILE_SCALE | Tilesheet::TILE_BLEND_ADD);
    const auto& b = g.batches().at(0);
    EXPECT_EQ(b.blend, BlendMode::ADD);
    // The tile's 32 pixels double to 64 and its centre at 16 moves to 32, so the corner is at 100
    // - 32 = 68 and 50 - 32 = 18, and the far edge at 68 + 64 = 132. Tile 1 begins at pixel 32 of
    // 64, which gives u = 0.5.
    EXPECT_FLOAT_EQ(b.vertices[0].x, 68);
    EXPECT_FLOAT_EQ(b.vertices[0].y, 18);
    EXPECT_FLOAT_EQ(b.vertices[0].u, 0.5f);
    EXPECT_FLOAT_EQ(b.vertices[2].x, 132);
}

TEST(TilesheetTest, APlainTileIsTheOneRecordDrawTilesDraws) {
    // Tile rects, centres and image sizes whose texture coordinates round in
    // float; each plain tile must match a one-record drawTiles bit for bit.
    struct Case {
        std::int32_t imageWidth, imageHeight;
        Rectangle rect;
        Point centre;
        double x, y;
        bool smooth;
    };
    // The first row divides evenly. In the others coordinates such as 32 / 96 and 41 / 123, both
    // one third, have no exact float, so a different order of calculation could change the last
    // bit.
    const Case cases[] = {
        {64, 32, Rectangle(0, 0, 32, 32), Point(), 0, 0, false},
        {96, 35, Rectangle(32, 0, 32, 35), Point(), 0, 0, true},
        {123, 77, Rectangle(41, 11, 41, 33), Point(), -3.25, 7.5, false},
        {7, 3, Rectangle(1, 1, 3, 1), Point(1.5, 0.5), 1e6, -1e-3, true},
    };
    // Compares the memory itself, since float comparison with a tolerance would accept results
    // that differ in the last bits. This needs a vertex type without padding, whose bytes would be
    // compared too.
    auto asBytes = [](const std::vector<GraphicsVertex>& v) {
        const auto* p = reinterpret_cast<const unsigned char*>(v.data());
        return std::vector<unsigned char>(p, p + v.size() * sizeof(GraphicsVertex));
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.imageWidth << "x" << c.imageHeight << " at " << c.x << "," << c.y);
        auto sheet = runtime::make<Tilesheet>(BitmapData::create(c.imageWidth, c.imageHeight));
        // A tile that is not drawn, so that the tile under test has number 1 and a drawing that
        // ignored the number would show.
        sheet->addTileRect(Rectangle(0, 0, 1, 1));
        sheet->addTileRect(c.rect, &c.centre);
        Graphics viaRecords, plain;
        // The three ones after the tile number are a full RGB tint, which leaves the colours as
        // they are and so must equal a tile drawn without any.
        sheet->drawTiles(viaRecords, {c.x, c.y, 1, 1, 1, 1}, c.smooth, Tilesheet::TILE_RGB);
        sheet->drawPlainTile(plain, 1, c.x, c.y, c.smooth, c.imageWidth, c.imageHeight);
        // Asserted rather than expected, because the code below indexes the first batch of each.
        ASSERT_EQ(plain.batches().size(), 1u);
        ASSERT_EQ(viaRecords.batches().size(), 1u);
        const GraphicsBatch &a = plain.batches()[0], &b = viaRecords.batches()[0];
        EXPECT_EQ(a.texture.get(), b.texture.get());
        EXPECT_EQ(a.smooth, b.smooth);
        EXPECT_EQ(a.repeat, b.repeat);
        EXPECT_EQ(a.blend, b.blend);
        EXPECT_EQ(asBytes(a.vertices), asBytes(b.vertices));
        EXPECT_TRUE(plain.bounds().equals(viaRecords.bounds()));
    }

    // The size given, not the image's now: a disposed image still gets the
    // tile as it was drawn while it had that size.
    auto image = BitmapData::create(40, 20);
    auto sheet = runtime::make<Tilesheet>(image);
    sheet->addTileRect(Rectangle(20, 0, 20, 20));
    Graphics before;
    sheet->drawPlainTile(before, 0, 0, 0, false, 40, 20);
    // Nothing but the disposal differs between the two drawings, so equal vertices show that the
    // texture coordinates come from the 40 x 20 passed in.
    image->dispose();
    Graphics after;
    sheet->drawPlainTile(after, 0, 0, 0, false, 40, 20);
    ASSERT_EQ(after.batches().size(), 1u);
    EXPECT_EQ(asBytes(after.batches()[0].vertices), asBytes(before.batches()[0].vertices));

    TraceCapture trace;
    Graphics none;
    // This sheet has only tile 0, so number 1 must draw nothing and leave a trace.
    sheet->drawPlainTile(none, 1, 0, 0, false, 40, 20);
    EXPECT_TRUE(none.batches().empty());
    EXPECT_TRUE(trace.contains("unknown tile"));
}

TEST(BitmapDataTest, DrawDisplayObjectWithoutRendererDrawsBitmaps) {
    // With a drawer installed, draw could take another path than the one checked here.
    if (BitmapData::hasDisplayDrawer()) GTEST_SKIP() << "a renderer is installed";
    auto root = runtime::make<Sprite>();
    auto bmp = runtime::make<Bitmap>(BitmapData::create(2, 2, true, 0xFF00FF00));
    bmp->setX(1);
    root->addChild(bmp);
    root->setX(50);  // the source's own transform is replaced by the matrix
    auto dst = BitmapData::create(4, 4, true, 0);
    // The bitmap's own x of 1 and the matrix's 1 add up, so its two columns land at x 2 and 3 and
    // column 1 stays clear. If the root's x of 50 counted as well, nothing would reach the 4 pixel
    // wide target.
    Matrix m(1, 0, 0, 1, 1, 0);
    dst->draw(*root, &m);
    EXPECT_EQ(dst->getPixel32(2, 0), 0xFF00FF00u);
    EXPECT_EQ(dst->getPixel32(1, 0), 0u);
}

// Straight alpha a texture's premultiplied copy could not give back: colour
// under partial and zero alpha.
Image encodedSample() {
    Image img{3, 2, {0x80FF3311u, 0x00ABCDEFu, 0xFF102030u, 0x01FFFFFFu, 0x7F00FF00u, 0xFFFFFFFFu}};
    return img;
}

// Takes the size from checkImage, which does not need the pixels to decode, and hands the encoded
// bytes over to the bitmap. EXPECT is used because the ASSERT macros cannot return from a function
// that has a result.
Ref<BitmapData> fromSample(const Image& img) {
    auto png = encodePng(img);
    EXPECT_TRUE(png);
    const auto size = checkImage(*png);
    EXPECT_TRUE(size);
    return BitmapData::fromEncoded(std::move(*png), size->first, size->second, "sample.png");
}

// Pretends the renderer uploaded the image's current version.
void markUploaded(BitmapData& bd) {
    bd.gpu().texture = 77;
    // An upload counts as current while the two versions are equal, so a later write makes it
    // stale and this has to be called again.
    bd.gpu().version = bd.version();
}
// Empties the slot again. No texture was really created, so the tests that pretend one do this
// before the image goes away.
void forgetUpload(BitmapData& bd) { bd.gpu() = BitmapData::GpuSlot(); }

TEST(BitmapDataTest, AnEncodedImageIsDecodedWhenItsPixelsAreFirstNeeded) {
    const Image img = encodedSample();
    auto bd = fromSample(img);
    ASSERT_TRUE(bd);
    EXPECT_EQ(bd->width(), 3);
    EXPECT_EQ(bd->height(), 2);
    // The size is known from the arguments, so asking for it above must not have set off a decode.
    EXPECT_FALSE(bd->pixelsHeld());
    const std::uint64_t version = bd->version();
    EXPECT_EQ(bd->pixels(), img.pixels);
    EXPECT_TRUE(bd->pixelsHeld());
    // Decoding is no change of the image.
    EXPECT_EQ(bd->version(), version);
}

// Freed once made (drawn and uploaded, or read), made again exactly by
// whichever operation needs them, and kept from then on.
TEST(BitmapDataTest, MadePixelsAreFreedAndDecodedAgainWhenRead) {
    const Image img = encodedSample();
    using Read = std::function<void(const BitmapData&)>;
    // Each entry takes the image as const and checks its exact contents, including the colour
    // under zero alpha, so a result rebuilt from anything but the encoded bytes would show.
    const std::vector<std::pair<const char*, Read>> reads = {
        {"pixels", [&](const BitmapData& bd) { EXPECT_EQ(bd.pixels(), img.pixels); }},
        {"getPixel32", [&](const BitmapData& bd) { EXPECT_EQ(bd.getPixel32(1, 0), 0x00ABCDEFu); }},
        {"getPixels",
         [&](const BitmapData& bd) {
             EXPECT_EQ(bd.getPixels(Rectangle(0, 0, 1, 1)), (std::vector<std::uint8_t>{0x80, 0xFF, 0x33, 0x11}));
         }},
        {"copyPixels from it",
         [&](const BitmapData& bd) {
             auto dst = BitmapData::create(3, 2, true, 0);
             dst->copyPixels(bd, bd.rect(), Point(0, 0));
             EXPECT_EQ(dst->pixels(), img.pixels);
         }},
        {"encodePng",
         [&](const BitmapData& bd) {
             auto png = bd.encodePng();
             ASSERT_TRUE(png);
             EXPECT_EQ(decodeImage(*png)->pixels, img.pixels);
         }},
    };
    for (const auto& [name, read] : reads) {
        SCOPED_TRACE(name);
        auto bd = fromSample(img);
        // Not made yet: nothing to free.
        BitmapData::releaseMadePixels();
        EXPECT_FALSE(bd->pixelsHeld());
        // The order matters: the pixels have to be made and then marked as uploaded before the
        // release has something it may free. A fresh image is used for each read, since a second
        // decode makes the pixels stay.
        bd->pixels();
        markUploaded(*bd);
        // Six pixels of 4 bytes are 24 bytes. The call is not bound to one image and may free the
        // pixels of others as well, so this is a lower bound.
        EXPECT_GE(BitmapData::releaseMadePixels(), img.pixels.size() * 4);
        EXPECT_FALSE(bd->pixelsHeld());
        const std::uint64_t version = bd->version();
        read(*bd);
        EXPECT_TRUE(bd->pixelsHeld());
        EXPECT_EQ(bd->version(), version);
        // Decoded a second time: kept.
        BitmapData::releaseMadePixels();
        EXPECT_TRUE(bd->pixelsHeld());
        forgetUpload(*bd);
    }
}

TEST(BitmapDataTest, AnEncodedImageOnceWrittenKeepsItsPixels) {
    const Image img = encodedSample();
    using Write = std::function<void(BitmapData&)>;
    // Each entry must change at least one pixel of the sample, which the comparison after the
    // write confirms; otherwise the image would still match its encoded bytes.
    const std::vector<std::pair<const char*, Write>> writes = {
        {"setPixel32", [](BitmapData& bd) { bd.setPixel32(0, 0, 0xFF00FF00u); }},
        {"fillRect", [](BitmapData& bd) { bd.fillRect(bd.rect(), 0xFF0000FFu); }},
        {"copyPixels into it",
         [](BitmapData& bd) { bd.copyPixels(*BitmapData::create(1, 1, true, 0xFF00FF00u), Rectangle(0, 0, 1, 1), Point(2, 1)); }},
        // Written through the reference, maybe before markChanged.
        {"pixelsMutable", [](BitmapData& bd) { bd.pixelsMutable()[0] = 0xFF00FF00u; }},
    };
    for (const auto& [name, write] : writes) {
        SCOPED_TRACE(name);
        auto bd = fromSample(img);
        write(*bd);
        // A copy, not a reference, so that the later comparison is not made against the image's
        // own storage.
        const std::vector<std::uint32_t> written = bd->pixels();
        EXPECT_NE(written, img.pixels);
        markUploaded(*bd);
        BitmapData::releaseMadePixels();
        // Even with a current upload the pixels stay, because decoding the bytes again would bring
        // back the image without the write.
        EXPECT_TRUE(bd->pixelsHeld());
        EXPECT_EQ(bd->pixels(), written);
        forgetUpload(*bd);
    }
    // Freed, then written: decoded first, the write on top.
    auto bd = fromSample(img);
    bd->pixels();
    markUploaded(*bd);
    BitmapData::releaseMadePixels();
    bd->setPixel32(2, 1, 0xFF000000u);
    std::vector<std::uint32_t> expected = img.pixels;
    // Pixel (2, 1) of an image 3 wide has index 1 * 3 + 2 = 5. The other five must be the decoded
    // ones, not zeros left by the release.
    expected[5] = 0xFF000000u;
    EXPECT_EQ(bd->pixels(), expected);
    forgetUpload(*bd);
    // Disposed: nothing to decode.
    auto gone = fromSample(img);
    gone->dispose();
    EXPECT_EQ(gone->getPixel32(0, 0), 0u);
    EXPECT_TRUE(gone->pixels().empty());
}

// A copy of an image still as made is made by the same source; a copy of a
// changed one holds the changed pixels.
TEST(BitmapDataTest, ACloneOfAnUnchangedImageIsMadeByItsSource) {
    const Image img = encodedSample();
    auto bd = fromSample(img);
    auto copy = bd->clone();
    EXPECT_FALSE(bd->pixelsHeld());
    EXPECT_FALSE(copy->pixelsHeld());
    ASSERT_TRUE(copy->unchangedSource());
    // Both bitmaps refer to the same source, so cloning copies no pixels and decodes nothing.
    EXPECT_EQ(copy->unchangedSource(), bd->unchangedSource());
    EXPECT_EQ(copy->pixels(), img.pixels);
    // The write cuts only the copy off from the shared source. The original still matches the
    // encoded sample afterwards.
    copy->setPixel32(0, 0, 0xFF000000u);
    EXPECT_FALSE(copy->unchangedSource());
    EXPECT_EQ(bd->pixels(), img.pixels);
    // The source no longer describes this image, so its clone has to take the pixels themselves
    // and holds them at once.
    auto second = copy->clone();
    EXPECT_TRUE(second->pixelsHeld());
    EXPECT_EQ(second->pixels(), copy->pixels());
    BitmapData::releaseMadePixels();
    EXPECT_EQ(copy->getPixel32(0, 0), 0xFF000000u);
}

// Bytes whose header and chunks are whole but whose image data is not: a
// transparent image of the header's size and one trace line, when first needed.
TEST(BitmapDataTest, AnEncodedImageThatFailsToDecodeIsTransparent) {
    auto png = encodePng(encodedSample());
    ASSERT_TRUE(png);
    // The first IDAT's zlib header broken, its CRC made right again.
    std::size_t at = 8;
    // Reads a 32-bit number with the high byte first, as PNG stores it. The bytes are widened
    // before shifting, since a plain byte would be promoted to a signed int and shifted into its
    // sign bit.
    auto u32 = [&](std::size_t i) {
        return std::uint32_t{(*png)[i]} << 24 | std::uint32_t{(*png)[i + 1]} << 16 | std::uint32_t{(*png)[i + 2]} << 8 |
               (*png)[i + 3];
    };
    // Walks the chunks from behind the 8-byte signature. A chunk is a 4-byte length, a 4-byte
    // type, the data and a 4-byte CRC, so the next one starts length + 12 further on.
    while (!std::equal(png->begin() + static_cast<std::ptrdiff_t>(at) + 4,
                       png->begin() + static_cast<std::ptrdiff_t>(at) + 8, "IDAT"))
        at += u32(at) + 12;
    const std::uint32_t length = u32(at);
    (*png)[at + 8] ^= 0x0F;
    // A PNG chunk's CRC covers the type and the data but not the length field, hence the start at
    // + 4 and the 4 extra bytes.
    const uLong crc = crc32(crc32(0L, Z_NULL, 0), png->data() + at + 4, length + 4);
    for (int i = 0; i < 4; ++i) (*png)[at + 8 + length + i] = static_cast<std::uint8_t>(crc >> (24 - 8 * i));
    // Confirms the setup: the bytes must pass the check of their structure and still fail to
    // decode, or the test would prove nothing.
    ASSERT_TRUE(checkImage(*png));
    ASSERT_FALSE(decodeImage(*png));
    auto bd = BitmapData::fromEncoded(std::move(*png), 3, 2, "broken.png");
    // Started after the decodeImage call above, so that only lines traced from here on enter the
    // count.
    TraceCapture trace;
    EXPECT_EQ(bd->pixels(), std::vector<std::uint32_t>(6, 0u));
    ASSERT_EQ(trace.messages().size(), 1u);
    EXPECT_TRUE(trace.contains("broken.png could not be made")) << trace.messages()[0];
    markUploaded(*bd);
    // A failed decode is final: the clear pixels are kept even with a current upload, so the read
    // below neither tries again nor traces a second line.
    BitmapData::releaseMadePixels();
    EXPECT_TRUE(bd->pixelsHeld());
    EXPECT_EQ(bd->getPixel32(0, 0), 0u);
    EXPECT_EQ(trace.messages().size(), 1u);
    forgetUpload(*bd);
}

}  // namespace
