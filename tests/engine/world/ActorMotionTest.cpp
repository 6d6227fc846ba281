// Position, angle, velocity and forces of actors in both worlds; body
// properties and added shapes; identity, layers and draw order; dying, values
// and the text form. Includes the operations on a Box2D actor without a body.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/physics/PhysicsTypes.h"
#include "tests/engine/world/ActorWorld.h"

namespace actortest {
namespace {

using quarvel::Actor;
using quarvel::ActorDef;
using quarvel::Engine;

// Checks how an actor's position, angle, speed and shapes follow from its own fields in the simple
// world and from its Box2D body in the other, then layers, death and stored values. The fixture
// builds actors directly through two helpers, one without a body and one with, and both put the
// actor in loose so that the base TearDown destroys it. Tests that need type and layer records go
// through createActor instead. The expected numbers rest on ten pixels to a physics unit and on an
// image reaching half its size to each side of a centred origin.
class ActorMotionTest : public ActorWorld {
protected:
    // A body-less actor of w x h pixels, origin at the centre, at (x, y).
    Ref<Actor> simple(double w, double h, double x, double y, std::int32_t mode = 1) {
        auto a = make<Actor>(ActorDef{.engine = engine.get(),
                                      .ID = next++,
                                      .groupID = 3,
                                      .width = w,
                                      .height = h,
                                      .canRotate = true,
                                      .ignoreGravity = true,
                                      .physicsMode = mode});
        // Edge positions are worked out from the cached size, so it is set by hand: a width of 32
        // at x 100 makes getX give 100 - 16 = 84.
        a->cacheWidth = w;
        a->cacheHeight = h;
        a->resetReal(x, y);
        loose.push_back(a);
        return a;
    }
    Ref<Actor> boxActor(double x, double y) {
        // Pixels become physics units by dividing by 10, so (100, 100) puts the body at (10, 10).
        auto a = make<Actor>(ActorDef{.engine = engine.get(), .ID = next++, .groupID = 3, .x = x / 10, .y = y / 10});
        a->cacheWidth = a->cacheHeight = 32;
        loose.push_back(a);
        return a;
    }
    std::int32_t next = 1;
};

// The left edge is realX less half the width, rounded down, less the origin offset: 100 - 16 = 84
// for width 33, and 100 - 16 + 5 = 89 for an offset of -5. The centre is realX less the offset, so
// 105 in that second case.
TEST_F(ActorMotionTest, EdgesCentresAndRounding) {
    struct Case {
        double width, offsetX, realX, x, xUnrounded, centre;
    };
    const Case cases[] = {
        {33, 0, 100, 84, 84, 100},
        {32, -5, 100, 89, 89, 105},
        {32, 0, 100.6, 85, 84.6, 100.6},
        {32, 0, 100.4, 84, 84.4, 100.4},
    };
    for (const Case& c : cases) {
        auto a = simple(c.width, 32, c.realX, 0);
        // The offset is written directly so that realX stays put; setOriginPoint would move both.
        a->currOffset->x = c.offsetX;
        EXPECT_DOUBLE_EQ(a->getX(), c.x) << c.width << " " << c.realX;
        EXPECT_DOUBLE_EQ(a->getX(false), c.xUnrounded);
        EXPECT_DOUBLE_EQ(a->getXCenter(), c.centre);
    }
    // A region's body sits at its centre: exact half, no origin offset.
    auto region = boxActor(200, 0);
    // 200 - 50 / 2 = 175; if the offset of 7 counted, this would be 168.
    region->isRegionActor = true;
    region->cacheWidth = 50;
    region->currOffset->x = 7;
    EXPECT_DOUBLE_EQ(region->getX(false), 175);
    // On the HUD the screen position is the scene position.
    auto hud = simple(32, 32, 100, 100);
    Engine::cameraX = -50;
    EXPECT_DOUBLE_EQ(hud->getScreenX(), 34);
    hud->isHUD = true;
    EXPECT_DOUBLE_EQ(hud->getScreenX(), hud->getX());
    // The camera is static and outlives the test, so it goes back to 0 for the tests that follow.
    Engine::cameraX = 0;
}

TEST_F(ActorMotionTest, SetLocationAndTheOriginPoint) {
    auto a = simple(32, 32, 0, 0);
    // setLocation takes the image's top-left corner, so realX becomes 10 + 16 = 26.
    a->setLocation(10, 20);
    EXPECT_DOUBLE_EQ(a->realX, 26);
    EXPECT_DOUBLE_EQ(a->getX(), 10);
    EXPECT_DOUBLE_EQ(a->getY(), 20);

    auto b = simple(32, 32, 100, 100);
    // (16, 16) is the centre of a 32 pixel image and gives offset 0. Moving the origin to the
    // corner takes the offset to -16 and realX from 100 to 84; the two changes cancel in getX, so
    // the image stays where it was.
    b->setOriginPoint(16, 16);
    b->setOriginPoint(0, 0);
    EXPECT_DOUBLE_EQ(b->currOffset->x, -16);
    EXPECT_DOUBLE_EQ(b->currOffset->y, -16);
    EXPECT_DOUBLE_EQ(b->realX, 84);
    EXPECT_DOUBLE_EQ(b->realY, 84);
    EXPECT_DOUBLE_EQ(b->getX(), 84);
    EXPECT_DOUBLE_EQ(b->getY(), 84);
    EXPECT_TRUE(b->resetOrigin);

    // A turned actor keeps its image in place while the pivot moves.
    auto c = simple(32, 32, 100, 100);
    c->setOriginPoint(16, 16);
    // At 90 degrees, with y pointing down, the step of (-16, -16) from centre to corner turns into
    // (16, -16), which takes the pivot from (100, 100) to (116, 84).
    c->setAngle(90, false);
    c->setOriginPoint(0, 0);
    // The corner that was the top-left is now the top-right, at (116, 84).
    EXPECT_NEAR(c->realX, 116, 1e-9);
    EXPECT_NEAR(c->realY, 84, 1e-9);

    // In the Box2D world the body moves.
    auto d = boxActor(100, 100);
    d->setOriginPoint(16, 16);
    d->setOriginPoint(0, 0);
    // 84 pixels over 10; the body stores floats, hence the wider tolerance.
    EXPECT_NEAR(d->body->GetPosition().x, 8.4, 1e-5);
    EXPECT_NEAR(d->getX(), 84, 1e-9);
}

TEST_F(ActorMotionTest, AnglesInBothWorlds) {
    auto a = simple(32, 32, 0, 0);
    a->updateMatrix = false;
    // Angles are radians unless the second argument is false, while realAngle holds degrees. The
    // factors here are spelled out digit by digit because EXPECT_DOUBLE_EQ allows only four units
    // in the last place, and a fully precise 180 / pi differs by more than that.
    a->setAngle(90);
    EXPECT_DOUBLE_EQ(a->realAngle, 90 * 57.29577951308402);
    EXPECT_TRUE(a->updateMatrix);
    a->setAngle(90, false);
    EXPECT_DOUBLE_EQ(a->getAngleInDegrees(), 90);
    EXPECT_DOUBLE_EQ(a->getAngle(), 90 * 0.01745329251994278);
    // Cleared by hand to show whether rotate raises the flag as setAngle did; it does not, though
    // the angle moves from 90 to 100.
    a->updateMatrix = false;
    a->rotate(10, false);
    EXPECT_DOUBLE_EQ(a->realAngle, 100);
    EXPECT_FALSE(a->updateMatrix);
    a->setAngularVelocity(1);
    EXPECT_DOUBLE_EQ(a->rSpeed, 57.29577951308402);

    auto b = boxActor(0, 0);
    b->setAngle(45, false);
    EXPECT_NEAR(b->body->GetAngle(), 45 * 0.01745329251994278, 1e-6);
    b->rotate(0.5);
    EXPECT_NEAR(b->getAngle(), 45 * 0.01745329251994278 + 0.5, 1e-6);
    b->changeAngularVelocity(2);
    EXPECT_FLOAT_EQ(b->getAngularVelocity(), 2);
}

TEST_F(ActorMotionTest, VelocityForcesAndTorque) {
    auto a = simple(32, 32, 0, 0);
    // The direction is in degrees and 90 points along positive y, so the x part is a cosine that
    // is only nearly 0.
    a->setVelocity(90, 5);
    EXPECT_NEAR(a->xSpeed, 0, 1e-12);
    EXPECT_NEAR(a->ySpeed, 5, 1e-12);
    a->accelerate(0, 2);
    EXPECT_NEAR(a->getXVelocity(), 2, 1e-12);
    // A zero direction has no length to divide by, so it must add nothing rather than turn the
    // speed into NaN.
    a->push(0, 0, 5);
    EXPECT_NEAR(a->getXVelocity(), 2, 1e-12);
    a->push(3, 4, 100);  // normalised, times 0.01
    // (3, 4) has length 5, so the push adds (0.6, 0.8) to (2, 5).
    EXPECT_NEAR(a->xSpeed, 2.6, 1e-12);
    EXPECT_NEAR(a->ySpeed, 5.8, 1e-12);
    // An impulse is normalised too but not multiplied by 0.01: (0, -1) times 1 takes 5.8 to 4.8.
    a->applyImpulse(0, -2, 1);
    EXPECT_NEAR(a->ySpeed, 4.8, 1e-12);
    a->rSpeed = 10;
    // Torque is subtracted from rSpeed in this mode, 10 - 2 = 8; with fixedRotation set it has no
    // effect.
    a->applyTorque(2);
    EXPECT_DOUBLE_EQ(a->rSpeed, 8);
    a->fixedRotation = true;
    a->applyTorque(2);
    EXPECT_DOUBLE_EQ(a->rSpeed, 8);

    auto b = boxActor(0, 0);
    b->setXVelocity(3);
    b->setYVelocity(-1);
    EXPECT_FLOAT_EQ(b->getXVelocity(), 3);
    EXPECT_FLOAT_EQ(b->getYVelocity(), -1);
    // An impulse changes velocity by impulse over mass, so mass * 2 adds 2 whatever the body
    // weighs: 3 + 2 = 5.
    b->applyImpulseInDirection(0, b->body->GetMass() * 2);
    EXPECT_NEAR(b->getXVelocity(), 5, 1e-4);
    b->push(0, 0, 5);
    // Box2D turns forces into velocity during a step, so a bad force from the zero push would only
    // show after one.
    engine->world->step(0.01f, 3, 3);
    EXPECT_NEAR(b->getXVelocity(), 5, 1e-4);
}

// Mode 0 without a body: reads give 0 or the actor's fields, changes do nothing.
TEST_F(ActorMotionTest, ABoxActorWithoutABodyIsSafe) {
    auto a = boxActor(100, 100);
    // Destroying the body leaves the actor's pointer dangling, so it is cleared at once. resetReal
    // then gives the fields the position that getX falls back on, 100 - 16 = 84.
    engine->world->destroyBody(a->body);
    a->body = nullptr;
    a->resetReal(100, 100);
    a->setXVelocity(5);
    a->push(1, 0, 10);
    a->applyImpulse(1, 0, 10);
    a->applyTorque(3);
    a->setAngularVelocity(1);
    a->setAngle(1);
    a->setFriction(0.5);
    a->setMass(3);
    a->addRectangularShape(0, 0, 10, 10);
    EXPECT_DOUBLE_EQ(a->getXVelocity(), 0);
    EXPECT_DOUBLE_EQ(a->getAngularVelocity(), 0);
    EXPECT_DOUBLE_EQ(a->getFriction(), 0);
    EXPECT_DOUBLE_EQ(a->getMass(), 0);
    EXPECT_DOUBLE_EQ(a->getLinearDamping(), 0);
    EXPECT_DOUBLE_EQ(a->getX(), 84);
    a->setX(10);
    EXPECT_DOUBLE_EQ(a->getX(), 10);
    EXPECT_EQ(a->getGroupID(), 3);  // the field
    EXPECT_FALSE(a->isPausable());  // no type
    a->follow(boxActor(0, 0));
}

TEST_F(ActorMotionTest, BodyPropertiesAndShapes) {
    auto a = boxActor(0, 0);
    a->setFriction(0.5);
    EXPECT_FLOAT_EQ(a->getFriction(), 0.5);
    a->setBounciness(0.25);
    EXPECT_FLOAT_EQ(a->getBounciness(), 0.25);
    a->setMass(3);
    EXPECT_FLOAT_EQ(a->getMass(), 3);
    a->setLinearDamping(0.7);
    EXPECT_FLOAT_EQ(a->getLinearDamping(), 0.7f);
    a->setAngularDamping(0.2);
    EXPECT_FLOAT_EQ(a->getAngularDamping(), 0.2f);
    a->setIgnoreGravity(true);
    EXPECT_TRUE(a->ignoresGravity());
    a->enableRotation();
    EXPECT_FALSE(a->body->IsFixedRotation());
    a->disableRotation();
    EXPECT_TRUE(a->body->IsFixedRotation());
    EXPECT_DOUBLE_EQ(a->getPhysicsWidth(), 3.2);

    // The rectangle is given in pixels from the image's top-left corner, so 0 becomes (0 - 16) /
    // 10 = -1.6 and 32 becomes 1.6 around the body's origin.
    a->addRectangularShape(0, 0, 32, 32);
    b2Fixture* rect = a->body->GetFixtureList();  // the newest comes first
    ASSERT_EQ(rect->GetType(), b2Shape::e_polygon);
    auto* poly = static_cast<b2PolygonShape*>(rect->GetShape());
    const b2Vec2 expected[4] = {{-1.6f, -1.6f}, {1.6f, -1.6f}, {1.6f, 1.6f}, {-1.6f, 1.6f}};
    for (const b2Vec2& v : expected) {
        bool found = false;
        for (std::int32_t i = 0; i < poly->m_count; ++i)
            found = found || (std::fabs(poly->m_vertices[i].x - v.x) < 1e-5 && std::fabs(poly->m_vertices[i].y - v.y) < 1e-5);
        EXPECT_TRUE(found) << v.x << "," << v.y;
    }
    // An added shape brings its own density and friction; the 0.5 set earlier does not carry over
    // to it.
    EXPECT_FLOAT_EQ(rect->GetDensity(), 1);
    EXPECT_FLOAT_EQ(rect->GetFriction(), 0.2f);
    EXPECT_EQ(quarvel::fixtureData(rect)->groupID, 3);
    EXPECT_EQ(quarvel::fixtureOwner(rect), a.get());
    EXPECT_FLOAT_EQ(a->getFriction(), 0.2f);  // the newest fixture's

    a->addCircularShape(0, 0, 16);
    auto* circle = static_cast<b2CircleShape*>(a->body->GetFixtureList()->GetShape());
    EXPECT_FLOAT_EQ(circle->m_radius, 1.6f);

    std::vector<b2Vec2> vertices;
    // A vertex is stored as (pixel - 16 - offset) / 10, so 16 gives 0 with no offset, and pixel 0
    // gives 0 once the offset is -16.
    a->addVertex(vertices, 16, 16);
    EXPECT_FLOAT_EQ(vertices[0].x, 0);
    a->currOffset->x = a->currOffset->y = -16;
    a->addVertex(vertices, 0, 0);
    EXPECT_FLOAT_EQ(vertices[1].x, 0);
    // Pixel 32 now lands at 3.2. The first two points coincide, which leaves three distinct
    // corners, the fewest a polygon can have.
    a->addVertex(vertices, 32, 0);
    a->addVertex(vertices, 32, 32);
    a->addPolygonalShape(vertices);
    EXPECT_EQ(a->body->GetFixtureList()->GetShape()->GetType(), b2Shape::e_polygon);

    // The simple world reads 0 and adds nothing.
    auto s = simple(32, 32, 0, 0);
    s->addRectangularShape(0, 0, 32, 32);
    s->setFriction(1);
    EXPECT_DOUBLE_EQ(s->getFriction(), 0);
    EXPECT_DOUBLE_EQ(s->getMass(), 0);
    EXPECT_TRUE(s->ignoresGravity());
    s->disableRotation();
    EXPECT_TRUE(s->fixedRotation);
}

// Box2D keeps a polygon's points in its own order: compare the bounds.
b2AABB bounds(const b2PolygonShape& p) {
    b2AABB box;
    // The box starts at the first point and grows over the rest, so the polygon needs at least one
    // point.
    box.lowerBound = box.upperBound = p.m_vertices[0];
    for (std::int32_t i = 1; i < p.m_count; ++i) {
        box.lowerBound = b2Min(box.lowerBound, p.m_vertices[i]);
        box.upperBound = b2Max(box.upperBound, p.m_vertices[i]);
    }
    return box;
}

TEST_F(ActorMotionTest, ScaleShapeAboutACentre) {
    b2PolygonShape square;
    square.SetAsBox(1, 1);
    Actor::scaleShape(&square, b2Vec2(0, 0), 2);
    EXPECT_EQ(square.m_count, 4);
    EXPECT_FLOAT_EQ(bounds(square).lowerBound.x, -2);
    EXPECT_FLOAT_EQ(bounds(square).upperBound.y, 2);
    // scaleShape changes the shape in place, so the square is built anew before the next case.
    square.SetAsBox(1, 1);
    // Each point goes to centre + 2 * (point - centre): -1 becomes 1 - 4 = -3, 1 stays at 1, and
    // the centroid moves from 0 to -1.
    Actor::scaleShape(&square, b2Vec2(1, 1), 2);
    EXPECT_FLOAT_EQ(bounds(square).lowerBound.x, -3);
    EXPECT_FLOAT_EQ(bounds(square).lowerBound.y, -3);
    EXPECT_FLOAT_EQ(bounds(square).upperBound.x, 1);
    EXPECT_FLOAT_EQ(square.m_centroid.x, -1);
    b2CircleShape circle;
    circle.m_radius = 1.5f;
    circle.m_p.Set(1, 1);
    // A circle's radius doubles but its position is left alone; moving it as well would have put
    // m_p.x at 2.
    Actor::scaleShape(&circle, b2Vec2(0, 0), 2);
    EXPECT_FLOAT_EQ(circle.m_radius, 3);
    EXPECT_FLOAT_EQ(circle.m_p.x, 1);
    Actor::scaleShape(nullptr, b2Vec2(0, 0), 2);
}

TEST_F(ActorMotionTest, IdentityLayersAndDrawOrder) {
    Ref<Actor> a = engine->actors().createActor(placed(7, kSimpleType));
    EXPECT_EQ(a->getID(), 7);
    EXPECT_EQ(a->getType(), typeOf(kSimpleType));
    EXPECT_EQ(a->getGroup(), engine->groups[3]);
    EXPECT_EQ(a->getLayerID(), kFront);
    EXPECT_EQ(a->toString(), "[Actor 7,Simple]");
    EXPECT_EQ(a->getLayerOrder(), -1);  // no layer record
    // The field is overwritten to reach two lookups that find no type, then restored for the calls
    // that follow.
    a->typeID = -1;
    EXPECT_FALSE(a->getType());
    a->typeID = kSprite;  // a resource that is not an actor type
    EXPECT_FALSE(a->getType());
    a->typeID = kSimpleType;

    // Box2D mode: the body's group wins over the field.
    Ref<Actor> box = engine->actors().createActor(placed(8, kBoxType));
    box->groupID = 4;
    EXPECT_EQ(box->getGroupID(), 3);

    // Between layers, and within one.
    engine->layers().moveActorToLayer(a, kBack);
    EXPECT_EQ(a->parent(), layer[kBack].get());
    EXPECT_EQ(a->layerID, kBack);
    // The actor joined this layer first, so it sits at index 0 under four siblings, and 4 is the
    // top index. Requests beyond either end are clamped: 9 ends at 4 and -3 at 0.
    std::vector<Ref<platform::Sprite>> others;
    for (int i = 0; i < 4; ++i) {
        others.push_back(make<platform::Sprite>());
        layer[kBack]->addChild(others.back());
    }
    ASSERT_EQ(layer[kBack]->numChildren(), 5);
    EXPECT_EQ(a->getZIndex(), 0);
    a->moveDown();
    EXPECT_EQ(a->getZIndex(), 0);
    a->setZIndex(9);
    EXPECT_EQ(a->getZIndex(), 4);
    a->moveUp();
    EXPECT_EQ(a->getZIndex(), 4);
    a->setZIndex(-3);
    EXPECT_EQ(a->getZIndex(), 0);
    a->moveUp();
    EXPECT_EQ(a->getZIndex(), 1);
    a->moveToTop();
    EXPECT_EQ(a->getZIndex(), 4);
    a->moveToBottom();
    EXPECT_EQ(a->getZIndex(), 0);
    // A HUD actor ignores layer moves but not its place among its siblings.
    a->isHUD = true;
    // "1" matches the id of kFront, not the layer the actor is on, so an unchanged parent shows
    // that the call did nothing.
    a->moveToLayer(0, "1");
    EXPECT_EQ(a->parent(), layer[kBack].get());
    a->moveToTop();
    EXPECT_EQ(a->getZIndex(), 4);
    a->isHUD = false;
    // Without a parent the order calls do nothing.
    auto lone = simple(8, 8, 0, 0);
    lone->moveUp();
    lone->setZIndex(3);
    EXPECT_EQ(lone->getZIndex(), -1);
}

TEST_F(ActorMotionTest, DyingValuesAndText) {
    Ref<Actor> a = engine->actors().createActor(placed(7, kSimpleType));
    int killed = 0, typeDied = 0;
    a->whenKilledListeners->push(Dynamic(runtime::fn([&](runtime::Args) {
        ++killed;
        return Dynamic();
    })));
    auto list = make<runtime::Array>();
    list->push(Dynamic(runtime::fn([&](runtime::Args args) {
        EXPECT_EQ(runtime::arg(args, 0).as<Actor>(), a);
        ++typeDied;
        return Dynamic();
    })));
    // The table is keyed by the type object, and the listeners in its array get the dying actor as
    // first argument.
    engine->whenTypeGroupDiesListeners->set(Dynamic(typeOf(kSimpleType)), Dynamic(list));
    // A listener the actor's behaviour put into an engine list leaves it on death.
    auto engineList = make<runtime::Array>();
    Dynamic mine(runtime::fn([](runtime::Args) { return Dynamic(); }));
    engineList->push(mine);
    // Registering ties the listener to its list, which lets die() take it out again and bring the
    // length from 1 to 0.
    a->registerListener(engineList, mine);
    a->die();
    EXPECT_TRUE(a->isDying());
    EXPECT_FALSE(a->isAlive());
    EXPECT_EQ(killed, 1);
    EXPECT_EQ(typeDied, 1);
    EXPECT_EQ(engineList->length(), 0);

    // A dying actor still stores values; destroy() is what drops them. A stored null reads as not
    // having the value.
    a->setActorValue("coins", Dynamic(3));
    a->setActorValue("none", Dynamic());
    EXPECT_EQ(a->getActorValue("coins"), Dynamic(3));
    EXPECT_TRUE(a->hasActorValue("coins"));
    EXPECT_FALSE(a->hasActorValue("none"));
    EXPECT_TRUE(a->getActorValue("never").isNull());
    // Repeated calls must be harmless, since TearDown may destroy the same actor again.
    a->destroy();
    a->destroy();
    EXPECT_TRUE(a->getActorValue("coins").isNull());
    EXPECT_FALSE(a->hasActorValue("coins"));
    a->setActorValue("coins", Dynamic(1));
}

}  // namespace
}  // namespace actortest
