// Actors without bodies: moves against tiles and other actors, sensors, the
// linked records and their delivery.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/Engine.h"
#include "engine/world/Actor.h"
#include "engine/world/Group.h"
#include "engine/collision/Collision.h"
#include "engine/collision/Grid.h"
#include "engine/collision/Hitbox.h"
#include "engine/utils/Utils.h"

namespace quarvel {
namespace {

using runtime::Dynamic;
using runtime::make;
using runtime::Ref;

// TERRAIN and ACTORS are the groups the moves below are checked against. REGIONS appears in the
// hitboxes' collideTypes but not in groupTypes.
constexpr std::int32_t PLAYERS = 0, TERRAIN = 1, ACTORS = 3, REGIONS = -2;

// Each test gets its own engine with four empty groups, published through the global
// Engine::engine. Actors made by box() and terrain() are kept in `made`, so TearDown can destroy
// every one of them even when a test drops its own reference.
class SimplePhysicsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The response table is static and outlives a test. Without this, the "sensor" response
        // that one test adds between PLAYERS and ACTORS could let the solid actors of a later test
        // pass through each other.
        Collision::collisionResponses.clear();
        engine = make<Engine>();
        Engine::engine = engine;
        for (std::int32_t g : {PLAYERS, TERRAIN, ACTORS, REGIONS}) engine->groups[g] = make<Group>(g, "g");
        groupTypes = make<runtime::Array>();
        groupTypes->push(Dynamic(TERRAIN));
        groupTypes->push(Dynamic(ACTORS));
    }
    void TearDown() override {
        // Actors are destroyed while the engine is still reachable through the global, and only
        // then is it cleared.
        for (auto& a : made) a->destroy();
        made.clear();
        // A static reference, which would otherwise carry an actor of this test into the next one.
        Actor::lastCollided = nullptr;
        Engine::engine = nullptr;
        engine = nullptr;
    }

    Group& group(std::int32_t id) { return static_cast<Group&>(*engine->groups[id]); }

    // A box actor of w by h pixels centred on (x, y), with a hitbox covering it.
    Ref<Actor> box(double x, double y, double w, double h, std::int32_t groupID, bool solidMask = true) {
        // The sizes must be set before resetReal, which works out the box's corner from them:
        // box(20, 20, 16, 16, ...) gets colX = 20 - 8 = 12 and covers 12..28. With solidMask false
        // the actor acts as a sensor. The hitbox takes whole pixels, so a fractional w or h is cut
        // off there but kept in cacheWidth and cacheHeight.
        Ref<Actor> a = make<Actor>();
        a->groupID = groupID;
        a->physicsMode = 1;
        a->cacheWidth = w;
        a->cacheHeight = h;
        Ref<Hitbox> hb = make<Hitbox>(static_cast<std::int32_t>(w), static_cast<std::int32_t>(h), 0, 0, solidMask,
                                      groupID);
        hb->collideTypes = {TERRAIN, ACTORS, REGIONS};
        a->HITBOX = hb;
        a->set_shape(hb);
        a->resetReal(x, y);
        group(groupID).addChild(Dynamic(a));
        made.push_back(a);
        return a;
    }

    // The tile layer's terrain actor: a grid of 32 px tiles at the scene's origin.
    Ref<Actor> terrain(std::int32_t columns, std::int32_t rows) {
        // The grid starts without tiles and is kept in the fixture so that a test can set them
        // afterwards; a second call replaces it.
        Ref<Actor> t = make<Actor>();
        t->ID = Utils::INTEGER_MAX;
        t->groupID = TERRAIN;
        t->physicsMode = 1;
        t->cacheWidth = columns * 32.0;
        t->cacheHeight = rows * 32.0;
        grid = make<Grid>(columns * 32, rows * 32, 32, 32);
        t->set_shape(grid);
        // The corner is set directly, not through resetReal, which would centre the box on a
        // point. With the corner at 0, tile (c, r) starts at pixel (32c, 32r), so tile (5, 8)
        // covers x 160..192 and y 256..288.
        t->colX = t->colY = 0;
        group(TERRAIN).addChild(Dynamic(t));
        made.push_back(t);
        return t;
    }

    // Records marked `remove` can still sit in the map, so tests that count current contacts go
    // through here rather than through the map's size.
    std::vector<Ref<Collision>> live(Actor& a) {
        std::vector<Ref<Collision>> out;
        for (auto& [k, c] : a.simpleCollisions)
            if (c && !c->remove) out.push_back(c);
        return out;
    }

    Ref<Engine> engine;
    Ref<Grid> grid;
    Ref<runtime::Array> groupTypes;
    std::vector<Ref<Actor>> made;
};

TEST_F(SimplePhysicsTest, ResetRealCentresTheBoxWithHalfSizesRoundedDown) {
    // Odd sizes make the rounding visible: 15 / 2 gives 7 and 9 / 2 gives 4. The offset is then
    // subtracted, so colX is 100 - 7 - 2 = 91 and colY is 50 - 4 + 1 = 47.
    Ref<Actor> a = box(0, 0, 15, 9, PLAYERS);
    a->currOffset->x = 2;
    a->currOffset->y = -1;
    a->resetReal(100, 50);
    EXPECT_DOUBLE_EQ(a->colX, 100 - 7 - 2);
    EXPECT_DOUBLE_EQ(a->colY, 50 - 4 + 1);
}

TEST_F(SimplePhysicsTest, ZeroMoveChangesNothing) {
    Ref<Actor> a = box(10, 10, 16, 16, PLAYERS);
    // The value is out of step with realX on purpose: recomputing the box from x = 10 would give
    // 2, so a surviving 123 shows that the move left the box alone.
    a->colX = 123;  // not recomputed by a move of nothing
    a->moveActorBy(0, 0, Dynamic(groupTypes));
    EXPECT_DOUBLE_EQ(a->colX, 123);
}

TEST_F(SimplePhysicsTest, FreeMovesGoTheWholeDistance) {
    Ref<Actor> a = box(10, 10, 16, 16, PLAYERS);
    // The moves build on each other, so each expected position starts from the last. This first
    // one passes no group list at all.
    a->moveActorBy(2.5, 0, Dynamic());
    EXPECT_DOUBLE_EQ(a->realX, 12.5);
    a->moveActorBy(2.5, -1.25, Dynamic(groupTypes));
    EXPECT_DOUBLE_EQ(a->realX, 15);
    EXPECT_DOUBLE_EQ(a->realY, 8.75);
    a->moveActorBy(2.5, 0, Dynamic(groupTypes), true);
    EXPECT_DOUBLE_EQ(a->realX, 17.5);
    a->moveActorTo(40, 20, Dynamic(groupTypes));
    EXPECT_DOUBLE_EQ(a->realX, 40);
    EXPECT_DOUBLE_EQ(a->realY, 20);
    // The target is (3, 4) away, a distance of 5. A step of 2.5 covers half of it, which adds
    // (1.5, 2) to (40, 20).
    a->moveActorTowards(43, 24, 2.5, Dynamic(groupTypes));
    EXPECT_DOUBLE_EQ(a->realX, 41.5);
    EXPECT_DOUBLE_EQ(a->realY, 22);
    EXPECT_TRUE(a->simpleCollisions.empty());
}

// A 16 px actor falling onto a floor of tiles, and walking into a wall.
TEST_F(SimplePhysicsTest, StopsFlushAgainstTilesWithTheSidesOfTheMotion) {
    Ref<Actor> t = terrain(10, 10);
    for (std::int32_t c = 0; c < 10; ++c) grid->setTile(c, 9);  // floor at y 288
    grid->setTile(5, 8);                                         // wall block x 160..192

    Ref<Actor> a = box(100, 270, 16, 16, PLAYERS);
    a->ySpeed = 30;
    // The actor's bottom edge starts at 278 and the full move would take it to 298, 10 pixels into
    // the floor. It stops at 288, which puts its centre at 280, and the speed along the blocked
    // axis drops to 0.
    a->moveActorBy(0, 20, Dynamic(groupTypes));
    EXPECT_DOUBLE_EQ(a->realY, 288 - 8);
    EXPECT_DOUBLE_EQ(a->colY + a->cacheHeight, 288);
    EXPECT_DOUBLE_EQ(a->ySpeed, 0);
    auto recs = live(*a);
    ASSERT_EQ(recs.size(), 1u);
    EXPECT_TRUE(recs[0]->thisFromBottom);
    EXPECT_FALSE(recs[0]->thisFromTop);
    EXPECT_TRUE(recs[0]->thisCollidedWithTile);
    EXPECT_TRUE(recs[0]->solidCollision);
    EXPECT_EQ(recs[0]->otherActor, t.get());
    // Each contact has two records, one seen from either actor, joined by linkedCollision. The
    // terrain's one names the terrain as thisActor.
    ASSERT_TRUE(recs[0]->linkedCollision);
    EXPECT_EQ(recs[0]->linkedCollision->thisActor, t.get());

    // At y 270 the box covers 262..278, level with the wall block but clear of the floor, so only
    // the wall can stop it. Its right edge would go from 148 to 178 and is held at 160.
    a->resetReal(140, 270);
    a->xSpeed = 10;
    a->moveActorBy(30, 0, Dynamic(groupTypes));
    EXPECT_DOUBLE_EQ(a->colX + a->cacheWidth, 160);
    EXPECT_DOUBLE_EQ(a->xSpeed, 0);
    // The side is searched for among all live records instead of read from the first, so the check
    // holds even if a record of the earlier floor contact is still there.
    bool right = false;
    for (auto& c : live(*a)) right = right || c->thisFromRight;
    EXPECT_TRUE(right);

    // Now from the other side: the left edge would go from 202 to 172 and is held at the block's
    // right side, 192.
    a->resetReal(210, 270);
    a->moveActorBy(-30, 0, Dynamic(groupTypes));
    EXPECT_DOUBLE_EQ(a->colX, 192);
    bool left = false;
    for (auto& c : live(*a)) left = left || c->thisFromLeft;
    EXPECT_TRUE(left);
}

TEST_F(SimplePhysicsTest, SensorsArePassedThroughWithOneMirroredRecord) {
    Ref<Actor> a = box(20, 20, 16, 16, PLAYERS);
    Ref<Actor> s = box(40, 20, 16, 16, ACTORS, false);
    a->xSpeed = 5;
    // The move ends with the box at 52..68, clear of the sensor's 32..48, so the record can only
    // come from the path between. However many steps overlap the sensor, one record remains.
    a->moveActorBy(40, 0, Dynamic(groupTypes), true);
    EXPECT_DOUBLE_EQ(a->realX, 60);
    EXPECT_DOUBLE_EQ(a->xSpeed, 5);
    auto recs = live(*a);
    ASSERT_EQ(recs.size(), 1u);
    EXPECT_FALSE(recs[0]->solidCollision);
    EXPECT_TRUE(recs[0]->thisCollidedWithSensor);
    auto mirror = live(*s);
    ASSERT_EQ(mirror.size(), 1u);
    EXPECT_EQ(mirror[0]->thisActor, s.get());
    EXPECT_EQ(mirror[0]->otherActor, a.get());
    EXPECT_EQ(recs[0]->linkedCollision, mirror[0]);
}

TEST_F(SimplePhysicsTest, SensorResponseBetweenGroupsLetsSolidMasksPass) {
    // Both masks are solid, so without this response the actor would stop at x 24, flush with the
    // other's left edge at 32. With it the actor reaches 40 and the contact is recorded as a
    // sensor's.
    Collision::addResponseByGroup(PLAYERS, ACTORS, "sensor");
    Ref<Actor> a = box(20, 20, 16, 16, PLAYERS);
    box(40, 20, 16, 16, ACTORS);
    a->moveActorBy(20, 0, Dynamic(groupTypes));
    EXPECT_DOUBLE_EQ(a->realX, 40);
    auto recs = live(*a);
    ASSERT_EQ(recs.size(), 1u);
    EXPECT_TRUE(recs[0]->thisCollidedWithSensor);
}

TEST_F(SimplePhysicsTest, SolidActorStopsTheMoveAndSidesComeFromTheBoxes) {
    Ref<Actor> a = box(20, 20, 16, 16, PLAYERS);
    Ref<Actor> b = box(60, 20, 16, 16, ACTORS);
    a->xSpeed = 3;
    // The other box starts at 60 - 8 = 52, so the mover's centre ends at 52 - 8 = 44 instead of
    // 60.
    a->moveActorBy(40, 0, Dynamic(groupTypes));
    EXPECT_DOUBLE_EQ(a->colX + a->cacheWidth, b->colX) << "flush against the other actor's box";
    EXPECT_DOUBLE_EQ(a->realX, 44);
    EXPECT_DOUBLE_EQ(a->xSpeed, 0);
    auto recs = live(*a);
    ASSERT_EQ(recs.size(), 1u);
    EXPECT_TRUE(recs[0]->thisFromRight);
    EXPECT_FALSE(recs[0]->thisCollidedWithTile);
    ASSERT_EQ(live(*b).size(), 1u);
    // The mirrored record may state the contact as its own left side or as the other actor's right
    // side; either describes the same meeting.
    EXPECT_TRUE(live(*b)[0]->thisFromLeft || live(*b)[0]->otherFromRight);
}

TEST_F(SimplePhysicsTest, SolidActorsStopFlushFromEveryDirection) {
    struct Case {
        double dx, dy;
        double expectX, expectY;
    } cases[] = {
        {40, 0, 44, 20},    // right: against the left side of the box at 60
        {-40, 0, 76, 20},   // left, starting right of it
        {0, 40, 60, 4},     // down, starting above it
        {0, -40, 60, 36},   // up, starting below it
    };
    // Every case starts 40 pixels from the box at (60, 20) and aims at its centre. The stop comes
    // 16 short, half of each box: moving left from 100 ends at 76, moving down from -20 ends at 4.
    // The previous pair is destroyed first so that it cannot block the next one.
    for (const auto& c : cases) {
        for (auto& m : made) m->destroy();
        made.clear();
        Ref<Actor> b = box(60, 20, 16, 16, ACTORS);
        Ref<Actor> a = box(60 - c.dx, 20 - c.dy, 16, 16, PLAYERS);
        a->moveActorBy(c.dx, c.dy, Dynamic(groupTypes));
        EXPECT_DOUBLE_EQ(a->realX, c.expectX) << c.dx << "," << c.dy;
        EXPECT_DOUBLE_EQ(a->realY, c.expectY) << c.dx << "," << c.dy;
    }
}

TEST_F(SimplePhysicsTest, APairMetAgainKeepsItsKeyAndPoolsTheOldRecord) {
    // Both are sensors so that the second move is not blocked: at 44 the mover covers 36..52 and
    // still overlaps 32..48.
    Ref<Actor> a = box(20, 20, 16, 16, PLAYERS, false);
    box(40, 20, 16, 16, ACTORS, false);
    a->moveActorBy(20, 0, Dynamic(groupTypes));
    ASSERT_EQ(a->simpleCollisions.size(), 1u);
    // Holding the reference lets the old record be compared with its replacement and checked for
    // its return to the pool after it has left the map.
    Ref<Collision> first = a->simpleCollisions.begin()->second;
    std::int32_t key = a->simpleCollisions.begin()->first;
    a->moveActorBy(4, 0, Dynamic(groupTypes));
    ASSERT_EQ(a->simpleCollisions.size(), 1u);
    EXPECT_EQ(a->simpleCollisions.begin()->first, key);
    EXPECT_NE(a->simpleCollisions.begin()->second, first);
    EXPECT_TRUE(first->inPool());
    EXPECT_EQ(a->collisionsCount, 1);
}

TEST_F(SimplePhysicsTest, NonCollidableActorsMakeNoRecords) {
    Ref<Actor> a = box(20, 20, 16, 16, PLAYERS);
    box(40, 20, 16, 16, ACTORS);
    // Switching off the mover alone is enough; the solid actor in its way stays collidable.
    a->collidable = false;
    a->moveActorBy(40, 0, Dynamic(groupTypes), true);
    EXPECT_DOUBLE_EQ(a->realX, 60);
    EXPECT_TRUE(a->simpleCollisions.empty());
}

// A removed actor can stay in its group's list: queries must not see it.
TEST_F(SimplePhysicsTest, DestroyedActorsInTheGroupListAreSkipped) {
    Ref<Actor> a = box(20, 20, 16, 16, PLAYERS);
    Ref<Actor> b = box(40, 20, 16, 16, ACTORS);
    b->destroy();
    // Both ways of meeting an actor are checked: the direct query, and the move, which a living
    // solid actor would have stopped at x 24.
    EXPECT_FALSE(a->collide(ACTORS, 40, 20));
    a->moveActorBy(40, 0, Dynamic(groupTypes), true);
    EXPECT_DOUBLE_EQ(a->realX, 60);
    EXPECT_TRUE(a->simpleCollisions.empty());
}

// A region the actor passes through is told of it, and gets no blank record.
TEST_F(SimplePhysicsTest, RegionsGetNoBlankRecord) {
    Ref<Actor> a = box(20, 20, 16, 16, PLAYERS);
    Ref<Actor> r = box(40, 20, 16, 16, ACTORS, false);
    // The actor is in ACTORS, not REGIONS, so it is this flag that makes it a region here.
    r->isRegionActor = true;
    // The pool is static and may hold records from earlier tests, so the size is compared with its
    // value before the move and not with 0.
    std::size_t pooled = Collision::recycledCollisions.size();
    a->moveActorBy(40, 0, Dynamic(groupTypes), true);
    EXPECT_DOUBLE_EQ(a->realX, 60);
    EXPECT_TRUE(a->simpleCollisions.empty());
    EXPECT_TRUE(r->simpleCollisions.empty());
    EXPECT_EQ(Collision::recycledCollisions.size(), pooled);
}

TEST_F(SimplePhysicsTest, CollideQueriesRestoreThePosition) {
    Ref<Actor> a = box(20, 20, 16, 16, PLAYERS);
    Ref<Actor> b = box(40, 20, 16, 16, ACTORS);
    Ref<Actor> c = box(44, 20, 16, 16, ACTORS);
    double cx = a->colX;
    // The query tests the actor as if it stood at (40, 20). Both b (32..48) and c (36..52) overlap
    // it there, and b, listed first, is the answer.
    EXPECT_EQ(a->collide(ACTORS, 40, 20), b);
    EXPECT_EQ(a->collideTypes(Dynamic(groupTypes), 44, 20), c);
    // collidedList keeps every actor the query met, not just the one returned: at 44 that is both
    // b and c.
    EXPECT_EQ(a->collidedList.size(), 2u);
    EXPECT_EQ(a->collideWith(c, 44, 20), c);
    EXPECT_FALSE(a->collideWith(c, 0, 0));
    // The queries tried the actor at several places; its position and box must read as they did
    // before the first one.
    EXPECT_DOUBLE_EQ(a->realX, 20);
    EXPECT_DOUBLE_EQ(a->colX, cx);
    // Boxes that only touch pass the box test but do not collide.
    EXPECT_FALSE(a->collide(ACTORS, 40 - 16, 20));
}

TEST_F(SimplePhysicsTest, DeliveryCallsListenersWithLiveRecordsOnly) {
    Ref<Actor> a = box(20, 20, 16, 16, PLAYERS, false);
    Ref<Actor> b = box(40, 20, 16, 16, ACTORS, false);
    int calls = 0;
    Ref<Collision> seen;
    // The count is held apart from the listener array, so a test that pushes straight into the
    // array has to set it too.
    a->collisionListenerCount = 1;
    a->collisionListeners->push(Dynamic(runtime::fn([&](runtime::Args args) {
        ++calls;
        seen = runtime::arg(args, 0).as<Collision>();
        return Dynamic();
    })));
    a->moveActorBy(20, 0, Dynamic(groupTypes));
    a->handleCollisionsSimple();
    EXPECT_EQ(calls, 1);
    ASSERT_TRUE(seen);
    EXPECT_EQ(Actor::lastCollided, b);
    // The mover goes from 40 to 80 and its box, now 72..88, has left the other's 32..48. The
    // second delivery must not repeat the old contact, so the call count stays at 1.
    a->moveActorBy(40, 0, Dynamic(groupTypes));  // far away now: the record is stale
    a->handleCollisionsSimple();
    EXPECT_EQ(calls, 1);
}

}  // namespace
}  // namespace quarvel
