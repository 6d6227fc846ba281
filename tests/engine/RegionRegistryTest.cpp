// The engine's regions and terrain regions: creation in pixels, ids,
// replacement, look-up, removal, and the answers for unknown regions.
#include <gtest/gtest.h>

#include "tests/engine/world/RegionFixture.h"
#include "tests/support/TraceCapture.h"

namespace {

using quarvel::Actor;
using quarvel::Engine;
using quarvel::Region;
using quarvel::Terrain;
using regiontest::RegionScene;
using regiontest::SimpleRegionScene;
using runtime::Dynamic;
using runtime::make;
using runtime::Ref;

// A region made by hand, not registered.
Ref<Region> loose(Engine& e) {
    b2PolygonShape s;
    // SetAsBox takes half sizes, so this is a box of 2 by 2 physics units.
    s.SetAsBox(1, 1);
    // No ID is set here. A test either sets one before addRegion or lets addRegion assign it.
    return make<Region>(&e, 0, 0, std::vector<quarvel::RegionShape>{s});
}

TEST_F(RegionScene, ABoxRegionIsItsSizeInPhysicsUnitsAtItsCorner) {
    Ref<Region> r = engine->regions().createBoxRegion(100, 50, 40, 20);
    EXPECT_EQ(r->ID, 0);
    EXPECT_EQ(engine->regions().getRegion(0), Ref<Actor>(r));
    // The body's first fixture is the box itself: 4 by 2 physics units.
    const b2Fixture* f = r->body->GetFixtureList();
    ASSERT_NE(f, nullptr);
    b2AABB box;
    // The identity transform leaves the body's position out, so the bounds show the bare size of
    // the shape.
    f->GetShape()->ComputeAABB(&box, b2Transform(b2Vec2_zero, b2Rot(0)), 0);
    // Box2D's boxes carry the polygon skin on each side.
    EXPECT_NEAR(box.upperBound.x - box.lowerBound.x, 4 + 2 * b2_polygonRadius, 1e-5);
    EXPECT_NEAR(box.upperBound.y - box.lowerBound.y, 2 + 2 * b2_polygonRadius, 1e-5);
    // The body sits at the middle of the box while getX and getY give its corner: 100 + 40 / 2 =
    // 120 and 50 + 20 / 2 = 60. One physics unit is 10 pixels.
    EXPECT_FLOAT_EQ(r->body->GetPosition().x * 10, 120);
    EXPECT_FLOAT_EQ(r->body->GetPosition().y * 10, 60);
    EXPECT_DOUBLE_EQ(r->getX(), 100);
    EXPECT_DOUBLE_EQ(r->getY(), 50);

    Ref<Region> c = engine->regions().createCircularRegion(0, 0, 16);
    EXPECT_EQ(c->ID, 1);
    EXPECT_TRUE(c->isCircle);
    EXPECT_NEAR(c->regionWidth, 32, 1e-5);
    // The circle is placed by the corner of its bounding box, so a corner at 0 with radius 16 puts
    // the centre at 16.
    EXPECT_FLOAT_EQ(c->body->GetPosition().x * 10, 16);
}

TEST_F(RegionScene, RegionIdsFollowTheLargestRegistered) {
    EXPECT_EQ(engine->regions().nextRegionID(), 0);
    // The gap matters: after 0, 1 and 5 the next id is 6, neither the count 3 nor the free 2.
    for (std::int32_t id : {0, 1, 5}) {
        Ref<Region> r = loose(*engine);
        // An ID set before addRegion is kept; the region added last has none and receives the next
        // one.
        r->ID = id;
        engine->regions().addRegion(r);
    }
    EXPECT_EQ(engine->regions().nextRegionID(), 6);
    Ref<Region> next = loose(*engine);
    engine->regions().addRegion(next);
    EXPECT_EQ(next->ID, 6);
}

TEST_F(RegionScene, ARegionWithAnIdReplacesTheOneRegisteredThere) {
    Ref<Region> first = loose(*engine), second = loose(*engine);
    first->ID = second->ID = 3;
    engine->regions().addRegion(first);
    engine->regions().addRegion(second);
    EXPECT_EQ(engine->regions().getRegion(3), Ref<Actor>(second));
    // Replaced, not added beside the first one.
    EXPECT_EQ(engine->state().regions.size(), 1u);
    // The table no longer leads to the first region, so the test destroys it itself.
    first->destroy();
}

TEST_F(RegionScene, TheRegionTableIsLive) {
    // Taken before the region exists. The later look-up succeeds only because this refers to the
    // engine's own table and not to a copy.
    auto& table = engine->state().regions;
    Ref<Region> r = engine->regions().createBoxRegion(0, 0, 10, 10);
    EXPECT_NE(table.get(r->ID), nullptr);
    EXPECT_EQ(engine->regions().getRegion(42), nullptr);
}

TEST_F(RegionScene, RemovedAndUnknownRegionsDoNotExist) {
    Ref<Region> r = engine->regions().createBoxRegion(0, 0, 10, 10);
    Ref<Actor> a = box(1, 5, 5);
    // The actor overlaps the region from the start, but the overlap is known only after a step.
    step();
    EXPECT_TRUE(engine->regions().isInRegion(a, r));

    testsupport::TraceCapture trace;
    engine->regions().removeRegion(r->ID);
    EXPECT_TRUE(r->destroyed);
    EXPECT_EQ(r->body, nullptr);
    EXPECT_EQ(engine->regions().getRegion(0), nullptr);
    // A region that was removed but is still referenced is treated like a null one: the answer is
    // false, with one trace line each.
    EXPECT_FALSE(engine->regions().isInRegion(a, r));
    EXPECT_FALSE(engine->regions().isInRegion(a, nullptr));
    EXPECT_EQ(trace.messages(), (std::vector<std::string>{"Region does not exist.", "Region does not exist."}));

    // An id that is not registered: a trace line and nothing else.
    trace.clear();
    Ref<Region> other = engine->regions().createBoxRegion(50, 50, 10, 10);
    engine->regions().removeRegion(7);
    EXPECT_EQ(trace.messages(), (std::vector<std::string>{"Region 7 does not exist."}));
    EXPECT_EQ(engine->regions().getRegion(other->ID), Ref<Actor>(other));
    EXPECT_FALSE(other->destroyed);
}

TEST_F(SimpleRegionScene, SimpleRegionsJoinTheRegionsGroup) {
    Ref<Region> r = engine->regions().createCircularRegion(0, 0, 16);
    EXPECT_EQ(r->ID, 0);
    // A simple region has no physics body; its place and size are in simpleBounds, here the 32 by
    // 32 square around a circle of radius 16.
    EXPECT_EQ(r->body, nullptr);
    ASSERT_NE(r->simpleBounds, nullptr);
    EXPECT_DOUBLE_EQ(r->simpleBounds->width, 32);
    EXPECT_DOUBLE_EQ(r->simpleBounds->height, 32);
    EXPECT_DOUBLE_EQ(r->getX(), 0);
    auto group = runtime::cast<quarvel::Group>(engine->actors().getGroup(quarvel::CollisionGroups::REGION_ID));
    ASSERT_NE(group, nullptr);
    // Without a body the region is a direct member of the group's list, so membership is checked
    // there.
    EXPECT_EQ(group->list->indexOf(Dynamic(r)), 0);
    engine->regions().removeRegion(0);
    EXPECT_TRUE(r->destroyed);
}

TEST_F(RegionScene, TerrainRegionsHaveTheirOwnIds) {
    // Takes id 0 among the ordinary regions. The terrain region below gets 0 as well, which shows
    // that the two are numbered apart.
    engine->regions().createBoxRegion(0, 0, 10, 10);
    Ref<Terrain> t = engine->regions().createBoxTerrainRegion(0, 100, 50, 10);
    EXPECT_EQ(t->ID, 0);
    // The group when none is given; the last argument further down sets 2 instead.
    EXPECT_EQ(t->groupID, 1);
    EXPECT_EQ(engine->regions().getTerrainRegion(0), t);

    b2CircleShape round;
    round.m_radius = 1;
    Ref<Terrain> plain = engine->regions().createTerrainRegion(5, 5, round);
    EXPECT_EQ(plain->ID, 1);
    EXPECT_EQ(plain->groupID, 1);
    // Without offset the body stays where it was made.
    EXPECT_FLOAT_EQ(plain->body->GetPosition().x, 5);

    Ref<Terrain> placed = engine->regions().createCircularTerrainRegion(0, 0, 10, 2);
    EXPECT_EQ(placed->groupID, 2);
    // Radius 10 pixels is 1 physics unit, and the corner is at 0, so the centre is at 1.
    EXPECT_FLOAT_EQ(placed->body->GetPosition().x, 1);
    EXPECT_EQ(engine->regions().nextTerrainRegionID(), 3);
    EXPECT_EQ(engine->regions().getTerrainRegions()->entries.size(), 3u);

    // Made by hand with an ID beyond the used range, 0 to 2. The next free id follows it to 10 and
    // leaves a gap.
    auto fixed = make<Terrain>(engine.get(), 0, 0, std::vector<quarvel::RegionShape>{round}, 1);
    fixed->ID = 9;
    engine->regions().addTerrainRegion(fixed);
    EXPECT_EQ(engine->regions().nextTerrainRegionID(), 10);
}

TEST_F(RegionScene, RemovingTerrainRegions) {
    Ref<Terrain> t = engine->regions().createBoxTerrainRegion(0, 100, 50, 10);
    testsupport::TraceCapture trace;
    // Asks for an id that is not registered while another region exists, which must stay
    // untouched.
    engine->regions().removeTerrainRegion(4);
    EXPECT_EQ(trace.messages(), (std::vector<std::string>{"Terrain region 4 does not exist."}));
    EXPECT_FALSE(t->destroyed);
    engine->regions().removeTerrainRegion(t->ID);
    EXPECT_TRUE(t->destroyed);
    EXPECT_EQ(engine->regions().getTerrainRegion(t->ID), nullptr);
}

}  // namespace

namespace {

TEST_F(RegionScene, RegionOperationsByName) {
    auto e = Ref<runtime::Object>(engine);
    using runtime::reflect::callMethod;
    // Args is built from a pointer and a count, so each argument list is a named array that lives
    // through the call. The numbers are doubles and serve both creating calls.
    Dynamic corner[] = {Dynamic(100.0), Dynamic(50.0), Dynamic(40.0), Dynamic(20.0)};
    auto r = callMethod(e, "createBoxRegion", runtime::Args(corner, 4)).as<Region>();
    ASSERT_TRUE(r);
    EXPECT_EQ(r->ID, 0);
    EXPECT_EQ(callMethod(e, "nextRegionID", {}).toInt(), 1);
    auto regions = callMethod(e, "getRegions", {}).as<runtime::IntMap>();
    ASSERT_TRUE(regions);
    // The map obtained by name holds the region itself, not a copy.
    EXPECT_EQ(regions->get(0).as<Region>(), r);

    // The group id of a terrain region is optional by name too.
    auto t = callMethod(e, "createBoxTerrainRegion", runtime::Args(corner, 4)).as<Terrain>();
    ASSERT_TRUE(t);
    EXPECT_EQ(t->groupID, 1);
    Dynamic id[] = {Dynamic(t->ID)};
    EXPECT_EQ(callMethod(e, "getTerrainRegion", runtime::Args(id, 1)).as<Terrain>(), t);

    // 120, 60 is the middle of the region made from corner 100, 50 and size 40 by 20.
    Ref<Actor> a = box(1, 120, 60);
    step();
    Dynamic pair[] = {Dynamic(a), Dynamic(r)};
    EXPECT_TRUE(callMethod(e, "isInRegion", runtime::Args(pair, 2)).toBool());
    Dynamic rid[] = {Dynamic(r->ID)};
    callMethod(e, "removeRegion", runtime::Args(rid, 1));
    EXPECT_TRUE(r->destroyed);
}

}  // namespace
