#pragma once
// A level played headless with keys as the machine sends them: the first
// tutorial unless a fixture names another scene (or another data folder,
// such as a TestLevel's). The game's services start afresh for each test,
// the player and the level's behaviours are read by name.

#include <SDL.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <box2d/box2d.h>

#include "engine/Engine.h"
#include "engine/behavior/Behavior.h"
#include "engine/behavior/BehaviorManager.h"
#include "engine/script/Script.h"
#include "engine/world/Actor.h"
#include "tests/e2e/GameFixture.h"
#include "tests/support/TraceCapture.h"

namespace e2e {

class LevelPlay : public GameFixture {
protected:
    static constexpr std::int32_t kLevel = 29, kNextLevel = 28, kPlayerType = 2;
    static constexpr const char* kLevelName = "first tutorial";
    // A key held this many 10 ms steps spans at least one frame (65 a second).
    static constexpr std::int64_t kTapSteps = 3;

    explicit LevelPlay(std::int32_t scene = kLevel, std::filesystem::path data = {})
        : scene_(scene), data_(std::move(data)) {}

    void SetUp() override;
    void TearDown() override;

    // The live player, or null.
    runtime::Ref<quarvel::Actor> player();
    runtime::Dynamic playerValue(const char* behavior, const char* field);
    runtime::Dynamic sceneValue(const char* behavior, const char* field);
    std::int32_t sceneID();
    b2Vec2 gravity();
    double gravityDirection() { return sceneValue("GravityControl", "_gravityDirection").toFloat(); }
    std::string animation();

    // Runs `n` steps; each step's callback sees the state after it.
    template <class F>
    void runWatching(std::int64_t n, F&& each) {
        for (std::int64_t i = 0; i < n; ++i) {
            game.harness.runSteps(1);
            each();
        }
    }
    void runSteps(std::int64_t n) { game.harness.runSteps(n); }
    // Holds a key for `n` steps from the next step on, and runs them.
    void hold(SDL_Keycode key, std::int64_t n);
    // Taps a key (down for kTapSteps) and runs `after` steps, at least kTapSteps.
    void tap(SDL_Keycode key, std::int64_t after = 1);
    // Turns gravity and waits for the player to come to rest on the new floor.
    bool turn(SDL_Keycode key);
    bool onGround() { return playerValue("OnGround", "_onGround") == runtime::Dynamic(true); }
    // Holds a walk key until `done`, at most `limit` steps, the key going up
    // before the next step runs.
    template <class F>
    bool walkHeldUntil(SDL_Keycode key, std::int64_t limit, F&& done) {
        game.harness.injectKeyDown(key);
        const bool ok = runUntil(limit, done);
        game.harness.injectKeyUp(key);
        runSteps(1);
        return ok;
    }
    // The first tutorial from its start into its exit with the three stars:
    // floor, ceiling, right wall, left wall. `afterLeg(n)` runs after each of the
    // first three legs (each ends with one more star). False when a leg failed.
    bool playTutorialToItsExit(const std::function<void(int)>& afterLeg = {});
    // The animation names shown while `n` steps run, each change once.
    std::vector<std::string> animationsWhile(std::int64_t n);
    // Whether a sound channel holds the sound now.
    bool soundPlaying(std::int32_t soundID);
    // How many sound channels hold the sound (each play takes one).
    std::int32_t channelsHolding(std::int32_t soundID);

    // ---- engine steps, one a frame, for tests that count them
    // The first frame after the start only fills the step accumulator; from
    // then on step() runs one engine step a call.
    void primeSteps() { game.harness.step(1); }
    void step(std::int64_t n = 1) { game.harness.step(n); }
    // Steps until `done` holds, at most `limit`; false when it never did.
    template <class F>
    bool stepUntil(std::int64_t limit, F&& done) {
        for (std::int64_t i = 0; i < limit && !done(); ++i) step();
        return done();
    }
    // Holds a key (as the machine sends it) while stepping until `done`.
    template <class F>
    bool walkUntil(SDL_Keycode key, std::int64_t limit, F&& done) {
        game.harness.injectKeyDown(key);
        const bool ok = stepUntil(limit, done);
        game.harness.injectKeyUp(key);
        return ok;
    }
    // The script of an actor's behaviour, or null.
    template <class T>
    T* scriptOf(const runtime::Ref<quarvel::Actor>& actor, const char* behavior) {
        if (!actor || !actor->behaviors || !actor->behaviors->cache) return nullptr;
        auto b = actor->behaviors->cache->get(behavior).as<quarvel::Behavior>();
        return b ? dynamic_cast<T*>(b->script.get()) : nullptr;
    }

    // The live actors of a type, in the order of their ids.
    std::vector<runtime::Ref<quarvel::Actor>> actorsOfType(std::int32_t type);
    // Trace lines that contain `text`.
    std::int64_t traced(const std::string& text);

    std::unique_ptr<testsupport::TraceCapture> trace;

private:
    std::int32_t scene_;
    std::filesystem::path data_;
};

}  // namespace e2e
