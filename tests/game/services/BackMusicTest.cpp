// The background music: one loop per kind of scene on channel 31, kept
// playing across a change to a kind with the same music.
#include <gtest/gtest.h>

#include "engine/Engine.h"
#include "engine/graphics/transitions/Transition.h"
#include "engine/data/GameModel.h"
#include "engine/data/Sound.h"
#include "engine/data/Scene.h"
#include "engine/data/SoundChannel.h"
#include "game/services/BackMusic.h"
#include "game/GameClasses.h"
#include "game/flow/LevelFactory.h"
#include "tests/support/GameBoot.h"
#include "tests/support/TraceCapture.h"

using runtime::Dynamic;
using runtime::Ref;
using scripts::BackMusic;

namespace {

// Boots a game for each test, swaps the real loops for sounds of the sample data and watches the
// channel that BackMusic plays on. selectMusic() looks up the sound of the new kind and starts it
// only if it differs from that of the kind before. Tests tell a restart from continued play by
// comparing the currentSound handles, because a restarted sound has the same name. The services
// are reset before and after each test, so a changed musicList does not reach the next one. The
// table of real loop names is checked separately, without a game.
class Music : public ::testing::Test {
protected:
    void SetUp() override {
        // start() returns an error text, empty on success. A fatal failure in SetUp makes gtest
        // skip the test body, which would otherwise use an engine that is not there.
        ASSERT_EQ(game.start(std::nullopt, false), "");
        scripts::resetGameServicesForTesting();
        music = BackMusic::getInstance();
        // The sample data's sounds stand in for the game's loops.
        music->musicList->set("menu", Dynamic("Jump"));
        // "main" and "normal" share a sound here just as they share normal_fast_loop in the real
        // table; the tests of uninterrupted music depend on that.
        music->musicList->set("main", Dynamic("Coin"));
        music->musicList->set("normal", Dynamic("Coin"));
        music->musicList->set("hardcore", Dynamic("Hit"));
    }
    void TearDown() override {
        // The services go first, while the engine they play through is still running.
        scripts::resetGameServicesForTesting();
        game.stop();
    }
    Ref<quarvel::SoundChannel> channel(std::int32_t n = BackMusic::kMusicChannel) {
        return quarvel::Engine::engine->channels->get(n).as<quarvel::SoundChannel>();
    }
    // An empty name stands for silence: no channel, no clip or no current sound.
    std::string playing() {
        Ref<quarvel::SoundChannel> c = channel();
        return c && c->currentClip && c->currentSound ? c->currentClip->name : std::string();
    }

    testsupport::GameBoot game;
    Ref<BackMusic> music;
};

}  // namespace

TEST(MusicTable, EveryKindHasItsLoop) {
    scripts::resetGameServicesForTesting();
    Ref<BackMusic> m = BackMusic::getInstance();
    const std::pair<const char*, const char*> kinds[] = {{"menu", "menu_loop"},
                                                         {"main", "normal_fast_loop"},
                                                         {"normal", "normal_fast_loop"},
                                                         {"hardcore", "hardcore_fast_loop"},
                                                         {"comix", "comix_loop"}};
    for (auto [kind, loop] : kinds) EXPECT_EQ(m->musicList->get(kind), Dynamic(loop)) << kind;
    EXPECT_EQ(m->musicList->size(), 5);
    EXPECT_EQ(m->currentMusic, "");
    scripts::resetGameServicesForTesting();
}

TEST_F(Music, EachKindLoopsItsMusicOnTheLastChannel) {
    testsupport::TraceCapture trace;
    music->selectMusic("menu");
    EXPECT_TRUE(trace.contains("try to set music: menu"));
    EXPECT_EQ(playing(), "Jump");
    EXPECT_TRUE(channel()->looping);
    // The first channel stays empty, so the music does not simply take the next free one.
    EXPECT_FALSE(channel(0)->currentSound);

    music->selectMusic("main");
    EXPECT_EQ(playing(), "Coin");
    auto handle = channel()->currentSound;
    // The same music for the next kind: not restarted.
    music->selectMusic("normal");
    EXPECT_EQ(music->currentMusic, "normal");
    EXPECT_EQ(channel()->currentSound.get(), handle.get());
    music->selectMusic("hardcore");
    EXPECT_EQ(playing(), "Hit");
    handle = channel()->currentSound;
    music->selectMusic("hardcore");
    EXPECT_EQ(channel()->currentSound.get(), handle.get());
}

TEST_F(Music, AnUnknownKindLeavesTheMusicPlaying) {
    music->selectMusic("main");
    auto handle = channel()->currentSound;
    music->selectMusic("silence");
    // The unknown kind is remembered although nothing was played for it. That is why the following
    // "main" finds no earlier music to compare with and starts Coin again, even though Coin is
    // still running.
    EXPECT_EQ(music->currentMusic, "silence");
    EXPECT_EQ(channel()->currentSound.get(), handle.get());
    // The kind before has no entry: the music starts again.
    music->selectMusic("main");
    EXPECT_EQ(playing(), "Coin");
    EXPECT_NE(channel()->currentSound.get(), handle.get());
    // A sound the data does not have: the channel stays silent.
    music->musicList->set("comix", Dynamic("no such sound"));
    music->selectMusic("comix");
    // The main music is stopped even though nothing can replace it.
    EXPECT_EQ(playing(), "");
}

TEST_F(Music, ALevelStartPicksItsKind) {
    struct Case {
        const char* level;
        const char* kind;
    };
    // A hardcore level stands between two normal ones, so the sound has to change to Hit and back
    // to Coin.
    const Case cases[] = {{"easy", "normal"}, {"easy hardcore", "hardcore"}, {"pan", "normal"}};
    Ref<scripts::LevelFactory> f = scripts::LevelFactory::getFactory();
    for (const Case& c : cases) {
        // The test never calls selectMusic() itself; starting the level has to lead there.
        f->startLevel(c.level);
        EXPECT_EQ(music->currentMusic, c.kind) << c.level;
    }
    EXPECT_EQ(playing(), "Coin");
    // A level in neither list leaves the music alone.
    music->onStartLevel(77);
    EXPECT_EQ(music->currentMusic, "normal");
}

TEST_F(Music, TheMusicRunsOnAcrossAScene) {
    music->selectMusic("main");
    auto handle = channel()->currentSound;
    std::int32_t current = quarvel::Engine::engine->scene->ID;
    std::int32_t other = -1;
    // Takes the first scene that is not the current one; -1 means none has been found yet.
    for (const auto& [id, scene] : quarvel::GameModel::get()->scenes)
        if (id != current && other < 0) other = id;
    ASSERT_GE(other, 0);
    // The start's fade-in ends first: a change asked for during a transition is ignored.
    game.harness.run(1000);
    quarvel::Engine::engine->switchScene(other, nullptr, nullptr);
    game.harness.run(200);
    // Checked before the music is looked at, since without a completed change of scene the rest
    // would prove nothing.
    ASSERT_EQ(quarvel::Engine::engine->scene->ID, other);
    music->selectMusic("normal");
    EXPECT_EQ(channel()->currentSound.get(), handle.get());
    EXPECT_EQ(playing(), "Coin");
}
