// The actor's drawing transform (origin, scale, rotation, smooth motion), body
// rescaling, drawing on and off, colour filters and blend modes.
#include <gtest/gtest.h>

#include <box2d/box2d.h>

#include <cmath>
#include <vector>

#include "engine/Engine.h"
#include "engine/graphics/animation/SheetAnimation.h"
#include "engine/data/Animation.h"
#include "engine/world/Actor.h"
#include "engine/run/GameSettings.h"
#include "platform/display/BitmapData.h"
#include "platform/display/Graphics.h"
#include "platform/display/Tilesheet.h"
#include "runtime/ClassBuilder.h"
#include "runtime/ClassInfo.h"
#include "tests/engine/world/DrawingSupport.h"

namespace quarvel {
namespace {

using platform::BitmapData;
using runtime::Dynamic;
using runtime::make;
using runtime::Ref;

// The game's settings class as far as drawing reads it: only "pixelsnap".
bool pixelsnap = false;
class SnapSettings : public runtime::Object {
    RUNTIME_CLASS()
};

}  // namespace

const runtime::ClassInfo& SnapSettings::staticClass() {
    static const runtime::ClassInfo& info = runtime::define<SnapSettings>(
        "tests.SnapSettings", &runtime::Object::staticClass(),
        [](runtime::ClassBuilder<SnapSettings>& b) { b.staticVar("pixelsnap", &pixelsnap); });
    return info;
}

namespace {

// The drawing interface as far as an actor's drawImage reads it.
class FakeG : public runtime::Object {
    RUNTIME_CLASS()
public:
    double x = 0, y = 0, alpha = 1;
    bool drawActor = false;
    Ref<platform::Graphics> graphics = make<platform::Graphics>();
};

}  // namespace

const runtime::ClassInfo& FakeG::staticClass() {
    static const runtime::ClassInfo& info = runtime::define<FakeG>(
        "tests.actor.FakeG", &runtime::Object::staticClass(), [](runtime::ClassBuilder<FakeG>& b) {
            b.field("x", &FakeG::x)
                .field("y", &FakeG::y)
                .field("alpha", &FakeG::alpha)
                .field("drawActor", &FakeG::drawActor)
                .field("graphics", &FakeG::graphics);
        });
    return info;
}

namespace {

class DrawingTest : public drawingtest::ActorsAtScaleOne {
protected:
    // A 32 x 16 actor in the simple mode with its origin at image pixel (ox, oy).
    Ref<Actor> actor(double ox = 16, double oy = 8) { return simpleActor(32, 16, ox, oy); }

    // A sheet animation of `frames` frames of 2 x 2 pixels side by side, filled with `argb`.
    static Ref<SheetAnimation> sheet(std::uint32_t argb, std::int32_t frames = 1) {
        return drawingtest::sheetOf(2, 2, argb, frames);
    }
    static Ref<runtime::Array> filter(std::initializer_list<Dynamic> items) { return drawingtest::filterList(items); }
    static std::uint32_t pixel(const Ref<SheetAnimation>& a, std::int32_t x = 0) {
        return a->tilesheet->image()->getPixel32(x, 0);
    }
};

TEST_F(DrawingTest, OriginScaleAndRotationPlaceTheOriginOnThePosition) {
    Ref<Actor> a = actor(8, 4);
    a->realX = 100;
    a->realY = 50;
    a->realScaleX = 2;
    a->realAngle = 90;
    a->updateDrawingMatrix();
    // The origin pixel, (8, 4) from the image's corner, i.e. (-8, -4) from its centre.
    const platform::Matrix& m = *a->transformMatrix;
    platform::Point origin = m.transformPoint(-8, -4);
    EXPECT_NEAR(origin.x, 100, 1e-9);
    EXPECT_NEAR(origin.y, 50, 1e-9);
    EXPECT_NEAR(m.a, 0, 1e-9);
    EXPECT_NEAR(m.b, 2, 1e-9);
    EXPECT_NEAR(m.c, -1, 1e-9);
    EXPECT_NEAR(m.d, 0, 1e-9);
    EXPECT_NEAR(m.tx, 96, 1e-9);
    EXPECT_NEAR(m.ty, 66, 1e-9);
    // The display object carries the same transform.
    platform::Point shown = a->platform::DisplayObject::transformMatrix().transformPoint(-8, -4);
    EXPECT_NEAR(shown.x, 100, 1e-9);
    EXPECT_NEAR(shown.y, 50, 1e-9);
    EXPECT_NEAR(a->rotation(), 90, 1e-9);
    ASSERT_TRUE(a->transformObj);
    EXPECT_DOUBLE_EQ(a->transformObj->tx, m.tx);
    EXPECT_DOUBLE_EQ(a->drawX, 100);
}

TEST_F(DrawingTest, ZeroAngleSkipsTheRotationAndScaleGrowsAboutTheOrigin) {
    Ref<Actor> a = actor(0, 0);  // origin at the top-left corner
    a->realX = 10;
    a->realY = 20;
    a->realScaleX = 2;
    a->realScaleY = 3;
    a->updateDrawingMatrix();
    const platform::Matrix& m = *a->transformMatrix;
    EXPECT_DOUBLE_EQ(m.b, 0);
    EXPECT_DOUBLE_EQ(m.c, 0);
    // The image's corner stays on the position; its far corner moves out by the scale.
    platform::Point corner = m.transformPoint(-16, -8), far = m.transformPoint(16, 8);
    EXPECT_DOUBLE_EQ(corner.x, 10);
    EXPECT_DOUBLE_EQ(corner.y, 20);
    EXPECT_DOUBLE_EQ(far.x, 10 + 64);
    EXPECT_DOUBLE_EQ(far.y, 20 + 48);
}

TEST_F(DrawingTest, DrawingScaleMultipliesTheMatrix) {
    Engine::SCALE = 2;
    Ref<Actor> a = actor(16, 8);  // origin at the centre: the point is (16 - 32, 8 - 16)
    a->realX = 10;
    a->realY = 20;
    a->updateDrawingMatrix();
    EXPECT_DOUBLE_EQ(a->transformPoint->x, -16);
    EXPECT_DOUBLE_EQ(a->transformPoint->y, -8);
    EXPECT_DOUBLE_EQ(a->transformMatrix->tx, 32 + 20);
    EXPECT_DOUBLE_EQ(a->transformMatrix->ty, 16 + 40);
}

TEST_F(DrawingTest, SmoothMotionCoversATenPixelJumpIn3_3_3ThenSnaps) {
    Ref<Actor> a = actor();
    a->enableSmoothMotion();
    a->realX = 100;
    a->realY = 40;
    a->updateDrawingMatrix();  // the first rebuild starts on the real position
    EXPECT_TRUE(a->firstMove);
    EXPECT_DOUBLE_EQ(a->drawX, 100);
    a->realX = 110;
    a->realY = 30;
    std::vector<double> xs, ys;
    for (int i = 0; i < 4; ++i) {
        a->updateDrawingMatrix();
        xs.push_back(a->drawX);
        ys.push_back(a->drawY);
    }
    EXPECT_DOUBLE_EQ(a->moveXDistance, 110 - xs[2]);
    const double ex[] = {103.3, 106.3, 109.3, 110}, ey[] = {36.7, 33.7, 30.7, 30};
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(xs[static_cast<std::size_t>(i)], ex[i], 1e-9) << i;
        EXPECT_NEAR(ys[static_cast<std::size_t>(i)], ey[i], 1e-9) << i;
    }
}

TEST_F(DrawingTest, SmoothMotionSnapsBeyondMaxMove) {
    Ref<Actor> a = actor();
    a->enableSmoothMotion();
    a->maxMove = 50;
    a->updateDrawingMatrix();
    a->realX = 60;
    a->realY = -60;
    a->updateDrawingMatrix();
    EXPECT_DOUBLE_EQ(a->drawX, 60);
    EXPECT_DOUBLE_EQ(a->drawY, -60);
}

TEST_F(DrawingTest, EngineRebuildsSmoothActorsUntilTheyCatchUp) {
    auto engine = make<Engine>();
    Engine::engine = engine;
    Ref<Actor> a = actor();
    a->ID = 7;
    a->enableSmoothMotion();
    engine->allActors.set(7, a);
    a->updateMatrix = true;
    engine->postUpdate(0);
    EXPECT_FALSE(a->updateMatrix);
    a->realX = 10;
    int frames = 0;
    while (a->drawX != a->realX && frames < 10) {
        engine->postUpdate(0);
        ++frames;
    }
    EXPECT_EQ(frames, 4);  // 3.3, 3, 3 and the snap
    engine->allActors.removeAll();
    Engine::engine = nullptr;
}

TEST_F(DrawingTest, PausedActorKeepsItsTransform) {
    Ref<Actor> a = actor();
    a->realX = 5;
    a->updateDrawingMatrix();
    a->paused = true;
    a->realX = 50;
    a->updateDrawingMatrix();
    EXPECT_DOUBLE_EQ(a->drawX, 5);
    EXPECT_DOUBLE_EQ(a->transformMatrix->tx, 5);
}

TEST_F(DrawingTest, PixelSnapRoundsTheDrawnPositionHalfUp) {
    quarvel::GameSettings::use(SnapSettings::staticClass().name());
    Engine::SCALE = 2;
    Ref<Actor> a = actor(16, 8);
    struct Case {
        double x;
        bool snap;
        double tx;
    } cases[] = {{10.5, true, 22}, {10.49, true, 20}, {10.49, false, 20.98}, {-2.5, true, -4}};
    for (const auto& c : cases) {
        pixelsnap = c.snap;
        a->realX = c.x;
        a->updateDrawingMatrix();
        // -(16 - 32 * 2 * 0.5) * 2 = 32 comes from the origin point; the rest is the drawn position.
        EXPECT_NEAR(a->transformMatrix->tx - 32, c.tx, 1e-9) << c.x << " snap " << c.snap;
    }
    pixelsnap = false;
}

TEST_F(DrawingTest, ScaleBodyMirrorsPolygonsAndScalesCircles) {
    b2World world(b2Vec2(0, 0));
    b2BodyDef def;
    def.type = b2_staticBody;  // centre of mass at the body origin
    b2Body* body = world.CreateBody(&def);
    b2PolygonShape box;
    const b2Vec2 v[3] = {{0, 0}, {2, 0}, {2, 1}};
    box.Set(v, 3);
    body->CreateFixture(&box, 1);
    b2CircleShape circle;
    circle.m_p.Set(1, 1);
    circle.m_radius = 0.5f;
    body->CreateFixture(&circle, 1);

    Ref<Actor> a = actor();
    a->physicsMode = 0;
    a->body = body;
    a->bodyScale = make<platform::Point>(1, 1);
    auto shapes = [&] {
        std::vector<b2Shape*> out;
        for (b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext()) out.push_back(f->GetShape());
        return out;
    };
    b2PolygonShape* poly = nullptr;
    b2CircleShape* round = nullptr;
    for (b2Shape* s : shapes()) {
        if (s->GetType() == b2Shape::e_polygon) poly = static_cast<b2PolygonShape*>(s);
        else round = static_cast<b2CircleShape*>(s);
    }
    ASSERT_TRUE(poly && round);

    a->scaleBody(2, 1);
    EXPECT_FLOAT_EQ(round->m_radius, 1.0f);  // |2 / 1| times the radius
    EXPECT_FLOAT_EQ(round->m_p.x, 2.0f);
    a->scaleBody(2, 2);
    EXPECT_FLOAT_EQ(round->m_radius, 1.0f);  // only the x factor scales the radius
    EXPECT_FLOAT_EQ(round->m_p.y, 2.0f);

    // (-1, 1) from (2, 2): mirrored in x, halved; the winding stays counter-clockwise.
    a->scaleBody(-1, 1);
    EXPECT_DOUBLE_EQ(a->bodyScale->x, -1);
    float minX = 0, area = 0;
    for (std::int32_t i = 0; i < poly->m_count; ++i) {
        const b2Vec2& p = poly->m_vertices[i];
        const b2Vec2& q = poly->m_vertices[(i + 1) % poly->m_count];
        minX = std::min(minX, p.x);
        area += p.x * q.y - q.x * p.y;
    }
    EXPECT_FLOAT_EQ(minX, -2.0f);
    EXPECT_GT(area, 0);
    EXPECT_FLOAT_EQ(round->m_radius, 0.5f);
    a->body = nullptr;
}

TEST_F(DrawingTest, DrawingOnAndOffShowsAndHidesEveryAnimation) {
    Ref<Actor> a = actor();
    auto idle = sheet(0xFFFF0000), walk = sheet(0xFF00FF00);
    a->animationMap["idle"] = idle;
    a->animationMap["walk"] = walk;
    a->currAnimation = idle;
    a->disableActorDrawing();
    EXPECT_FALSE(a->drawsImage());
    EXPECT_FALSE(idle->visible());
    EXPECT_FALSE(walk->visible());
    a->enableActorDrawing();
    EXPECT_TRUE(a->drawsImage());
    EXPECT_TRUE(idle->visible() && walk->visible());
    EXPECT_EQ(a->getCurrentImage()->getPixel32(0, 0), 0xFFFF0000u);
}

TEST_F(DrawingTest, DrawImageThroughTheDrawingInterface) {
    Ref<Actor> a = actor(16, 8);
    auto idle = sheet(0xFFFF0000);
    a->animationMap["idle"] = idle;
    a->currAnimation = idle;
    a->resetReal(100, 50);  // collision box from (84, 42)
    auto g = make<FakeG>();
    g->x = 5;
    g->y = 7;
    g->alpha = 0.5;
    const double savedX = Engine::cameraX, savedY = Engine::cameraY;
    Engine::cameraX = -30;
    Engine::cameraY = -10;
    struct Case {
        double angle;
        bool drawActor;
        double x, y;
    } cases[] = {
        {0, false, 5, 7},
        {0, true, 5 - 30, 7 - 10},
        // The rotated frame is moved by the difference of the actor's own transform (tx 100, ty 50)
        // and the one about the box's corner (76, 58).
        {90, false, 5 + 24, 7 - 8},
        {-90, false, 5, 7},  // a negative angle takes the unrotated path
    };
    for (const auto& c : cases) {
        a->realAngle = c.angle;
        a->updateDrawingMatrix();
        g->drawActor = c.drawActor;
        g->graphics->clear();
        a->drawImage(g);
        EXPECT_NEAR(idle->data[0], c.x, 1e-9) << c.angle << " " << c.drawActor;
        EXPECT_NEAR(idle->data[1], c.y, 1e-9) << c.angle << " " << c.drawActor;
        EXPECT_DOUBLE_EQ(idle->data[3], c.angle * 0.01745329251994278);
        EXPECT_DOUBLE_EQ(idle->data[4], 0.5);
        EXPECT_FALSE(g->graphics->empty());
    }
    Engine::cameraX = savedX;
    Engine::cameraY = savedY;
    // Without an animation nothing is drawn.
    Ref<Actor> bare = actor();
    g->graphics->clear();
    bare->drawImage(g);
    EXPECT_TRUE(g->graphics->empty());
}

TEST_F(DrawingTest, TintSetsMultipliersWithoutTouchingPixels) {
    struct Case {
        double amount;
        double red, green, blue;
    } cases[] = {{0, 1, 1, 1}, {1, 0.2, 0.4, 0.8}, {0.5, 0.7, 0.9, 1}};
    for (const auto& c : cases) {
        Ref<Actor> a = actor();
        auto idle = sheet(0xFF808080);
        a->animationMap["idle"] = idle;
        a->setFilter(filter({Dynamic("TintFilter"), Dynamic(0.2), Dynamic(0.4), Dynamic(0.8), Dynamic(c.amount)}));
        EXPECT_TRUE(a->tint);
        EXPECT_TRUE(idle->tint);
        EXPECT_FALSE(a->animsBackedUp);
        EXPECT_NEAR(idle->redValue, c.red, 1e-9) << c.amount;
        EXPECT_NEAR(idle->greenValue, c.green, 1e-9) << c.amount;
        EXPECT_NEAR(idle->blueValue, c.blue, 1e-9) << c.amount;
        EXPECT_EQ(pixel(idle), 0xFF808080u);
        a->clearFilters();
        EXPECT_FALSE(idle->tint);
        EXPECT_DOUBLE_EQ(idle->data[3], 1);
    }
}

TEST_F(DrawingTest, PixelFiltersWorkOnACopyAndClearRestoresIt) {
    Ref<Actor> a = actor();
    auto idle = sheet(0xFF102030, 2);
    idle->tilesheet->image()->setPixel32(1, 0, 0x00102030);  // fully transparent
    auto shared = idle->tilesheet;
    a->animationMap["idle"] = idle;

    a->setFilter(filter({Dynamic("NegativeFilter")}));
    EXPECT_TRUE(a->animsBackedUp);
    EXPECT_NE(idle->tilesheet.get(), shared.get());  // the sprite's own sheet is left alone
    EXPECT_EQ(shared->image()->getPixel32(0, 0), 0xFF102030u);
    EXPECT_EQ(idle->tilesheet->tileCount(), 2);
    EXPECT_EQ(pixel(idle), 0xFFEFDFCFu);
    EXPECT_EQ(pixel(idle, 1), 0x00102030u);  // transparent pixels never change
    a->setFilter(filter({Dynamic("NegativeFilter")}));
    EXPECT_EQ(pixel(idle), 0xFF102030u);  // twice restores

    a->setFilter(filter({Dynamic("GrayscaleFilter")}));
    // 0.5 of each channel: 8 + 16 + 24.
    EXPECT_EQ(pixel(idle), 0xFF303030u);
    a->setFilter(filter({Dynamic("GrayscaleFilter")}));
    EXPECT_EQ(pixel(idle), 0xFF484848u);
    a->clearFilters();
    EXPECT_EQ(pixel(idle), 0xFF102030u);
    EXPECT_EQ(pixel(idle, 1), 0x00102030u);
    EXPECT_TRUE(a->animsBackedUp);
}

TEST_F(DrawingTest, ColourMatrixUsesTheRgbRowsAndClamps) {
    Ref<Actor> a = actor();
    auto idle = sheet(0xFF102030);
    a->animationMap["idle"] = idle;
    // Swap red and blue, add 300 to green.
    std::vector<double> m = {0, 0, 1, 0, 0,  0, 1, 0, 0, 300,  1, 0, 0, 0, 0,  0, 0, 0, 1, 0};
    auto f = make<runtime::Array>();
    f->push(Dynamic("BrightnessFilter"));
    for (double v : m) f->push(Dynamic(v));
    auto list = make<runtime::Array>();
    list->push(Dynamic(f));
    a->setFilter(list);
    EXPECT_EQ(pixel(idle), 0xFF30FF10u);
    // A description without numbers reads its entries as 0: everything black.
    a->setFilter(filter({Dynamic("HueFilter")}));
    EXPECT_EQ(pixel(idle), 0xFF000000u);
}

TEST_F(DrawingTest, BlendModesAndTheirTintInteraction) {
    Ref<Actor> a = actor();
    auto idle = sheet(0xFFFFFFFF);
    a->animationMap["idle"] = idle;
    a->setBlendMode(Dynamic("ADD"));
    EXPECT_EQ(idle->blendName, "ADD");
    a->setFilter(filter({Dynamic("TintFilter"), Dynamic(1.0), Dynamic(0.0), Dynamic(0.0)}));
    // A tinted frame keeps its blend name but is drawn without it; clearing the tint brings it back.
    EXPECT_EQ(idle->blendName, "ADD");
    EXPECT_DOUBLE_EQ(idle->data[4], 0);
    a->clearFilters();
    EXPECT_DOUBLE_EQ(idle->data[4], 1);
    a->resetBlendMode();
    EXPECT_EQ(idle->blendName, "NORMAL");
    std::vector<Dynamic> three{Dynamic(3)};
    runtime::reflect::callMethod(a, "setBlendMode", three);
    EXPECT_EQ(idle->blendName, "3");
}

// A blend mode's name in one case throughout is the mode, so "add" draws
// additively as "ADD" does; a name in mixed case or of no mode stays as given.
TEST_F(DrawingTest, ABlendModeNamedInLowerCaseIsThatMode) {
    Ref<Actor> a = actor();
    auto idle = sheet(0xFFFFFFFF);
    a->animationMap["idle"] = idle;
    const struct Case {
        const char* given;
        const char* name;
    } cases[] = {{"add", "ADD"}, {"ADD", "ADD"}, {"multiply", "MULTIPLY"}, {"screen", "SCREEN"},
                 {"Add", "Add"}, {"sparkle", "sparkle"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.given);
        a->setBlendMode(Dynamic(c.given));
        EXPECT_EQ(idle->blendName, c.name);
    }
}

TEST_F(DrawingTest, EmptyFilterListIsIgnored) {
    Ref<Actor> a = actor();
    auto idle = sheet(0xFF102030);
    a->animationMap["idle"] = idle;
    a->setFilter(make<runtime::Array>());
    a->setFilter(nullptr);
    EXPECT_FALSE(a->tint);
    EXPECT_FALSE(a->animsBackedUp);
    EXPECT_EQ(pixel(idle), 0xFF102030u);
}

}  // namespace
}  // namespace quarvel
