// The camera keeps the player in view whatever gravity does with it: in the
// hub (one long corridor) and in the deep hole (one tall shaft), with gravity
// turned in turn, the player is never out of the view for long, its own
// behaviours keep running, and once it is at rest the camera's point is on it.
// A player moving faster than the camera eases is kept at least a quarter of
// the view inside every edge the view can move past.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "game/GameClasses.h"
#include "tests/e2e/LevelPlayFixture.h"

using namespace e2e;
using quarvel::Actor;
using runtime::Dynamic;
using runtime::Ref;

namespace {

constexpr std::int32_t kFollowHub = 28, kFollowDeepHole = 69;
// Out of the view for longer than this many steps (one second) is lost.
constexpr std::int64_t kMostStepsOutOfView = 100;
// A turn this long ends with the player at rest on its new floor.
constexpr std::int64_t kSettlingSteps = 300;

// A gravity key tapped, then this many steps run.
struct GravityTurn {
    SDL_Keycode key;
    std::int64_t steps;
};

struct FollowCase {
    const char* what;
    std::int32_t scene;
    std::vector<GravityTurn> turns;
    // Where the player is put, far from the view, before the first turn (0: left where it stands).
    double placedAtX = 0;
};

const FollowCase kFollowCases[] = {
    {"hub: up, then right at once", kFollowHub, {{SDLK_w, 25}, {SDLK_d, 2000}}},
    {"hub: up, right, down, left", kFollowHub, {{SDLK_w, 300}, {SDLK_d, 1600}, {SDLK_s, 300}, {SDLK_a, 700}}},
    {"hub: right, up, left, down", kFollowHub, {{SDLK_d, 700}, {SDLK_w, 300}, {SDLK_a, 700}, {SDLK_s, 300}}},
    {"hub: left, down, right, up", kFollowHub, {{SDLK_a, 300}, {SDLK_s, 300}, {SDLK_d, 700}, {SDLK_w, 300}}},
    {"hub: put far down the corridor, then up", kFollowHub, {{SDLK_w, 300}}, 2400},
    // Along the floor to a wall, up under a ledge, and back; clear of the
    // spikes and of the teeth under the ledges.
    {"deep hole: right, up, down, left, up", kFollowDeepHole,
     {{SDLK_d, 400}, {SDLK_w, 400}, {SDLK_s, 400}, {SDLK_a, 400}, {SDLK_w, 400}}},
    {"deep hole: up, down, right, up, down, left", kFollowDeepHole,
     {{SDLK_w, 300}, {SDLK_s, 300}, {SDLK_d, 400}, {SDLK_w, 300}, {SDLK_s, 300}, {SDLK_a, 400}}},
};

}  // namespace

class FollowedPlayer : public LevelPlay {
protected:
    FollowedPlayer() : LevelPlay(kFollowHub) {}

    void restartOn(std::int32_t scene) {
        game.stop();
        scripts::resetGameServicesForTesting();
        ASSERT_TRUE(start(scene));
    }
    // The actor's box lies wholly in the view.
    static bool inView(const Actor& a) {
        const double left = -quarvel::Engine::cameraX / quarvel::Engine::SCALE;
        const double top = -quarvel::Engine::cameraY / quarvel::Engine::SCALE;
        return a.colX >= left - 0.5 && a.colY >= top - 0.5 &&
               a.colX + a.cacheWidth <= left + quarvel::Engine::screenWidth + 0.5 &&
               a.colY + a.cacheHeight <= top + quarvel::Engine::screenHeight + 0.5;
    }
    bool atRest() {
        Ref<Actor> p = player();
        return p && std::abs(p->getXVelocity()) + std::abs(p->getYVelocity()) < 1e-3;
    }
};

TEST_F(FollowedPlayer, StaysInViewWhateverTheGravityAndTheCameraCatchesUpWithIt) {
    for (const FollowCase& c : kFollowCases) {
        SCOPED_TRACE(c.what);
        restartOn(c.scene);
        runSteps(30);
        const Ref<Actor> p = player();
        ASSERT_TRUE(p);
        ASSERT_TRUE(inView(*p));
        if (c.placedAtX > 0) p->setX(c.placedAtX, true, true);
        std::int64_t outFor = 0, longestOut = 0;
        for (const GravityTurn& turn : c.turns) {
            SCOPED_TRACE(testing::Message() << "after the key " << SDL_GetKeyName(turn.key));
            tap(turn.key, kTapSteps);
            runWatching(turn.steps, [&] {
                outFor = inView(*p) ? 0 : outFor + 1;
                longestOut = std::max(longestOut, outFor);
            });
            // The player's own step goes on wherever it is: the camera's
            // target is its centre now.
            EXPECT_DOUBLE_EQ(playerValue("Camera Follow", "_intendedCameraX").toFloat(), p->getXCenter());
            EXPECT_DOUBLE_EQ(playerValue("Camera Follow", "_intendedCameraY").toFloat(), p->getYCenter());
            if (turn.steps < kSettlingSteps) continue;
            // At rest, the camera has caught up with it.
            EXPECT_TRUE(atRest());
            EXPECT_DOUBLE_EQ(playerValue("Camera Follow", "_currentCameraX").toFloat(), p->getXCenter());
            EXPECT_DOUBLE_EQ(playerValue("Camera Follow", "_currentCameraY").toFloat(), p->getYCenter());
        }
        EXPECT_LE(longestOut, kMostStepsOutOfView);
        EXPECT_TRUE(inView(*p));
        EXPECT_EQ(player().get(), p.get());
        EXPECT_EQ(p->getValue("DiePlayer", "_hasDead"), Dynamic(false));
    }
}

namespace {

// The player's distance, in scene pixels, to each edge of the view, and
// whether the view stands at the scene's own edge on that side (it cannot
// move on there, so the player may come nearer).
struct Margins {
    double side[4];  // left, right, top, bottom
    bool atSceneEdge[4];
};

Margins marginsOf(const Actor& a) {
    using quarvel::Engine;
    const double left = -Engine::cameraX / Engine::SCALE, top = -Engine::cameraY / Engine::SCALE;
    const double right = left + Engine::screenWidth, bottom = top + Engine::screenHeight;
    return {{a.colX - left, right - (a.colX + a.cacheWidth), a.colY - top, bottom - (a.colY + a.cacheHeight)},
            {left <= 0.5, right >= Engine::sceneWidth - 0.5, top <= 0.5, bottom >= Engine::sceneHeight - 0.5}};
}

struct FastCase {
    const char* what;
    std::int32_t scene;
    std::vector<GravityTurn> turns;
    double placedAtX = 0;
};

// Falls long enough to outrun the camera's easing by far.
const FastCase kFastCases[] = {
    {"hub: up, then right along the ceiling", kFollowHub, {{SDLK_w, 25}, {SDLK_d, 1500}}},
    {"hub: up, right, then left back along the ceiling", kFollowHub, {{SDLK_w, 25}, {SDLK_d, 400}, {SDLK_a, 1500}}},
    {"hub: far down the corridor, up, then left along the ceiling", kFollowHub, {{SDLK_w, 25}, {SDLK_a, 1500}}, 2400},
    {"deep hole: up the shaft, then down it", kFollowDeepHole, {{SDLK_w, 400}, {SDLK_s, 400}}},
};

}  // namespace

TEST_F(FollowedPlayer, AFastPlayerIsKeptAQuarterOfTheViewInsideEveryEdge) {
    const char* sideName[4] = {"left", "right", "top", "bottom"};
    for (const FastCase& c : kFastCases) {
        SCOPED_TRACE(c.what);
        restartOn(c.scene);
        runSteps(30);
        const Ref<Actor> p = player();
        ASSERT_TRUE(p);
        if (c.placedAtX > 0) {
            p->setX(c.placedAtX, true, true);
            runSteps(300);
        }
        const double quarter[4] = {quarvel::Engine::screenWidth / 4.0, quarvel::Engine::screenWidth / 4.0,
                                   quarvel::Engine::screenHeight / 4.0, quarvel::Engine::screenHeight / 4.0};
        double least[4] = {1e9, 1e9, 1e9, 1e9};
        // The camera's point's largest move in a step.
        double fastest = 0;
        double lastX = playerValue("Camera Follow", "_currentCameraX").toFloat();
        double lastY = playerValue("Camera Follow", "_currentCameraY").toFloat();
        for (const GravityTurn& turn : c.turns) {
            tap(turn.key, kTapSteps);
            runWatching(turn.steps, [&] {
                const double x = playerValue("Camera Follow", "_currentCameraX").toFloat();
                const double y = playerValue("Camera Follow", "_currentCameraY").toFloat();
                fastest = std::max({fastest, std::abs(x - lastX), std::abs(y - lastY)});
                lastX = x;
                lastY = y;
                const Margins m = marginsOf(*p);
                for (int i = 0; i < 4; ++i)
                    if (!m.atSceneEdge[i]) least[i] = std::min(least[i], m.side[i]);
            });
        }
        const double speed = std::abs(playerValue("Camera Follow", "_ScrollSpeed").toFloat());
        // The player outran the camera's easing.
        EXPECT_GT(fastest, speed + 1);
        for (int i = 0; i < 4; ++i) {
            if (least[i] >= 1e9) continue;
            std::printf("[ %s: nearest the %s edge %.1f px, a quarter view %.1f px ]\n", c.what, sideName[i],
                        least[i], quarter[i]);
            EXPECT_GE(least[i], quarter[i] - 1.5) << "the player came near the view's " << sideName[i] << " edge";
        }
        // Once at rest, the camera is on it again.
        runSteps(kSettlingSteps);
        EXPECT_DOUBLE_EQ(playerValue("Camera Follow", "_currentCameraX").toFloat(), p->getXCenter());
        EXPECT_DOUBLE_EQ(playerValue("Camera Follow", "_currentCameraY").toFloat(), p->getYCenter());
        EXPECT_EQ(p->getValue("DiePlayer", "_hasDead"), Dynamic(false));
    }
}
