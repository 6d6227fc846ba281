// Values that would reach Box2D through the setters called by name: each
// non-finite or huge one is traced once and leaves the actor and the world as
// they were; the world then steps on.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/script/Script.h"
#include "runtime/ClassInfo.h"
#include "tests/engine/world/ActorWorld.h"
#include "tests/support/TraceCapture.h"

namespace actortest {
namespace {

using quarvel::Actor;

class PhysicsBoundaryTest : public ActorWorld {};

struct State {
    double x, y, vx, vy, angle, turning, mass, inertia, friction, scaleX, scaleY;
    float gravityX, gravityY;
    bool operator==(const State&) const = default;
};

State stateOf(Actor& a, quarvel::Engine& e) {
    const b2Vec2 g = e.world->world().GetGravity();
    return {a.getX(false),       a.getY(false),    a.getXVelocity(), a.getYVelocity(),
            a.getAngle(),        a.getAngularVelocity(), a.getMass(), a.getAngularMass(),
            a.getFriction(),     a.realScaleX,     a.realScaleY,     g.x, g.y};
}

TEST_F(PhysicsBoundaryTest, NonFiniteAndHugeValuesThroughTheSettersAreTracedAndChangeNothing) {
    struct Setter {
        const char* method;
        int arity;   // the bad value goes in every argument position in turn
        int fixed;   // arguments after those, left at their defaults
    };
    const Setter setters[] = {
        {"setX", 1, 0},           {"setY", 1, 0},          {"setLocation", 2, 0},    {"setXVelocity", 1, 0},
        {"setYVelocity", 1, 0},   {"setVelocity", 2, 0},   {"accelerate", 2, 0},     {"setAngle", 1, 0},
        {"rotate", 1, 0},         {"setAngularVelocity", 1, 0}, {"changeAngularVelocity", 1, 0},
        {"push", 3, 0},           {"applyImpulse", 3, 0},  {"pushInDirection", 2, 0}, {"applyImpulseInDirection", 2, 0},
        {"applyTorque", 1, 0},    {"setMass", 1, 0},       {"setAngularMass", 1, 0}, {"setFriction", 1, 0},
        {"setBounciness", 1, 0},  {"setLinearDamping", 1, 0}, {"setAngularDamping", 1, 0}, {"growTo", 2, 0},
        {"moveTo", 2, 0},         {"spinTo", 1, 0},
    };
    const double inf = std::numeric_limits<double>::infinity();
    const double bad[] = {std::nan(""), inf, -inf, 1e30, -1e300};
    Ref<Actor> box = engine->actors().createActor(placed(8, kBoxType));
    ASSERT_TRUE(box && box->modeBody());
    quarvel::Engine::engine = engine;
    for (const Setter& s : setters) {
        for (int at = 0; at < s.arity; ++at) {
            for (double v : bad) {
                SCOPED_TRACE(std::string(s.method) + " argument " + std::to_string(at) + " = " + std::to_string(v));
                const State before = stateOf(*box, *engine);
                std::vector<Dynamic> args(static_cast<std::size_t>(s.arity), Dynamic(1.0));
                args[static_cast<std::size_t>(at)] = Dynamic(v);
                testsupport::TraceCapture trace;
                runtime::reflect::callMethod(box, s.method, runtime::Args(args.data(), args.size()));
                EXPECT_EQ(trace.messages().size(), 1u) << (trace.messages().empty() ? "" : trace.messages()[0]);
                EXPECT_TRUE(stateOf(*box, *engine) == before);
            }
        }
    }
    // Gravity, a script function.
    for (double v : bad) {
        for (int at = 0; at < 2; ++at) {
            const State before = stateOf(*box, *engine);
            testsupport::TraceCapture trace;
            quarvel::Script::setGravity(at == 0 ? v : 0, at == 1 ? v : 0);
            EXPECT_EQ(trace.messages().size(), 1u) << v;
            EXPECT_TRUE(stateOf(*box, *engine) == before) << v;
        }
    }
    // Nothing reached the world: it steps, and the body stays finite.
    step(20, {box});
    const b2Vec2 p = box->modeBody()->GetPosition();
    EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
}

// The values a setter keeps: an edge of the range is still taken.
TEST_F(PhysicsBoundaryTest, ValuesInsideTheRangesAreTaken) {
    Ref<Actor> box = engine->actors().createActor(placed(8, kBoxType));
    ASSERT_TRUE(box && box->modeBody());
    testsupport::TraceCapture trace;
    box->setXVelocity(5);
    box->setMass(0.5);
    box->setX(-1000);
    EXPECT_TRUE(trace.messages().empty());
    EXPECT_NEAR(box->getXVelocity(), 5, 1e-6);
    EXPECT_NEAR(box->getMass(), 0.5, 1e-6);
    EXPECT_NEAR(box->getX(false), -1000, 1e-3);
}

}  // namespace
}  // namespace actortest
