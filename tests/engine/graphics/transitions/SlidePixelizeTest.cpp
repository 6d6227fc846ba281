// Slide and pixelize transitions over a scene whose pixels name their place,
// read back at the start, half way and the end of their time; the pixelize
// blocks against a fill per block.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/graphics/transitions/PixelizeTransition.h"
#include "engine/graphics/transitions/SlideTransition.h"
#include "platform/geom/Matrix.h"
#include "platform/geom/Rectangle.h"
#include "runtime/ClassInfo.h"
#include "tests/engine/graphics/transitions/TransitionPictureFixture.h"
#include "tests/support/TraceCapture.h"

using namespace quarvel;
using runtime::Dynamic;
using runtime::make;
using runtime::Ref;
using transitiontest::kH;
using transitiontest::kW;
using transitiontest::scenePixel;

namespace {

// Both kinds of transition run on the fixture's hand-moved clock: a test builds one, calls
// start(), moves time with at() and reads pixels with screen(), which draws the transition before
// reading back.
class SlidePixelizeTest : public transitiontest::PictureFixture {
protected:
    // The duration is in seconds while at() takes milliseconds, so this slide is half way at
    // at(500) and over at at(1000).
    Ref<SlideTransition> slide(const char* direction) {
        return make<SlideTransition>(engine->master, engine->colorLayer, 1.0, Dynamic(direction));
    }
    // After start the scene changes to one plain colour, so the two pictures differ.
    void replaceScene(std::uint32_t argb) {
        // start() has to run first because it captures the old picture from this container; a swap
        // before it would put the plain colour in both pictures.
        engine->master->removeChildren();
        engine->master->addChild(make<platform::Bitmap>(platform::BitmapData::create(kW, kH, true, argb)));
    }
};

// This value is also scenePixel(272, 224), so a probe that must tell the old picture from the new
// scene cannot use that source point.
constexpr std::uint32_t kNewScene = 0xFF10E010u;

TEST_F(SlidePixelizeTest, SlideLeftPushesTheOldPictureRight) {
    auto t = slide("left");
    // The constructor already sets both offsets: the new scene begins one screen width to the
    // left, and tx is where the old picture ends, one width to the right.
    EXPECT_EQ(t->newSceneMatrix->tx, -640);
    EXPECT_EQ(t->tx, 640);
    EXPECT_TRUE(t->direction.isNull());
    t->start();
    replaceScene(kNewScene);
    // Until the first draw the old picture covers the screen.
    ASSERT_EQ(engine->transitionLayer->numChildren(), 1);
    auto px = screen(*t);
    EXPECT_EQ(pixel(px, 10, 10), scenePixel(10, 10));
    EXPECT_EQ(pixel(px, 630, 470), scenePixel(630, 470));

    at(500);
    // Half the time gives half the way, so the move is linear: -640 becomes -320 and 0 becomes
    // 320, and the pictures meet between columns 319 and 320.
    EXPECT_DOUBLE_EQ(t->newSceneMatrix->tx, -320);
    EXPECT_DOUBLE_EQ(t->oldSceneMatrix->tx, 320);
    px = screen(*t);
    // With the old picture shifted by 320, screen column 330 shows source column 10 and column 639
    // shows 319.
    EXPECT_EQ(pixel(px, 330, 40), scenePixel(10, 40));
    EXPECT_EQ(pixel(px, 639, 479), scenePixel(319, 479));
    EXPECT_EQ(pixel(px, 10, 40), kNewScene);
    EXPECT_EQ(pixel(px, 319, 479), kNewScene);

    at(1000);
    EXPECT_TRUE(t->isComplete());
    px = screen(*t);
    EXPECT_EQ(pixel(px, 0, 0), kNewScene);
    EXPECT_EQ(pixel(px, 639, 479), kNewScene);
    t->cleanup();
    // Cleanup drops the sprite and also takes it out of the transition layer, where start() had
    // left one child.
    EXPECT_FALSE(t->sceneSpr);
    EXPECT_EQ(engine->transitionLayer->numChildren(), 0);
}

TEST_F(SlidePixelizeTest, SlideDirectionsStartAndEndOffTheScreen) {
    struct Case {
        const char* direction;
        // The first pair is the offset the new scene starts from, the second the offset the old
        // picture ends at; they are opposite, so the pictures stay edge to edge.
        double newTx, newTy, oldTx, oldTy;
        int oldX, oldY;  // a screen pixel showing the old picture at half time
        int newX, newY;  // and one showing the new picture
    };
    // For "up" the old picture has moved down by 240 at half time, so screen row 250 shows its row
    // 10 while row 230 already belongs to the new scene.
    for (const Case& c : {Case{"up", 0, -480, 0, 480, 10, 250, 10, 230}, Case{"down", 0, 480, 0, -480, 10, 10, 10, 250},
                          Case{"right", 640, 0, -640, 0, 10, 10, 330, 10}}) {
        SCOPED_TRACE(c.direction);
        auto t = slide(c.direction);
        EXPECT_EQ(t->newSceneMatrix->tx, c.newTx);
        EXPECT_EQ(t->newSceneMatrix->ty, c.newTy);
        EXPECT_EQ(t->tx, c.oldTx);
        EXPECT_EQ(t->ty, c.oldTy);
        // The previous pass leaves the plain colour in the scene and the clock at 1000, so the
        // scene picture and time zero are put back before start() reads them.
        engine->master->removeChildren();
        engine->master->addChild(shown);
        now = 0;
        t->start();
        replaceScene(kNewScene);
        at(500);
        auto px = screen(*t);
        // Half of the end offset is undone to find the source pixel: for "down", row 10 minus
        // (-480 / 2) gives row 250 of the old picture.
        int fromX = c.oldX - static_cast<int>(c.oldTx / 2), fromY = c.oldY - static_cast<int>(c.oldTy / 2);
        EXPECT_EQ(pixel(px, c.oldX, c.oldY), scenePixel(fromX, fromY));
        EXPECT_EQ(pixel(px, c.newX, c.newY), kNewScene);
        at(1000);
        EXPECT_TRUE(t->isComplete());
        t->cleanup();
    }
}

TEST_F(SlidePixelizeTest, SlideWithAnUnknownDirectionIsReportedAndComplete) {
    // The capture opens before the transition is built so that a message traced during
    // construction is caught; the transition is then complete without start().
    testsupport::TraceCapture trace;
    auto t = slide("in");
    EXPECT_TRUE(t->isComplete());
    EXPECT_TRUE(trace.contains("Invalid slide direction: in"));
}

TEST_F(SlidePixelizeTest, PixelizeAtFifteenHasFortyThreeByThirtyTwoBlocks) {
    auto t = make<PixelizeTransition>(1.0, 15, 15);
    t->start();
    // The draw inside screen() comes before the grid fields are read. 640 / 15 is 42.67, so 43
    // columns span 645 pixels and overhang by 5, while 32 rows fit 480 exactly.
    auto px = screen(*t);
    EXPECT_EQ(t->c, 43);
    EXPECT_EQ(t->r, 32);
    EXPECT_EQ(t->xOverflow, 5);
    EXPECT_EQ(t->yOverflow, 0);
    EXPECT_EQ(t->halfSize, 7);
    // The first block starts at x -2.5 and is sampled at (4, 7).
    EXPECT_EQ(pixel(px, 0, 0), scenePixel(4, 7));
    // The first column covers -2.5 to 12.5, so pixel 11 with its centre at 11.5 is the last one
    // safely inside it.
    EXPECT_EQ(pixel(px, 11, 14), scenePixel(4, 7));
    EXPECT_EQ(pixel(px, 12, 0), scenePixel(19, 7));  // its centre is on the edge: the next block
    EXPECT_EQ(pixel(px, 0, 15), scenePixel(4, 22));
    // The last block is column 42, row 31, which puts its sample at (634, 472).
    EXPECT_EQ(pixel(px, 639, 479), scenePixel(4 + 42 * 15, 7 + 31 * 15));
}

TEST_F(SlidePixelizeTest, PixelizeOutGrowsTheBlocksOverItsTime) {
    auto t = make<PixelizeTransition>(1.4, 1, 15);
    t->start();
    auto px = screen(*t);
    EXPECT_EQ(t->pixelSize, 1);
    EXPECT_EQ(pixel(px, 0, 0), scenePixel(0, 0));  // size 1: nothing drawn
    EXPECT_EQ(pixel(px, 9, 9), scenePixel(9, 9));
    // The size grows by 14 in 1.4 seconds, one step per 100 ms; at 50 ms it is 1.5 and the
    // fraction is cut off.
    at(50);
    EXPECT_EQ(t->pixelSize, 1);
    at(700);
    EXPECT_EQ(t->pixelSize, 8);
    px = screen(*t);
    // Size 8 divides the width into 80 columns with no overhang, so the first block starts at 0
    // and is sampled at 0 + 4.
    EXPECT_EQ(t->c, 80);
    EXPECT_EQ(pixel(px, 0, 0), scenePixel(4, 4));
    EXPECT_EQ(pixel(px, 7, 7), scenePixel(4, 4));
    EXPECT_EQ(pixel(px, 8, 8), scenePixel(12, 12));
    at(1400);
    EXPECT_EQ(t->pixelSize, 15);
    EXPECT_TRUE(t->isComplete());
    px = screen(*t);
    EXPECT_EQ(pixel(px, 0, 0), scenePixel(4, 7));
}

TEST_F(SlidePixelizeTest, PixelizeInKeepsTheLastBlocksAtSizeOne) {
    auto t = make<PixelizeTransition>(1.0, 15, 1);
    t->start();
    at(990);  // size 1.14: 1
    EXPECT_EQ(t->pixelSize, 1);
    // The clock may run backwards here because the size follows from the time alone: 15 - 14 * 0.9
    // is 2.4, cut to 2.
    at(900);
    EXPECT_EQ(t->pixelSize, 2);
    // Setting the clock without an update leaves the size at 2, so this draw makes size-2 blocks
    // sampled at their second pixel.
    now = 800;
    auto px = screen(*t);
    EXPECT_EQ(pixel(px, 1, 1), scenePixel(1, 1));
    at(1000);
    EXPECT_EQ(t->pixelSize, 1);
    px = screen(*t);
    // Pixel (1, 1) reads the same with or without size-2 blocks; only (0, 0) below tells the two
    // apart.
    EXPECT_EQ(pixel(px, 1, 1), scenePixel(1, 1));
    EXPECT_EQ(pixel(px, 0, 0), scenePixel(1, 1));  // the size-2 blocks stay
}

// Every screen pixel shows the sample of the block its centre lies in (a
// block covers [start, start + size) on each axis), also where the grid
// overhangs the screen by half pixels and block edges fall on pixel centres.
TEST_F(SlidePixelizeTest, EveryPixelShowsTheSampleOfItsBlock) {
    auto picture = transitiontest::scenePicture();
    // Size 2 fits the screen exactly, while 33 needs 20 columns, 660 pixels, and so starts 10
    // pixels left of the screen.
    for (int size : {2, 7, 15, 33}) {
        SCOPED_TRACE(size);
        auto t = make<PixelizeTransition>(1.0, size, size);
        t->start();
        auto px = screen(*t);
        double x0 = -t->xOverflow * 0.5, y0 = -t->yOverflow * 0.5;
        int differ = 0;
        for (int y = 0; y < kH; ++y) {
            // The pixel centre decides the block: at size 15, column 12 gives (12.5 + 2.5) / 15 =
            // 1, the second block.
            int j = static_cast<int>(std::floor((y + 0.5 - y0) / size));
            for (int x = 0; x < kW; ++x) {
                int i = static_cast<int>(std::floor((x + 0.5 - x0) / size));
                // The cast cuts the half pixel off the sample position, as in -2.5 + 7 = 4.5,
                // which reads column 4.
                std::uint32_t want = picture->getPixel32(static_cast<int>(x0 + i * size + t->halfSize),
                                                         static_cast<int>(y0 + j * size + t->halfSize));
                // Mismatches are counted so that a wrong grid gives one failure per size, not one
                // for each of 307200 pixels.
                differ += pixel(px, x, y) != want;
            }
        }
        EXPECT_EQ(differ, 0);
        t->cleanup();
    }
}

TEST_F(SlidePixelizeTest, PixelSizesBelowOneCountAsOne) {
    auto t = make<PixelizeTransition>(1.0, 0, -4);
    EXPECT_EQ(t->pixelSize, 1);
    EXPECT_EQ(t->beginPixelSize, 1);
    EXPECT_EQ(t->endPixelSize, 1);
    // Writing the field by name goes through the same limit as the constructor and also cuts
    // fractions, so 6.9 becomes 6.
    runtime::reflect::setField(t, "pixelSize", Dynamic(-3.5));
    EXPECT_EQ(t->pixelSize, 1);
    runtime::reflect::setField(t, "pixelSize", Dynamic(6.9));
    EXPECT_EQ(t->pixelSize, 6);
    t->start();
    t->draw(Dynamic());
    // start() keeps the size of 6 written above until the clock moves: 640 / 6 is 106.67, rounded
    // up to 107 columns.
    EXPECT_EQ(t->c, 107);
    at(1000);
    EXPECT_TRUE(t->isComplete());
}

TEST_F(SlidePixelizeTest, CreatedAndReachedByName) {
    namespace reflect = runtime::reflect;
    registerTransitionClasses();
    auto s = runtime::ClassRegistry::create(
        "com.quarvel.graphics.transitions.SlideTransition",
        std::vector<Dynamic>{Dynamic(engine->master), Dynamic(engine->colorLayer), Dynamic(1.0), Dynamic("down")});
    ASSERT_TRUE(s);
    // This is the old picture's end offset for "down", and like sceneSpr it is there before
    // start().
    EXPECT_EQ(reflect::getField(s, "ty"), Dynamic(-480.0));
    EXPECT_TRUE(reflect::getField(s, "sceneSpr").isObject());
    const auto& info = SlideTransition::staticClass();
    EXPECT_EQ(reflect::getStatic(info, "SLIDE_UP"), Dynamic("up"));
    EXPECT_EQ(reflect::getStatic(info, "SLIDE_RIGHT"), Dynamic("right"));

    auto p = runtime::ClassRegistry::create("com.quarvel.graphics.transitions.PixelizeTransition",
                                            std::vector<Dynamic>{Dynamic(1.0), Dynamic(15), Dynamic(1)});
    ASSERT_TRUE(p);
    EXPECT_EQ(reflect::getField(p, "pixelSize"), Dynamic(15));
    EXPECT_TRUE(reflect::getField(p, "direction").isNull());
    reflect::callMethod(p, "start", {});
    // draw takes one argument, which may be null, so the call by name passes a list holding a null
    // value and not an empty list.
    std::vector<Dynamic> none{Dynamic()};
    reflect::callMethod(p, "draw", none);
    EXPECT_EQ(reflect::getField(p, "c"), Dynamic(43));
    EXPECT_TRUE(reflect::getField(p, "pixelRect").isObject());
    reflect::callMethod(p, "cleanup", {});
}

}  // namespace
