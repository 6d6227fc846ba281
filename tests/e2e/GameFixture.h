#pragma once
// The game started as its entry starts it, headless on a generated data folder
// (testsupport::GameBoot), frames read back from the shared offscreen GL
// context where the machine has one. Time passes on the application's manual
// clock.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

#include "engine/Engine.h"
#include "engine/world/Actor.h"
#include "tests/support/GameBoot.h"

namespace e2e {

class GameFixture : public ::testing::Test {
protected:
    void TearDown() override { game.stop(); }

    // Starts the game on its first scene, or on `scene`, drawing its frames
    // with GL when asked and the machine can, on the game's own data or on
    // another generated folder; false (with the failure recorded) when it does
    // not start.
    bool start(std::optional<std::int32_t> scene = std::nullopt, bool withGL = false,
               const std::filesystem::path& data = testsupport::EngineHarness::gameData());
    // Runs the frames that fall due in `ms` of clock time.
    void run(double ms) { game.harness.run(ms); }
    // Steps until `done` holds, at most `limit`; false when it never did.
    template <class F>
    bool runUntil(std::int64_t limit, F&& done) {
        for (std::int64_t i = 0; i < limit; ++i) {
            if (done()) return true;
            game.harness.runSteps(1);
        }
        return done();
    }
    // The whole stage drawn into an image of the screen's size: 0xAARRGGBB,
    // rows from the top. Empty without GL.
    std::vector<std::uint32_t> snapshot();

    quarvel::Engine& engine() { return *quarvel::Engine::engine; }
    runtime::Ref<quarvel::Actor> actor(std::int32_t id) { return engine().actors().getActor(id); }

    testsupport::GameBoot game;
};

// 0xAARRGGBB within `tolerance` per channel of (r, g, b), opaque.
bool looksLike(std::uint32_t pixel, int r, int g, int b, int tolerance = 12);

}  // namespace e2e
