// Joints: stick, hinge and sliding joints in the engine's units, how a spring
// swings and a sliding joint's motor drives, their ids, look-up and
// destruction, joints a body took with it, and no world at all.
#include <gtest/gtest.h>

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "engine/data/JointDefinition.h"
#include "engine/physics/PhysicsVector.h"
#include "runtime/ClassInfo.h"
#include "tests/engine/world/RegionFixture.h"
#include "tests/support/TraceCapture.h"

namespace {

using quarvel::Actor;
using quarvel::Engine;
using quarvel::JointDefinition;
using regiontest::FallingScene;
using regiontest::RegionScene;
using runtime::make;
using runtime::Ref;

// Gives each test two movable boxes in a world without gravity. Ten pixels make one unit, so their
// centres are at (10, 10) and (16, 18) in the world.
class Joints : public RegionScene {
protected:
    void SetUp() override {
        RegionScene::SetUp();
        // The offsets of 60 and 80 pixels are 6 and 8 units, which makes the distance a round 10.
        a = box(1, 100, 100);
        b = box(2, 160, 180);
    }
    Ref<Actor> a, b;
};

// One row per kind of joint: a way to make it from two bodies and an id, and the Box2D type that
// must come out.
struct JointKind {
    const char* name;
    std::function<b2Joint*(Engine&, b2Body*, b2Body*, std::int32_t)> make;
    b2JointType type;
};

// Hinge and sliding take a null point or axis here and so use their defaults. That lets the three
// kinds share one signature.
const JointKind kinds[] = {
    {"stick", [](Engine& e, b2Body* one, b2Body* two, std::int32_t id) { return e.joints().createStickJoint(one, two, id); },
     e_distanceJoint},
    {"hinge",
     [](Engine& e, b2Body* one, b2Body* two, std::int32_t id) { return e.joints().createHingeJoint(one, two, nullptr, id); },
     e_revoluteJoint},
    {"sliding",
     [](Engine& e, b2Body* one, b2Body* two, std::int32_t id) { return e.joints().createSlidingJoint(one, two, nullptr, id); },
     e_prismaticJoint},
};

TEST_F(Joints, EachKindIsMadeFoundByIdAndDestroyed) {
    for (const JointKind& k : kinds) {
        SCOPED_TRACE(k.name);
        // An id of -1 asks for the next free one, which is 0 because no joint is registered yet.
        b2Joint* first = k.make(*engine, a->body, b->body, -1);
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(first->GetType(), k.type);
        EXPECT_EQ(quarvel::jointData(first)->ID, 0);
        EXPECT_EQ(engine->joints().getJoint(0), first);

        b2Joint* fifth = k.make(*engine, a->body, b->body, 5);
        EXPECT_EQ(quarvel::jointData(fifth)->ID, 5);
        EXPECT_EQ(engine->joints().getJoint(5), fifth);
        EXPECT_EQ(engine->joints().nextJointID(), 6);

        engine->joints().destroyJoint(first);
        engine->joints().destroyJoint(fifth);
        EXPECT_EQ(engine->joints().getJoint(0), nullptr);
        EXPECT_EQ(engine->joints().getJoint(5), nullptr);
        EXPECT_EQ(engine->world->world().GetJointCount(), 0);
        // With both joints destroyed the numbering starts again at 0. The next kind in the loop
        // relies on this when it expects id 0 for its first joint.
        EXPECT_EQ(engine->joints().nextJointID(), 0);
    }
}

// The next id is the largest one in use plus one, not the number of joints: after 0 and 4 comes 5,
// and the gap from 1 to 3 is not filled.
TEST_F(Joints, NewIdsFollowTheLargestRegistered) {
    engine->joints().createStickJoint(a->body, b->body, 0);
    engine->joints().createStickJoint(a->body, b->body, 4);
    EXPECT_EQ(engine->joints().nextJointID(), 5);
    b2Joint* next = engine->joints().createStickJoint(a->body, b->body);
    EXPECT_EQ(quarvel::jointData(next)->ID, 5);

    // addJoint always gives a new id, whatever the joint held.
    b2Joint* seven = engine->joints().createHingeJoint(a->body, b->body, nullptr, 7);
    // The largest registered id is 7 at this point, so the joint is given 8.
    engine->joints().addJoint(seven);
    EXPECT_EQ(quarvel::jointData(seven)->ID, 8);
    EXPECT_EQ(engine->joints().getJoint(8), seven);
    // The entry under 7 still names the joint, which now answers to 8.
    EXPECT_EQ(engine->joints().getJoint(7), nullptr);
}

// Registering a second joint under 2 replaces the table entry but does not destroy the first. Both
// go on acting on the bodies, and the first can no longer be found by its id.
TEST_F(Joints, AnIdInUseIsTakenOverButTheOldJointStaysInTheWorld) {
    b2Joint* old = engine->joints().createStickJoint(a->body, b->body, 2);
    b2Joint* taker = engine->joints().createStickJoint(a->body, b->body, 2);
    EXPECT_EQ(engine->joints().getJoint(2), taker);
    EXPECT_NE(old, taker);
    EXPECT_EQ(engine->world->world().GetJointCount(), 2);
}

// The length comes from the bodies' places when the joint is made: 6 across and 8 down give 10.
// Equal minimum and maximum lengths with no stiffness are what make a Box2D distance joint a rod
// and not a spring.
TEST_F(Joints, AStickJointIsARigidRodBetweenTheMassCentres) {
    auto* j = engine->joints().createStickJoint(a->body, b->body);
    ASSERT_NE(j, nullptr);
    EXPECT_FLOAT_EQ(j->GetLength(), 10);  // (10, 10) to (16, 18)
    EXPECT_FLOAT_EQ(j->GetMinLength(), j->GetLength());
    EXPECT_FLOAT_EQ(j->GetMaxLength(), j->GetLength());
    EXPECT_FLOAT_EQ(j->GetStiffness(), 0);
    EXPECT_FALSE(j->GetCollideConnected());
    EXPECT_NEAR(j->GetLocalAnchorA().x, a->body->GetLocalCenter().x, 1e-6);
    EXPECT_NEAR(j->GetLocalAnchorA().y, a->body->GetLocalCenter().y, 1e-6);
}

// The last arguments are whether the two bodies may collide, the damping ratio and the frequency,
// in that order.
TEST_F(Joints, AStickJointWithAFrequencyIsASpring) {
    auto* j = engine->joints().createStickJoint(a->body, b->body, -1, true, 0.5, 4);
    float stiffness = 0, damping = 0;
    // Box2D's helper takes the frequency before the ratio, the other way round from
    // createStickJoint, and works the bodies' masses into both results.
    b2LinearStiffness(stiffness, damping, 4, 0.5f, a->body, b->body);
    EXPECT_GT(stiffness, 0);
    EXPECT_FLOAT_EQ(j->GetStiffness(), stiffness);
    EXPECT_FLOAT_EQ(j->GetDamping(), damping);
    // A spring needs room between its limits. With the two equal, Box2D would hold the length
    // rigidly whatever the stiffness.
    EXPECT_LT(j->GetMinLength(), j->GetMaxLength());
    EXPECT_TRUE(j->GetCollideConnected());
}

// A body on a spring to a wall, pulled 20 px away and let go: it swings at the
// spring's frequency, whatever its mass, and its damping ratio damps it (1:
// back without passing the rest length).
TEST_F(Joints, ASpringSwingsAtItsFrequencyAndItsDampingRatioDampsIt) {
    struct Spring {
        double frequency, ratio, size;  // the body's side in pixels
        int period;                     // steps of 10 ms between two swings the same way; 0: none
    };
    // The period in steps is 100 divided by the frequency: 50 at 2 Hz, 25 at 4 Hz. The second row
    // doubles the side, and so has four times the mass, with the same period expected. A ratio of
    // 1 is critical damping, with no swing to time.
    const Spring springs[] = {{2, 0, 16, 50}, {2, 0, 32, 50}, {4, 0, 16, 25}, {2, 1, 16, 0}};
    // Starts above the fixture's ids 1 and 2. Each row also moves 100 pixels down, away from the
    // pairs that stay behind from earlier rows.
    std::int32_t id = 10;
    double y = 400;
    for (const Spring& s : springs) {
        SCOPED_TRACE(::testing::Message() << s.frequency << " Hz, ratio " << s.ratio << ", " << s.size << " px");
        Ref<Actor> wall = box(id++, 100, y, 16, 16, true);
        Ref<Actor> bob = box(id++, 200, y, s.size, s.size);
        b2Joint* j = engine->joints().createStickJoint(wall->body, bob->body, -1, false, s.ratio, s.frequency);
        ASSERT_NE(j, nullptr);
        auto length = [j] { return (j->GetAnchorB() - j->GetAnchorA()).Length(); };
        // Read before the bob is moved, since the spring's rest length is the distance at which
        // the joint was made.
        const float rest = length();
        place(bob, 220, y);
        const float pulled = length() - rest;
        // 20 pixels are 2 units. The check stops the test if the pull did not take, as the limits
        // below are fractions of it.
        ASSERT_GT(pulled, 1.9f);

        std::vector<float> stretch;
        // 150 steps are 1.5 seconds, three periods at 2 Hz, enough for at least two inward
        // crossings.
        for (int i = 0; i < 150; ++i) {
            step();
            stretch.push_back(length() - rest);
        }
        std::vector<int> crossings;  // the steps where it passes the rest length inwards
        // A swing crosses the rest length twice, once each way. Counting just the change from
        // positive to not positive makes the distance between two entries a whole period.
        for (std::size_t i = 1; i < stretch.size(); ++i)
            if (stretch[i - 1] > 0 && stretch[i] <= 0) crossings.push_back(static_cast<int>(i));
        const float deepest = *std::min_element(stretch.begin(), stretch.end());
        if (s.period) {
            EXPECT_GE(crossings.size(), 2u);
            // EXPECT_GE reports a failure but carries on, so this keeps the indexing below within
            // the vector.
            if (crossings.size() >= 2) {
                EXPECT_NEAR(crossings[1] - crossings[0], s.period, 2);
            }
            // Stretch is negative when the spring is shorter than at rest. An undamped bob must
            // swing well through to the other side, here by more than half the pull.
            EXPECT_LT(deepest, -0.5 * pulled);
        } else {
            EXPECT_GT(deepest, -0.02 * pulled);
            // Index 49 is the state after 50 steps, or 0.5 s. At 2 Hz critical damping leaves
            // about 1.4 percent of the pull by then, well inside the 5 percent allowed.
            EXPECT_LT(std::fabs(stretch[49]), 0.05 * pulled);
        }
        y += 100;
    }
}

// Box2D computes no mass centre for a static body and leaves it at the origin, so anchoring there
// would miss the middle. The box's half size is used instead: 64 by 32 pixels give (3.2, 1.6)
// units.
TEST_F(Joints, AStaticActorIsHeldAtTheMiddleOfItsBox) {
    Ref<Actor> wall = box(3, 300, 300, 64, 32, true);
    ASSERT_EQ(wall->body->GetType(), b2_staticBody);
    auto* stick = engine->joints().createStickJoint(wall->body, b->body);
    EXPECT_FLOAT_EQ(stick->GetLocalAnchorA().x, 3.2f);
    EXPECT_FLOAT_EQ(stick->GetLocalAnchorA().y, 1.6f);
    // The body's own centre is left as it was.
    EXPECT_EQ(wall->body->GetLocalCenter(), b2Vec2_zero);

    auto* slide = engine->joints().createSlidingJoint(wall->body, b->body);
    EXPECT_FLOAT_EQ(slide->GetLocalAnchorA().x, 3.2f);
    EXPECT_FLOAT_EQ(slide->GetLocalAnchorA().y, 1.6f);
}

// Without a second body the joint is tied to a static ground body. The anchor on the ground's side
// is (10, 10), the place of body one's centre in the world, because the ground lies at the origin.
TEST_F(Joints, AHingeWithOneBodyHoldsOnToTheGround) {
    auto* j = engine->joints().createHingeJoint(a->body);
    ASSERT_NE(j, nullptr);
    b2Body* ground = j->GetBodyB();
    EXPECT_EQ(ground, engine->joints().groundBody());
    EXPECT_EQ(ground->GetType(), b2_staticBody);
    EXPECT_EQ(j->GetLocalAnchorA(), a->body->GetLocalCenter());
    EXPECT_FLOAT_EQ(j->GetLocalAnchorB().x, 10);
    EXPECT_FLOAT_EQ(j->GetLocalAnchorB().y, 10);
    EXPECT_FALSE(j->IsLimitEnabled());
    EXPECT_FALSE(j->IsMotorEnabled());
    // One ground body per world.
    engine->joints().createSlidingJoint(b->body);
    EXPECT_EQ(engine->joints().groundBody(), ground);
}

// The point is an offset in body one's frame and is scaled to units: (20, 0) becomes (2, 0), which
// is (12, 10) in the world. The limits in radians, the torque and the turning speed go through
// unscaled.
TEST_F(Joints, AHingePointIsInPixels) {
    const b2Vec2 point(20, 0);
    auto* j = engine->joints().createHingeJoint(a->body, b->body, &point, -1, false, true, true, -0.5, 0.5, 30, 2);
    EXPECT_FLOAT_EQ(j->GetLocalAnchorA().x, 2);
    EXPECT_FLOAT_EQ(j->GetLocalAnchorA().y, 0);
    // The same point seen from body two: (12, 10) against (16, 18).
    EXPECT_FLOAT_EQ(j->GetLocalAnchorB().x, -4);
    EXPECT_FLOAT_EQ(j->GetLocalAnchorB().y, -8);
    EXPECT_TRUE(j->IsLimitEnabled());
    EXPECT_FLOAT_EQ(j->GetLowerLimit(), -0.5f);
    EXPECT_FLOAT_EQ(j->GetUpperLimit(), 0.5f);
    EXPECT_FLOAT_EQ(j->GetMaxMotorTorque(), 30);
    EXPECT_FLOAT_EQ(j->GetMotorSpeed(), 2);
}

// Lengths and the speed are divided by ten: a limit of 100 becomes 10 and a speed of 50 becomes 5.
// The force stays 200. The axis gives a direction only, so (0, 5) becomes (0, 1), and without one
// the joint slides along x.
TEST_F(Joints, ASlidingJointTakesPixelsAndANormalisedAxis) {
    auto* flat = engine->joints().createSlidingJoint(a->body);
    EXPECT_EQ(flat->GetBodyB(), engine->joints().groundBody());
    EXPECT_FLOAT_EQ(flat->GetLocalAxisA().x, 1);
    EXPECT_FLOAT_EQ(flat->GetLocalAxisA().y, 0);

    const b2Vec2 up(0, 5);
    auto* j = engine->joints().createSlidingJoint(a->body, nullptr, &up, -1, false, true, true, -100, 100, 200, 50);
    EXPECT_FLOAT_EQ(j->GetLocalAxisA().x, 0);
    EXPECT_FLOAT_EQ(j->GetLocalAxisA().y, 1);
    EXPECT_TRUE(j->IsLimitEnabled());
    EXPECT_FLOAT_EQ(j->GetLowerLimit(), -10);
    EXPECT_FLOAT_EQ(j->GetUpperLimit(), 10);
    EXPECT_TRUE(j->IsMotorEnabled());
    EXPECT_FLOAT_EQ(j->GetMotorSpeed(), 5);
    EXPECT_FLOAT_EQ(j->GetMaxMotorForce(), 200);
    // Normalising works on a copy; the caller's vector keeps its length.
    EXPECT_EQ(up, b2Vec2(0, 5));

    // One step, spun: the motor drives body one along the axis, by at most
    // its force's worth in a step, and the joint holds it from turning.
    engine->joints().destroyJoint(flat);
    a->body->SetFixedRotation(false);
    a->body->SetAngularVelocity(3);
    step();
    // A force of 200 over 0.01 s is an impulse of 2, so the speed gained is 2 over the mass, and
    // no more than the motor's own speed of 5.
    const float pushed = std::min(5.0f, 200 * 0.01f / a->body->GetMass());
    EXPECT_NEAR(a->body->GetLinearVelocity().x, 0, 1e-5);
    // Negative because the motor drives the second body along the axis relative to the first. The
    // second is the static ground, so body one moves against the axis.
    EXPECT_NEAR(a->body->GetLinearVelocity().y, -pushed, 1e-4);
    EXPECT_NEAR(a->body->GetAngularVelocity(), 0, 1e-5);
}

// Both kinds with limits put them in order and go on, writing one trace line for each swap. The
// sliding pair is also scaled, from 100 and -100 pixels to -10 and 10 units.
TEST_F(Joints, LimitsGivenTheWrongWayRoundAreSwapped) {
    testsupport::TraceCapture trace;
    auto* j = engine->joints().createSlidingJoint(a->body, nullptr, nullptr, -1, false, true, false, 100, -100);
    EXPECT_FLOAT_EQ(j->GetLowerLimit(), -10);
    EXPECT_FLOAT_EQ(j->GetUpperLimit(), 10);
    auto* h = engine->joints().createHingeJoint(a->body, nullptr, nullptr, -1, false, true, false, 1, -1);
    EXPECT_FLOAT_EQ(h->GetLowerLimit(), -1);
    EXPECT_EQ(trace.lines().size(), 2u);
}

TEST_F(Joints, AMotorSlidesTheBodyToItsLimitWithoutTurningIt) {
    auto* j = engine->joints().createSlidingJoint(a->body, nullptr, nullptr, -1, false, true, true, -100, 100, 1000, 50);
    a->body->SetFixedRotation(false);
    // A torque on a body free to turn, so the angle of 0 at the end is the joint's doing and not a
    // fixed rotation.
    a->body->ApplyTorque(50, true);
    step(50);
    EXPECT_NEAR(j->GetJointTranslation(), 2.5, 0.1);  // 5 units a second for half a second
    // Two more seconds at 5 units a second would carry it to 12.5, so it is the limit that stops
    // it at 10.
    step(200);
    EXPECT_NEAR(j->GetJointTranslation(), 10, 0.05);
    // Translation is the ground's anchor against body one's: body one went the other way.
    EXPECT_NEAR(a->body->GetPosition().x, 0, 0.05);
    EXPECT_NEAR(a->body->GetAngle(), 0, 1e-3);
}

TEST_F(Joints, AJointGoesWithItsBody) {
    b2Joint* j = engine->joints().createStickJoint(a->body, b->body);
    // Destroying a body in Box2D destroys the joints on it, so the world's count drops to 0
    // without a call to destroyJoint().
    b->destroy();
    EXPECT_EQ(engine->world->world().GetJointCount(), 0);
    EXPECT_EQ(engine->joints().getJoint(0), nullptr);
    // Nothing is left to destroy, and nothing breaks.
    engine->joints().destroyJoint(j);
    // The id 0 still counts as used, so the next one is 1. After destroyJoint() on a live joint it
    // would have gone back to 0.
    EXPECT_EQ(engine->joints().nextJointID(), 1);
}

// Each refusal returns null and leaves one trace line. A stick joint does not fall back on the
// ground for its second body, and a hinge does so for its second body but not its first.
TEST_F(Joints, AMissingBodyMakesNoJoint) {
    testsupport::TraceCapture trace;
    EXPECT_EQ(engine->joints().createStickJoint(a->body, nullptr), nullptr);
    EXPECT_EQ(engine->joints().createHingeJoint(nullptr), nullptr);
    EXPECT_EQ(trace.lines().size(), 2u);
    EXPECT_EQ(engine->world->world().GetJointCount(), 0);
}

// The same kind of scene with gravity, which the swing below needs.
class FallingJoints : public FallingScene {};

TEST_F(FallingJoints, AHingedBoxSwingsAndComesBack) {
    Ref<Actor> bob = box(1, 100, 100, 10, 10);
    // The hinge holds a point 5 units from the centre. A box that could not turn would simply hang
    // there, so its rotation must be free for it to swing.
    bob->body->SetFixedRotation(false);
    const b2Vec2 pivot(-50, 0);  // 50 px to the left of the bob's centre
    engine->joints().createHingeJoint(bob->body, nullptr, &pivot);
    step(30);
    // Falling about the pivot at (50, 100): down and towards it.
    const b2Vec2 p = bob->body->GetPosition();
    EXPECT_GT(p.y, 10.2f);
    EXPECT_LT(p.x, 10);
    // The pivot stays 5 units from the centre however far the box has swung, which shows that the
    // hinge holds while it moves.
    EXPECT_NEAR((p - b2Vec2(5, 10)).Length(), 5, 0.05);
    double lowest = 0;
    for (int i = 0; i < 300; ++i) {
        step();
        // The y axis points down, so the largest y is the lowest place reached. Three seconds of
        // steps take the bob through the bottom of its swing, 5 units under the pivot at 10, hence
        // 15.
        lowest = std::max(lowest, static_cast<double>(bob->body->GetPosition().y));
    }
    EXPECT_NEAR(lowest, 15, 0.1);
}

class NoWorld : public RegionScene {
protected:
    // Set in the constructor because googletest calls SetUp() after it, and the scene is built
    // there.
    NoWorld() { noPhysics = true; }
};

TEST_F(NoWorld, JointOperationsAreRefused) {
    testsupport::TraceCapture trace;
    b2BodyDef def;
    // Real bodies from a world of the test's own, so that the refusals come from the engine having
    // no world and not from a missing body.
    b2World scratch(b2Vec2(0, 0));
    b2Body* body = scratch.CreateBody(&def);
    EXPECT_EQ(engine->joints().createStickJoint(body, body), nullptr);
    EXPECT_EQ(engine->joints().createCustomStickJoint(body, 0, 0, body, 1, 1), nullptr);
    EXPECT_EQ(engine->joints().createHingeJoint(body), nullptr);
    EXPECT_EQ(engine->joints().createSlidingJoint(body), nullptr);
    EXPECT_EQ(engine->joints().groundBody(), nullptr);
    EXPECT_EQ(engine->joints().getJoint(0), nullptr);
    engine->joints().destroyJoint(nullptr);
    // Seven calls but five lines, so some of them return without a word.
    EXPECT_EQ(trace.lines().size(), 5u);
    EXPECT_EQ(engine->joints().nextJointID(), 0);
}

TEST_F(Joints, ACustomStickJointTakesPixelAnchorsInEachBody) {
    // Each pair of numbers is an offset in its own body's frame, in pixels. The ends are 5 and 6
    // units apart, and 25 + 36 gives the 61 under the root.
    auto* j = engine->joints().createCustomStickJoint(a->body, 10, 0, b->body, 0, -20);
    EXPECT_FLOAT_EQ(j->GetLocalAnchorA().x, 1);
    EXPECT_FLOAT_EQ(j->GetLocalAnchorB().y, -2);
    EXPECT_FLOAT_EQ(j->GetLength(), std::sqrt(61.0f));  // (11, 10) to (16, 16)
}

// Two numbers, 2 and 7, mean a sliding joint. A number outside the table, such as 0, 4 or 8, gives
// Unknown.
TEST(JointDefinitionKinds, TypeNumbersOfTheData) {
    using K = JointDefinition::Kind;
    const std::pair<std::int32_t, K> table[] = {
        {1, K::Hinge}, {2, K::Sliding}, {3, K::Stick}, {7, K::Sliding}, {0, K::Unknown}, {4, K::Unknown}, {8, K::Unknown},
    };
    for (const auto& [type, kind] : table) EXPECT_EQ(JointDefinition::kindOf(type), kind) << type;
    EXPECT_EQ(JointDefinition::LINE_JOINT, 7);
}

}  // namespace

namespace {

using runtime::Dynamic;
namespace reflect = runtime::reflect;

// Lets a test write the arguments in braces. The list's array lives until the end of the caller's
// full expression, so the pointer passed on holds for the whole call.
Dynamic call(const Ref<runtime::Object>& o, const char* name, std::initializer_list<Dynamic> args) {
    return reflect::callMethod(o, name, runtime::Args(args.begin(), args.size()));
}

// Scripts hold bodies and joints as handle objects and call the engine's joint methods by name.
// Each case makes a joint that way and then checks it against the engine's own tables.
TEST_F(Joints, ScriptsMakeFindAndDestroyJointsWithTheActorsBodies) {
    Ref<runtime::Object> e(engine);
    Dynamic one = reflect::getField(Ref<runtime::Object>(a), "body");
    Dynamic two = reflect::getField(Ref<runtime::Object>(b), "body");
    ASSERT_TRUE(one.isObject());
    EXPECT_EQ(one.objectValue()->classInfo().name(), "box2D.dynamics.B2Body");

    struct Case {
        const char* op;
        std::vector<Dynamic> args;
        b2JointType type;
    };
    const Case cases[] = {
        {"createStickJoint", {one, two}, e_distanceJoint},
        {"createCustomStickJoint", {one, Dynamic(0), Dynamic(0), two, Dynamic(5), Dynamic(5)}, e_distanceJoint},
        {"createHingeJoint", {one, two}, e_revoluteJoint},
        {"createSlidingJoint", {one, two}, e_prismaticJoint},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.op);
        Dynamic joint = reflect::callMethod(e, c.op, runtime::Args(c.args.data(), c.args.size()));
        ASSERT_TRUE(joint.isObject());
        // The new joint has the largest id, so it is one less than the next to be given out.
        const std::int32_t id = engine->joints().nextJointID() - 1;
        ASSERT_NE(engine->joints().getJoint(id), nullptr);
        EXPECT_EQ(engine->joints().getJoint(id)->GetType(), c.type);
        EXPECT_EQ(engine->joints().getJoint(id)->GetBodyA(), a->body);
        // Looking the joint up by name must give a value equal to the one its creation returned,
        // so scripts can compare joints.
        EXPECT_EQ(call(e, "getJoint", {Dynamic(id)}), joint);

        call(e, "destroyJoint", {joint});
        EXPECT_EQ(engine->joints().getJoint(id), nullptr);
        EXPECT_EQ(engine->world->world().GetJointCount(), 0);
        call(e, "destroyJoint", {joint});  // gone already: nothing happens
    }

    // A body handle outlives its body: it then reaches none, and no joint is made.
    engine->actors().removeActor(b);
    testsupport::TraceCapture trace;
    // The handle in two is still an object, but its body went with the actor. The call is
    // therefore refused like one with a null body.
    EXPECT_TRUE(call(e, "createStickJoint", {one, two}).isNull());
    EXPECT_TRUE(trace.contains("needs a body"));
}

// What a script gets by name is a view on the engine's tables, not a copy: reads see the engine's
// actors, and changes made through the view show in the engine at once.
TEST_F(Joints, TheSceneTablesByNameAreTheLiveTables) {
    Ref<runtime::Object> e(engine);
    Ref<runtime::Object> all = reflect::getField(e, "allActors").as<runtime::Object>();
    ASSERT_TRUE(all);
    EXPECT_EQ(call(all, "get", {Dynamic(a->ID)}), Dynamic(a));
    EXPECT_EQ(call(all, "exists", {Dynamic(b->ID)}), Dynamic(true));
    // A write through the view is a write to the engine's table.
    call(all, "remove", {Dynamic(b->ID)});
    EXPECT_FALSE(engine->allActors.has(b->ID));
    // Puts the actor back under its id, so the engine's table is whole again for the rest of the
    // test.
    call(all, "set", {Dynamic(b->ID), Dynamic(b)});
    EXPECT_TRUE(engine->allActors.has(b->ID));
    // Groups and layers answer as tables too.
    Ref<runtime::Object> groups = reflect::getField(e, "groups").as<runtime::Object>();
    ASSERT_TRUE(groups);
    EXPECT_EQ(call(groups, "get", {Dynamic(a->getGroupID())}), Dynamic(engine->actors().getGroup(a->getGroupID())));
    EXPECT_TRUE(reflect::getField(e, "layers").isObject());
    EXPECT_EQ(call(e, "isPaused", {}), Dynamic(false));

    auto v = make<quarvel::PhysicsVector>(30, -20);
    const runtime::ClassInfo& cls = engine->classInfo();
    Dynamic arg[] = {Dynamic(v)};
    // The conversion changes the vector in place and returns that same object, which is why v
    // itself is read below: (30, -20) becomes (3, -2), and the call to vToPixelUnits turns it
    // back.
    EXPECT_EQ(reflect::getStatic(cls, "vToPhysicalUnits").asFunction()->call(runtime::Args(arg, 1)), Dynamic(v));
    EXPECT_FLOAT_EQ(static_cast<float>(v->x), 3.0f);
    EXPECT_FLOAT_EQ(static_cast<float>(v->y), -2.0f);
    reflect::getStatic(cls, "vToPixelUnits").asFunction()->call(runtime::Args(arg, 1));
    EXPECT_FLOAT_EQ(static_cast<float>(v->x), 30.0f);
}

}  // namespace
