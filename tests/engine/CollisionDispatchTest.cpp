// Collision records handed to the scene's type and group listeners: both
// directions, once per pair and step, the terrain condition, groups from
// fixtures, and lists that empty themselves.
#include <gtest/gtest.h>

#include "engine/event/ListenerMap.h"
#include "engine/collision/Collision.h"
#include "engine/physics/PhysicsWorld.h"
#include "tests/engine/EngineFixture.h"

using namespace quarvel;
using coretest::EngineFixture;
using runtime::Array;
using runtime::Dynamic;
using runtime::make;
using runtime::Ref;

namespace {

// Hands hand-made contact records to a booted engine and checks which listeners run, in what order
// and from whose side. A test registers named lists with listen, builds a record with touch and
// passes it to handleCollision; the listeners append to seen, which is compared as a whole. The
// lists hang in a two-level map, keyed first by this side and then by the other. Types and groups
// share that map: a type is used as it is, a group is shifted by G.
constexpr std::int32_t G = Actor::GROUP_OFFSET;

class Dispatch : public coretest::BootedEngine {
protected:
    // Records (list name, this actor's id, other actor's id) of each call.
    Ref<Array> listen(std::int32_t k1, std::int32_t k2, const std::string& name) {
        Ref<ListenerMap> inner = engine->collisionListeners->mapFor(Dynamic(k1));
        // The result is dropped: the call matters for the outer entry it leaves under k2, which
        // gains no list for k1 here when the two keys differ.
        engine->collisionListeners->mapFor(Dynamic(k2));
        Ref<Array> list = inner->listFor(Dynamic(k2));
        list->push(Dynamic(runtime::fn([this, name](runtime::Args a) {
            auto c = runtime::arg(a, 0).as<Collision>();
            // A side that is not an Actor casts to null and is recorded as -99, so the comparison
            // fails with a readable entry.
            auto* self = c ? dynamic_cast<Actor*>(c->thisActor->ownerObject()) : nullptr;
            auto* other = c ? dynamic_cast<Actor*>(c->otherActor->ownerObject()) : nullptr;
            seen.push_back(name + ":" + std::to_string(self ? self->ID : -99) + ">" +
                           std::to_string(other ? other->ID : -99));
            return Dynamic();
        })));
        return list;
    }
    // The record of `self` touching `other`, as self's collision handling makes it.
    Ref<Collision> touch(const Ref<Actor>& self, const Ref<Actor>& other, bool otherIsTerrain = false) {
        auto c = Collision::get();
        c->thisActor = self.get();
        c->otherActor = other.get();
        c->actorA = self.get();
        c->actorB = other.get();
        // The groups are copied at this moment, so a test sets groupID before it calls touch.
        c->groupA = self->groupID;
        c->groupB = other->groupID;
        c->otherCollidedWithTerrain = otherIsTerrain;
        return c;
    }
    // Ends the step: the pair table starts empty again.
    void nextStep() {
        engine->stepClock.acc = 0;
        frame(11);
    }
    // In call order and not cleared between steps, so a later expectation repeats the earlier
    // entries.
    std::vector<std::string> seen;
};

}  // namespace

TEST_F(Dispatch, EachDirectionOfATypePairIsCalledOncePerStep) {
    auto a = addActor(1, 5);
    auto b = addActor(2, 7);
    listen(5, 7, "5-7");
    listen(7, 5, "7-5");
    auto fromA = touch(a, b);
    engine->handleCollision(a, fromA);
    // Adds nothing to seen, because the first call already served both directions of the pair.
    engine->handleCollision(b, touch(b, a));  // the same contact reported by the other actor
    EXPECT_EQ(seen, (std::vector<std::string>{"5-7:1>2", "7-5:2>1"}));
    nextStep();
    engine->handleCollision(b, touch(b, a));
    // Reported first by b in this step: b's list is the forward one.
    EXPECT_EQ(seen, (std::vector<std::string>{"5-7:1>2", "7-5:2>1", "7-5:2>1", "5-7:1>2"}));
}

TEST_F(Dispatch, TheReverseRecordSeesTheCollisionFromTheOtherSide) {
    auto a = addActor(1, 5);
    auto b = addActor(2, 7);
    Ref<Collision> reverse;
    // Only the 7 to 5 direction gets a list, so the record captured here is the one made for b's
    // side.
    Ref<ListenerMap> inner = engine->collisionListeners->mapFor(Dynamic(7));
    inner->listFor(Dynamic(5))->push(Dynamic(runtime::fn([&](runtime::Args args) {
        reverse = runtime::arg(args, 0).as<Collision>();
        return Dynamic();
    })));
    auto event = touch(a, b);
    event->thisFromTop = true;
    engine->handleCollision(a, event);
    ASSERT_TRUE(reverse);
    EXPECT_NE(reverse, event);
    EXPECT_EQ(reverse->thisActor, static_cast<CollisionOwner*>(b.get()));
    EXPECT_EQ(reverse->otherActor, static_cast<CollisionOwner*>(a.get()));
    // thisFromTop was set on a's record; seen from b, the same flag belongs to the other actor.
    EXPECT_TRUE(reverse->otherFromTop);
    EXPECT_EQ(reverse->linkedCollision, event);
}

TEST_F(Dispatch, ActorsOfOneTypeAndGroupCallTheirListOnce) {
    auto a = addActor(1, 5);
    auto b = addActor(2, 5);
    a->groupID = b->groupID = 3;
    listen(5, 5, "type");
    listen(3 + G, 3 + G, "group");
    // With equal keys the forward and reverse lists are one list. Serving both directions would
    // give four entries; two are expected, both from b's side because b reports first.
    engine->handleCollision(b, touch(b, a));
    engine->handleCollision(a, touch(a, b));
    EXPECT_EQ(seen, (std::vector<std::string>{"type:2>1", "group:2>1"}));
}

TEST_F(Dispatch, TerrainStopsTypeListenersButNotGroupListeners) {
    auto a = addActor(1, 5);
    auto t = addActor(2, 9);
    a->groupID = 3;
    t->groupID = 1;
    listen(5, 9, "type");
    listen(3 + G, 1 + G, "group");
    engine->handleCollision(a, touch(a, t, true));
    EXPECT_EQ(seen, (std::vector<std::string>{"group:1>2"}));
}

TEST_F(Dispatch, NegativeTypesGiveOnlyGroupDispatch) {
    auto a = addActor(1, -1);
    auto b = addActor(2, -1);
    a->groupID = 3;
    b->groupID = 4;
    // Registered so that a dispatch on type -1 would show up in seen.
    listen(-1, -1, "type");
    listen(3 + G, 4 + G, "3-4");
    listen(4 + G, 3 + G, "4-3");
    engine->handleCollision(a, touch(a, b));
    EXPECT_EQ(seen, (std::vector<std::string>{"3-4:1>2", "4-3:2>1"}));
}

TEST_F(Dispatch, AListThatEmptiesItselfLeavesTheMap) {
    auto a = addActor(1, 5);
    auto b = addActor(2, 7);
    Ref<ListenerMap> inner = engine->collisionListeners->mapFor(Dynamic(5));
    Ref<Array> list = inner->listFor(Dynamic(7));
    int calls = 0;
    list->push(Dynamic(runtime::fn([&](runtime::Args args) {
        ++calls;
        runtime::arg(args, 1).asArray()->items.clear();
        return Dynamic();
    })));
    engine->handleCollision(a, touch(a, b));
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(inner->exists(Dynamic(7)));
    EXPECT_TRUE(engine->collisionListeners->exists(Dynamic(5)));  // the outer entry stays
    // This follows the exists check because listFor puts a fresh list in the map. The local list
    // still holds the old array, so the new one cannot share its address.
    EXPECT_NE(inner->listFor(Dynamic(7)), list);
}

TEST_F(Dispatch, GroupsComeFromTheFixturesAndTheirBodies) {
    auto a = addActor(1, -1);
    auto b = addActor(2, -1);
    a->groupID = 6;  // the body's owner: taken for a fixture that inherits
    // Differs from the fixture's 8, so the 8 in the expected key has to come from the fixture.
    b->groupID = 0;
    b2PolygonShape box;
    box.SetAsBox(1, 1);
    auto fixtureOf = [&](const Ref<Actor>& owner, std::int32_t group) {
        BodyDef def;
        def.owner = owner.get();
        b2Body* body = engine->world->createBody(def);
        FixtureDef fd;
        fd.shape = &box;
        fd.groupID = group;
        fd.owner = owner.get();
        owner->body = body;
        return engine->world->createFixture(*body, fd);
    };
    b2Fixture* fa = fixtureOf(a, -1000);
    b2Fixture* fb = fixtureOf(b, 8);
    listen(6 + G, 8 + G, "6-8");
    auto event = touch(a, b);
    event->thisShape = fa;
    event->otherShape = fb;
    engine->handleCollision(a, event);
    EXPECT_EQ(seen, (std::vector<std::string>{"6-8:1>2"}));
}

TEST_F(Dispatch, WithoutPhysicsTheRecordsGroupsAreUsed) {
    Engine::NO_PHYSICS = true;
    auto a = addActor(1, -1);
    auto b = addActor(2, -1);
    listen(11 + G, 12 + G, "11-12");
    auto event = touch(a, b);
    // Replaces the groups touch copied from the actors, so 11 and 12 can be found only in the
    // record.
    event->groupA = 11;
    event->groupB = 12;
    engine->handleCollision(a, event);
    EXPECT_EQ(seen, (std::vector<std::string>{"11-12:1>2"}));
}
