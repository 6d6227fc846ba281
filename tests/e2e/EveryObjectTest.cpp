// The level holding every level object, played from its start: its platform
// waits its start pause and node 0's pause before the first trip.
#include <gtest/gtest.h>

#include "tests/e2e/LevelPlayFixture.h"

using namespace e2e;
using quarvel::Actor;
using runtime::Ref;

namespace {

constexpr std::int32_t kEveryObjectPlatformType = 343;

class EveryObject : public LevelPlay {
protected:
    EveryObject() : LevelPlay(27) {}
};

// Its platform waits its start pause and node 0's pause before the first trip.
TEST_F(EveryObject, ThePlatformWaitsNineSecondsBeforeItsFirstTrip) {
    primeSteps();
    Ref<Actor> p = actorsOfType(kEveryObjectPlatformType).at(0);
    const double x0 = p->getX(false);
    // The start pause ends at step 600 and node 0's pause at step 900.
    step(900);
    EXPECT_NEAR(p->getX(false), x0, 1e-3);
    step();
    EXPECT_NEAR(p->getX(false), x0 + 0.5, 1e-3);
}

}  // namespace
