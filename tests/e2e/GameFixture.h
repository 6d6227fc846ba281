#pragma once
// The game started as its entry starts it (class registration, the
// application, the start-up classes, the engine), headless on the generated
// sample data, with a hidden GL context where the machine has one. Time
// passes on the application's manual clock.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>

#include "engine/Engine.h"
#include "platform/app/Application.h"
#include "tests/support/TempDir.h"

namespace e2e {

class GameFixture : public ::testing::Test {
protected:
    void TearDown() override;

    // Starts the game on its first scene, or on `scene`. False (and the test
    // skipped) when the sample data is not built.
    bool start(std::optional<std::int32_t> scene = std::nullopt);
    // Runs the frames that fall due in `ms` of clock time.
    void run(double ms);
    // The whole stage drawn into an image of the screen's size: 0xAARRGGBB,
    // rows from the top. Empty without GL.
    std::vector<std::uint32_t> snapshot();

    quarvel::Engine& engine() { return *quarvel::Engine::engine; }
    runtime::Ref<quarvel::Actor> actor(std::int32_t id) { return engine().getActor(id); }

    std::unique_ptr<platform::Application> app;
    bool hasGL = false;

private:
    std::optional<std::filesystem::path> before_;
    testsupport::TempDir home_;
};

// 0xAARRGGBB within `tolerance` per channel of (r, g, b), opaque.
bool looksLike(std::uint32_t pixel, int r, int g, int b, int tolerance = 12);

}  // namespace e2e
