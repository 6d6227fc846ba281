// The engine's actors: made from placement records and from types, automatic
// ids, the per-type pools, recycling and reuse, removal, lookups and groups.
#include <gtest/gtest.h>

#include "engine/data/Attribute.h"
#include "engine/behavior/Behavior.h"
#include "engine/script/Script.h"
#include "engine/utils/Utils.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Dynamic.h"
#include "tests/engine/world/ActorWorld.h"
#include "tests/support/TraceCapture.h"

namespace actortest {
namespace {

using quarvel::Actor;
using quarvel::Engine;
using quarvel::Utils;

Dynamic counting(int& n) {
    return Dynamic(runtime::fn([&n](runtime::Args) {
        ++n;
        return Dynamic();
    }));
}

// An actor behaviour that counts how often it was started.
class Counter : public quarvel::ActorScript {
    RUNTIME_CLASS()
public:
    using quarvel::ActorScript::ActorScript;
    static int inits;
    void init() override { ++inits; }
};
int Counter::inits = 0;

class ActorManagementTest : public ActorWorld {
protected:
    // The type gets the behaviour "Counter"; its definition is found by id.
    void giveCounter(std::int32_t typeID) {
        Counter::staticClass();
        Counter::inits = 0;
        counterDef = make<quarvel::Behavior>(Dynamic(), nullptr, 60, "Counter", "scripts.Design_9_9_Counter", true,
                                             false, make<runtime::Map>(), "actor", false);
        quarvel::DataHooks::behaviorDefinition = [this](std::int32_t id) {
            return id == 60 ? counterDef : Ref<quarvel::Behavior>();
        };
        typeOf(typeID)->behaviorValues->set("60", Dynamic(make<quarvel::BehaviorInstance>(60, make<runtime::Map>())));
    }
    Ref<quarvel::Behavior> counterDef;
};

TEST_F(ActorManagementTest, PlacedActorsGetTheirBodyOrMaskAnimationLayerAndGroup) {
    Ref<Actor> box = engine->actors().createActor(placed(7, kBoxType));
    ASSERT_TRUE(box);
    EXPECT_EQ(box->ID, 7);
    EXPECT_EQ(box->name(), "Box");
    ASSERT_NE(box->body, nullptr);
    EXPECT_NEAR(box->body->GetPosition().x, 11.6, 1e-5);  // left edge 100, centre 116
    EXPECT_DOUBLE_EQ(box->getX(), 100);
    EXPECT_FLOAT_EQ(box->getMass(), 2);
    EXPECT_EQ(box->getAnimation(), "Idle");
    EXPECT_EQ(box->getNumFrames(), 2);
    EXPECT_EQ(box->parent(), layer[kFront].get());
    EXPECT_EQ(box->layerID, kFront);
    EXPECT_EQ(engine->actors().getActor(7), box);
    EXPECT_EQ(group(3)->list->indexOf(Dynamic(box)), 0);

    Ref<Actor> simple = engine->actors().createActor(placed(8, kSimpleType, 40, 60));
    ASSERT_TRUE(simple);
    EXPECT_EQ(simple->body, nullptr);
    ASSERT_TRUE(simple->get_shape());
    EXPECT_DOUBLE_EQ(simple->getX(), 40);  // placed by the top-left corner
    EXPECT_DOUBLE_EQ(simple->getY(), 60);
    EXPECT_DOUBLE_EQ(simple->realX, 56);

    // Mode 2 stays out of its group's list.
    Ref<Actor> ghost = engine->actors().createActor(placed(9, kGhostType));
    ASSERT_TRUE(ghost);
    EXPECT_EQ(group(4)->list->length(), 0);

    auto boxes = engine->actors().getActorsOfType(typeOf(kBoxType));
    EXPECT_EQ(boxes->length(), 1);
    EXPECT_EQ(engine->actors().getRecycledActorsOfType(typeOf(kBoxType))->length(), 1);
}

TEST_F(ActorManagementTest, AutomaticIdsCountPastThePlacedOnes) {
    EXPECT_EQ(Utils::INTEGER_MAX, 100000000);
    Ref<Actor> first = engine->actors().createActorOfType(typeOf(kSimpleType), 0, 0, kFront);
    EXPECT_EQ(first->ID, 1);
    Ref<Actor> placed7 = engine->actors().createActor(placed(7, kSimpleType));
    EXPECT_EQ(engine->nextID, 7);
    Ref<Actor> next = engine->actors().createActorOfType(typeOf(kSimpleType), 0, 0, kFront);
    EXPECT_EQ(next->ID, 8);
    // A lower placed id does not move the counter back.
    engine->actors().createActor(placed(3, kSimpleType));
    EXPECT_EQ(engine->nextID, 8);
    EXPECT_EQ(engine->actors().createActorOfType(typeOf(kSimpleType), 0, 0, kFront)->ID, 9);
}

TEST_F(ActorManagementTest, MissingTypeOrSpriteIsTracedAndMakesNothing) {
    testsupport::TraceCapture trace;
    EXPECT_FALSE(engine->actors().createActorOfType(nullptr, 0, 0, kFront));
    EXPECT_TRUE(trace.contains("Tried to create actor with null or invalid type."));
    EXPECT_FALSE(engine->actors().createActor(placed(5, 12345)));  // no such type
    EXPECT_FALSE(engine->actors().createActorOfType(typeOf(kNoSpriteType), 0, 0, kFront));
    EXPECT_TRUE(trace.contains("Actor type Lost has no sprite 999"));
    EXPECT_FALSE(engine->actors().getRecycledActorsOfType(nullptr));
    EXPECT_TRUE(trace.contains("getRecycledActorsOfType was passed a null type"));
    EXPECT_EQ(engine->actors().getActorsOfType(nullptr)->length(), 0);
    EXPECT_EQ(engine->allActors.size(), 0u);
}

// Created and killed listeners of the type and of the group run once per
// creation and per recycling; recycling twice kills once.
TEST_F(ActorManagementTest, RecyclingGivesBackTheSameActorResetAndCallsTheListenersOnce) {
    int typeCreated = 0, groupCreated = 0, typeDied = 0, groupDied = 0, ownKilled = 0;
    auto t = typeOf(kBoxType);
    auto newList = [](int& n) {
        auto l = make<runtime::Array>();
        l->push(counting(n));
        return Dynamic(l);
    };
    engine->whenTypeGroupCreatedListeners->set(Dynamic(t), newList(typeCreated));
    engine->whenTypeGroupCreatedListeners->set(Dynamic(group(3)), newList(groupCreated));
    engine->whenTypeGroupDiesListeners->set(Dynamic(t), newList(typeDied));
    engine->whenTypeGroupDiesListeners->set(Dynamic(group(3)), newList(groupDied));

    Ref<Actor> a = engine->actors().getRecycledActorOfTypeOnLayer(t, 50, 50, kFront);
    ASSERT_TRUE(a);
    EXPECT_EQ(typeCreated, 1);
    EXPECT_EQ(groupCreated, 1);
    const std::int32_t id = a->ID;
    a->whenKilledListeners->push(counting(ownKilled));
    a->setActorValue("score", Dynamic(3));

    engine->actors().recycleActor(a);
    engine->actors().recycleActor(a);
    EXPECT_EQ(ownKilled, 1);
    EXPECT_EQ(typeDied, 1);
    EXPECT_EQ(groupDied, 1);
    EXPECT_TRUE(a->recycled);
    EXPECT_FALSE(a->isAlive());
    EXPECT_FALSE(engine->actors().getActor(id));
    EXPECT_EQ(a->parent(), nullptr);
    EXPECT_FALSE(a->body->IsEnabled());
    EXPECT_EQ(a->whenKilledListeners->length(), 0);
    EXPECT_EQ(engine->actors().getActorsOfType(t)->length(), 1);  // pooled actors stay listed

    Ref<Actor> again = engine->actors().getRecycledActorOfType(t, 64, 80, 1);
    EXPECT_EQ(again, a);
    EXPECT_EQ(again->ID, id);
    EXPECT_EQ(engine->actors().getActor(id), a);
    EXPECT_FALSE(a->recycled);
    EXPECT_TRUE(a->body->IsEnabled());
    EXPECT_TRUE(a->getActorValue("score").isNull());
    EXPECT_DOUBLE_EQ(a->getX(), 64);
    EXPECT_DOUBLE_EQ(a->getY(), 80);
    EXPECT_EQ(a->parent(), layer[kFront].get());  // no middle layer: the default group
    EXPECT_EQ(typeCreated, 2);
    EXPECT_EQ(groupCreated, 2);
    EXPECT_EQ(engine->actors().getRecycledActorsOfType(t)->length(), 1);

    // With every pooled actor taken, a new one joins the pool.
    Ref<Actor> other = engine->actors().getRecycledActorOfTypeOnLayer(t, 0, 0, kBack);
    EXPECT_NE(other, a);
    EXPECT_EQ(other->parent(), layer[kBack].get());
    EXPECT_EQ(engine->actors().getRecycledActorsOfType(t)->length(), 2);
}

TEST_F(ActorManagementTest, PooledActorsAreTakenInCreationOrderAndOptimizeRemovesThem) {
    auto t = typeOf(kSimpleType);
    Ref<Actor> a = engine->actors().createActorOfType(t, 0, 0, kFront);
    Ref<Actor> b = engine->actors().createActorOfType(t, 0, 0, kFront);
    Ref<Actor> c = engine->actors().createActorOfType(t, 0, 0, kFront);
    engine->actors().recycleActor(b);
    engine->actors().recycleActor(a);
    EXPECT_EQ(engine->actors().getRecycledActorOfTypeOnLayer(t, 0, 0, kFront), a);
    engine->actors().recycleActor(a);
    engine->actors().optimizePool();
    EXPECT_TRUE(a->destroyed);
    EXPECT_TRUE(b->destroyed);
    EXPECT_FALSE(c->destroyed);
    EXPECT_EQ(engine->actors().getRecycledActorsOfType(t)->length(), 1);
    EXPECT_EQ(engine->actors().getActorsOfType(t)->length(), 1);
    EXPECT_EQ(engine->actors().getRecycledActorOfTypeOnLayer(t, 0, 0, kFront)->ID, 4);  // a new one
}

// A removed actor leaves its group's list, so the simple physics that walks
// that list never meets it.
TEST_F(ActorManagementTest, RemovedActorsLeaveTheirGroupsListAndTables) {
    Ref<Actor> a = engine->actors().createActor(placed(5, kSimpleType, 100, 100));
    Ref<Actor> mover = engine->actors().createActor(placed(6, kSimpleType, 100, 140));
    ASSERT_EQ(group(3)->list->length(), 2);
    engine->actors().removeActor(a);
    EXPECT_TRUE(a->destroyed);
    EXPECT_EQ(group(3)->list->indexOf(Dynamic(a)), -1);
    EXPECT_FALSE(engine->actors().getActor(5));
    EXPECT_EQ(a->parent(), nullptr);
    EXPECT_EQ(engine->actors().getActorsOfType(typeOf(kSimpleType))->length(), 1);
    // Nor does its type's pool keep it: a long scene would keep every removed actor alive.
    auto pool = engine->actors().getRecycledActorsOfType(typeOf(kSimpleType));
    EXPECT_EQ(pool->length(), 1);
    EXPECT_EQ(pool->indexOf(Dynamic(a)), -1);
    EXPECT_EQ(a->refCount(), 1);  // only this test holds it now
    // The mover passes where the removed actor was.
    mover->moveActorBy(0, -40, Dynamic(make<runtime::Array>(std::vector<Dynamic>{Dynamic(3)})));
    EXPECT_DOUBLE_EQ(mover->realY, 116);
}

// Recycling and reuse of a Box2D-mode actor without a body (physics off, or
// a body that is gone) switch nothing.
TEST_F(ActorManagementTest, RecyclingABodylessBoxActorIsSafe) {
    auto t = typeOf(kBoxType);
    Ref<Actor> a = engine->actors().createActorOfType(t, 10, 10, kFront);
    ASSERT_NE(a->body, nullptr);
    engine->world->destroyBody(a->body);
    a->body = nullptr;
    engine->actors().recycleActor(a);
    EXPECT_TRUE(a->recycled);
    EXPECT_EQ(engine->actors().getRecycledActorOfTypeOnLayer(t, 20, 20, kFront), a);
    EXPECT_FALSE(a->recycled);
}

TEST_F(ActorManagementTest, GroupsByIdByNameAndInherited) {
    Ref<Actor> a = engine->actors().createActor(placed(5, kSimpleType));
    EXPECT_EQ(engine->actors().getGroup(4), engine->groups[4]);
    EXPECT_EQ(engine->actors().getGroup(quarvel::GameModel::INHERIT_ID, a), engine->groups[3]);
    EXPECT_FALSE(engine->actors().getGroup(77));
    EXPECT_EQ(engine->actors().getGroupByName("Ghosts"), engine->groups[4]);
    EXPECT_EQ(engine->actors().getGroupByName("Nobody"), engine->groups[3]);
    engine->actors().addHUDActor(a);
    EXPECT_TRUE(engine->hudActors.get(5));
    engine->actors().removeHUDActor(a);
    EXPECT_FALSE(engine->hudActors.get(5));
}

// Behaviours come from the type; placed actors wait for initScripts, actors
// made by type start at once, and reuse starts them again, enabled.
TEST_F(ActorManagementTest, BehavioursOfTheTypeStartWithTheActorAndAgainOnReuse) {
    giveCounter(kSimpleType);
    auto t = typeOf(kSimpleType);
    Ref<Actor> placedOne = engine->actors().createActor(placed(5, kSimpleType));
    EXPECT_TRUE(placedOne->hasBehavior("Counter"));
    EXPECT_EQ(Counter::inits, 0);
    placedOne->initScripts();
    EXPECT_EQ(Counter::inits, 1);

    Ref<Actor> a = engine->actors().createActorOfType(t, 0, 0, kFront);
    EXPECT_TRUE(a->hasBehavior("Counter"));
    EXPECT_EQ(Counter::inits, 2);
    a->disableBehavior("Counter");
    engine->actors().recycleActor(a);
    EXPECT_EQ(engine->actors().getRecycledActorOfType(t, 0, 0, 0), a);
    EXPECT_TRUE(a->isBehaviorEnabled("Counter"));
    EXPECT_EQ(Counter::inits, 3);

    // Mode 2 starts nothing.
    giveCounter(kGhostType);
    Ref<Actor> ghost = engine->actors().createActorOfType(typeOf(kGhostType), 0, 0, kFront);
    EXPECT_TRUE(ghost->hasBehavior("Counter"));
    EXPECT_EQ(Counter::inits, 0);
}

}  // namespace

const runtime::ClassInfo& Counter::staticClass() {
    static const runtime::ClassInfo& info = runtime::define<Counter>(
        "scripts.Design_9_9_Counter", &quarvel::ActorScript::staticClass(), [](runtime::ClassBuilder<Counter>& b) {
            b.factory([](runtime::Args args) -> Ref<runtime::Object> {
                return make<Counter>(runtime::arg(args, 1).as<Actor>());
            });
        });
    return info;
}

}  // namespace actortest
