// Collision records: pool, side switching, responses, by-name access.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/collision/Collision.h"
#include "engine/collision/CollisionClasses.h"
#include "engine/collision/Hitbox.h"
#include "runtime/ClassInfo.h"
#include "tests/engine/collision/TestOwner.h"
#include "tests/support/TraceCapture.h"

using namespace quarvel;
using runtime::make;
using runtime::Ref;

namespace {

// The pool and the response table are static. Clearing the pool before a test makes the first get
// return a new record, and clearing both afterwards keeps groups and records out of the next test.
class CollisionTest : public ::testing::Test {
protected:
    void SetUp() override {
        registerCollisionClasses();
        Collision::recycledCollisions.clear();
    }
    void TearDown() override {
        Collision::recycledCollisions.clear();
        Collision::collisionResponses.clear();
    }
};

TEST_F(CollisionTest, PoolHandsBackTheSameClearedRecordKeepingGroups) {
    auto fresh = Collision::get();
    EXPECT_TRUE(fresh->points->items.empty());
    EXPECT_EQ(fresh->bounds->width, 0);

    auto owner = make<test::TestOwner>();
    fresh->thisFromTop = true;
    // The record is given the bare pointer, so the local reference is what keeps the owner alive.
    fresh->thisActor = owner.get();
    fresh->addPoint(1, 2, 0, 1);
    fresh->groupA = 3;
    fresh->groupB = 4;
    fresh->bounds->width = 7;
    // These addresses are taken before recycling, to check later that clearing empties the list
    // and the rectangle in place and does not replace them.
    auto* list = fresh->points.get();
    auto* box = fresh->bounds.get();
    Collision::recycle(fresh);

    auto again = Collision::get();
    // The old reference is still held, so an equal address means the same record and not new
    // memory that happens to lie in the same place.
    EXPECT_EQ(again.get(), fresh.get());
    EXPECT_FALSE(again->thisFromTop);
    EXPECT_EQ(again->thisActor, nullptr);
    EXPECT_TRUE(again->points->items.empty());
    EXPECT_EQ(again->points.get(), list);  // clear keeps the list and rectangle objects
    EXPECT_EQ(again->bounds.get(), box);
    EXPECT_EQ(again->bounds->width, 0);
    EXPECT_EQ(again->groupA, 3);
    EXPECT_EQ(again->groupB, 4);
}

// The null and the second recycle of the same record are each refused with one trace line, which
// makes two lines and one pooled record.
TEST_F(CollisionTest, RecycleRefusesNullAndRecordsAlreadyPooled) {
    testsupport::TraceCapture trace;
    Collision::recycle(nullptr);
    auto c = Collision::get();
    Collision::recycle(c);
    Collision::recycle(c);
    EXPECT_EQ(Collision::recycledCollisions.size(), 1u);
    EXPECT_EQ(trace.lines().size(), 2u);
    // Two users never get the same record.
    auto first = Collision::get();
    auto second = Collision::get();
    // With one record in the pool, the first get takes it and the second has to make another. Had
    // the record been pooled twice, both would be the same object.
    EXPECT_NE(first.get(), second.get());
}

// The this and other sides change places, while actorA, actorB, the mask, the group and the solid
// flag are carried over unchanged. The flags are set unevenly on the two sides so that a plain
// copy would fail the checks.
TEST_F(CollisionTest, SwitchDataExchangesSidesAndCopiesPointsWithTurnedNormals) {
    auto a = make<test::TestOwner>();
    auto b = make<test::TestOwner>();
    auto src = make<Collision>();
    src->thisActor = a.get();
    src->otherActor = b.get();
    src->actorA = a.get();
    src->actorB = b.get();
    src->thisFromBottom = true;
    src->thisCollidedWithTile = true;
    src->otherFromTop = true;
    src->otherCollidedWithSensor = true;
    src->maskA = make<Hitbox>();
    src->groupA = 5;
    src->solidCollision = true;
    src->addPoint(1, 2, 0, 1);
    auto earlier = make<Collision>();
    src->linkedCollision = earlier;

    // Without a target the call gives null and must not touch the source, whose earlier link is
    // checked next.
    EXPECT_EQ(src->switchData(nullptr), nullptr);
    EXPECT_EQ(src->linkedCollision, earlier);

    auto dst = Collision::get();
    EXPECT_EQ(src->switchData(dst), dst);
    EXPECT_EQ(dst->thisActor, b.get());
    EXPECT_EQ(dst->otherActor, a.get());
    EXPECT_EQ(dst->actorA, a.get());  // A and B are not exchanged
    EXPECT_EQ(dst->maskA, src->maskA);
    EXPECT_TRUE(dst->thisFromTop);
    EXPECT_TRUE(dst->thisCollidedWithSensor);
    EXPECT_TRUE(dst->otherFromBottom);
    EXPECT_TRUE(dst->otherCollidedWithTile);
    EXPECT_FALSE(dst->thisFromBottom);
    EXPECT_EQ(dst->groupA, 5);
    EXPECT_TRUE(dst->solidCollision);
    EXPECT_EQ(dst->linkedCollision, src);
    // The source keeps its own link, and recycling the copy leaves its points.
    EXPECT_EQ(src->linkedCollision, earlier);
    ASSERT_EQ(dst->points->items.size(), 1u);
    EXPECT_NE(dst->points.get(), src->points.get());
    // Same place; the normal turned round toward the other side's own actor.
    auto p = dst->points->items[0].as<CollisionPoint>();
    ASSERT_TRUE(p);
    EXPECT_DOUBLE_EQ(p->x, 1);
    EXPECT_DOUBLE_EQ(p->y, 2);
    // Turning the normal (0, 1) round gives (0, -1). Simply negating the zero would produce -0,
    // which compares equal to 0, so the sign bit is tested instead.
    EXPECT_FALSE(std::signbit(p->normalX));  // a zero component stays +0
    EXPECT_DOUBLE_EQ(p->normalY, -1);
    Collision::recycle(dst);
    // Recycling clears the copy's list. The source still has its one point because the two records
    // do not share a list.
    EXPECT_EQ(src->points->items.size(), 1u);
}

// One call for groups 3 and 5 can be looked up in either order. For a group paired with itself
// both orders are the same entry, so group 4 must hold one response and not two.
TEST_F(CollisionTest, ResponsesAreSymmetricAndSameGroupIsOneEntry) {
    Collision::addResponseByGroup(3, 5, "sensor");
    ASSERT_NE(Collision::responseFor(5, 3), nullptr);
    EXPECT_EQ(*Collision::responseFor(3, 5), "sensor");
    Collision::addResponseByGroup(4, 4, "solid");
    EXPECT_EQ(Collision::collisionResponses[4].size(), 1u);
    // A pair that was never added answers null, so callers must test the pointer before reading
    // the text.
    EXPECT_EQ(Collision::responseFor(6, 3), nullptr);
}

TEST_F(CollisionTest, ReachableByName) {
    auto obj = runtime::ClassRegistry::create("com.quarvel.models.actor.Collision", {});
    ASSERT_TRUE(obj);
    runtime::reflect::setField(obj, "thisFromLeft", true);
    EXPECT_TRUE(runtime::cast<Collision>(obj)->thisFromLeft);
    auto owner = make<test::TestOwner>();
    // The value holds a counted reference while the field compares as a plain pointer, so this
    // checks the conversion both in and out. The local owner stays alive for as long as the field
    // is read.
    runtime::reflect::setField(obj, "otherActor", runtime::Dynamic(owner));
    EXPECT_EQ(runtime::cast<Collision>(obj)->otherActor, owner.get());
    EXPECT_EQ(runtime::reflect::getField(obj, "otherActor").objectValue().get(), owner.get());

    // The arguments follow the order x, y, normalX, normalY, so the -1 in fourth place is what
    // normalY returns below.
    runtime::Dynamic pointArgs[] = {1.0, 2.0, 0.0, -1.0};
    auto p = runtime::ClassRegistry::create("com.quarvel.models.actor.CollisionPoint", pointArgs);
    ASSERT_TRUE(p);
    EXPECT_EQ(runtime::reflect::getField(p, "normalY").toFloat(), -1.0);

    const auto* cls = runtime::ClassRegistry::find("com.quarvel.models.actor.Collision");
    ASSERT_NE(cls, nullptr);
    // The static method is fetched as a function value and called with no arguments, and its
    // result must again be a Collision.
    auto got = runtime::reflect::getStatic(*cls, "get").asFunction();
    ASSERT_TRUE(got);
    EXPECT_TRUE(got->call({}).as<Collision>());
}

}  // namespace
