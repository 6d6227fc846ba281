// Rectangle, circle, blinds and bubbles transitions over a scene whose pixels
// name their place, read back at the start, half way and the end of their time.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/graphics/transitions/BlindsTransition.h"
#include "engine/graphics/transitions/BubblesTransition.h"
#include "engine/graphics/transitions/CircleTransition.h"
#include "engine/graphics/transitions/RectangleTransition.h"
#include "engine/utils/Random.h"
#include "platform/display/BitmapData.h"
#include "platform/display/Shape.h"
#include "platform/display/Sprite.h"
#include "platform/geom/Point.h"
#include "runtime/ClassInfo.h"
#include "tests/engine/graphics/transitions/TransitionPictureFixture.h"
#include "tests/support/TraceCapture.h"

using namespace quarvel;
using runtime::Dynamic;
using runtime::make;
using runtime::Ref;
using transitiontest::kCover;
using transitiontest::kH;
using transitiontest::kW;
using transitiontest::scenePixel;

namespace {

// Adds nothing of its own. The engine, the clock with at(), and the reading of pixels are
// inherited from the picture fixture.
class ShapeTransitionTest : public transitiontest::PictureFixture {};

// The same bits as kCover in the signed type the tests hand to the constructors; pixels are
// compared with the unsigned form.
const std::int32_t cover = static_cast<std::int32_t>(kCover);

// Whether the pixel shows the scene at its own place, or the cover colour.
#define EXPECT_SCENE(px, x, y) EXPECT_EQ(pixel(px, x, y), scenePixel(x, y)) << "at " << (x) << "," << (y)
// The coordinates appear more than once in the expansion, so pass expressions without side
// effects.
#define EXPECT_COVER(px, x, y) EXPECT_EQ(pixel(px, x, y), kCover) << "at " << (x) << "," << (y)

TEST_F(ShapeTransitionTest, RectangleInOpensAWindowFromTheCentre) {
    auto t = make<RectangleTransition>(Dynamic("in"), 1.0, cover);
    EXPECT_EQ(t->endWidth, 640);
    EXPECT_EQ(t->endHeight, 480);
    t->start();
    ASSERT_EQ(engine->transitionLayer->numChildren(), 1);
    auto px = screen(*t);
    EXPECT_COVER(px, 0, 0);
    // At time 0 the window has no size, so even the centre is covered.
    EXPECT_COVER(px, 320, 240);

    at(500);
    // Half of 640 by 480, centred: the window runs from 160 up to but not including 480 across,
    // and from 120 to 360 down. The checks below take the last pixel inside and the first outside
    // on each side.
    EXPECT_EQ(t->width, 320);
    EXPECT_EQ(t->height, 240);
    px = screen(*t);
    EXPECT_SCENE(px, 160, 120);
    EXPECT_SCENE(px, 479, 359);
    EXPECT_SCENE(px, 300, 200);
    EXPECT_COVER(px, 159, 120);
    EXPECT_COVER(px, 160, 119);
    EXPECT_COVER(px, 480, 359);
    EXPECT_COVER(px, 479, 360);

    at(1000);
    EXPECT_TRUE(t->isComplete());
    px = screen(*t);
    EXPECT_SCENE(px, 0, 0);
    EXPECT_SCENE(px, 639, 479);
    t->cleanup();
    EXPECT_EQ(engine->transitionLayer->numChildren(), 0);
}

TEST_F(ShapeTransitionTest, RectangleSizesMoveInWholePixels) {
    auto t = make<RectangleTransition>(Dynamic("out"), 1.0, cover);
    t->start();
    EXPECT_EQ(t->width, 640);
    at(333);  // 640 * 0.667 = 426.9
    // The size is cut, not rounded, which would give 427. The height goes the same way, from 480 *
    // 0.667 = 320.16 to 320.
    EXPECT_EQ(t->width, 426);
    EXPECT_EQ(t->height, 320);
    auto px = screen(*t);
    EXPECT_SCENE(px, 320, 240);
    EXPECT_COVER(px, 5, 5);
    // At the end the window has shrunk to nothing and the cover hides even the centre.
    at(1000);
    px = screen(*t);
    EXPECT_COVER(px, 320, 240);
}

TEST_F(ShapeTransitionTest, CircleRadiusIsHalfTheDiagonal) {
    auto t = make<CircleTransition>(Dynamic("in"), 1.0, cover);
    EXPECT_EQ(t->beginRadius, 0);
    // The diagonal of 640 by 480 is 800, so a circle of radius 400 about the centre just reaches
    // the corners.
    EXPECT_EQ(t->endRadius, 400);
    t->start();
    auto px = screen(*t);
    EXPECT_COVER(px, 320, 240);

    at(500);
    EXPECT_EQ(t->radius, 200);
    px = screen(*t);
    EXPECT_SCENE(px, 320, 240);
    // These points lie about 190 pixels from the centre and the covered ones 210 or more, so the
    // checks do not depend on how the edge at 200 is rasterised.
    EXPECT_SCENE(px, 510, 240);
    EXPECT_SCENE(px, 320, 50);
    EXPECT_COVER(px, 530, 240);
    EXPECT_COVER(px, 320, 20);
    EXPECT_COVER(px, 0, 0);

    at(1000);
    px = screen(*t);
    // The corners themselves lie right on the final circle. This point is about 391 from the
    // centre, clearly inside it.
    EXPECT_SCENE(px, 6, 6);
    EXPECT_SCENE(px, 633, 473);
    EXPECT_SCENE(px, 320, 240);
}

TEST_F(ShapeTransitionTest, CircleOutCloses) {
    auto t = make<CircleTransition>(Dynamic("out"), 1.0);
    // With no colour given the circle takes opaque black, which the last pixel check relies on.
    EXPECT_EQ(t->color, static_cast<std::int32_t>(0xFF000000u));
    t->start();
    EXPECT_EQ(t->radius, 400);
    at(1000);
    EXPECT_EQ(t->radius, 0);
    auto px = screen(*t);
    EXPECT_EQ(pixel(px, 320, 240), 0xFF000000u);
}

TEST_F(ShapeTransitionTest, BlindsStripsSitAtTheirSegmentsEnds) {
    struct Case {
        const char* direction;
        int stripStart;  // within each 64-pixel segment, at half time
    };
    for (const Case& c : {Case{"out", 0}, Case{"in", 32}}) {
        SCOPED_TRACE(c.direction);
        auto t = make<BlindsTransition>(Dynamic(c.direction), 1.0, 10, cover);
        // Ten blinds share 640 pixels, 64 each.
        EXPECT_DOUBLE_EQ(t->segmentWidth(), 64);
        // The clock still stands at 1000 after the first direction, so it goes back to 0 before
        // the start.
        now = 0;
        t->start();
        at(500);
        EXPECT_DOUBLE_EQ(t->blindWidth, 32);
        auto px = screen(*t);
        for (int seg = 0; seg < 10; ++seg) {
            int s = seg * 64 + c.stripStart;
            // The other half of the segment, wrapped round: a strip at 0 leaves 32..63 open, and a
            // strip at 32 leaves 0..31, since (32 + 32) % 64 is 0.
            int other = seg * 64 + (c.stripStart + 32) % 64;
            // Offsets 1 and 30 lie just inside both ends of a 32-pixel strip, and the two rows
            // show that it runs down the screen.
            EXPECT_COVER(px, s + 1, 100);
            EXPECT_COVER(px, s + 30, 400);
            EXPECT_SCENE(px, other + 1, 100);
            EXPECT_SCENE(px, other + 30, 400);
        }
        at(1000);
        px = screen(*t);
        // The "out" strips have grown to fill their segments, the "in" strips have shrunk to
        // nothing.
        if (std::string(c.direction) == "out") {
            EXPECT_COVER(px, 63, 10);
            EXPECT_COVER(px, 1, 10);
        } else {
            EXPECT_SCENE(px, 63, 10);
            EXPECT_SCENE(px, 1, 10);
        }
        // Takes this overlay off the shared transition layer, or it would still cover the screen
        // when the next direction is read.
        t->cleanup();
    }
}

TEST_F(ShapeTransitionTest, BubblesLieOnASixByEightGrid) {
    Random::seed(17);
    auto t = make<BubblesTransition>(Dynamic("out"), 1.0, 50, cover);
    t->start();
    EXPECT_EQ(t->screenWidth, 640);
    EXPECT_EQ(t->screenHeight, 480);
    // Fifty bubbles are asked for, but the grid holds 6 rows of 8, so 48 are made.
    ASSERT_EQ(t->bubblePositions->length(), 48);
    // A cell is 80 by 80 with a diagonal of about 113.1. A radius of 114 therefore reaches every
    // corner of the cell, wherever in it the bubble sits.
    EXPECT_EQ(t->endRadius, 114);
    EXPECT_EQ(t->radius, 0);
    for (int i = 0; i < 48; ++i) {
        auto p = t->bubblePositions->get(i).as<platform::Point>();
        ASSERT_TRUE(p);
        // The grid is filled row by row: bubble 9 is in column 1 of row 1, and its cell starts at
        // (80, 80).
        double cx = (i % 8) * 80.0, cy = (i / 8) * 80.0;
        EXPECT_GE(p->x, cx);
        // The far edge of the cell itself is allowed: x is a whole number, so it can be at most cx
        // + 80.
        EXPECT_LT(p->x, cx + 81);
        EXPECT_GE(p->y, cy);
        EXPECT_LT(p->y, cy + 81);
        EXPECT_EQ(p->x, std::floor(p->x));
    }
    // The same seed gives the same bubbles.
    Random::seed(17);
    auto again = make<BubblesTransition>(Dynamic("out"), 1.0, 50, cover);
    again->start();
    for (int i = 0; i < 48; ++i)
        EXPECT_EQ(again->bubblePositions->get(i).as<platform::Point>()->x,
                  t->bubblePositions->get(i).as<platform::Point>()->x);
    // Both transitions drew into the same layer, so the second goes before the screen is read for
    // the first.
    again->cleanup();

    auto px = screen(*t);
    EXPECT_SCENE(px, 100, 100);  // radius 0: nothing covered yet
    at(500);
    EXPECT_DOUBLE_EQ(t->radius, 57);
    px = screen(*t);
    for (int i = 0; i < 48; ++i) {
        auto p = t->bubblePositions->get(i).as<platform::Point>();
        // A bubble in the last column or row may sit at 640 or 480, one past the last pixel, so
        // the point is pulled back onto the screen.
        int x = std::min(639, static_cast<int>(p->x)), y = std::min(479, static_cast<int>(p->y));
        EXPECT_COVER(px, x, y);
    }
    at(1000);
    px = screen(*t);
    // At the end radius every bubble covers its whole cell.
    for (int y = 5; y < kH; y += 40)
        for (int x = 5; x < kW; x += 40) EXPECT_COVER(px, x, y);
}

TEST_F(ShapeTransitionTest, BubblesInShowTheSceneThroughTheBubbles) {
    Random::seed(3);
    auto t = make<BubblesTransition>(Dynamic("in"), 1.0, 50, cover);
    t->start();
    auto px = screen(*t);
    // With a radius of 0 there are no holes yet, so the colour covers everything.
    EXPECT_COVER(px, 100, 100);
    at(500);
    px = screen(*t);
    // Bubble 9 lies in the second row and column, between 80 and 160 on each axis, so its centre
    // is on the screen without clamping.
    auto p = t->bubblePositions->get(9).as<platform::Point>();
    EXPECT_SCENE(px, static_cast<int>(p->x), static_cast<int>(p->y));
    at(1000);
    px = screen(*t);
    for (int y = 5; y < kH; y += 40)
        for (int x = 5; x < kW; x += 40) EXPECT_SCENE(px, x, y);
}

// Circles as the transitions outline them.
struct Outlines : Transition {
    using Transition::drawCircleOutline;
};

// Bubbles drawn whole, one fill a circle ("in": over the colour, each filled
// with a picture of the scene), over the scene ("out") or nothing ("in").
std::vector<std::uint32_t> wholeBubbles(testsupport::FrameReader& frames, platform::Sprite& scene,
                                        BubblesTransition& t, bool in) {
    auto shape = make<platform::Shape>();
    auto& g = shape->graphics();
    Ref<platform::BitmapData> picture;
    // The transition may have hidden the scene while it was covered. It is shown for as long as
    // the reference is drawn, and its former state is put back before returning, so the transition
    // under test notices nothing.
    const bool shown = scene.visible();
    scene.setVisible(true);
    if (in) {
        picture = platform::BitmapData::create(kW, kH);
        picture->draw(scene);
        // The colour goes down first and the circles fill the scene's picture back in over it.
        // Overlapping circles do no harm, as they paint the same picture at the same place.
        g.beginFill(kCover);
        g.drawRect(0, 0, kW, kH);
        g.endFill();
    }
    for (int i = 0; i < t.bubblePositions->length(); ++i) {
        auto p = t.bubblePositions->get(i).as<platform::Point>();
        if (in)
            g.beginBitmapFill(picture);
        else
            g.beginFill(kCover);
        // The transitions' own outline routine, so both frames have circles of the same shape and
        // differ only in how the circles are combined.
        Outlines::drawCircleOutline(g, p->x, p->y, t.radius);
        g.endFill();
    }
    auto root = make<platform::Sprite>();
    Ref<platform::DisplayObject> keep(&scene);
    if (!in) root->addChild(keep);
    root->addChild(shape);
    auto px = frames.read(*root, kW, kH, 0xFF000000u);
    // The scene belongs to the engine, so it is detached from this temporary root.
    root->removeChildren();
    scene.setVisible(shown);
    return px;
}

// Each bubble pixel is filled once now, and "in" fills the colour only around
// the bubbles (with the scene itself beneath, when it shows as its picture):
// the frames are those of whole circles, but for a pixel here and there whose
// centre lies within a fraction of a pixel of two circles' edges.
TEST_F(ShapeTransitionTest, BubblesShowWhatWholeCirclesShow) {
    struct Case {
        const char* direction;
        double sceneAlpha;  // below 1: the screen does not show the scene as its picture
    };
    for (const Case& c : {Case{"in", 1}, Case{"in", 0.5}, Case{"out", 1}, Case{"out", 0.5}}) {
        SCOPED_TRACE(std::string(c.direction) + " at scene alpha " + std::to_string(c.sceneAlpha));
        const bool in = std::string(c.direction) == "in";
        // Set before the start and kept for the whole run. The engine is shared by all four cases,
        // so the last line of the test puts it back to 1.
        engine->master->setAlpha(c.sceneAlpha);
        Random::seed(5);
        auto t = make<BubblesTransition>(Dynamic(c.direction), 1.0, 50, cover);
        now = 0;
        t->start();
        // The times take in both ends, where the radius is nothing or full, and stages between,
        // where circles overlap in part.
        for (double ms : {0.0, 100.0, 250.0, 500.0, 750.0, 1000.0}) {
            SCOPED_TRACE(ms);
            at(ms);
            // Drawn while the scene and the transition layer are on the
            // screen, as the engine draws it.
            auto root = make<platform::Sprite>();
            root->addChild(engine->master);
            root->addChild(engine->transitionLayer);
            std::vector<std::uint32_t> px;
            for (int k = 0; k < 2; ++k) {  // the scene's image is on the GPU from the second frame on
                t->draw(Dynamic());
                px = frames_->read(*root, kW, kH, 0xFF000000u);
            }
            // wholeBubbles puts the same scene under a root of its own, so it is released from
            // this one first.
            root->removeChildren();
            auto want = wholeBubbles(*frames_, *engine->master, *t, in);
            int nearEdges = 0, elsewhere = 0;
            for (int y = 0; y < kH; ++y)
                for (int x = 0; x < kW; ++x) {
                    // Only differing pixels go on to the search through all the bubbles, which
                    // would be slow for all 307200.
                    if (pixel(px, x, y) == pixel(want, x, y)) continue;
                    double edge = 1e9;
                    for (int i = 0; i < t->bubblePositions->length(); ++i) {
                        auto p = t->bubblePositions->get(i).as<platform::Point>();
                        // How far the pixel's centre is from the nearest circle's outline. With a
                        // radius of 57, a centre 57.3 away from a bubble gives 0.3 and counts as
                        // an edge pixel.
                        edge = std::min(edge, std::abs(std::hypot(x + 0.5 - p->x, y + 0.5 - p->y) - t->radius));
                    }
                    if (edge < 0.5)
                        ++nearEdges;
                    else if (++elsewhere <= 3)
                        ADD_FAILURE() << "at " << x << "," << y << ": " << std::hex << pixel(px, x, y) << " not "
                                      << pixel(want, x, y);
                }
            EXPECT_EQ(elsewhere, 0);
            // Edge pixels may differ, but at most 20 in a frame; more would mean that the outlines
            // themselves disagree.
            EXPECT_LE(nearEdges, 20);
        }
        t->cleanup();
        // Clean-up must leave the scene showing, whether or not the drawing had hidden it.
        EXPECT_TRUE(engine->master->visible());
    }
    engine->master->setAlpha(1);
}

TEST_F(ShapeTransitionTest, TooFewBubblesGiveNoneAndAnEndRadiusOfNothing) {
    // One bubble is too few as well, not just zero or a negative number.
    for (int n : {1, 0, -5}) {
        SCOPED_TRACE(n);
        auto t = make<BubblesTransition>(Dynamic("in"), 1.0, n, cover);
        now = 0;
        t->start();
        EXPECT_EQ(t->bubblePositions->length(), 0);
        EXPECT_EQ(t->endRadius, 0);
        at(500);
        // With no bubbles and an end radius of 0 the tween must still give a real number, not an
        // infinity or NaN that would reach the drawing.
        EXPECT_TRUE(std::isfinite(t->radius));
        auto px = screen(*t);
        EXPECT_COVER(px, 320, 240);  // only the colour until it completes
        at(1000);
        EXPECT_TRUE(t->isComplete());
        t->cleanup();
    }
}

TEST_F(ShapeTransitionTest, BubblesOfAnotherDirectionRunAndDrawNothing) {
    auto t = make<BubblesTransition>(Dynamic("through"), 1.0);
    // Unlike the other three kinds, bubbles do not complete at once on an unknown direction: they
    // run their full second and leave the scene uncovered.
    EXPECT_FALSE(t->isComplete());
    t->start();
    at(500);
    auto px = screen(*t);
    EXPECT_SCENE(px, 320, 240);
    at(1000);
    EXPECT_TRUE(t->isComplete());
}

TEST_F(ShapeTransitionTest, InvalidDirectionsAreReportedAndCompleteAtOnce) {
    // Made before the transitions, because they report a bad direction while being constructed.
    testsupport::TraceCapture trace;
    std::vector<Ref<Transition>> made{make<RectangleTransition>(Dynamic("through"), 1.0, cover),
                                      make<CircleTransition>(Dynamic("through"), 1.0, cover),
                                      make<BlindsTransition>(Dynamic("through"), 1.0, 10, cover),
                                      make<CircleTransition>(Dynamic(), 1.0, cover)};
    // None of them was started, so completion has to be settled by construction alone.
    for (auto& t : made) EXPECT_TRUE(t->isComplete());
    // Whole messages are compared, and the counts are exact: one report for each transition, and a
    // missing direction is written as "null".
    auto count = [&](const std::string& m) {
        auto all = trace.messages();
        return std::count(all.begin(), all.end(), m);
    };
    EXPECT_EQ(count("Invalid transition direction: through"), 3);
    EXPECT_EQ(count("Invalid transition direction: null"), 1);
}

TEST_F(ShapeTransitionTest, BlindsBelowOneCountAsOne) {
    for (int n : {0, -3}) {
        auto t = make<BlindsTransition>(Dynamic("out"), 1.0, n, cover);
        // The count is raised to 1 before the width is worked out, so the single strip is 640 / 1
        // wide and there is no division by zero.
        EXPECT_EQ(t->numBlinds, 1);
        EXPECT_DOUBLE_EQ(t->endBlindWidth, 640);
        now = 0;
        t->start();
        at(1000);
        auto px = screen(*t);
        // The last column is covered only if the one strip has grown across the whole screen.
        EXPECT_COVER(px, 639, 0);
        t->cleanup();
    }
}

TEST_F(ShapeTransitionTest, NegativeOrUndefinedDurationCountsAsNone) {
    // NaN compares false with everything, so a plain test for below zero would let it through; it
    // needs its own case.
    for (double d : {-1.0, std::nan("")}) {
        auto t = make<RectangleTransition>(Dynamic("in"), d, cover);
        EXPECT_TRUE(t->isComplete());
        EXPECT_EQ(t->getDuration(), 0);
    }
}

TEST_F(ShapeTransitionTest, CleanupBeforeStartOrTwiceChangesNothing) {
    auto keep = make<platform::Shape>();
    // A child that no transition owns. The layer must keep exactly this one, so a clean-up that
    // removed something it had not added would show in the count.
    engine->transitionLayer->addChild(keep);
    std::vector<Ref<Transition>> made{make<RectangleTransition>(Dynamic("in"), 1.0, cover),
                                      make<CircleTransition>(Dynamic("in"), 1.0, cover),
                                      make<BlindsTransition>(Dynamic("in"), 1.0, 10, cover),
                                      make<BubblesTransition>(Dynamic("in"), 1.0, 50, cover)};
    for (auto& t : made) {
        t->cleanup();
        t->draw(Dynamic());  // before start: nothing to draw into
    }
    EXPECT_EQ(engine->transitionLayer->numChildren(), 1);
    for (auto& t : made) {
        t->start();
        t->cleanup();
        // The second call finds the overlay already gone and must not touch the remaining child.
        t->cleanup();
    }
    EXPECT_EQ(engine->transitionLayer->numChildren(), 1);
}

TEST_F(ShapeTransitionTest, CreatedAndTweenedByName) {
    namespace reflect = runtime::reflect;
    // Creating by name looks the class up in the registry, so registration has to come first.
    registerTransitionClasses();
    auto rect = runtime::ClassRegistry::create("com.quarvel.graphics.transitions.RectangleTransition",
                                               std::vector<Dynamic>{Dynamic("in"), Dynamic(1.0), Dynamic()});
    ASSERT_TRUE(rect);
    // A null colour becomes 0 here, but opaque black for the circle below: the defaults differ by
    // class.
    EXPECT_EQ(reflect::getField(rect, "color"), Dynamic(0));
    EXPECT_EQ(reflect::getField(rect, "endWidth"), Dynamic(640));
    // A tween sets fields by name with fractional values. The setter cuts 12.9 to 12, so the
    // rectangle keeps whole sizes on this path too.
    reflect::setField(rect, "width", Dynamic(12.9));
    EXPECT_EQ(reflect::getField(rect, "width"), Dynamic(12));

    auto circle = runtime::ClassRegistry::create("com.quarvel.graphics.transitions.CircleTransition",
                                                 std::vector<Dynamic>{Dynamic("out"), Dynamic(1.0), Dynamic()});
    EXPECT_EQ(reflect::getField(circle, "color"), Dynamic(static_cast<std::int32_t>(0xFF000000u)));
    // An "out" circle starts full, so its first radius is the 400 that "in" ends with.
    EXPECT_EQ(reflect::getField(circle, "beginRadius"), Dynamic(400));

    auto blinds = runtime::ClassRegistry::create("com.quarvel.graphics.transitions.BlindsTransition",
                                                 std::vector<Dynamic>{Dynamic("in"), Dynamic(2.0)});
    // Arguments left off the end take their defaults: 10 blinds here and 50 bubbles below.
    EXPECT_EQ(reflect::getField(blinds, "numBlinds"), Dynamic(10));
    EXPECT_EQ(reflect::getField(blinds, "color"), Dynamic(0));

    auto bubbles = runtime::ClassRegistry::create("com.quarvel.graphics.transitions.BubblesTransition",
                                                  std::vector<Dynamic>{Dynamic("in"), Dynamic(2.0)});
    EXPECT_EQ(reflect::getField(bubbles, "numBubbles"), Dynamic(50));
    EXPECT_EQ(reflect::getField(bubbles, "color"), Dynamic(static_cast<std::int32_t>(0xFF000000u)));
    // Still null after construction; the end radius is checked only once start has run.
    EXPECT_TRUE(reflect::getField(bubbles, "bubbleRect").isNull());
    reflect::callMethod(bubbles, "start", {});
    EXPECT_EQ(reflect::getField(bubbles, "endRadius"), Dynamic(114.0));
    reflect::callMethod(bubbles, "cleanup", {});
}

}  // namespace

namespace {

// While an opaque overlay covers the screen, the layers beneath it are not
// drawn; the screen shows the same pixels, and clean-up shows them again.
TEST_F(ShapeTransitionTest, CoveredLayersAreSkippedWithoutChangingThePicture) {
    // The layers are stacked from the bottom up, so the overlay in the transition layer lies over
    // the other two.
    auto root = make<platform::Sprite>();
    root->addChild(engine->colorLayer);
    root->addChild(engine->master);
    root->addChild(engine->transitionLayer);
    auto t = make<RectangleTransition>(Dynamic("in"), 1.0, cover);
    t->start();
    at(500);
    t->draw(Dynamic());
    // The drawing itself hides both layers, so this is checked after draw and before the frame is
    // read.
    EXPECT_FALSE(engine->master->visible());
    EXPECT_FALSE(engine->colorLayer->visible());
    auto px = frames_->read(*root, kW, kH, 0xFF000000u);
    // Both points lie inside the half-time window, 160..479 by 120..359. The scene itself is
    // hidden, so what shows there comes from the overlay's picture of it.
    EXPECT_SCENE(px, 160, 120);
    EXPECT_SCENE(px, 400, 300);
    EXPECT_COVER(px, 159, 120);
    // The picture is still taken from the hidden scene.
    engine->master->addChild(make<platform::Bitmap>(platform::BitmapData::create(kW, kH, true, 0xFF00FF00u)));
    // The overlay holds a picture, so a change in the scene reaches the screen only through
    // another draw. The centre is inside the window and must turn green.
    t->draw(Dynamic());
    px = frames_->read(*root, kW, kH, 0xFF000000u);
    EXPECT_EQ(pixel(px, 320, 240), 0xFF00FF00u);
    t->cleanup();
    EXPECT_TRUE(engine->master->visible());
    EXPECT_TRUE(engine->colorLayer->visible());
    // The layers belong to the engine and outlive this root, so they are detached before it goes.
    root->removeChildren();
}

}  // namespace
