// The drawing interface on recorded vector graphics: where shapes land for a
// pen at an actor (with and without the camera), at a HUD actor and at the
// screen, what the stroke and fill settings draw, and the bitmap records.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "engine/graphics/G.h"
#include "engine/data/Font.h"
#include "engine/world/Actor.h"
#include "engine/run/RunValues.h"
#include "platform/display/BitmapData.h"
#include "platform/display/Graphics.h"
#include "platform/display/Sprite.h"
#include "runtime/ClassInfo.h"

using namespace quarvel;
using runtime::make;
using runtime::Ref;

namespace {

// Edges in the surface's own pixels, that is, after the engine scale and any camera shift.
struct Box {
    double left, top, right, bottom;
};

// The extent of every vertex drawn, or none when nothing was.
std::optional<Box> drawnBox(const platform::Graphics& gr) {
    std::optional<Box> box;
    for (const platform::GraphicsBatch& b : gr.batches())
        for (const platform::GraphicsVertex& v : b.vertices) {
            // The first vertex becomes a box without size, which the lines below widen. Starting
            // from (0, 0) instead would pull that point into each result.
            if (!box) box = Box{v.x, v.y, v.x, v.y};
            box->left = std::min<double>(box->left, v.x);
            box->top = std::min<double>(box->top, v.y);
            box->right = std::max<double>(box->right, v.x);
            box->bottom = std::max<double>(box->bottom, v.y);
        }
    return box;
}

// A scene whose numbers tell the shifts apart: at scale 2 the actor at (300, 10) puts the pen at
// (600, 20), and the camera takes 100 off x while a shape is drawn. Shapes go to surface and
// images to canvas, so a test can see which target was used.
class GTestBase : public ::testing::Test {
protected:
    void SetUp() override {
        RunValues::reset();
        // Set before the G is made, because the G takes its scaleX and scaleY from it at
        // construction.
        RunValues::SCALE = 2;
        RunValues::cameraX = -100;
        RunValues::cameraY = 0;
        g = make<G>();
        surface = make<platform::Sprite>();
        canvas = make<platform::Sprite>();
        g->graphics = surface->graphicsRef();
        g->canvas = canvas;
        actor = make<Actor>();
        actor->colX = 300;
        actor->colY = 10;
        actor->cacheWidth = 20;
        actor->cacheHeight = 20;
    }
    void TearDown() override { RunValues::reset(); }

    Ref<G> g;
    Ref<platform::Sprite> surface, canvas;
    Ref<Actor> actor;
};

// One drawing and the box it must cover. With hud and screen both false the pen is at a scene
// actor, the case that takes the camera shift.
struct ShapeCase {
    const char* name;
    double scale;  // Engine.SCALE when the G is made
    bool hud;      // the pen at a HUD actor
    bool screen;   // the pen at the screen origin instead
    std::function<void(G&)> draw;
    std::optional<Box> expected;  // none: nothing drawn
    double tolerance;             // half a line's thickness
    bool penMoves = false;        // the case moves the pen on purpose (or leaves a polygon open)
};

}  // namespace

TEST_F(GTestBase, ShapesLandWhereTheirPenAndCameraSay) {
    // Worked through for the first row: 300 * 2 - 100 = 500 and 10 * 2 = 20 give the corner, and
    // 10 x 5 at scale 2 is 20 x 10, so the box ends at (520, 30). The stroke of 1 may reach 0.5
    // further out.
    const std::vector<ShapeCase> cases = {
        {"stroked rect at a scene actor: the camera shift", 2, false, false,
         [](G& d) {
             d.strokeSize = 1;
             d.drawRect(0, 0, 10, 5);
         },
         Box{500, 20, 520, 30}, 0.5},
        {"the same at a HUD actor: no shift", 2, true, false,
         [](G& d) {
             d.strokeSize = 1;
             d.drawRect(0, 0, 10, 5);
         },
         Box{600, 20, 620, 30}, 0.5},
        {"screen pen: no shift", 2, false, true, [](G& d) { d.fillRect(1, 2, 3, 4); }, Box{2, 4, 8, 12}, 0},
        {"no stroke: drawLine draws nothing", 2, false, false, [](G& d) { d.drawLine(0, 0, 5, 5); }, std::nullopt, 0},
        {"no stroke: drawRect draws nothing", 2, false, false, [](G& d) { d.drawRect(0, 0, 5, 5); }, std::nullopt, 0},
        {"no stroke: drawRoundRect draws nothing", 2, false, false, [](G& d) { d.drawRoundRect(0, 0, 5, 5, 2); },
         std::nullopt, 0},
        {"no stroke: drawCircle draws nothing", 2, false, false, [](G& d) { d.drawCircle(0, 0, 5); }, std::nullopt, 0},
        {"no stroke: fillRect fills without an outline", 2, false, false, [](G& d) { d.fillRect(0, 0, 10, 5); },
         Box{500, 20, 520, 30}, 0},
        {"fillPixel uses the engine scale, truncated", 1.5, false, true,
         [](G& d) {
             // The stroke must play no part: the result is one pixel wide. 3 * 1.5 = 4.5 is cut to
             // 4, and 4 * 1.5 is 6.
             d.strokeSize = 3;
             d.fillPixel(3, 4);
         },
         Box{4, 6, 5, 7}, 0},
        {"round rect: the size scales, the corner does not", 2, false, true,
         [](G& d) { d.fillRoundRect(0, 0, 10, 10, 4); }, Box{0, 0, 20, 20}, 0},
        {"circle radius follows scaleX only", 2, false, true,
         [](G& d) {
             // The centre uses both scales, (10 * 2, 10 * 3) = (20, 30), but the radius is 5 * 2 =
             // 10 in both directions, so the shape stays a circle.
             d.scaleX = 2;
             d.scaleY = 3;
             d.fillCircle(10, 10, 5);
         },
         Box{10, 20, 30, 40}, 0.5},
        {"moveTo on the screen is absolute", 2, false, true,
         [](G& d) {
             // Has to leave no trace: moveTo replaces the position, which becomes 5 * 2 = 10 on
             // both axes.
             d.translate(100, 0);
             d.moveTo(5, 5);
             d.fillRect(0, 0, 1, 1);
         },
         Box{10, 10, 12, 12}, 0, true},
        {"moveTo at an actor is relative to the actor", 2, false, false,
         [](G& d) {
             // Dropped by the moveTo as well, which counts from the actor: 600 + 5 * 2, less the
             // camera's 100, is 510.
             d.translate(100, 0);
             d.moveTo(5, 0);
             d.fillRect(0, 0, 1, 1);
         },
         Box{510, 20, 512, 22}, 0, true},
        {"a polygon of one point stays open and fills nothing", 2, false, true,
         [](G& d) {
             // One point is not enough to close the polygon, so the camera shift would stay in
             // place too; the row is therefore excused from the pen check.
             d.beginFillPolygon();
             d.addPointToPolygon(0, 0);
             d.endDrawingPolygon();
         },
         std::nullopt, 0, true},
        {"two more points make the open polygon a triangle", 2, false, true,
         [](G& d) {
             // The early end must keep the first point. With the two later ones it makes the
             // triangle (0, 0), (10, 0), (0, 5), which covers 20 x 10 at scale 2.
             d.beginFillPolygon();
             d.addPointToPolygon(0, 0);
             d.endDrawingPolygon();
             d.addPointToPolygon(10, 0);
             d.addPointToPolygon(0, 5);
             d.endDrawingPolygon();
         },
         Box{0, 0, 20, 10}, 0},
        {"a new polygon after an open one is shifted once", 2, false, false,
         [](G& d) {
             // This polygon is left open with the shift still applied. The second begin must not
             // apply it again, or the box would start at 400 instead of 500.
             d.beginFillPolygon();
             d.addPointToPolygon(0, 0);
             d.endDrawingPolygon();
             d.beginFillPolygon();
             d.addPointToPolygon(0, 0);
             d.addPointToPolygon(10, 0);
             d.addPointToPolygon(0, 5);
             d.endDrawingPolygon();
         },
         Box{500, 20, 520, 30}, 0},
    };
    for (const ShapeCase& c : cases) {
        SCOPED_TRACE(c.name);
        RunValues::SCALE = c.scale;
        // New for each row: the G reads the scale when it is made, and a reused surface would add
        // the earlier shapes to the box.
        g = make<G>();
        surface = make<platform::Sprite>();
        g->graphics = surface->graphicsRef();
        actor->isHUD = c.hud;
        if (c.screen)
            g->translateToScreen();
        else
            g->translateToActor(actor);
        // Taken after anchoring and before drawing, so without the camera shift: 600 for an actor,
        // 0 for the screen.
        const double penX = g->x, penY = g->y;
        c.draw(*g);
        std::optional<Box> box = drawnBox(surface->graphics());
        if (!c.expected) {
            EXPECT_FALSE(box.has_value());
        } else {
            ASSERT_TRUE(box.has_value());
            // The extra 1e-4 leaves room for rounding in rows whose own tolerance is 0.
            EXPECT_NEAR(box->left, c.expected->left, c.tolerance + 1e-4);
            EXPECT_NEAR(box->top, c.expected->top, c.tolerance + 1e-4);
            EXPECT_NEAR(box->right, c.expected->right, c.tolerance + 1e-4);
            EXPECT_NEAR(box->bottom, c.expected->bottom, c.tolerance + 1e-4);
        }
        // Every finished shape gives the camera shift back.
        if (!c.penMoves) {
            EXPECT_DOUBLE_EQ(g->x, penX);
            EXPECT_DOUBLE_EQ(g->y, penY);
        }
    }
}

TEST_F(GTestBase, AnchoringAtAnActor) {
    g->translateToActor(actor);
    EXPECT_TRUE(g->drawActor);
    // 300 * 2: the camera is not part of the anchor, and without smooth motion neither is the
    // actor's size.
    EXPECT_EQ(g->x, 600);
    EXPECT_EQ(g->y, 20);

    // Smooth motion: the drawn centre less half the size and the animation offset.
    actor->smoothMove = true;
    actor->drawX = 310.5;
    actor->drawY = 20;
    // An odd width on purpose: half of 21 counts as 10, not 10.5, so the pen ends at 2 * (310.5 -
    // 10 - 1) = 599.
    actor->cacheWidth = 21;
    actor->currOffset = make<platform::Point>(1, 2);
    g->translateToActor(actor);
    EXPECT_DOUBLE_EQ(g->x, 2 * (310.5 - 10 - 1));
    EXPECT_DOUBLE_EQ(g->y, 2 * (20 - 10 - 2));

    // A null actor changes nothing.
    g->translateToActor(nullptr);
    EXPECT_EQ(g->actor.get(), actor.get());
    EXPECT_DOUBLE_EQ(g->x, 2 * (310.5 - 10 - 1));

    g->translateToScreen();
    EXPECT_FALSE(g->drawActor);
    EXPECT_FALSE(g->actor);
    EXPECT_EQ(g->x, 0);
}

TEST_F(GTestBase, StartAndEndGraphicsHoldTheShift) {
    g->translateToActor(actor);
    g->startGraphics();
    // The pen itself carries the camera shift between the two calls: 600 - 100 = 500, and back to
    // 600 afterwards.
    EXPECT_EQ(g->x, 500);
    g->endGraphics();
    EXPECT_EQ(g->x, 600);
}

TEST_F(GTestBase, DrawImageWritesOneTileRecord) {
    auto img = make<platform::BitmapData>(4, 3, true, 0xFFFF0000u);
    g->translateToScreen();
    g->alpha = 0.5;
    g->drawImage(img, 1, 2);
    // The position is scaled, (1 * 2, 2 * 2), and the pen's alpha stands last.
    EXPECT_EQ(g->data, (std::vector<double>{2, 4, 0, 0.5}));
    EXPECT_EQ(g->rect->width, 4);
    EXPECT_EQ(g->rect->height, 3);
    std::optional<Box> box = drawnBox(canvas->graphics());
    ASSERT_TRUE(box.has_value());
    // The image's position follows the scale but its size does not: 4 pixels wide from x 2 ends at
    // 6, not at 10.
    EXPECT_NEAR(box->left, 2, 1e-4);
    EXPECT_NEAR(box->right, 6, 1e-4);
    // Shapes and images go to different targets.
    EXPECT_FALSE(drawnBox(surface->graphics()).has_value());

    g->drawImage(img, 0, 0, 0.5);
    // With a fourth argument the record grows from four values to five.
    EXPECT_EQ(g->data, (std::vector<double>{0, 0, 0, 0.5, 0.5}));

    // At a scene actor the record takes the camera shift; the pen does not keep it.
    g->translateToActor(actor);
    g->drawImage(img, 0, 0);
    EXPECT_EQ(g->data[0], 500);
    EXPECT_EQ(g->x, 600);
}

TEST_F(GTestBase, NothingIsDrawnWithoutATargetOrAnImage) {
    auto empty = make<G>();
    empty->translateToActor(actor);
    // With a stroke of 0 drawRect would draw nothing anyway; this makes the missing target the
    // reason.
    empty->strokeSize = 1;
    empty->drawRect(0, 0, 1, 1);
    empty->fillRect(0, 0, 1, 1);
    empty->fillPixel(0, 0);
    empty->beginFillPolygon();
    empty->addPointToPolygon(0, 0);
    empty->addPointToPolygon(1, 1);
    empty->endDrawingPolygon();
    empty->drawString("A", 0, 0);
    empty->drawImage(make<platform::BitmapData>(2, 2), 0, 0);
    // None of the calls may leave the camera shift behind; a pen at 500 would mean one of them
    // took it without giving it back.
    EXPECT_EQ(empty->x, 600);
    // The opposite case: this G has its targets but gets no image.
    g->drawImage(nullptr, 0, 0);
    EXPECT_FALSE(drawnBox(canvas->graphics()).has_value());
}

TEST_F(GTestBase, FontsAndSettings) {
    Ref<Font> other = make<Font>();
    EXPECT_EQ(g->font.get(), g->defaultFont.get());
    g->setFont(other);
    EXPECT_EQ(g->font.get(), other.get());
    // Null is ignored and does not mean the default font; resetFont below is the way back to that.
    g->setFont(nullptr);
    EXPECT_EQ(g->font.get(), other.get());
    g->resetFont();
    EXPECT_EQ(g->font.get(), g->defaultFont.get());

    g->strokeSize = 3;
    g->alpha = 0.2;
    g->fillColor = 7;
    g->strokeColor = 9;
    g->setFont(other);
    g->x = 40;
    g->resetGraphicsSettings();
    EXPECT_EQ(g->strokeSize, 0);
    EXPECT_EQ(g->alpha, 1);
    EXPECT_EQ(g->fillColor, 0);
    EXPECT_EQ(g->strokeColor, 0);
    EXPECT_EQ(g->font.get(), g->defaultFont.get());
    // The pen's position is not one of the settings, so the reset leaves it alone.
    EXPECT_EQ(g->x, 40);

    // The alpha goes into the top byte: 128 gives 0x80FF0000, which is negative as a signed 32-bit
    // number.
    EXPECT_EQ(g->toARGB(0xFF0000, 128), -2130771968);
    EXPECT_EQ(g->toARGB(0x00FF00, 255), static_cast<std::int32_t>(0xFF00FF00u));
}

TEST_F(GTestBase, ConstructionAndByName) {
    EXPECT_EQ(g->scaleX, 2);
    EXPECT_EQ(g->scaleY, 2);
    // Three zeros before the first drawImage, which then leaves at least four values in it.
    EXPECT_EQ(g->data, (std::vector<double>{0, 0, 0}));
    EXPECT_TRUE(g->defaultFont);
    EXPECT_EQ(g->defaultFont->ID, -1);
    EXPECT_TRUE(g->defaultFont->isDefault);

    G::staticClass();
    Ref<runtime::Object> byName = runtime::ClassRegistry::create("com.quarvel.graphics.G", {});
    ASSERT_TRUE(runtime::cast<G>(byName));
    EXPECT_EQ(runtime::reflect::getField(byName, "strokeSize").toInt(), 0);
    runtime::reflect::setField(byName, "x", runtime::Dynamic(12.0));
    EXPECT_EQ(runtime::cast<G>(byName)->x, 12);
    // The call by name must give the same signed number as the direct call in FontsAndSettings.
    runtime::Dynamic argb = runtime::reflect::boundMethod(byName, "toARGB")->call({runtime::Dynamic(0xFF0000), runtime::Dynamic(128)});
    EXPECT_EQ(argb.toInt(), -2130771968);
}

TEST_F(GTestBase, APenPutAnewForgetsAPendingShift) {
    // A listener that leaves the shift in place (no endGraphics, an open polygon)...
    g->translateToActor(actor);
    g->startGraphics();
    EXPECT_EQ(g->x, 500);
    // ...and the engine puts the pen at the next actor by name: its polygon is shifted once.
    runtime::reflect::setField(g, "x", runtime::Dynamic(200.0));
    g->beginFillPolygon();
    // 200 - 100: writing x by name dropped the pending shift, so this polygon takes its own. Were
    // the old one still counted as held, x would stay at 200.
    EXPECT_EQ(g->x, 100);
    g->addPointToPolygon(0, 0);
    g->addPointToPolygon(1, 0);
    // Two points are enough to close a polygon, unlike one, so the shift is given back here.
    g->endDrawingPolygon();
    EXPECT_EQ(g->x, 200);

    // Re-anchoring forgets it as well.
    g->beginFillPolygon();
    g->translateToActor(actor);
    g->beginFillPolygon();
    // Anchoring put the pen back at 600 and the shift is taken once more. 600 would mean it was
    // still counted as held, 400 that it was taken twice.
    EXPECT_EQ(g->x, 500);
}
