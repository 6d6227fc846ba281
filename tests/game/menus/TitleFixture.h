#pragma once
// The game started from its first scene on its own data, with fresh services,
// the local store on with account 42 and the stored records in a folder of
// the test's own; restart() is a new start of the game reading those records
// from disk. Keys and mouse clicks go in as the machine sends them.

#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "engine/Engine.h"
#include "engine/data/SoundChannel.h"
#include "engine/world/Actor.h"
#include "runtime/Dynamic.h"
#include "tests/support/GameBoot.h"
#include "tests/support/TempDir.h"
#include "tests/support/TraceCapture.h"

namespace menutest {

// Screen points of the title's buttons (their centres).
struct Point {
    int x, y;
};
inline constexpr Point kNewGame{320, 218}, kSettings{320, 274}, kAbout{320, 330}, kExit{320, 386},
    kMusicSwitch{296, 186}, kMusicVolume{424, 186}, kSoundSwitch{296, 256}, kSoundVolume{424, 256},
    kCloseSettings{240, 336}, kCloseAbout{320, 376};

inline constexpr std::int32_t kLogoScene = 63, kTitleScene = 62, kIntroScene = 64, kFirstLevel = 29, kHub = 28;

class TitleFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Starts the game from its first scene, or from `scene`; false when it
    // cannot start.
    // With `withGL` the stage can be read back as pixels (skipped without GL).
    bool start(std::optional<std::int32_t> scene = std::nullopt, bool withGL = false);
    // As start(), then runs until the title is open and its fade-in is over.
    bool startToTitle();
    // Takes the game down and starts it again on the records on disk.
    bool restartToTitle();

    void steps(std::int64_t n) { game->harness.runSteps(n); }
    std::int64_t now() const { return game->harness.steps(); }
    // Steps until `done` holds, at most `limit`; false when it never did.
    template <class F>
    bool runUntil(std::int64_t limit, F&& done) {
        for (std::int64_t i = 0; i < limit; ++i) {
            if (done()) return true;
            steps(1);
        }
        return done();
    }
    // A click at a point, then the 300 ms of the press and a little more.
    void click(Point p, std::int64_t after = 40);
    // A key tapped for three steps, then `after` steps.
    void tap(SDL_Keycode key, std::int64_t after = 40);

    quarvel::Engine& engine() { return *quarvel::Engine::engine; }
    std::int32_t sceneID();
    runtime::Ref<quarvel::Actor> actor(std::int32_t id) { return engine().actors().getActor(id); }
    runtime::Ref<quarvel::SoundChannel> channel(std::int32_t n);
    double layerAlpha(const char* name);
    runtime::Dynamic buttonValue(std::int32_t aid, const char* field);
    // The animation the actor shows.
    std::string shown(std::int32_t aid);
    int count(const std::string& message) const;
    bool traced(const std::string& message) const { return count(message) > 0; }
    // The record as a new run reads it from disk, or null.
    runtime::Ref<runtime::Map> storedRecord(const std::string& name) const;
    std::filesystem::path recordFile(const std::string& name) const;

    testsupport::TempDir records;
    std::unique_ptr<testsupport::GameBoot> game;
    std::unique_ptr<testsupport::TraceCapture> trace;
};

}  // namespace menutest
