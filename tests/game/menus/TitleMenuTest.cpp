// The game from its first scene as a player meets it: the logo moves on to the
// title; the title's panels, volumes, mute, new game and exit, with keys and
// mouse clicks as the machine sends them; what persists across a restart.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/behavior/Behavior.h"
#include "engine/behavior/BehaviorManager.h"
#include "engine/script/Script.h"
#include "engine/graphics/transitions/FadeInTransition.h"
#include "engine/graphics/transitions/FadeOutTransition.h"
#include "engine/data/Sound.h"
#include "game/flow/LevelFactory.h"
#include "game/menus/ScreenButton.h"
#include "game/services/Steam.h"
#include "game/support/SceneSwitch.h"
#include "platform/app/Application.h"
#include "runtime/ClassInfo.h"
#include "tests/game/menus/TitleFixture.h"

using namespace menutest;
using runtime::Dynamic;
using runtime::Ref;

namespace {

// Adds the readers these tests share for the sound channels, the trace and the two volumes. They
// read the live state, so the steps that change it must have run first.
class Title : public TitleFixture {
protected:
    // Every effect channel (0 to 30) at `v`.
    void expectEffects(double v) {
        // Channel 31 carries the music and is checked apart.
        for (std::int32_t c = 0; c <= 30; ++c) EXPECT_DOUBLE_EQ(channel(c)->volume, v) << "channel " << c;
    }
    std::string clipOn(std::int32_t c) {
        Ref<quarvel::SoundChannel> ch = channel(c);
        // A channel without a sound or a clip gives an empty name, which matches none of the clips
        // the tests look for.
        return ch && ch->currentSound && ch->currentClip ? ch->currentClip->name : std::string();
    }
    bool anyLine(const char* fragment) {
        // Looks for part of a message, where traced() needs the whole of it.
        for (const std::string& m : trace->messages())
            if (m.find(fragment) != std::string::npos) return true;
        return false;
    }
    std::int32_t musicVolume() { return scripts::LevelFactory::getFactory()->musicVolume; }
    std::int32_t soundVolume() { return scripts::LevelFactory::getFactory()->soundVolume; }
};

}  // namespace

TEST_F(Title, TheLogoFadesInAndOutAndMovesOnToTheTitle) {
    ASSERT_TRUE(start());
    steps(1);
    ASSERT_EQ(sceneID(), kLogoScene);
    // Taken one step after the start, when the logo scene is already open; the 5 s below are
    // measured from here.
    const std::int64_t begun = now();
    Ref<quarvel::Actor> logo = actor(1);
    ASSERT_TRUE(logo);
    EXPECT_NEAR(logo->alpha(), 0, 0.02);
    // The start-up script's services run before the title opens the level table.
    EXPECT_TRUE(scripts::Steam::instance);
    // A step is 10 ms, so 50 steps are half of the 1 s fade-in and the alpha should be near 0.5.
    steps(50);
    EXPECT_NEAR(logo->alpha(), 0.5, 0.05);
    // 102 steps in all, two more than the fade needs, so the alpha must be exactly full.
    steps(52);
    EXPECT_NEAR(logo->alpha(), 1, 1e-9);
    // Step 402: the logo still stands in full. Its fade-out has to fit between here and the switch
    // at step 500.
    steps(300);
    EXPECT_NEAR(logo->alpha(), 1, 1e-9);
    ASSERT_TRUE(runUntil(600, [&] { return traced("Switching to scene 62"); }));
    EXPECT_NEAR(now() - begun, 500, 1);
    EXPECT_NEAR(logo->alpha(), 0, 0.02);
    // The transitions are read right after the switch is traced, while the engine still holds the
    // pair made for this change of scene.
    auto leave = runtime::cast<quarvel::FadeOutTransition>(engine().leave);
    ASSERT_TRUE(leave);
    EXPECT_DOUBLE_EQ(leave->duration, 0.1);
    // The mask drops the top byte, so only the colour itself is compared; 0 is black.
    EXPECT_EQ(leave->color & 0xFFFFFF, 0);
    auto enter = runtime::cast<quarvel::FadeInTransition>(engine().enter);
    ASSERT_TRUE(enter);
    EXPECT_DOUBLE_EQ(enter->duration, 1);
    EXPECT_EQ(enter->color & 0xFFFFFF, 0);

    ASSERT_TRUE(runUntil(200, [&] { return sceneID() == kTitleScene && !engine().isTransitioning(); }));
    steps(100);
    EXPECT_EQ(scripts::LevelFactory::getFactory()->userPrefix, "42");
    // The account number 42 becomes part of the record names. No record may be left under the
    // other prefix, `user`.
    EXPECT_TRUE(std::filesystem::exists(recordFile("params42")));
    EXPECT_TRUE(std::filesystem::exists(recordFile("loadPoints42")));
    EXPECT_FALSE(std::filesystem::exists(recordFile("paramsuser")));
    EXPECT_FALSE(std::filesystem::exists(recordFile("loadPointsuser")));
    EXPECT_FALSE(anyLine("missing")) << "a missing resource";
    EXPECT_FALSE(anyLine("Warning"));
}

TEST_F(Title, OpensWithItsPanelsHiddenTheMenuMusicAndTheStoredVolumes) {
    ASSERT_TRUE(start());
    // Waits for the scene alone and not for the end of the fade-in, so `opened` is the moment the
    // title opened and the swing can be timed from it.
    ASSERT_TRUE(runUntil(700, [&] { return sceneID() == kTitleScene; }));
    const std::int64_t opened = now();
    for (const char* layer : {"black_back", "about", "settings", "settings_back"})
        EXPECT_EQ(layerAlpha(layer), 0) << layer;
    for (std::int32_t aid : {21, 22, 23, 24}) EXPECT_EQ(buttonValue(aid, "IsEnabled"), Dynamic(true)) << aid;
    for (std::int32_t aid : {31, 32, 33, 34, 35, 41}) EXPECT_EQ(buttonValue(aid, "IsEnabled"), Dynamic(false)) << aid;
    EXPECT_EQ(clipOn(31), "menu_loop");
    EXPECT_TRUE(channel(31)->looping);
    EXPECT_DOUBLE_EQ(channel(31)->volume, 0.25);
    expectEffects(0.75);
    // The settings record is written once as the title opens.
    const auto messages = trace->messages();
    const auto title = std::find(messages.begin(), messages.end(), "Switching to scene 62");
    // Counting starts at the switch to the title, so a save made during the logo does not count.
    EXPECT_EQ(std::count(title, messages.end(), "Saved Game: levelsData"), 1);
    for (const char* line : {"clear old rocks", "Start Steam", "try to set music: menu", "run moving right", "moving right"})
        EXPECT_TRUE(traced(line)) << line;
    ASSERT_TRUE(scripts::ScreenButton::groups);
    for (const auto& [group, n] : {std::pair{"mainMenu", 4}, {"settings", 6}, {"about", 1}}) {
        Ref<runtime::Array> list = scripts::ScreenButton::groups->get(group).asArray();
        ASSERT_TRUE(list) << group;
        EXPECT_EQ(list->length(), n) << group;
    }

    // The rocks swing by deep x 30 px: down first, then up, one move per 3 s.
    struct Rock {
        std::int32_t aid;
        double x, y, deep;
    };
    std::vector<Rock> rocks;
    for (std::int32_t aid = 51; aid <= 55; ++aid) {
        Ref<quarvel::Actor> a = actor(aid);
        ASSERT_TRUE(a) << aid;
        rocks.push_back({aid, a->getValue("TitleRock", "x").toFloat(), a->getValue("TitleRock", "y").toFloat(),
                         a->getValue("TitleRock", "deep").toFloat()});
        EXPECT_TRUE(traced("add rock to array " + a->toString()));
    }
    // The trace runs from the start of the game, so a rock added twice would show as 2 here.
    EXPECT_EQ(count("add rock to array " + actor(51)->toString()), 1);
    // Runs up to 300 steps after the opening, counted from `opened`, so steps added above would
    // not move the moment of the check. That is 3 s, the end of the first move.
    steps(opened + 300 - now());
    for (const Rock& r : rocks) {
        // A rock with y 100 and deep 0.5 would be at 115 now, and at 85 after the next 300 steps.
        // Its x must not change.
        EXPECT_NEAR(actor(r.aid)->getY(false), r.y + r.deep * 30, 0.5) << r.aid;
        EXPECT_NEAR(actor(r.aid)->getX(false), r.x, 0.5) << r.aid;
    }
    EXPECT_TRUE(traced("moving left"));
    steps(300);
    for (const Rock& r : rocks) EXPECT_NEAR(actor(r.aid)->getY(false), r.y - r.deep * 30, 0.5) << r.aid;
}

TEST_F(Title, OnePressPer300MsWhicheverButtonOrKey) {
    ASSERT_TRUE(startToTitle());
    // Two clicks on SETTINGS 100 ms apart: one opening.
    game->harness.injectClick(kSettings.x, kSettings.y, now(), 2);
    // Both clicks are queued before a step is run, so they arrive exactly 10 steps apart. The 50
    // steps that follow outlast the 300 ms lock, so a second press that was only delayed would be
    // counted too.
    game->harness.injectClick(kSettings.x, kSettings.y + 4, now() + 10, 2);
    steps(50);
    EXPECT_EQ(count("press_settings"), 1);
    // This click comes after the lock has run out, which shows that the button group reacts again.
    click(kCloseSettings);
    EXPECT_EQ(count("close_settings"), 1);

    // A second button within the 300 ms of the first is ignored.
    trace->clear();
    game->harness.injectClick(kSettings.x, kSettings.y, now(), 2);
    game->harness.injectClick(kAbout.x, kAbout.y, now() + 10, 2);
    steps(50);
    EXPECT_EQ(count("press_settings"), 1);
    EXPECT_EQ(count("press_about"), 0);
    // The settings panel locks the main menu, so it has to be closed before Enter can reach NEW
    // GAME.
    click(kCloseSettings);

    // Enter held for a second presses NEW GAME once.
    trace->clear();
    // 100 steps are more than three times the 30-step lock, so a key that repeated while held
    // would be counted more than once.
    game->harness.injectKey(SDLK_RETURN, now(), now() + 100);
    steps(120);
    EXPECT_EQ(count("press button ScreenButton"), 1);
    EXPECT_EQ(count("Switching to scene 64"), 1);
}

TEST_F(Title, AClickThatArrivesWithItsMoveGoesToTheButtonUnderIt) {
    ASSERT_TRUE(startToTitle());
    struct Case {
        const char* what;
        Point from;          // the button under the pointer before
        std::int64_t held;   // steps from the press to the release; 0: in the same frame
    };
    const Case cases[] = {
        {"from NEW GAME, let go in the same frame", kNewGame, 0},
        {"from NEW GAME, let go a step later", kNewGame, 1},
        {"from ABOUT, let go in the same frame", kAbout, 0},
        {"from ABOUT, held a while", kAbout, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The pointer rests on the other button for 10 steps, so that button is the one under the
        // pointer when the click comes.
        game->harness.injectMouseMoveNow(c.from.x, c.from.y);
        steps(10);
        trace->clear();
        // One motion event, then the button, all before the next frame.
        game->harness.injectMouseMoveNow(kSettings.x, kSettings.y);
        game->harness.injectMouseDownNow(kSettings.x, kSettings.y);
        if (c.held == 0) game->harness.injectMouseUpNow(kSettings.x, kSettings.y);
        // With `held` 0 this runs no step, and the press and release reach the next frame
        // together.
        steps(c.held);
        if (c.held > 0) game->harness.injectMouseUpNow(kSettings.x, kSettings.y);
        steps(40);
        // A press that went to the old button would show as press_about, or as a change of scene
        // from NEW GAME.
        EXPECT_EQ(count("press_settings"), 1);
        EXPECT_FALSE(traced("press_about"));
        EXPECT_FALSE(anyLine("Switching to scene"));
        EXPECT_EQ(sceneID(), kTitleScene);
        EXPECT_EQ(layerAlpha("settings"), 1);
        click(kCloseSettings);
        // The next case needs the main menu unlocked again, so the test stops here if the panel is
        // still open.
        ASSERT_EQ(layerAlpha("settings"), 0);
    }
}

TEST_F(Title, TheVolumeButtonsStepBy25AndComeBackAfterARestart) {
    ASSERT_TRUE(startToTitle());
    click(kSettings);
    EXPECT_EQ(shown(32), "idle25");
    // The music starts at 25, so five presses go the full round: after 100 comes 0, and the last
    // press ends at 25 again.
    const std::int32_t music[] = {50, 75, 100, 0, 25};
    for (std::int32_t v : music) {
        click(kMusicVolume);
        EXPECT_EQ(musicVolume(), v);
        EXPECT_EQ(buttonValue(32, "animPrefix"), Dynamic(std::to_string(v)));
        // The pointer stays on the button after the click, so it shows its selected picture and
        // not the idle one.
        EXPECT_EQ(shown(32), "selected" + std::to_string(v));
        EXPECT_DOUBLE_EQ(channel(31)->volume, v / 100.0);
        // The effects stay at their 75 while the music steps; the two volumes do not touch each
        // other.
        expectEffects(0.75);
    }
    // The effects start at 75, so the first press gives 100 and the next wraps to 0; the round is
    // left at 50.
    const std::int32_t sound[] = {100, 0, 25, 50};
    for (std::int32_t v : sound) {
        // Injected without the 40 steps of click(), so that runUntil can look at every step and
        // find the sound while it plays.
        game->harness.injectClick(kSoundVolume.x, kSoundVolume.y, now(), 2);
        // sound 104 on every press, at the new volume
        const bool heard = runUntil(60, [&] {
            // The effect may land on a free channel, so all of them are searched. The volume is a
            // share of 1: at 25 the sound must play at 0.25.
            for (std::int32_t c = 0; c <= 30; ++c)
                if (clipOn(c) == "click") return channel(c)->transform->volume == v / 100.0;
            return false;
        });
        EXPECT_TRUE(heard) << v;
        steps(10);
        EXPECT_EQ(soundVolume(), v);
        EXPECT_EQ(shown(34), "selected" + std::to_string(v));
        expectEffects(v / 100.0);
        EXPECT_DOUBLE_EQ(channel(31)->volume, 0.25);
    }
    // The round above left the music at its first value, 25. One more press makes it 50, so the
    // restart cannot pass on the default.
    click(kMusicVolume);  // 50

    ASSERT_TRUE(restartToTitle());
    EXPECT_EQ(musicVolume(), 50);
    EXPECT_EQ(soundVolume(), 50);
    EXPECT_EQ(buttonValue(32, "animPrefix"), Dynamic("50"));
    EXPECT_EQ(buttonValue(34, "animPrefix"), Dynamic("50"));
    EXPECT_EQ(shown(32), "idle50");
    EXPECT_DOUBLE_EQ(channel(31)->volume, 0.5);
    expectEffects(0.5);
}

// The stored settings hold from the start of a run, also one that starts on
// a level and never shows the title.
TEST_F(Title, TheStoredSettingsHoldInARunThatStartsOnALevel) {
    ASSERT_TRUE(startToTitle());
    click(kSettings);
    click(kMusicSwitch);
    click(kSoundVolume);
    // start() drops the old services with the game, so the factory asked for below belongs to the
    // new run.
    ASSERT_TRUE(start(kFirstLevel));
    steps(5);
    EXPECT_EQ(sceneID(), kFirstLevel);
    // The new run's settings, read from the records, are on the channels.
    Ref<scripts::LevelFactory> f = scripts::LevelFactory::getFactory();
    ASSERT_LT(f->soundVolume, 100);
    EXPECT_DOUBLE_EQ(channel(31)->volume, f->musicOff ? 0 : f->musicVolume / 100.0);
    expectEffects(f->soundOff ? 0 : f->soundVolume / 100.0);
}

TEST_F(Title, MuteSilencesTheMusicAndEveryEffectChannelUntilOnAndAcrossARestart) {
    ASSERT_TRUE(startToTitle());
    click(kSettings);
    EXPECT_EQ(shown(31), "idleOn");
    click(kMusicSwitch);
    EXPECT_EQ(shown(31), "selectedOff");
    EXPECT_TRUE(scripts::LevelFactory::getFactory()->musicOff);
    // Mute sets the channel's volume to 0 but does not stop the music: the clip stays on the
    // channel and keeps looping.
    EXPECT_EQ(channel(31)->volume, 0);
    EXPECT_EQ(clipOn(31), "menu_loop");
    EXPECT_TRUE(channel(31)->looping);
    expectEffects(0.75);

    click(kSoundSwitch);
    EXPECT_EQ(shown(33), "selectedOff");
    expectEffects(0);
    // An effect that lands on channel 30 (0 to 29 busy) plays silent too.
    Ref<quarvel::Sound> loop = quarvel::Script::getSoundByName("menu_loop");
    // A looping sound keeps channels 0 to 29 busy, so the click played next has only 30 left.
    for (std::int32_t c = 0; c < 30; ++c) quarvel::Script::loopSoundOnChannel(loop, c);
    quarvel::Script::playSound(quarvel::Script::getSound(104));
    EXPECT_EQ(clipOn(30), "click");
    // The volume of the playing sound is checked here, not just that of the channel: a sound
    // started after the mute must take it over.
    EXPECT_EQ(channel(30)->transform->volume, 0);
    // Frees the channels again, so the loops do not hold them through the clicks that follow.
    for (std::int32_t c = 0; c < 30; ++c) quarvel::Script::stopSoundOnChannel(c);
    // Still silent when the volume steps, and the volume is kept.
    click(kSoundVolume);
    // 75 steps to 100 although nothing is heard; this value is expected back when the sound is
    // switched on at the end.
    EXPECT_EQ(soundVolume(), 100);
    expectEffects(0);

    ASSERT_TRUE(restartToTitle());
    EXPECT_TRUE(scripts::LevelFactory::getFactory()->musicOff);
    EXPECT_TRUE(scripts::LevelFactory::getFactory()->soundOff);
    EXPECT_EQ(buttonValue(31, "animPrefix"), Dynamic("Off"));
    EXPECT_EQ(buttonValue(33, "animPrefix"), Dynamic("Off"));
    EXPECT_EQ(channel(31)->volume, 0);
    expectEffects(0);

    // A level's music and effects start silent.
    ASSERT_TRUE(scripts::enterSceneNamed("first tutorial", quarvel::Script::createFadeOut(0.1),
                                         quarvel::Script::createFadeIn(0.1), "test"));
    ASSERT_TRUE(runUntil(300, [&] { return sceneID() == kFirstLevel && !engine().isTransitioning(); }));
    EXPECT_EQ(clipOn(31), "normal_fast_loop");
    // The music has changed to the level's own clip, so the mute has to hold for a sound that
    // started after the restart.
    EXPECT_EQ(channel(31)->transform->volume, 0);
    game->harness.injectKey(SDLK_w, now(), now() + 3);  // gravity turns, with its sound
    bool played = false;
    // One step at a time for at most 20, so the effect is caught as it starts, on whichever
    // channel it lands.
    for (int i = 0; i < 20 && !played; ++i) {
        steps(1);
        for (std::int32_t c = 0; c <= 30; ++c)
            if (clipOn(c) == "gravity") {
                played = true;
                EXPECT_EQ(channel(c)->transform->volume, 0);
            }
    }
    // The volume check above runs only when the effect is found; without this line a sound that
    // never played would pass.
    EXPECT_TRUE(played);

    // On again: the stored volumes come back.
    ASSERT_TRUE(restartToTitle());
    click(kSettings);
    // The restart kept both switches off, so one click on each turns them on.
    click(kMusicSwitch);
    click(kSoundSwitch);
    EXPECT_EQ(buttonValue(31, "animPrefix"), Dynamic("On"));
    EXPECT_EQ(shown(33), "selectedOn");
    // The music comes back at its stored 25, and the effects at the 100 they were stepped to while
    // muted.
    EXPECT_DOUBLE_EQ(channel(31)->volume, 0.25);
    expectEffects(1);
    ASSERT_TRUE(restartToTitle());
    EXPECT_FALSE(scripts::LevelFactory::getFactory()->musicOff);
    EXPECT_FALSE(scripts::LevelFactory::getFactory()->soundOff);
    expectEffects(1);
}

TEST_F(Title, ThePanelsOpenAndCloseWithTheirLayersAndGroups) {
    ASSERT_TRUE(startToTitle());
    struct Expect {
        Point button;
        const char* handler;
        double black, about, settings, back;
        bool mainMenu, aboutGroup, settingsGroup;
    };
    // The rows run in order, each on the state the one before left: a panel must be closed before
    // the main menu can open the next. The last row leaves the about panel open for the checks
    // after the loop.
    const Expect table[] = {
        {kSettings, "press_settings", 1, 0, 1, 1, false, false, true},
        {kCloseSettings, "close_settings", 0, 0, 0, 0, true, false, false},
        {kAbout, "press_about", 1, 1, 0, 0, false, true, false},
        {kCloseAbout, "close_about", 0, 0, 0, 0, true, false, false},
        {kAbout, "press_about", 1, 1, 0, 0, false, true, false},
    };
    for (const Expect& e : table) {
        SCOPED_TRACE(e.handler);
        click(e.button);
        EXPECT_TRUE(traced(e.handler));
        EXPECT_EQ(layerAlpha("black_back"), e.black);
        EXPECT_EQ(layerAlpha("about"), e.about);
        EXPECT_EQ(layerAlpha("settings"), e.settings);
        EXPECT_EQ(layerAlpha("settings_back"), e.back);
        EXPECT_EQ(buttonValue(21, "IsEnabled"), Dynamic(e.mainMenu));
        EXPECT_EQ(buttonValue(41, "IsEnabled"), Dynamic(e.aboutGroup));
        EXPECT_EQ(buttonValue(31, "IsEnabled"), Dynamic(e.settingsGroup));
    }
    // A locked button (EXIT, under the open about panel) does not light up under the pointer.
    game->harness.injectMouseMove(kExit.x, 404, now());
    steps(5);
    EXPECT_EQ(actor(24)->mouseState, 2);
    EXPECT_EQ(shown(24), "idle");
    // Every opening of the about panel sets the achievement, kept by the local store.
    EXPECT_EQ(count("STEAM Achieve: ACH_ABOUT"), 2);
    // The record is read from the disk, so the store gets 1.1 s to write it.
    steps(110);
    Ref<runtime::Map> store = storedRecord("localStore");
    ASSERT_TRUE(store);
    EXPECT_NE(runtime::Dynamic(store).toString().find("ACH_ABOUT"), std::string::npos);

    // Escape closes an open panel as its CLOSE does; on the main menu it does nothing.
    tap(SDLK_ESCAPE);
    EXPECT_EQ(layerAlpha("about"), 0);
    EXPECT_EQ(layerAlpha("black_back"), 0);
    EXPECT_EQ(buttonValue(21, "IsEnabled"), Dynamic(true));
    EXPECT_EQ(buttonValue(41, "IsEnabled"), Dynamic(false));
    click(kSettings);
    tap(SDLK_ESCAPE);
    EXPECT_EQ(layerAlpha("settings"), 0);
    EXPECT_EQ(buttonValue(31, "IsEnabled"), Dynamic(false));
    // No panel is open now, so two more presses of Escape must neither leave the title nor end the
    // game.
    tap(SDLK_ESCAPE);
    tap(SDLK_ESCAPE);
    EXPECT_EQ(sceneID(), kTitleScene);
    EXPECT_FALSE(game->app().exiting());
    // A hidden panel's buttons do not react.
    click(kMusicSwitch);
    EXPECT_FALSE(scripts::LevelFactory::getFactory()->musicOff);
}

TEST_F(Title, NewGameLeadsToTheIntroAndItsPageToTheFirstLevelThenContinueToTheHub) {
    ASSERT_TRUE(startToTitle());
    // The prefix is added to the picture's name: `New` gives idleNew, and the empty prefix of
    // CONTINUE gives plain idle.
    EXPECT_EQ(buttonValue(21, "animPrefix"), Dynamic("New"));
    EXPECT_EQ(shown(21), "idleNew");
    game->harness.injectClick(kNewGame.x, kNewGame.y, now(), 2);
    // Stops at the switch itself, so that the outgoing transition can be read before the next
    // scene opens.
    ASSERT_TRUE(runUntil(60, [&] { return traced("Switching to scene 64"); }));
    auto leave = runtime::cast<quarvel::FadeOutTransition>(engine().leave);
    ASSERT_TRUE(leave);
    EXPECT_DOUBLE_EQ(leave->duration, 1);
    EXPECT_EQ(leave->color & 0xFFFFFF, 0);
    ASSERT_TRUE(runUntil(200, [&] { return sceneID() == kIntroScene; }));
    auto enter = runtime::cast<quarvel::FadeInTransition>(engine().enter);
    ASSERT_TRUE(enter);
    EXPECT_DOUBLE_EQ(enter->duration, 2);
    EXPECT_EQ(clipOn(31), "comix_loop");
    ASSERT_TRUE(runUntil(300, [&] { return !engine().isTransitioning(); }));
    // The comic's NEXT starts locked: Escape shows the page and unlocks it.
    tap(SDLK_ESCAPE);
    // Enter presses NEXT, which works only after the Escape above has unlocked it.
    tap(SDLK_RETURN);
    ASSERT_TRUE(traced("scene finded"));
    ASSERT_TRUE(runUntil(300, [&] { return sceneID() == kFirstLevel; }));

    // With the first level completed on disk: CONTINUE, straight to the hub.
    scripts::LevelFactory::getFactory()->levelComplete("first tutorial", 40, 1, false);
    ASSERT_TRUE(restartToTitle());
    EXPECT_EQ(buttonValue(21, "animPrefix"), Dynamic(""));
    EXPECT_EQ(shown(21), "idle");
    tap(SDLK_RETURN, 60);
    // Scene 28 is the hub; a new game would go to 64, the intro, first.
    EXPECT_TRUE(traced("Switching to scene 28"));
    EXPECT_TRUE(runUntil(300, [&] { return sceneID() == kHub; }));
}

TEST_F(Title, ExitSavesShutsTheStoreDownAndEndsWithStatus0) {
    ASSERT_TRUE(startToTitle());
    const auto before = std::filesystem::last_write_time(recordFile("params42"));
    trace->clear();
    click(kExit, 40);
    const auto messages = trace->messages();
    // Gives the place of the first such message, or the number of messages when there is none.
    const auto at = [&](const std::string& m) { return std::find(messages.begin(), messages.end(), m) - messages.begin(); };
    EXPECT_LT(at("command finded"), at("Saved Game: levelsData"));
    // The check above would also hold if the save were missing, since its place would then be past
    // the end; this one rules that out.
    EXPECT_LT(at("Saved Game: levelsData"), static_cast<long>(messages.size()));
    // Not earlier, rather than later: two writes close together can carry the same file time.
    EXPECT_GE(std::filesystem::last_write_time(recordFile("params42")), before);
    EXPECT_TRUE(scripts::Steam::getInstance()->isShutDown());
    EXPECT_EQ(engine().frameListeners->length(), 0);
    EXPECT_TRUE(game->app().exiting());
    EXPECT_EQ(game->app().exitCode(), 0);
}

TEST_F(Title, ItsFirstStepCalledByNameStartsTheSwingOnceEvenDisabled) {
    ASSERT_TRUE(startToTitle());
    Ref<quarvel::Behavior> b = engine().behaviors->cache->get("TitleScript").as<quarvel::Behavior>();
    ASSERT_TRUE(b && b->script);
    const Ref<runtime::Object> menu = b->script;
    // The flag is true once the first step has done its work, so the swing is already running
    // here.
    ASSERT_EQ(runtime::reflect::getField(menu, "firstInit"), Dynamic(true));
    const int swings = count("run moving right");
    // Disabled, the per-step listener does nothing; update does the work once.
    quarvel::Script::disableBehaviorForScene("TitleScript");
    // Put back to false, the flag makes the next update count as the first step again.
    runtime::reflect::setField(menu, "firstInit", Dynamic(false));
    steps(5);
    // An enabled listener would have started another swing within these 5 steps.
    EXPECT_EQ(count("run moving right"), swings);
    const Dynamic step[] = {Dynamic(10), Dynamic()};
    runtime::reflect::callMethod(menu, "update", runtime::Args(step, 2));
    EXPECT_EQ(count("run moving right"), swings + 1);
    // The call set the flag itself, so the same call repeated below adds no swing.
    EXPECT_EQ(runtime::reflect::getField(menu, "firstInit"), Dynamic(true));
    runtime::reflect::callMethod(menu, "update", runtime::Args(step, 2));
    EXPECT_EQ(count("run moving right"), swings + 1);
    // The drawing hooks answer and draw nothing.
    const Dynamic pen[] = {Dynamic(), Dynamic(0), Dynamic(0), Dynamic()};
    EXPECT_TRUE(runtime::reflect::callMethod(menu, "draw", runtime::Args(pen, 4)).isNull());
    EXPECT_TRUE(runtime::reflect::callMethod(menu, "onDraw", runtime::Args(pen, 4)).isNull());
}

TEST_F(Title, AButtonDoesTheFirstThingItsAttributesAskFor) {
    ASSERT_TRUE(startToTitle());
    click(kNewGame);
    ASSERT_TRUE(runUntil(400, [&] { return sceneID() == kIntroScene && !engine().isTransitioning(); }));
    tap(SDLK_ESCAPE);  // the comic skipped: NEXT unlocked
    struct Case {
        const char* behavior;
        const char* init;
        const char* command;
        const char* layer;
        const char* scene;
        const char* line;  // the trace of the action, or none
        bool exits;
    };
    // behaviour event, then command, layer, scene
    const Case cases[] = {
        {"NoSuchBehaviour", "press_newgame", "exit", "", "", nullptr, false},
        {"", "", "other", "", "first tutorial", "command finded", false},
        {"", "", "", "about", "first tutorial", "layer finded", false},
        {"", "", "", "", "no such scene", "ScreenButton: no scene named \"no such scene\"; staying", false},
    };
    Ref<quarvel::Actor> next = actor(6);
    ASSERT_TRUE(next);
    // The button follows the first attribute that is filled, in the order behaviour, command,
    // layer, scene; later ones are filled to show that they are passed over. In the first case the
    // unknown behaviour wins, so the command `exit` does not end the game.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line ? c.line : c.behavior);
        // All five attributes are set in every round, so nothing from the case before is left to
        // act.
        next->setValue("ScreenButton", "behavior", Dynamic(c.behavior));
        next->setValue("ScreenButton", "initEventName", Dynamic(c.init));
        next->setValue("ScreenButton", "Command", Dynamic(c.command));
        next->setValue("ScreenButton", "LayerName", Dynamic(c.layer));
        next->setValue("ScreenButton", "SceneName", Dynamic(c.scene));
        trace->clear();
        tap(SDLK_RETURN);
        EXPECT_EQ(count("press button ScreenButton"), 1);
        if (c.line) {
            EXPECT_TRUE(traced(c.line));
        }
        // Scene 29 is `first tutorial`, named in the second and third cases, where the command or
        // the layer comes before it.
        EXPECT_FALSE(traced("Switching to scene 29"));
        EXPECT_EQ(sceneID(), kIntroScene);
        EXPECT_EQ(game->app().exiting(), c.exits);
        // the lock ended with the action
        EXPECT_FALSE(scripts::ScreenButton::waitFor);
        EXPECT_EQ(shown(6), "idle");
    }
    // A locked group ignores presses; an unknown group changes nothing.
    scripts::ScreenButton::enableButtons("no group", false);
    EXPECT_EQ(buttonValue(6, "IsEnabled"), Dynamic(true));
    scripts::ScreenButton::enableButtons("next", false);
    trace->clear();
    tap(SDLK_RETURN);
    // The press is traced even when the group is locked, but it sets no lock and leaves the
    // picture idle.
    EXPECT_EQ(count("press button ScreenButton"), 1);
    EXPECT_EQ(shown(6), "idle");
    EXPECT_FALSE(scripts::ScreenButton::waitFor);
}

TEST_F(Title, TheSceneScriptsSkipAMissingActorAndTheLogoStillLeavesAt5s) {
    ASSERT_TRUE(startToTitle());
    click(kNewGame);
    ASSERT_TRUE(runUntil(400, [&] { return sceneID() == kIntroScene && !engine().isTransitioning(); }));
    // The intro page has no actor 1 and no actor 21.
    trace->clear();
    // The scripts of the title and the logo are made by name and run on the intro page, where the
    // actors they look for do not exist.
    for (const char* name : {"scripts.SceneEvents_62", "scripts.SceneEvents_63"}) {
        Ref<runtime::Object> script = runtime::ClassRegistry::create(name, {});
        ASSERT_TRUE(script) << name;
        runtime::reflect::callMethod(script, "init", {});
    }
    EXPECT_TRUE(traced("SceneEvents_62: no actor 1; the camera stays"));
    EXPECT_TRUE(traced("SceneEvents_62: no actor 21; Enter presses nothing"));
    EXPECT_TRUE(traced("SceneEvents_63: no actor 1; the camera stays"));
    const std::int64_t begun = now();
    // The title was opened once at the start of this test; the trace was cleared since, so this
    // line can come only from the logo script just run.
    ASSERT_TRUE(runUntil(600, [&] { return traced("Switching to scene 62"); }));
    // The same 5 s as with a logo on the screen: the missing actor does not shorten or stop the
    // wait.
    EXPECT_NEAR(now() - begun, 500, 1);
}
