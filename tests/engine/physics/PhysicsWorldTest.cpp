// The physics layer on a raw world: filter, keys, screen bounds, flags,
// friction, manifolds and records.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

#include "engine/collision/CollisionGroups.h"
#include "engine/physics/ContactFilter.h"
#include "engine/physics/ContactListener.h"
#include "engine/physics/ContactRecords.h"
#include "engine/physics/EdgeLoop.h"
#include "engine/physics/WorldManifold.h"
#include "tests/engine/physics/PhysicsTestWorld.h"

using namespace quarvel;
using quarvel::test::Box;
using quarvel::test::PhysicsTestWorld;

namespace {

// The tests step a real Box2D world through PhysicsTestWorld and compare what the engine reports
// with the state of the bodies. Each box carries a TestOwner that notes the contacts begun and
// ended on it, so a test steps, reads the owners, changes a body and steps again. The group table
// and the contact listener are shared by the whole process: the fixture swaps in its own table and
// restores the old one, while listener checks rely on keys and differences, not on an empty
// listener. The time step is 0.01 s and y grows downward, so a box rests on a top side with a
// smaller y.
class PhysicsWorldTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The copy must be taken before the table is edited, since TearDown writes it back for the
        // tests that follow.
        saved_ = CollisionGroups::current();
        auto& g = CollisionGroups::current();
        // Five groups; everything collides except 3 with 4.
        g.collisionMap.assign(5, std::vector<bool>(5, true));
        // Both halves are cleared so that the answer is the same whichever group is named first.
        g.collisionMap[3][4] = g.collisionMap[4][3] = false;
    }
    void TearDown() override { CollisionGroups::current() = saved_; }

    CollisionGroups saved_;
};

// Returns the first contact on the body that really touches, or null if there is none. The body's
// list also holds contacts whose enlarged bounds merely overlap, so the touching check is needed.
b2Contact* touchingContact(b2Body* body) {
    for (b2ContactEdge* e = body->GetContactList(); e; e = e->next)
        if (e->contact->IsTouching()) return e->contact;
    return nullptr;
}

// Asks the group rule directly and then through real fixtures, so the two must agree. The order of
// the rules shows in the cases: -1 against -2 is refused although -2 accepts 9, which has no row
// in the matrix. For ordinary groups the table ends at 4, so 5 is refused instead of being looked
// up.
TEST_F(PhysicsWorldTest, FilterRules) {
    struct Case {
        std::int32_t a, b;
        bool collide;
    };
    const Case cases[] = {
        {-1, -2, false}, {-2, -1, false}, {-1, 3, false}, {3, -1, false},  // -1 first
        {-2, 3, true},   {4, -2, true},   {-2, -2, true}, {-2, 9, true},   // regions next
        {0, 1, true},    {3, 4, false},   {4, 3, false},  {3, 5, false},   // then the matrix
        {5, 0, false},   {-3, 0, false},
    };
    PhysicsTestWorld w;
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.a << " vs " << c.b);
        EXPECT_EQ(ContactFilter::groupsCollide(c.a, c.b), c.collide);
        Box a = w.box(b2_dynamicBody, 0, 0, 1, 1, c.a);
        Box b = w.box(b2_dynamicBody, 0, 0, 1, 1, c.b);
        EXPECT_EQ(ContactFilter::instance().ShouldCollide(a.fixture, b.fixture), c.collide);
        // With no first fixture a ray accepts the second one whatever its group, even -1, which
        // the contact filter refuses.
        EXPECT_TRUE(ContactFilter::instance().rayCollide(nullptr, b.fixture));
    }
    // A fixture of the inherit group takes its body's group.
    Box body3 = w.box(b2_dynamicBody, 0, 0, 1, 1, 3);
    Box body4 = w.box(b2_dynamicBody, 0, 0, 1, 1, 4);
    // Only the fixture's group changes; the body keeps 3. The lookup therefore still gives 3, and
    // the pair with group 4 is refused by the matrix for contacts and rays alike.
    fixtureData(body3.fixture)->groupID = CollisionGroups::INHERIT_ID;
    EXPECT_EQ(fixtureGroup(*body3.fixture), 3);
    EXPECT_FALSE(ContactFilter::instance().ShouldCollide(body3.fixture, body4.fixture));
    EXPECT_FALSE(ContactFilter::instance().rayCollide(body3.fixture, body4.fixture));
}

// The crate's bottom and the ground's top both lie at y = 0, so they touch from the start. Each
// owner stores a pair of contact and key, and the two pairs must be equal.
TEST_F(PhysicsWorldTest, ContactsReachOwnersWithOneKeyAndEndOnce) {
    PhysicsTestWorld w;
    Box ground = w.box(b2_staticBody, 0, 1, 10, 1, 1);
    Box crate = w.box(b2_dynamicBody, 0, -0.5f, 0.5f, 0.5f, 3);
    w.step(5);
    ASSERT_EQ(crate.owner->contacts.size(), 1u);
    ASSERT_EQ(ground.owner->contacts.size(), 1u);
    b2Contact* c = crate.owner->contacts[0].first;
    EXPECT_EQ(crate.owner->contacts[0], ground.owner->contacts[0]);
    EXPECT_EQ(ContactListener::instance().keyOf(c), crate.owner->contacts[0].second);

    // Ending it by hand (a fixture rebuild) and then in the world ends it once.
    ContactListener::instance().endContact(c);
    EXPECT_TRUE(crate.owner->contacts.empty());
    // A key of -1 marks a contact the listener no longer holds. Box2D still has the contact here,
    // so destroying the body reports its end again, and that second report must find nothing to
    // do.
    EXPECT_EQ(ContactListener::instance().keyOf(c), -1);
    // Counted after the first end, so that neither the repeated call nor the destroyed body may
    // add to it. The owner outlives the body because the Box holds a reference.
    int removes = crate.owner->removes;
    ContactListener::instance().endContact(c);
    w.world.destroyBody(crate.body);
    EXPECT_EQ(crate.owner->removes, removes);
    EXPECT_EQ(ground.owner->removes, 1);
}

// The right side of one box is at 1 and the left side of the other at 1.05. Box2D enlarges the
// bounds of moving shapes by more than that gap, so it creates a contact without the shapes
// touching.
TEST_F(PhysicsWorldTest, ContactThatNeverBeganIsNotEnded) {
    PhysicsTestWorld w;
    // Overlapping proxies, not touching: the contact exists but never began.
    Box a = w.box(b2_dynamicBody, 0, 0, 1, 1, 3);
    Box b = w.box(b2_staticBody, 2.05f, 0, 1, 1, 1);
    w.world.world().SetGravity({0, 0});
    w.step();
    ASSERT_NE(a.body->GetContactList(), nullptr);
    b2Contact* c = a.body->GetContactList()->contact;
    ASSERT_FALSE(c->IsTouching());
    ContactListener::instance().endContact(c);
    EXPECT_EQ(a.owner->removes, 0);
    EXPECT_EQ(b.owner->removes, 0);
}

// Sensors overlap without being pushed apart, so each pair keeps its contact until a body is
// disabled. The lasting contact holds one key while the other pair uses up the range again and
// again.
TEST_F(PhysicsWorldTest, KeysStayUniqueAmongLiveContacts) {
    PhysicsTestWorld w({0, 0});
    auto& listener = ContactListener::instance();
    // One contact that lasts while thousands begin and end.
    Box probe = w.box(b2_dynamicBody, 0, 0, 1, 1, 3, true);
    Box anchor = w.box(b2_staticBody, 0, 0, 1, 1, 1, true);
    w.step();
    ASSERT_EQ(probe.owner->contacts.size(), 1u);
    const std::int32_t lasting = probe.owner->contacts[0].second;

    Box blinker = w.box(b2_dynamicBody, 10, 0, 1, 1, 3, true);
    Box post = w.box(b2_staticBody, 10, 0, 1, 1, 1, true);
    std::set<std::int32_t> seen;
    // Each round takes one key, so there must be more rounds than keys for the numbering to wrap
    // round and meet the lasting key.
    for (int i = 0; i < 5200; ++i) {
        w.step();
        ASSERT_EQ(blinker.owner->contacts.size(), 1u) << i;
        const std::int32_t k = blinker.owner->contacts[0].second;
        ASSERT_NE(k, lasting);
        ASSERT_GE(k, 0);
        ASSERT_LE(k, ContactListener::MAX_KEY);
        seen.insert(k);
        // Disabling drops the body's contacts at once, which frees the key. Enabling only puts the
        // shapes back; the new contact is found in the next step.
        blinker.body->SetEnabled(false);  // ends the contact outside the step
        blinker.body->SetEnabled(true);
    }
    // The range 0 to MAX_KEY holds MAX_KEY + 1 keys, and one of them is taken throughout, which
    // leaves MAX_KEY to be seen.
    EXPECT_EQ(seen.size(), static_cast<std::size_t>(ContactListener::MAX_KEY));  // all but the lasting key
    EXPECT_EQ(listener.keyOf(probe.owner->contacts[0].first), lasting);

    // With every key of the range held, further contacts go past it, still unique.
    std::vector<Box> many;
    // Two static bodies never make a contact, so these boxes take no keys until the hub arrives.
    // The hub then begins 5100 contacts in a single step.
    for (int i = 0; i < 5100; ++i) many.push_back(w.box(b2_staticBody, 50, 0, 1, 1, 1, true));
    Box hub = w.box(b2_dynamicBody, 50, 0, 1, 1, 3, true);
    w.step();
    // A set drops duplicates, so equal sizes mean that no two of the hub's contacts share a key.
    std::set<std::int32_t> keys;
    for (auto& [c, k] : hub.owner->contacts) keys.insert(k);
    EXPECT_EQ(keys.size(), hub.owner->contacts.size());
    EXPECT_EQ(keys.size(), 5100u);
    EXPECT_EQ(keys.count(lasting), 0u);
}

// Moves one box in and out of the bounds and checks after a step whether it is enabled. Being
// disabled also has to end its contacts for the other body, or the neighbour would go on listing a
// box that is gone.
TEST_F(PhysicsWorldTest, ScreenBoundsDeactivateAndReactivate) {
    PhysicsTestWorld w({0, 0});
    w.world.setScreenBounds({{0, 0}, {64, 48}});
    Box a = w.box(b2_dynamicBody, 10, 10, 1, 1, 3);
    Box neighbour = w.box(b2_staticBody, 10, 11.5f, 2, 0.5f, 1);
    w.step(2);
    ASSERT_EQ(a.owner->contacts.size(), 1u);

    // With half width 1 the box spans -6 to -4, clear of the bound at 0.
    a.body->SetTransform({-5, 10}, 0);  // box wholly left of the bounds
    w.step();
    EXPECT_FALSE(a.body->IsEnabled());
    EXPECT_FALSE(a.body->IsAwake());
    EXPECT_TRUE(a.owner->contacts.empty());
    EXPECT_TRUE(neighbour.owner->contacts.empty());

    // The box now spans -0.5 to 1.5. Even a disabled body has to be tested in each step, or it
    // could not come back.
    a.body->SetTransform({0.5f, 10}, 0);  // overlaps again
    w.step();
    EXPECT_TRUE(a.body->IsEnabled());
    EXPECT_TRUE(a.body->IsAwake());

    // Touching the left bound counts as outside.
    a.body->SetTransform({-1, 20}, 0);
    // Centred at -1 the box spans -2 to 0, so its right side lies exactly on the bound.
    w.step();
    EXPECT_FALSE(a.body->IsEnabled());

    // Moving the kept box brings it back.
    w.world.screenBounds()->lowerBound.x = -10;
    // The edit goes straight into the bounds the world uses, so no new call to setScreenBounds is
    // needed. The box at -2 to 0 now lies inside a left bound of -10.
    w.step();
    EXPECT_TRUE(a.body->IsEnabled());

    // Always active: keeps moving far outside.
    Box far = w.box(b2_dynamicBody, 500, 10, 1, 1, 3);
    setAlwaysActive(*far.body, true);
    far.body->SetLinearVelocity({1, 0});
    // Ten steps at speed 1 cover 0.1, so the limit of 500.05 leaves room for rounding but fails if
    // the body stood still.
    w.step(10);
    EXPECT_TRUE(far.body->IsEnabled());
    EXPECT_GT(far.body->GetPosition().x, 500.05f);

    // An asleep body off screen stays active.
    Box sleeper = w.box(b2_dynamicBody, 500, 30, 1, 1, 3);
    // It must sleep before its first step, because a single step awake at x = 500 would disable
    // it.
    sleeper.body->SetAwake(false);
    w.step();
    EXPECT_TRUE(sleeper.body->IsEnabled());
}

// Both bodies feel a gravity of 10 for 50 steps. The ordinary one reaches a speed of about 5,
// while the floating one must keep its sideways 2 and gain nothing downward. Once the flag is
// cleared, ten more steps give about 1.
TEST_F(PhysicsWorldTest, IgnoreGravityKeepsVelocity) {
    PhysicsTestWorld w({0, 10});
    BodyDef def;
    def.type = b2_dynamicBody;
    def.ignoreGravity = true;
    b2Body* floating = w.world.createBody(def);
    b2CircleShape circle;
    circle.m_radius = 0.5f;
    FixtureDef fd;
    fd.shape = &circle;
    fd.density = 1;
    w.world.createFixture(*floating, fd);
    floating->SetLinearVelocity({2, 0});
    Box falling = w.box(b2_dynamicBody, 20, 0, 0.5f, 0.5f, 3);
    EXPECT_TRUE(isIgnoringGravity(*floating));
    EXPECT_NE(bodyFlags(*floating) & BodyFlags::e_ignoreGravityFlag, 0u);
    w.step(50);
    EXPECT_FLOAT_EQ(floating->GetLinearVelocity().y, 0);
    EXPECT_FLOAT_EQ(floating->GetLinearVelocity().x, 2);
    EXPECT_GT(falling.body->GetLinearVelocity().y, 4);
    setIgnoreGravity(*floating, false);
    w.step(10);
    EXPECT_GT(floating->GetLinearVelocity().y, 0.5f);
}

// A paused body is neither moved by its own velocity nor pulled by gravity, so the comparisons are
// exact. Only the contact with another moving body shifts it.
TEST_F(PhysicsWorldTest, PausedBodyMovesOnlyWhenPulledIn) {
    PhysicsTestWorld w({0, 10});
    Box paused = w.box(b2_dynamicBody, 0, 0, 0.5f, 0.5f, 3);
    setPaused(*paused.body, true);
    paused.body->SetLinearVelocity({0, 1});
    EXPECT_NE(bodyFlags(*paused.body) & BodyFlags::e_pausedFlag, 0u);
    w.step(30);
    EXPECT_EQ(paused.body->GetPosition(), b2Vec2(0, 0));
    EXPECT_EQ(paused.body->GetLinearVelocity(), b2Vec2(0, 1));  // kept, not cleared

    Box hitter = w.box(b2_dynamicBody, -3, 0, 0.5f, 0.5f, 3);
    setIgnoreGravity(*hitter.body, true);
    // At speed 20 the hitter covers 0.2 a step and has a gap of 2 to close, so it arrives after
    // about ten of the thirty steps.
    hitter.body->SetLinearVelocity({20, 0});
    w.step(30);
    EXPECT_GT(paused.body->GetPosition().x, 0.01f);

    setPaused(*paused.body, false);
    EXPECT_FALSE(isPaused(*paused.body));
}

// Box2D mixes friction and restitution when a contact is created and does not renew them when a
// fixture changes. The setters therefore have to update the live contacts too, or a resting crate
// would keep its old grip.
TEST_F(PhysicsWorldTest, FrictionAndBouncinessReachExistingContacts) {
    PhysicsTestWorld w;
    Box ground = w.box(b2_staticBody, 0, 1, 10, 1, 1);
    Box crate = w.box(b2_dynamicBody, 0, -0.5f, 0.5f, 0.5f, 3);
    w.step(5);
    b2Contact* c = touchingContact(crate.body);
    ASSERT_NE(c, nullptr);
    EXPECT_FLOAT_EQ(c->GetFriction(), b2MixFriction(0.2f, 0.2f));
    setFriction(*crate.body, 0.9f);
    EXPECT_FLOAT_EQ(crate.fixture->GetFriction(), 0.9f);
    // Friction mixes as the square root of the product: 0.9 and 0.2 give about 0.42, where 0.2 and
    // 0.2 gave 0.2.
    EXPECT_FLOAT_EQ(c->GetFriction(), b2MixFriction(0.9f, 0.2f));
    // Set on the ground this time, so the update must reach the contact from either of its bodies.
    // Restitution mixes as the larger value, here 0.5.
    setBounciness(*ground.body, 0.5f);
    EXPECT_FLOAT_EQ(c->GetRestitution(), b2MixRestitution(0.0f, 0.5f));
}

// Reads a resting contact and then a sensor contact into the same manifold. A sensor contact has
// no points, so what the first one left behind must be cleared.
TEST_F(PhysicsWorldTest, WorldManifoldUsesPointCountAndHasNoStalePoints) {
    PhysicsTestWorld w({0, 0});
    Box ground = w.box(b2_staticBody, 0, 1, 10, 1, 1);
    // Touching the ground with its left edge on x = 0.
    Box crate = w.box(b2_dynamicBody, 0.5f, -0.5f, 0.5f, 0.5f, 3);
    // Without rotation the bottom stays flat on the ground and gives two contact points, one at
    // each end.
    crate.body->SetFixedRotation(true);
    Box sensor = w.box(b2_staticBody, 5, -0.5f, 1, 1, 2, true);
    Box visitor = w.box(b2_dynamicBody, 5, -0.5f, 0.25f, 0.25f, 3);
    w.step();
    b2Contact* resting = touchingContact(crate.body);
    ASSERT_NE(resting, nullptr);
    b2Contact* sensed = touchingContact(sensor.body);
    ASSERT_NE(sensed, nullptr);

    WorldManifold wm;
    wm.initialize(*resting);
    ASSERT_EQ(wm.pointCount, 2);
    // The normal points from fixture A to fixture B. If the crate is A it points down to the
    // ground, which is +1 in y; otherwise it is -1.
    EXPECT_NEAR(wm.normal.y, crate.fixture == resting->GetFixtureA() ? 1 : -1, 1e-5);
    // One point has x exactly 0. Such a coordinate is a real position and must not be mistaken for
    // an unused slot.
    bool onAxis = wm.points[0].x == 0 || wm.points[1].x == 0;
    EXPECT_TRUE(onAxis) << wm.points[0].x << "," << wm.points[0].y << " " << wm.points[1].x << "," << wm.points[1].y;
    wm.initialize(*sensed);  // right after another contact
    EXPECT_EQ(wm.pointCount, 0);
    EXPECT_EQ(wm.normal, b2Vec2(0, 0));
    EXPECT_EQ(wm.points[0], b2Vec2(0, 0));

    // Records keep points on the axis, with their sides.
    auto rec = makeContactRecord(*resting, crate.owner.get());
    EXPECT_EQ(rec->points->items.size(), 2u);
    EXPECT_TRUE(rec->thisFromBottom);
    EXPECT_TRUE(rec->otherFromTop);
    EXPECT_TRUE(rec->thisCollidedWithTile);
    EXPECT_TRUE(rec->otherCollidedWithActor);
    EXPECT_FALSE(rec->thisFromTop);
    // The same contact seen by the ground: this and other change places, so the crate's bottom
    // becomes the other's bottom and the tile is now on the other side.
    auto theirs = makeContactRecord(*resting, ground.owner.get());
    EXPECT_TRUE(theirs->thisFromTop);
    EXPECT_TRUE(theirs->otherFromBottom);
    EXPECT_TRUE(theirs->thisCollidedWithActor);
    EXPECT_TRUE(theirs->otherCollidedWithTile);

    // A sensor contact: kinds without points or sides.
    auto sensedRec = makeContactRecord(*sensed, visitor.owner.get());
    EXPECT_TRUE(sensedRec->points->items.empty());
    EXPECT_TRUE(sensedRec->thisCollidedWithSensor);
    EXPECT_TRUE(sensedRec->thisCollidedWithActor);
    EXPECT_FALSE(sensedRec->thisFromBottom || sensedRec->thisFromTop || sensedRec->thisFromLeft ||
                 sensedRec->thisFromRight);

    // A refresh gives the record a new list instead of refilling the old one, so a list taken
    // earlier is not the one being updated.
    auto* before = rec->points.get();
    refreshContactPoints(*rec, *resting);
    EXPECT_NE(rec->points.get(), before);
    EXPECT_EQ(rec->points->items.size(), 2u);
}

namespace {
// An actor of two fixtures inside a region, after one step.
struct ActorInRegion {
    // The world must stay the first member, since the boxes after it are created in it.
    PhysicsTestWorld w{{0, 0}};
    Box region = w.box(b2_staticBody, 0, 0, 5, 5, CollisionGroups::REGION_ID, true);
    Box actor = w.box(b2_dynamicBody, 0, 0, 0.5f, 0.5f, 3);
    b2Fixture* f2 = nullptr;
    ActorInRegion() {
        // Marked before the step, so that the very first contacts are already treated as region
        // contacts.
        region.owner->region = true;
        b2PolygonShape second;
        // This box spans 0.75 to 1.25 and the first ends at 0.5. Both lie well inside the region,
        // so each makes its own contact with it.
        second.SetAsBox(0.25f, 0.25f, {1, 0}, 0);
        FixtureDef fd;
        fd.shape = &second;
        fd.owner = actor.owner.get();
        f2 = w.world.createFixture(*actor.body, fd);
        w.step();
    }
};
}  // namespace

// Two fixtures give two region contacts but a single membership, which lasts until the final
// contact ends.
TEST_F(PhysicsWorldTest, RegionMembershipFollowsContacts) {
    ActorInRegion t;
    // The names bind to the members in the order they are declared, so adding or moving a member
    // means changing this line.
    auto& [w, region, actor, f2] = t;
    EXPECT_EQ(region.owner->members.size(), 1u);
    EXPECT_EQ(actor.owner->regionContacts.size(), 2u);
    EXPECT_TRUE(actor.owner->contacts.empty());

    w.world.destroyFixture(actor.body, f2);  // first contact ends: still inside
    EXPECT_EQ(region.owner->members.size(), 1u);
    EXPECT_EQ(region.owner->memberRemoves, 0);
    actor.body->SetTransform({100, 0}, 0);
    w.step();
    EXPECT_TRUE(region.owner->members.empty());
    EXPECT_TRUE(actor.owner->regionContacts.empty());
}

// The remaining fixture still touches the region, yet a recycled actor is dropped as soon as one
// contact ends, unlike in the test above.
TEST_F(PhysicsWorldTest, RecycledActorLeavesRegionAtItsFirstContactEnd) {
    ActorInRegion t;
    auto& [w, region, actor, f2] = t;
    ASSERT_EQ(region.owner->members.size(), 1u);
    actor.owner->recycled = true;
    w.world.destroyFixture(actor.body, f2);
    EXPECT_TRUE(region.owner->members.empty());
}

TEST_F(PhysicsWorldTest, PositionFastChangesNothingWhileLocked) {
    PhysicsTestWorld w;
    Box ground = w.box(b2_staticBody, 0, 1, 10, 1, 1);
    Box crate = w.box(b2_dynamicBody, 0, -0.5f, 0.5f, 0.5f, 3);
    b2Vec2 during{};
    // The hook runs within the step, while the world is locked. The variable ends up as the
    // position before the call minus the position after it, which is zero if the call was ignored.
    crate.owner->onAdd = [&](b2Contact*) {
        during = crate.body->GetPosition();
        setPositionFast(*crate.body, {7, 7});
        during -= crate.body->GetPosition();
    };
    w.step(3);
    EXPECT_EQ(during, b2Vec2(0, 0));
    const float angle = crate.body->GetAngle();
    // Outside a step the same call takes effect at once and leaves the angle as it was.
    setPositionFast(*crate.body, {7, -3});
    EXPECT_EQ(crate.body->GetPosition(), b2Vec2(7, -3));
    EXPECT_EQ(crate.body->GetAngle(), angle);
}

// Box2D cannot destroy a body while it is stepping, so the request is held back until the step is
// over. One body, the ground, is left, and its owner has been told of the contact's end. The
// crate's body pointer must not be used after the step.
TEST_F(PhysicsWorldTest, DestroyInsideACallbackWaitsForTheStep) {
    PhysicsTestWorld w;
    Box ground = w.box(b2_staticBody, 0, 1, 10, 1, 1);
    Box crate = w.box(b2_dynamicBody, 0, -0.5f, 0.5f, 0.5f, 3);
    bool lockedInCallback = false;
    b2Body* doomed = crate.body;
    crate.owner->onAdd = [&](b2Contact*) {
        lockedInCallback = w.world.isLocked();
        w.world.destroyBody(doomed);
    };
    w.step(5);
    EXPECT_TRUE(lockedInCallback);
    EXPECT_EQ(w.world.world().GetBodyCount(), 1);
    EXPECT_TRUE(ground.owner->contacts.empty());
}

}  // namespace

namespace {

// A settled heap (ground, a stack of two crates, a crate on its own with a
// joint to the ground, a region over the stack) torn down either by
// destroying every joint, then every body in list order, or by retiring the
// world: the owners see the same contact ends, in the same order.
std::vector<std::string> teardownLog(bool retire) {
    PhysicsTestWorld w;
    Box ground = w.box(b2_staticBody, 0, 1, 10, 1, 1);
    // The lower crate spans y -1 to 0 and the upper one -2 to -1. The region covers x -2 to 2, so
    // it holds both of them but not the single crate, whose left side is at 3.5.
    Box lower = w.box(b2_dynamicBody, 0, -0.5f, 0.5f, 0.5f, 3);
    Box upper = w.box(b2_dynamicBody, 0, -1.5f, 0.5f, 0.5f, 3);
    Box single = w.box(b2_dynamicBody, 4, -0.5f, 0.5f, 0.5f, 3);
    Box region = w.box(b2_staticBody, 0, -1, 2, 2, CollisionGroups::REGION_ID, true);
    region.owner->region = true;
    b2RevoluteJointDef jd;
    jd.Initialize(single.body, ground.body, single.body->GetPosition());
    w.world.createJoint(jd);
    w.step(20);

    std::vector<std::string> log;
    const std::vector<std::pair<const char*, Box*>> named = {
        {"ground", &ground}, {"lower", &lower}, {"upper", &upper}, {"single", &single}, {"region", &region}};
    // Names stand in for addresses, because the two runs build separate worlds and their logs
    // could not be compared otherwise.
    auto nameOf = [&](const CollisionOwner* o) -> std::string {
        for (const auto& [n, b] : named)
            if (static_cast<const CollisionOwner*>(b->owner.get()) == o) return n;
        return "?";
    };
    // The hooks are set after the heap has settled, so only the teardown is logged. They refer to
    // log and nameOf, which are destroyed before the world, so the contacts must have ended before
    // the function returns. The name is copied because it lasts for one pass of the loop only.
    for (const auto& [n, b] : named) {
        std::string me = n;
        b->owner->onRemove = [&log, &nameOf, me](b2Contact* c) {
            log.push_back(me + " ends " + nameOf(fixtureOwner(c->GetFixtureA())) + "/" +
                          nameOf(fixtureOwner(c->GetFixtureB())));
        };
        b->owner->onMemberRemove = [&log, &nameOf, me](CollisionOwner* a) { log.push_back(me + " loses " + nameOf(a)); };
    }
    // The listener may hold contacts of other worlds, so only the difference is logged.
    const std::size_t liveBefore = ContactListener::instance().liveCount();
    if (retire) {
        // The callback captures nothing and so counts in a static, which keeps its value between
        // calls and has to be reset.
        static int visited;
        visited = 0;
        w.world.retire([](b2Body*) { ++visited; });
        log.push_back("visited " + std::to_string(visited));
    } else {
        b2World& bw = w.world.world();
        for (b2Joint* j = bw.GetJointList(); j;) {
            // The next joint is read first, since destroying this one frees it. The body loop
            // below does the same.
            b2Joint* next = j->GetNext();
            w.world.destroyJoint(j);
            j = next;
        }
        int visited = 0;
        for (b2Body* b = bw.GetBodyList(); b;) {
            b2Body* next = b->GetNext();
            ++visited;
            w.world.destroyBody(b);
            b = next;
        }
        log.push_back("visited " + std::to_string(visited));
    }
    log.push_back("live " + std::to_string(liveBefore - ContactListener::instance().liveCount()));
    return log;
}

// Destroying body by body gives the reference log. Comparing whole logs checks the order of the
// ends as well as the number of bodies visited and contacts ended.
TEST_F(PhysicsWorldTest, RetiredWorldEndsContactsAsDestroyingEachBodyWould) {
    const std::vector<std::string> destroyed = teardownLog(false);
    // The heap settled with contacts of each kind.
    EXPECT_NE(std::find(destroyed.begin(), destroyed.end(), "region loses lower"), destroyed.end());
    EXPECT_NE(std::find(destroyed.begin(), destroyed.end(), "upper ends lower/upper"), destroyed.end());
    // The last entry is the number of contacts ended. Zero would mean that there was nothing to
    // compare.
    EXPECT_NE(destroyed.back(), "live 0");
    EXPECT_EQ(teardownLog(true), destroyed);
}

// One-sided edges stop a body from one side only, so the winding decides which side that is. Both
// directions must give edges that face outward, or the box would fall through one of the two
// outlines. Two points enclose nothing and give no edges.
TEST_F(PhysicsWorldTest, EdgeLoopHoldsABoxFromOutsideWhicheverWayItIsWound) {
    const std::vector<b2Vec2> clockwise = {{-5, 0}, {-5, 2}, {5, 2}, {5, 0}};
    const std::vector<b2Vec2> counter(clockwise.rbegin(), clockwise.rend());
    EXPECT_TRUE(quarvel::edgeLoopShapes({{0, 0}, {1, 1}}).empty());
    for (const auto* outline : {&clockwise, &counter}) {
        PhysicsTestWorld w;
        BodyDef def;
        b2Body* terrain = w.world.createBody(def);
        auto edges = quarvel::edgeLoopShapes(*outline);
        ASSERT_EQ(edges.size(), 4u);
        for (auto& e : edges) {
            EXPECT_TRUE(e.m_oneSided);
            FixtureDef fd;
            fd.shape = &e;
            fd.groupID = 1;
            w.world.createFixture(*terrain, fd);
        }
        // y grows downward: the box falls onto the outline's top side (y = 0).
        Box crate = w.box(b2_dynamicBody, 0, -2, 0.5f, 0.5f, 3);
        // The box has 1.5 to fall, which takes about 0.55 s of these 2 s. It then rests with its
        // centre half a unit above the top side.
        w.step(200);
        EXPECT_NEAR(crate.body->GetPosition().y, -0.5f, 0.05f);
    }
}

}  // namespace
