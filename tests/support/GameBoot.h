#pragma once
// The game started as its entry starts it (class registration, the
// application, the start-up classes, the engine), headless on a generated data
// folder (the game's own, or the engine tests' fixture set), on the engine harness: time passes on
// the application's manual clock, and frames can be read back from the shared
// offscreen GL context where the machine has one and it is asked for. Shared
// by the end-to-end tests and the soak benchmark; nothing here depends on the
// test framework.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "platform/system/Capabilities.h"
#include "tests/support/EngineHarness.h"
#include "tests/support/TempDir.h"

namespace testsupport {

class GameBoot {
public:
    GameBoot() = default;
    GameBoot(const GameBoot&) = delete;
    GameBoot& operator=(const GameBoot&) = delete;
    ~GameBoot() { stop(); }

    // Empty when the game runs; otherwise what stopped it. `data` is the
    // folder holding "assets/": EngineHarness::gameData() or fixtureData()
    // (the default, the data callers had before there were two sets).
    std::string start(std::optional<std::int32_t> scene, bool withGL,
                      const std::filesystem::path& data = EngineHarness::fixtureData());
    // Takes the engine and the application down and puts the globals back.
    void stop();

    platform::Application& app() { return harness.application(); }
    bool hasGL() const { return harness.hasGL(); }

    EngineHarness harness;
    // The screen the game is started on (set before start()): by default one
    // of the stage's own size, so the root is not scaled.
    platform::Capabilities::Screen screen{640, 480, 72};
    // The window made at the screen's size rather than the game's own: the
    // offscreen driver's surface keeps the size its window was made with, so
    // full screen there draws no more than that.
    bool windowAtScreenSize = false;

private:
    std::optional<std::filesystem::path> before_;
    TempDir home_;
};

}  // namespace testsupport
