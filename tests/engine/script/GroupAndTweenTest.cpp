// The group reported for one side of a collision, and the script's number tween.
#include <gtest/gtest.h>

#include <box2d/box2d.h>

#include "engine/Engine.h"
#include "engine/world/Actor.h"
#include "engine/collision/Collision.h"
#include "engine/collision/CollisionOwner.h"
#include "engine/physics/PhysicsTypes.h"
#include "platform/tween/Actuate.h"
#include "runtime/ClassBuilder.h"
#include "tests/engine/behavior/TestScripts.h"
#include "tests/support/TraceCapture.h"

using namespace quarvel;
using runtime::Dynamic;
using runtime::make;
using runtime::Ref;

namespace {

// The collision side of an actor, as the actor's own implementation will give it.
struct ActorSide : CollisionOwner {
    // Keeps a bare pointer, so the actor must outlive this object; the tests hold their actors in
    // references declared earlier.
    explicit ActorSide(Actor* a) : actor(a) {}
    Actor* actor;
    runtime::Object* ownerObject() override { return actor; }
    double maskColX() const override { return 0; }
    double maskColY() const override { return 0; }
    double maskWidth() const override { return 0; }
    double maskHeight() const override { return 0; }
    // Reads the field directly, unlike getGroupID, which can answer with the body's group.
    std::int32_t collisionGroup() const override { return actor->groupID; }
    void addContact(b2Contact*, std::int32_t) override {}
    void removeContact(b2Contact*, std::int32_t) override {}
};

// A script with a single number for the tween to move.
class Fader : public SceneScript {
    RUNTIME_CLASS()
public:
    double alpha = 0;
};

const runtime::ClassInfo& Fader::staticClass() {
    static const runtime::ClassInfo& info =
        runtime::define<Fader>("test.Fader", &SceneScript::staticClass(), [](runtime::ClassBuilder<Fader>& b) {
            // Publishing the field makes alpha reachable by name, for code that does not know this
            // type.
            b.constructor<>().field("alpha", &Fader::alpha);
        });
    return info;
}

class GroupLookupTest : public ::testing::Test {
protected:
    // Gives ids 0 to 3 a separate object each. Groups are compared by identity, so a wrong lookup
    // shows up as a different object, not as an equal one.
    void SetUp() override {
        behaviortest::registerTestScripts();
        engine = make<Engine>();
        for (int id : {0, 1, 2, 3}) engine->groups[id] = make<runtime::Object>();
    }
    void TearDown() override {
        // NO_PHYSICS is a static that outlives the engine object, so it is turned back off for the
        // tests that follow.
        Engine::NO_PHYSICS = false;
        behaviortest::cleanUp(engine);
    }
    Ref<runtime::Object> group(int id) { return engine->groups[id]; }
    Ref<Engine> engine;
};

}  // namespace

// The actor is matched against the owners of the record's two sides, and the group stored for the
// matching side is returned: a owns side A, so 1, and b owns side B, so 2. No fixture is needed in
// this mode.
TEST_F(GroupLookupTest, SimplePhysicsTakesTheRecordsSideOfTheActor) {
    Engine::NO_PHYSICS = true;
    auto script = make<SceneScript>();
    auto a = behaviortest::newActor();
    auto b = behaviortest::newActor();
    ActorSide sideA(a.get()), sideB(b.get());
    auto c = make<Collision>();
    // The record gets the addresses of locals, which stay valid here because the sides are
    // declared before it.
    c->actorA = &sideA;
    c->actorB = &sideB;
    c->groupA = 1;
    c->groupB = 2;
    EXPECT_EQ(script->internalGetGroup(a, nullptr, c), group(1));
    EXPECT_EQ(script->internalGetGroup(b, nullptr, c), group(2));
}

// Three sources hold three different ids: the actor's field 0, the fixture 1 and the body 2. The
// group that comes back therefore tells which source was used.
TEST_F(GroupLookupTest, PhysicsTakesTheFixtureOrTheOwningActorsGroup) {
    auto script = make<SceneScript>();
    auto a = behaviortest::newActor();
    a->groupID = 0;
    ActorSide side(a.get());

    b2World world(b2Vec2(0, 0));
    BodyData bodyData;
    bodyData.groupID = 2;
    bodyData.owner = &side;
    b2BodyDef bd;
    // Box2D stores this value without owning what it points to, so the data must stay alive for as
    // long as the body is asked about.
    bd.userData.pointer = reinterpret_cast<std::uintptr_t>(&bodyData);
    b2Body* body = world.CreateBody(&bd);
    b2PolygonShape box;
    box.SetAsBox(1, 1);
    // The first fixture names its own group, while -1000 stands for taking the group from the
    // actor.
    FixtureData own{1, &side}, inherit{-1000, &side};
    b2FixtureDef fd;
    fd.shape = &box;
    fd.userData.pointer = reinterpret_cast<std::uintptr_t>(&own);
    b2Fixture* ownGroup = body->CreateFixture(&fd);
    // CreateFixture copies the definition, so changing it for the second fixture leaves the first
    // one as it was.
    fd.userData.pointer = reinterpret_cast<std::uintptr_t>(&inherit);
    b2Fixture* inherited = body->CreateFixture(&fd);

    testsupport::TraceCapture traces;
    EXPECT_EQ(script->internalGetGroup(a, ownGroup, nullptr), group(1));
    // Inherited: the groupID field of the actor owning the body, read by name.
    EXPECT_EQ(script->internalGetGroup(a, inherited, nullptr), group(0));
    // Both ordinary lookups are silent; the warnings belong to the fallbacks below.
    EXPECT_TRUE(traces.lines().empty());

    // No shape: the actor's own group, with a warning. In mode 0 with a body that
    // is the body's group.
    a->physicsMode = 0;
    a->body = body;
    EXPECT_EQ(a->getGroupID(), 2);
    EXPECT_EQ(script->internalGetGroup(a, nullptr, nullptr), group(2));
    a->body = nullptr;
    EXPECT_EQ(a->getGroupID(), 0);  // no body: the field
    // Two getGroupID calls and one lookup have run since the last check, and just the lookup
    // without a shape may warn.
    ASSERT_EQ(traces.messages().size(), 1u);
    EXPECT_EQ(traces.messages()[0], "internalGetGroup - Warning - null shape passed in");

    // A body without an owner cannot say what to inherit.
    traces.clear();
    // The fixture's own data still points to the side, so this shows that inheriting goes through
    // the body's data. The result is null rather than a guessed group.
    bodyData.owner = nullptr;
    EXPECT_EQ(script->internalGetGroup(a, inherited, nullptr), nullptr);
    ASSERT_EQ(traces.messages().size(), 1u);
    EXPECT_EQ(traces.messages()[0],
              "internalGetGroup - Warning - shape inherits groupID from actor but is not attached to a body");
}

// Drives the tween with a hand-set clock in milliseconds while durations are in seconds. After
// 1000 of 2000 ms, alpha is halfway from 0 to 1. The second tween starts from that 0.5 and heads
// for 0, so 500 ms later it is at 0.25.
TEST(TweenNumber, TweensAlphaOfTheScriptOverTheGivenSeconds) {
    double now = 0;
    // Tweens are kept globally, so leftovers from another test are dropped before the clock is
    // replaced.
    platform::Actuate::reset();
    platform::Actuate::setTimeSource([&] { return now; });
    auto f = make<Fader>();
    f->tweenNumber("ignored", 1.0, 2.0, nullptr);
    now = 1000;
    platform::Actuate::update();
    EXPECT_NEAR(f->alpha, 0.5, 1e-9);
    // A new tween replaces the running one; one second when no duration is given.
    f->tweenNumber("ignored", 0.0, std::nullopt, nullptr);
    now = 1500;
    platform::Actuate::update();
    EXPECT_NEAR(f->alpha, 0.25, 1e-9);
    now = 2000;
    platform::Actuate::update();
    EXPECT_NEAR(f->alpha, 0.0, 1e-9);
    EXPECT_FALSE(platform::Actuate::isActive());
    platform::Actuate::reset();
    // The time source refers to the local now, so it must be removed before this function returns.
    platform::Actuate::setTimeSource(nullptr);
}
