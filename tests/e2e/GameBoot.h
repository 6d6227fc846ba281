#pragma once
// The game started as its entry starts it (class registration, the
// application, the start-up classes, the engine), headless on the generated
// sample data under QUARVEL_BINARY_DIR, with a hidden GL context where the
// machine has one and it is asked for. Shared by the end-to-end tests and
// the soak benchmark; nothing here depends on the test framework.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "platform/app/Application.h"
#include "tests/support/TempDir.h"

namespace e2e {

class GameBoot {
public:
    GameBoot() = default;
    GameBoot(const GameBoot&) = delete;
    GameBoot& operator=(const GameBoot&) = delete;
    ~GameBoot() { stop(); }

    // Empty when the game runs; otherwise what stopped it.
    std::string start(std::optional<std::int32_t> scene, bool withGL);
    // Takes the engine and the application down and puts the globals back.
    void stop();

    std::unique_ptr<platform::Application> app;
    bool hasGL = false;

private:
    std::optional<std::filesystem::path> before_;
    testsupport::TempDir home_;
};

}  // namespace e2e
