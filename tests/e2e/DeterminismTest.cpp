// The step's results pinned: the first tutorial played headless with a fixed
// list of key presses, every actor's position and velocity and the world's
// gravity hashed at fixed steps, against a value kept here. Any change of what
// a step computes (physics, behaviours, the order things run in) changes the
// hash.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "tests/e2e/LevelPlayFixture.h"

namespace e2e {

using quarvel::Actor;
using runtime::Ref;

namespace {

// The value of the run below. When a change is meant to change the step's
// results (or the first tutorial's map changes), run this test, check that
// the game still plays as it should, make sure the value is the run's own
// (`--gtest_repeat=2` prints it twice, a fresh start of the program once
// more: the same each time), and put the value the failure prints here.
constexpr std::uint64_t kGolden = 8328651690919968014ull;

struct Hash {
    std::uint64_t value = 1469598103934665603ull;  // FNV-1a
    void add(double d) {
        std::uint64_t bits;
        std::memcpy(&bits, &d, sizeof bits);
        for (int i = 0; i < 8; ++i) {
            value ^= (bits >> (8 * i)) & 0xFF;
            value *= 1099511628211ull;
        }
    }
};

}  // namespace

class Determinism : public LevelPlay {
protected:
    // Every live actor by id, then the gravity.
    void addState(Hash& h) {
        std::vector<Ref<Actor>> actors;
        engine().allActors.walk([&](std::int32_t, const Ref<Actor>& a) {
            if (a && !a->dead && !a->recycled) actors.push_back(a);
        });
        std::sort(actors.begin(), actors.end(), [](const Ref<Actor>& a, const Ref<Actor>& b) { return a->ID < b->ID; });
        h.add(static_cast<double>(actors.size()));
        for (const Ref<Actor>& a : actors) {
            h.add(a->ID);
            h.add(a->getX(true));
            h.add(a->getY(true));
            h.add(a->getXVelocity());
            h.add(a->getYVelocity());
        }
        const b2Vec2 g = gravity();
        h.add(g.x);
        h.add(g.y);
    }
};

TEST_F(Determinism, ARecordedRunOfTheFirstTutorialGivesItsPinnedHash) {
    // Walk right over the bricks to the floor's star, turn gravity up, walk
    // left along the ceiling to its star, turn it right, walk down the right
    // wall past its star, turn it left across the room, up again along the
    // left wall, and walk right along the ceiling: bricks, stars, landings on
    // four sides, turns and the camera, short of the exit.
    struct Press {
        std::int64_t at, steps;
        SDL_Keycode key;
    };
    const Press presses[] = {
        {100, 321, SDLK_RIGHT}, {423, 3, SDLK_w}, {523, 110, SDLK_LEFT},  {635, 3, SDLK_d},
        {735, 105, SDLK_DOWN},  {860, 3, SDLK_a}, {1060, 3, SDLK_w},      {1160, 140, SDLK_RIGHT},
    };
    const std::int64_t start = game.harness.steps();
    for (const Press& p : presses) game.harness.injectKey(p.key, start + p.at, start + p.at + p.steps);
    Hash h;
    for (int sample = 0; sample < 60; ++sample) {
        runSteps(25);
        addState(h);
    }
    EXPECT_EQ(h.value, kGolden) << "the recorded run's hash is now " << h.value
                                << "; if the change of the step's results is meant, set kGolden in "
                                << __FILE__ << " to it";
}

}  // namespace e2e
