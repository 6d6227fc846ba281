/*
 * Drives a level in the test harness by injecting keys and stepping the engine, then reads the
 * outcome from behaviour fields, actors, sound channels and trace lines. The state readers look up
 * the player or scene afresh on each call, so they keep working after a reload replaces the actor.
 * The key helpers build on each other: a tap starts a gravity turn, and turns alternate with held
 * walks to play the whole tutorial.
 */
#include "tests/e2e/LevelPlayFixture.h"

#include <algorithm>
#include <cmath>

#include "engine/data/Sound.h"
#include "engine/data/SoundChannel.h"
#include "engine/data/Scene.h"
#include "engine/physics/PhysicsWorld.h"
#include "game/GameClasses.h"

namespace e2e {

using quarvel::Actor;
using runtime::Dynamic;
using runtime::Ref;

// Services are reset and the trace is opened before the scene starts, so the level begins with
// fresh services and its loading lines are captured. An empty data path selects the harness's game
// data, and a failed start skips the test.
void LevelPlay::SetUp() {
    scripts::resetGameServicesForTesting();
    trace = std::make_unique<testsupport::TraceCapture>();
    if (!start(scene_, false, data_.empty() ? testsupport::EngineHarness::gameData() : data_)) GTEST_SKIP();
}

void LevelPlay::TearDown() {
    GameFixture::TearDown();
    scripts::resetGameServicesForTesting();
}

// Dead and recycled actors are passed over, so the result is null when no live player remains.
// Callers must allow for that during a reload.
Ref<Actor> LevelPlay::player() {
    Ref<Actor> found;
    engine().allActors.walk([&](std::int32_t, const Ref<Actor>& a) {
        if (a && a->typeID == kPlayerType && !a->dead && !a->recycled) found = a;
    });
    return found;
}

Dynamic LevelPlay::playerValue(const char* behavior, const char* field) {
    Ref<Actor> p = player();
    return p ? p->getValue(behavior, field) : Dynamic();
}

Dynamic LevelPlay::sceneValue(const char* behavior, const char* field) {
    return quarvel::Script::getValueForScene(behavior, field);
}

std::int32_t LevelPlay::sceneID() {
    auto scene = runtime::cast<quarvel::Scene>(engine().scene);
    return scene ? scene->ID : -1;
}

b2Vec2 LevelPlay::gravity() {
    quarvel::PhysicsWorld* w = engine().physicsWorld();
    return w ? w->world().GetGravity() : b2Vec2(0, 0);
}

std::string LevelPlay::animation() {
    Ref<Actor> p = player();
    return p ? p->getAnimation() : std::string();
}

void LevelPlay::hold(SDL_Keycode key, std::int64_t n) {
    const std::int64_t at = game.harness.steps();
    game.harness.injectKey(key, at, at + n);
    runSteps(n);
    // the release happens before the next step
    game.harness.runSteps(1);
}

// With the default `after` of 1, max(1, 3) still runs 3 steps, so the call covers the whole press.
void LevelPlay::tap(SDL_Keycode key, std::int64_t after) {
    const std::int64_t at = game.harness.steps();
    game.harness.injectKey(key, at, at + kTapSteps);
    runSteps(std::max(after, kTapSteps));
}

bool LevelPlay::turn(SDL_Keycode key) {
    tap(key);
    return runUntil(400, [&] {
        Ref<Actor> p = player();
        // Summing both axis speeds makes the rest check work for whichever way gravity points.
        return p && onGround() && playerValue("Walking", "_prevOnGround") == Dynamic(true) &&
               std::abs(p->getXVelocity()) + std::abs(p->getYVelocity()) < 1e-3;
    });
}

// The star thresholds are running totals, and each && skips the walk if its turn failed. The last
// leg ends on the exit flag instead of a star and makes no callback.
bool LevelPlay::playTutorialToItsExit(const std::function<void(int)>& afterLeg) {
    const auto stars = [&] { return sceneValue("Level", "_stars").toFloat(); };
    const auto leg = [&](int n) {
        if (afterLeg) afterLeg(n);
    };
    runSteps(20);
    // over the bricks to the floor's star, clear of the bricks
    if (!walkHeldUntil(SDLK_RIGHT, 600, [&] { return stars() >= 1 && player()->getX(true) >= 13 * 32; })) return false;
    leg(0);
    if (!turn(SDLK_w) || !walkHeldUntil(SDLK_LEFT, 400, [&] { return stars() >= 2; })) return false;
    leg(1);
    if (!turn(SDLK_d) || !walkHeldUntil(SDLK_DOWN, 400, [&] { return stars() >= 3; })) return false;
    leg(2);
    runSteps(10);
    return turn(SDLK_a) &&
           walkHeldUntil(SDLK_DOWN, 300, [&] { return playerValue("Walking", "_onExit") == Dynamic(true); });
}

std::vector<std::string> LevelPlay::animationsWhile(std::int64_t n) {
    std::vector<std::string> seen;
    runWatching(n, [&] {
        const std::string a = animation();
        // Only neighbouring repeats are dropped: idle, idle, walk, idle gives idle, walk, idle.
        if (seen.empty() || seen.back() != a) seen.push_back(a);
    });
    return seen;
}

bool LevelPlay::soundPlaying(std::int32_t soundID) { return channelsHolding(soundID) > 0; }

std::int32_t LevelPlay::channelsHolding(std::int32_t soundID) {
    Ref<runtime::Array> channels = engine().channels;
    std::int32_t n = 0;
    // A null channel array ends the loop at once and gives 0.
    for (std::int32_t i = 0; channels && i < channels->length(); ++i) {
        Ref<quarvel::SoundChannel> c = channels->get(i).as<quarvel::SoundChannel>();
        if (c && c->currentClip && c->currentClip->ID == soundID) ++n;
    }
    return n;
}

std::vector<Ref<Actor>> LevelPlay::actorsOfType(std::int32_t type) {
    std::vector<Ref<Actor>> out;
    engine().allActors.walk([&](std::int32_t, const Ref<Actor>& a) {
        if (a && a->typeID == type && !a->dead && !a->recycled) out.push_back(a);
    });
    // Sorting by id keeps the result independent of the walk's order.
    std::sort(out.begin(), out.end(), [](const Ref<Actor>& a, const Ref<Actor>& b) { return a->ID < b->ID; });
    return out;
}

std::int64_t LevelPlay::traced(const std::string& text) {
    const auto& lines = trace->lines();
    return std::count_if(lines.begin(), lines.end(), [&](const std::string& l) { return l.find(text) != std::string::npos; });
}

}  // namespace e2e
