// The Box2D objects by name: handles of the world, bodies, fixtures, contacts,
// body definitions, the debug view and shapes. A live handle reaches its
// object; once the object is gone every use answers null and the handle
// traces once. Regions made by name from a shape handle collide as those made
// in C++, and the contact listener and filter take the handles.
#include <gtest/gtest.h>

#include <box2d/box2d.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/EngineClasses.h"
#include "engine/physics/ContactFilter.h"
#include "engine/physics/ContactListener.h"
#include "engine/physics/PhysicsDebugDraw.h"
#include "engine/physics/PhysicsHandles.h"
#include "engine/physics/PhysicsVector.h"
#include "runtime/ClassInfo.h"
#include "tests/engine/world/RegionFixture.h"
#include "tests/support/ByName.h"
#include "tests/support/TraceCapture.h"

namespace {

using quarvel::Actor;
using runtime::ClassRegistry;
using runtime::Dynamic;
using runtime::make;
using runtime::Ref;
using testsupport::callByName;
namespace reflect = runtime::reflect;

// Reads a field by name from the object inside the Dynamic, so the tests go through reflection and
// not through the C++ members.
Dynamic handleField(const Dynamic& o, const char* name) { return reflect::getField(o.objectValue(), name); }

// The lines that say a handle's object is gone.
int goneLines(const testsupport::TraceCapture& trace) {
    int n = 0;
    // Looks for the wording that the lines of the handle kinds share, so one count covers worlds,
    // bodies, fixtures, shapes, contacts and the debug view alike.
    for (const std::string& m : trace.messages())
        if (m.find("is gone; the handle answers null") != std::string::npos) ++n;
    return n;
}

// Builds a box shape through the class registry: the polygon is created empty, then filled by
// setAsBox. hx and hy are half sizes in world units, so polygonBox(2, 2) is a box 4 units wide and
// 4 high.
Dynamic polygonBox(double hx, double hy) {
    Ref<runtime::Object> shape = ClassRegistry::create("box2D.collision.shapes.B2PolygonShape", {});
    callByName(Dynamic(shape), "setAsBox", {Dynamic(hx), Dynamic(hy)});
    return Dynamic(shape);
}

// A region scene with the engine's classes registered, which the tests need because they find
// classes, methods and fields by their names.
class ByNameHandles : public regiontest::RegionScene {
protected:
    void SetUp() override {
        // Registered ahead of the base set-up, so the names are known before the scene is built
        // and before a test calls ClassRegistry::create or find.
        quarvel::registerEngineClasses();
        RegionScene::SetUp();
    }
};

// Takes handles of a body, its fixture and its shape while the actor lives, checks that they reach
// the Box2D objects, then destroys the actor and uses the same handles again.
TEST_F(ByNameHandles, ALiveBodyWorksByNameAndAGoneOneAnswersNullTracingOnce) {
    Ref<Actor> a = box(1, 100, 100);
    // The field gives a BodyRef handle and not the raw Box2D pointer, which is why the Dynamic can
    // still be used after the body is destroyed.
    const Dynamic body = reflect::getField(a, "body");
    ASSERT_TRUE(body.as<quarvel::BodyRef>());

    Ref<quarvel::PhysicsVector> at = callByName(body, "getPosition").as<quarvel::PhysicsVector>();
    ASSERT_TRUE(at);
    // The actor stands at pixel 100 and the world has 10 pixels to a unit, so the body's position
    // is 100 / 10 = 10.
    EXPECT_NEAR(at->x, 10, 1e-5);
    EXPECT_NEAR(at->y, 10, 1e-5);
    callByName(body, "setLinearVelocity", {Dynamic(make<quarvel::PhysicsVector>(3, -4))});
    // Read from the Box2D body itself, to show that the call by name changed the real object and
    // not a copy in the handle.
    EXPECT_FLOAT_EQ(a->body->GetLinearVelocity().x, 3);
    EXPECT_EQ(callByName(body, "getUserData"), Dynamic(a));
    EXPECT_EQ(handleField(body, "groupID").toInt(), a->groupID);

    // Its fixtures know their actor and their shape.
    Ref<runtime::Array> fixtures = callByName(body, "getFixtureList").asArray();
    ASSERT_TRUE(fixtures);
    ASSERT_EQ(fixtures->length(), 1);
    const Dynamic fixture = fixtures->items[0];
    EXPECT_EQ(callByName(fixture, "getUserData"), Dynamic(a));
    const Dynamic shape = callByName(fixture, "getShape");
    ASSERT_TRUE(shape.as<quarvel::PolygonShapeRef>());
    EXPECT_EQ(callByName(shape, "getVertexCount").toInt(), 4);

    // The capture starts while the objects still live, so the lines traced on first use after
    // destroy() fall inside it.
    testsupport::TraceCapture trace;
    a->destroy();
    for (const Dynamic& h : {body, fixture, shape}) {
        EXPECT_TRUE(callByName(h, "getType").isNull());
        EXPECT_TRUE(callByName(h, "getType").isNull());  // a second use: null again, no second line
    }
    EXPECT_TRUE(callByName(body, "getPosition").isNull());
    callByName(body, "setLinearVelocity", {Dynamic(make<quarvel::PhysicsVector>(1, 1))});  // ignored
    // Eight calls were made on dead objects: two on each of the three handles, then two more on
    // the body. The count stays at three because a handle traces on its first failed use and is
    // silent afterwards.
    EXPECT_EQ(goneLines(trace), 3) << "one line for each of body, fixture and shape";
    EXPECT_TRUE(trace.contains("box2D.dynamics.B2Body: the body is gone"));
}

// The world handle looks up the engine's current world when it is used, so it can fail while there
// is none and work again with the next. A body handle belongs to one body and does not come back.
TEST_F(ByNameHandles, TheWorldHandleFindsTheRunningWorldAtEachUse) {
    box(1, 100, 100);
    box(2, 200, 100);
    const Dynamic world = reflect::getField(engine, "world");
    ASSERT_TRUE(world.as<quarvel::WorldRef>());
    EXPECT_EQ(callByName(world, "getBodyCount").toInt(), 2);
    Ref<runtime::Array> bodies = callByName(world, "getBodyList").asArray();
    ASSERT_TRUE(bodies);
    EXPECT_EQ(bodies->length(), 2);
    callByName(world, "setGravity", {Dynamic(make<quarvel::PhysicsVector>(0, 7))});
    EXPECT_FLOAT_EQ(engine->world->world().GetGravity().y, 7);

    // A body met through the world is gone with its world.
    for (auto& actor : made) actor->destroy();
    // The actors were destroyed while the world holding their bodies still existed. Emptying the
    // list drops the test's references to them before the world goes.
    made.clear();
    testsupport::TraceCapture trace;
    engine->world.reset();
    EXPECT_TRUE(callByName(world, "getBodyCount").isNull());
    EXPECT_TRUE(callByName(bodies->items[0], "getPosition").isNull());
    // One line comes from the world handle and one from the body handle, since each handle keeps
    // its own record of having traced.
    EXPECT_EQ(goneLines(trace), 2);
    // Reading the field anew gives null when there is no world, whereas the handle taken earlier
    // remains an object whose calls answer null.
    EXPECT_TRUE(reflect::getField(engine, "world").isNull());

    // The same handle reaches the next world.
    engine->world = std::make_unique<quarvel::PhysicsWorld>(b2Vec2(0, 0), false);
    // Zero, not null: the handle is live again and counts the bodies of the new, empty world.
    EXPECT_EQ(callByName(world, "getBodyCount").toInt(), 0);
}

// Follows one contact through its handle: found on a body, ended and begun again through the
// listener, tested against the filter, and finally used after Box2D has dropped it.
TEST_F(ByNameHandles, ContactsReachTheListenerAndFixturesTheFilterByName) {
    Ref<Actor> a = box(1, 100, 100);
    // The boxes stand 8 pixels, or 0.8 units, apart, near enough for one step to give a touching
    // contact.
    Ref<Actor> b = box(2, 108, 100);
    step();
    ASSERT_EQ(a->contacts.size(), 1u);
    Ref<runtime::Array> contacts = callByName(reflect::getField(a, "body"), "getContactList").asArray();
    ASSERT_TRUE(contacts);
    ASSERT_EQ(contacts->length(), 1);
    const Dynamic contact = contacts->items[0];
    // The key tells whether the contact is entered with its actors: zero or more while it is, -1
    // after endContact, and zero or more again after beginContact.
    const std::int32_t key = handleField(contact, "key").toInt();
    EXPECT_GE(key, 0);
    EXPECT_EQ(callByName(contact, "isTouching"), Dynamic(true));
    const Dynamic fa = callByName(contact, "getFixtureA");
    const Dynamic fb = callByName(contact, "getFixtureB");
    const Dynamic owners[] = {callByName(fa, "getUserData"), callByName(fb, "getUserData")};
    // Box2D decides which fixture of a pair is A and which is B, so both orders are accepted.
    EXPECT_TRUE((owners[0] == Dynamic(a) && owners[1] == Dynamic(b)) ||
                (owners[0] == Dynamic(b) && owners[1] == Dynamic(a)));

    const runtime::ClassInfo* listenerClass = ClassRegistry::find("box2D.dynamics.B2ContactListener");
    ASSERT_NE(listenerClass, nullptr);
    const Dynamic listener = reflect::getStatic(*listenerClass, "b2_defaultListener");
    // Box2D still holds the contact here; calling the listener by hand removes the engine's record
    // of it, which leaves the handle live for the beginContact below.
    callByName(listener, "endContact", {contact});
    EXPECT_TRUE(a->contacts.empty());
    EXPECT_EQ(handleField(contact, "key").toInt(), -1);
    callByName(listener, "beginContact", {contact});
    EXPECT_EQ(a->contacts.size(), 1u);
    EXPECT_GE(handleField(contact, "key").toInt(), 0);

    // The filter by name answers as the world's filter; a fixture of group -1 collides with nothing.
    const runtime::ClassInfo* filterClass = ClassRegistry::find("box2D.dynamics.B2ContactFilter");
    ASSERT_NE(filterClass, nullptr);
    const Dynamic filter = reflect::getStatic(*filterClass, "b2_defaultFilter");
    EXPECT_EQ(callByName(filter, "shouldCollide", {fa, fb}), Dynamic(true));
    // With null in place of the first fixture there is no group to compare, and the ray collides.
    EXPECT_EQ(callByName(filter, "rayCollide", {Dynamic(), fb}), Dynamic(true));
    // The group is set on the fixture through its handle. Both filter calls below change from true
    // to false, so the write reached what the filter reads.
    reflect::setField(fa.objectValue(), "groupID", Dynamic(-1));
    EXPECT_EQ(callByName(filter, "shouldCollide", {fa, fb}), Dynamic(false));
    EXPECT_EQ(callByName(filter, "rayCollide", {fa, fb}), Dynamic(false));

    // Apart, the contact is gone: its handle and the listener's calls with it do nothing.
    place(b, 400, 400);
    // Box2D destroys a contact when stepping finds that the fixtures' bounds no longer overlap, so
    // moving the actor is not enough by itself.
    step(2);
    testsupport::TraceCapture trace;
    EXPECT_TRUE(callByName(contact, "isTouching").isNull());
    callByName(listener, "beginContact", {contact});
    EXPECT_TRUE(a->contacts.empty());
    // isTouching traced the line; beginContact with the same dead handle adds none and records no
    // contact.
    EXPECT_EQ(goneLines(trace), 1);
}

// Makes the same region once in C++ and once by name and compares the two, first their bodies and
// then how they meet an actor.
TEST_F(ByNameHandles, ARegionMadeByNameFromAShapeHandleCollidesAsOneMadeInCpp) {
    Ref<quarvel::Region> cpp = engine->regions().createRegion(10, 10, boxAt(2, 2), false);
    const Dynamic byName =
        callByName(Dynamic(engine), "createRegion", {Dynamic(10.0), Dynamic(10.0), polygonBox(2, 2), Dynamic(false)});
    Ref<quarvel::Region> region = byName.as<quarvel::Region>();
    ASSERT_TRUE(region);
    ASSERT_TRUE(region->body && cpp->body);
    EXPECT_EQ(region->body->GetPosition(), cpp->body->GetPosition());
    EXPECT_EQ(fixtureCount(region->body), fixtureCount(cpp->body));
    EXPECT_EQ(engine->regions().getRegion(region->ID), region);

    // Pixel 100 is world position 10, the centre of both regions, so the actor starts inside them;
    // at pixel 400 it is at 40, well outside.
    Ref<Actor> a = box(1, 100, 100);
    step(2);
    EXPECT_TRUE(cpp->containsActor(a));
    EXPECT_TRUE(region->containsActor(a));
    place(a, 400, 400);
    step(2);
    EXPECT_FALSE(cpp->containsActor(a));
    EXPECT_FALSE(region->containsActor(a));

    // A circle makes a terrain region of the group given.
    Ref<runtime::Object> circle = ClassRegistry::create("box2D.collision.shapes.B2CircleShape", std::vector<Dynamic>{Dynamic(1.5)});
    ASSERT_TRUE(circle);
    // The fourth argument is passed as null and the fifth, 2, is the group that the terrain must
    // report.
    const Dynamic terrain = callByName(Dynamic(engine), "createTerrainRegion",
                                 {Dynamic(30.0), Dynamic(30.0), Dynamic(circle), Dynamic(), Dynamic(2)});
    ASSERT_TRUE(terrain.as<quarvel::Terrain>());
    EXPECT_EQ(terrain.as<quarvel::Terrain>()->groupID, 2);
    EXPECT_FLOAT_EQ(terrain.as<quarvel::Terrain>()->body->GetFixtureList()->GetShape()->m_radius, 1.5f);

    // No shape, or a polygon never set, makes nothing.
    testsupport::TraceCapture trace;
    Ref<runtime::Object> unset = ClassRegistry::create("box2D.collision.shapes.B2PolygonShape", {});
    EXPECT_TRUE(callByName(Dynamic(engine), "createRegion", {Dynamic(1.0), Dynamic(1.0), Dynamic()}).isNull());
    EXPECT_TRUE(callByName(Dynamic(engine), "createRegion", {Dynamic(1.0), Dynamic(1.0), Dynamic(unset)}).isNull());
    // One line for each refused call: the null shape and the polygon that has no vertices yet.
    EXPECT_EQ(trace.lines().size(), 2u);
}

// A shape handle taken from a fixture refuses changes, because the fixture is using that shape;
// copy() gives a shape that can be changed without touching the fixture.
TEST_F(ByNameHandles, ShapesHeldByTheEngineAreReadOnlyAndCopiesAreTheirOwn) {
    Ref<quarvel::Region> region = engine->regions().createRegion(10, 10, boxAt(2, 1), false);
    const Dynamic body = reflect::getField(region, "body");
    const Dynamic shape = callByName(callByName(body, "getFixtureList").asArray()->items[0], "getShape");
    testsupport::TraceCapture trace;
    callByName(shape, "setAsBox", {Dynamic(5.0), Dynamic(5.0)});
    EXPECT_TRUE(trace.contains("read only"));
    // Box2D's own shape is read directly. Its SetAsBox puts the corner (hx, hy) at index 2, so x
    // is the half width: 2 for this region, 5 if the refused call had gone through.
    const auto* held = static_cast<const b2PolygonShape*>(region->body->GetFixtureList()->GetShape());
    EXPECT_FLOAT_EQ(held->m_vertices[2].x, 2);

    const Dynamic copy = callByName(shape, "copy");
    callByName(copy, "setAsBox", {Dynamic(5.0), Dynamic(5.0)});
    Ref<runtime::Array> vertices = callByName(copy, "getVertices").asArray();
    ASSERT_TRUE(vertices);
    EXPECT_FLOAT_EQ(static_cast<float>(vertices->items[2].as<quarvel::PhysicsVector>()->x), 5);
    EXPECT_FLOAT_EQ(held->m_vertices[2].x, 2);

    // An outline Box2D cannot build leaves the shape as it was.
    auto v = [](double x, double y) { return Dynamic(make<quarvel::PhysicsVector>(x, y)); };
    // Three points on one line enclose no area, so no hull can be built and the copy keeps the
    // four corners of its box. The triangle after it is valid and replaces them.
    callByName(copy, "setAsArray", {Dynamic(make<runtime::Array>(std::initializer_list<Dynamic>{v(0, 0), v(1, 0), v(2, 0)}))});
    EXPECT_EQ(callByName(copy, "getVertexCount").toInt(), 4);
    callByName(copy, "setAsArray", {Dynamic(make<runtime::Array>(std::initializer_list<Dynamic>{v(0, 0), v(1, 0), v(0, 1)}))});
    EXPECT_EQ(callByName(copy, "getVertexCount").toInt(), 3);
}

TEST_F(ByNameHandles, BodyDefinitionsAndTheDebugViewChangeInPlace) {
    const Dynamic args[] = {Dynamic(4), Dynamic(0), Dynamic("Crate"), Dynamic(3), Dynamic(0), Dynamic(),
                            Dynamic(),  Dynamic(0), Dynamic(false),   Dynamic(true), Dynamic(false)};
    // Args is built from a pointer and a count, so the 11 must match the array's length and the
    // array must outlive the call.
    Ref<runtime::Object> type = ClassRegistry::create("com.quarvel.models.actor.ActorType", runtime::Args(args, 11));
    ASSERT_TRUE(type);
    // This handle refers to the definition inside the type, so the fields set below show up in the
    // type's own bodyDef without being assigned back.
    const Dynamic def = reflect::getField(type, "bodyDef");
    reflect::setField(def.objectValue(), "fixedRotation", Dynamic(true));
    reflect::setField(def.objectValue(), "linearDamping", Dynamic(0.25));
    reflect::setField(def.objectValue(), "type", Dynamic(0));
    EXPECT_TRUE(runtime::cast<quarvel::ActorType>(type)->bodyDef.fixedRotation);
    EXPECT_FLOAT_EQ(runtime::cast<quarvel::ActorType>(type)->bodyDef.linearDamping, 0.25f);
    EXPECT_EQ(reflect::getField(type, "bodyType").toInt(), 0);
    reflect::setField(def.objectValue(), "linearDamping", Dynamic(std::nan("")));  // refused, traced
    EXPECT_FLOAT_EQ(runtime::cast<quarvel::ActorType>(type)->bodyDef.linearDamping, 0.25f);

    // A definition made by name is its own; given to a type, it is copied in.
    Ref<runtime::Object> own = ClassRegistry::create("box2D.dynamics.B2BodyDef", {});
    ASSERT_TRUE(own);
    reflect::setField(own, "bullet", Dynamic(true));
    reflect::setField(type, "bodyDef", Dynamic(own));
    EXPECT_TRUE(runtime::cast<quarvel::ActorType>(type)->bodyDef.bullet);
    // The whole definition is replaced, not merged: fixedRotation was set to true above, and the
    // new definition's default of false takes its place.
    EXPECT_FALSE(runtime::cast<quarvel::ActorType>(type)->bodyDef.fixedRotation);

    const runtime::ClassInfo& engineClass = engine->classInfo();
    // The drawer is read as a static of the class, yet it stands for the running engine's member,
    // and is null until the engine has one.
    EXPECT_TRUE(reflect::getStatic(engineClass, "debugDrawer").isNull());
    engine->debugDrawer = std::make_unique<quarvel::PhysicsDebugDraw>(nullptr, 10);
    const Dynamic drawer = reflect::getStatic(engineClass, "debugDrawer");
    ASSERT_TRUE(drawer.as<quarvel::DebugDrawRef>());
    callByName(drawer, "setFlags", {Dynamic(static_cast<std::int32_t>(b2Draw::e_aabbBit))});
    EXPECT_EQ(engine->debugDrawer->GetFlags(), static_cast<std::uint32_t>(b2Draw::e_aabbBit));
    reflect::setField(drawer.objectValue(), "drawScale", Dynamic(20.0));
    EXPECT_DOUBLE_EQ(engine->debugDrawer->drawScale, 20);
    testsupport::TraceCapture trace;
    engine->debugDrawer.reset();
    EXPECT_TRUE(callByName(drawer, "getFlags").isNull());
    EXPECT_TRUE(handleField(drawer, "drawScale").isNull());
    // The method call and the field read share the handle's single line.
    EXPECT_EQ(goneLines(trace), 1);
}

}  // namespace
