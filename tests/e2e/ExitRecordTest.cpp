// A level counts once the player is in its exit: whatever ends the exit
// sequence early (Escape, R, the window closed, the process ended), the run's
// stars and time are in the record that the next start reads, and the hub's
// door shows them.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdint>
#include <filesystem>
#include <system_error>

#include "engine/graphics/transitions/Transition.h"
#include "game/GameClasses.h"
#include "game/flow/LevelFactory.h"
#include "platform/storage/StorageRecord.h"
#include "platform/app/sdl/SdlEventSource.h"
#include "tests/e2e/LevelPlayFixture.h"
#include "tests/e2e/TestLevel.h"

using namespace e2e;
using runtime::Dynamic;
using runtime::Ref;

namespace {

constexpr std::int32_t kRecordHub = 28;
// From the exit reached to the next scene: the door closes after 1 s, the
// level completes 0.5 s later and changes scene 1 s after that.
constexpr std::int64_t kSequenceSteps = 250, kEvery = 5;

// The first tutorial's scene made small: three stars and the exit along one
// floor, so that the exit is reached within a few steps.
const char* const kExitRoom = R"(scene: 29
gravity: down
music: none
map:
SSSSSSSSSSSS
S..........S
S..........S
S.P.*.*.*.ES
S##########S
SSSSSSSSSSSS
)";

enum class Leaving { Escape, Restart, WindowClosed, ProcessEnded };

const char* leavingName(Leaving l) {
    switch (l) {
        case Leaving::Escape: return "Escape";
        case Leaving::Restart: return "R";
        case Leaving::WindowClosed: return "window closed";
        case Leaving::ProcessEnded: return "process ended";
    }
    return "";
}

constexpr Leaving kWaysOut[] = {Leaving::Escape, Leaving::Restart, Leaving::WindowClosed, Leaving::ProcessEnded};

struct ReachedExit {
    double stars = -1, time = -1;
};

}  // namespace

class ExitRecord : public LevelPlay {
protected:
    using LevelPlay::LevelPlay;

    // Nothing stored, then the game started on `scene`.
    bool startWithNoProgress(std::int32_t scene, const std::filesystem::path& data) {
        game.stop();
        std::error_code ec;
        for (const auto& f : std::filesystem::directory_iterator(platform::LocalStorage::folder(), ec))
            if (f.path().filename().string().rfind("r-", 0) == 0) std::filesystem::remove(f.path(), ec);
        platform::LocalStorage::forgetOpenRecords();
        scripts::resetGameServicesForTesting();
        return start(scene, false, data);
    }
    // The run as the level's behaviour holds it when the player is in the
    // exit; negative before.
    ReachedExit inTheExit() {
        ReachedExit r;
        if (playerValue("Walking", "_onExit") != Dynamic(true)) return r;
        r.stars = sceneValue("Level", "_stars").toFloat();
        r.time = sceneValue("Level", "_timer").toFloat();
        return r;
    }
    // Leaves the level the given way. A close request only asks the
    // application to end: no game code runs for it, and none after it.
    void leave(Leaving how) {
        switch (how) {
            case Leaving::Escape: tap(SDLK_ESCAPE, 20); break;
            case Leaving::Restart: tap(SDLK_r, 20); break;
            case Leaving::WindowClosed: {
                SDL_Event quit{};
                quit.type = SDL_QUIT;
                injectSdlEvent(game.app(), quit);
                EXPECT_TRUE(game.app().exiting());
                break;
            }
            case Leaving::ProcessEnded: break;
        }
    }
    // The tutorial's record as the next run reads it from the disk: a level
    // table of its own, made as a run's start makes it.
    Ref<scripts::LevelParams> readByTheNextRun() {
        platform::LocalStorage::forgetOpenRecords();
        auto next = runtime::make<scripts::LevelFactory>();
        next->userPrefix = scripts::LevelFactory::getFactory()->userPrefix;
        next->init();
        return next->getParams(kLevelName);
    }
    // The stars that the hub's door of the tutorial shows.
    Dynamic starsOnTheTutorialsDoor() {
        Dynamic stars;
        engine().allActors.walk([&](std::int32_t, const Ref<quarvel::Actor>& a) {
            if (a && !a->dead && a->getValue("LevelDoor", "_LevelNumber") == Dynamic(0))
                stars = a->getValue("LevelDoor", "_stars");
        });
        return stars;
    }
};

class TutorialExit : public ExitRecord {};

TEST_F(TutorialExit, LeftTheMomentItsExitIsReachedTheHubsDoorShowsTheThreeStars) {
    for (const Leaving how : kWaysOut) {
        SCOPED_TRACE(leavingName(how));
        ASSERT_TRUE(startWithNoProgress(kLevel, testsupport::EngineHarness::gameData()));
        ASSERT_TRUE(playTutorialToItsExit());
        const ReachedExit reached = inTheExit();
        ASSERT_EQ(reached.stars, 3);
        ASSERT_GT(reached.time, 5);
        leave(how);
        game.stop();
        platform::LocalStorage::forgetOpenRecords();
        scripts::resetGameServicesForTesting();
        ASSERT_TRUE(start(kRecordHub));
        const Ref<scripts::LevelParams> read = scripts::LevelFactory::getFactory()->getParams(kLevelName);
        EXPECT_TRUE(read->completed);
        EXPECT_EQ(read->stars, 3);
        EXPECT_EQ(read->tm, reached.time);
        runSteps(5);
        EXPECT_EQ(starsOnTheTutorialsDoor(), Dynamic(3));
    }
}

class ExitRoom : public ExitRecord {
protected:
    ExitRoom() : ExitRecord(room().scene(), room().folder()) {}
    static const TestLevel& room() {
        static const TestLevel level(kExitRoom);
        return level;
    }
    // The room entered afresh with no progress stored; false when it did not load.
    bool enterWithNoProgress() {
        // An application asked to end runs no more frames: the next run.
        if (game.app().exiting())
            return startWithNoProgress(room().scene(), room().folder()) && runUntil(50, [&] { return onGround(); });
        Ref<scripts::LevelFactory> table = scripts::LevelFactory::getFactory();
        table->initLevelParams();
        table->saveLevels();
        if (readByTheNextRun()->completed) return false;
        quarvel::Script::switchScene(room().scene(), nullptr, nullptr);
        return runUntil(50, [&] {
            const Ref<quarvel::Actor> p = player();
            return sceneID() == room().scene() && p && p != left_ && onGround();
        });
    }
    bool walkIntoTheExit() {
        const bool in = walkHeldUntil(SDLK_RIGHT, 300, [&] { return inTheExit().stars >= 0; });
        left_ = player();
        return in;
    }

private:
    Ref<quarvel::Actor> left_;
};

TEST_F(ExitRoom, EveryWayOutAtEvery50MsOfTheExitSequenceKeepsTheRun) {
    ASSERT_EQ(room().error(), "");
    ASSERT_TRUE(startWithNoProgress(room().scene(), room().folder()));
    for (const Leaving how : kWaysOut) {
        for (std::int64_t after = 0; after < kSequenceSteps; after += kEvery) {
            SCOPED_TRACE(testing::Message() << leavingName(how) << " " << after * 10 << " ms after the exit");
            ASSERT_TRUE(enterWithNoProgress());
            ASSERT_TRUE(walkIntoTheExit());
            const ReachedExit reached = inTheExit();
            ASSERT_EQ(reached.stars, 3);
            runSteps(after);
            leave(how);
            const Ref<scripts::LevelParams> read = readByTheNextRun();
            EXPECT_TRUE(read->completed);
            EXPECT_EQ(read->stars, 3);
            EXPECT_EQ(read->tm, reached.time);
        }
    }
}
