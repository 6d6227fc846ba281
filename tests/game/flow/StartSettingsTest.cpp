// Every start of the game puts the stored sound settings on the channels,
// whichever scene it starts on: the logo, a level, the comic.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>

#include "engine/Engine.h"
#include "engine/script/Script.h"
#include "engine/data/Sound.h"
#include "engine/data/SoundChannel.h"
#include "game/GameClasses.h"
#include "game/services/Progress.h"
#include "platform/storage/StorageRecord.h"
#include "platform/store/LocalStoreService.h"
#include "tests/support/GameBoot.h"
#include "tests/support/TempDir.h"

using runtime::Dynamic;
using runtime::Ref;

namespace {

class StartSettings : public ::testing::Test {
protected:
    void SetUp() override {
        platform::LocalStorage::setFolder(records.path());
        // Records already open in memory would otherwise be used in place of the files in the new
        // folder.
        platform::LocalStorage::forgetOpenRecords();
        platform::LocalStoreService::switchOff();
        scripts::resetGameServicesForTesting();
    }
    void TearDown() override {
        // The game is taken down first, while the services and the records folder it ran on are
        // still there. The folder is a member and is deleted after this method.
        game.reset();
        scripts::resetGameServicesForTesting();
        platform::LocalStorage::forgetOpenRecords();
        platform::LocalStorage::setFolder({});
    }

    struct Stored {
        // An empty field is left out of the record altogether, which is how a case tests the
        // defaults.
        std::optional<bool> musicOff, soundOff;
        std::optional<std::int32_t> musicVolume, soundVolume;
    };
    // The settings record as an earlier run left it on disk.
    void store(const Stored& s) {
        platform::LocalStorage::forgetOpenRecords();
        Ref<platform::StorageRecord> r =
            platform::StorageRecord::open(std::string("params") + scripts::Progress::kDefaultPrefix);
        // Starts from an empty record, so a setting from the previous case cannot remain.
        r->data()->entries.clear();
        if (s.musicOff) r->data()->set("musicOff", Dynamic(*s.musicOff));
        if (s.soundOff) r->data()->set("soundOff", Dynamic(*s.soundOff));
        if (s.musicVolume) r->data()->set("musicVolume", Dynamic(*s.musicVolume));
        if (s.soundVolume) r->data()->set("soundVolume", Dynamic(*s.soundVolume));
        ASSERT_TRUE(r->flush().ok);
        // Forgetting the record makes the game read the file just flushed.
        platform::LocalStorage::forgetOpenRecords();
    }
    Ref<quarvel::SoundChannel> channel(std::int32_t n) {
        auto& e = quarvel::Engine::engine;
        // Gives null while there is no engine or no channels, so a test can assert on it.
        return e && e->channels ? e->channels->get(n).as<quarvel::SoundChannel>() : nullptr;
    }

    testsupport::TempDir records;
    std::unique_ptr<testsupport::GameBoot> game;
};

TEST_F(StartSettings, TheStoredVolumesAndSwitchesHoldFromTheFirstFrame) {
    if (testsupport::EngineHarness::gameData().empty()) GTEST_SKIP() << "no generated game data";
    constexpr std::int32_t kLogo = 63, kFirstTutorial = 29, kComic = 64;
    struct Case {
        const char* what;
        std::optional<std::int32_t> scene;
        Stored stored;
        double effects, music;
    };
    // The stored values are music off, sound off, music volume and sound volume; then come the
    // expected effects and music levels. A volume is divided by 100 and a switch turns its side to
    // 0: music off with 50 and 100 gives effects 1.0 and music 0.0. Without a record the defaults
    // are 0.75 and 0.25.
    const Case cases[] = {
        {"the tutorial, music off", kFirstTutorial, {true, false, 50, 100}, 1.0, 0.0},
        {"the tutorial, sound off", kFirstTutorial, {false, true, 75, 25}, 0.0, 0.75},
        {"the tutorial, no record", kFirstTutorial, {}, 0.75, 0.25},
        {"the comic", kComic, {std::nullopt, std::nullopt, 100, 50}, 0.5, 1.0},
        {"the logo", std::nullopt, {true, true, 25, 25}, 0.0, 0.0},
        {"the logo given", kLogo, {std::nullopt, std::nullopt, 0, 25}, 0.25, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        scripts::resetGameServicesForTesting();
        // The record has to be on disk before the game is built, since the start reads it.
        store(c.stored);
        game = std::make_unique<testsupport::GameBoot>();
        ASSERT_EQ(game->start(c.scene, false, testsupport::EngineHarness::gameData()), "");
        game->harness.runSteps(1);
        // Channels 0 to 30 carry the effects volume and channel 31 the music volume.
        for (std::int32_t n = 0; n < 31; ++n) {
            ASSERT_TRUE(channel(n));
            EXPECT_DOUBLE_EQ(channel(n)->volume, c.effects) << "channel " << n;
        }
        EXPECT_DOUBLE_EQ(channel(31)->volume, c.music);
        // The music the scene started plays at that volume.
        if (channel(31)->currentSound) {
            EXPECT_DOUBLE_EQ(channel(31)->transform->volume, c.music);
        }
        // Ends this game before the next case resets the services and rewrites the record.
        game.reset();
    }
}

}  // namespace
