// An actor made always simulated keeps its body in the world wherever the
// camera is, also when the screen rule had already taken the body out.
#include <gtest/gtest.h>

#include <box2d/box2d.h>

#include "tests/engine/world/ActorWorld.h"

namespace actortest {
namespace {

using quarvel::Actor;

class AlwaysSimulateBodyTest : public ActorWorld {};

TEST_F(AlwaysSimulateBodyTest, ABodyTakenOutOffScreenComesBackWhenItsActorIsMadeAlwaysSimulated) {
    engine->world->world().SetGravity(b2Vec2(0, 10));
    Ref<Actor> box = engine->actors().createActor(placed(8, kBoxType, 100, 100));
    ASSERT_TRUE(box && box->modeBody());
    // A screen far from the box: the next step takes its body out.
    b2AABB far;
    far.lowerBound = b2Vec2(1000, 1000);
    far.upperBound = b2Vec2(1010, 1010);
    engine->world->setScreenBounds(far);
    step(2, {box});
    ASSERT_FALSE(box->modeBody()->IsEnabled());
    const double y = box->getY(false);
    step(10, {box});
    ASSERT_EQ(box->getY(false), y);

    box->makeAlwaysSimulate(true);
    step(10, {box});
    EXPECT_TRUE(box->modeBody()->IsEnabled());
    EXPECT_GT(box->getY(false), y);
}

}  // namespace
}  // namespace actortest
