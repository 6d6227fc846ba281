// Engine construction and start: display stack, sound channels, fade-in,
// internal controls, settings, game attributes, atlases, pause and by-name access.
#include <gtest/gtest.h>

#include "engine/input/Input.h"
#include "engine/script/Script.h"
#include "engine/graphics/transitions/FadeInTransition.h"
#include "engine/data/GameModel.h"
#include "engine/data/SoundChannel.h"
#include "engine/data/ActorType.h"
#include "engine/physics/PhysicsWorld.h"
#include "platform/display/Shape.h"
#include "platform/display/Stage.h"
#include "runtime/ClassInfo.h"
#include "runtime/IntMap.h"
#include "tests/engine/EngineFixture.h"
#include "tests/support/TraceCapture.h"

using namespace quarvel;
using coretest::EngineFixture;
using coretest::Settings;
using runtime::Dynamic;
using runtime::make;
using runtime::Ref;

// Boots without settling, so the stack is checked as construction leaves it, before any frame has
// run.
TEST_F(EngineFixture, RootHoldsTheSixLayersBackToFront) {
    boot(false);
    platform::Sprite& root = *app->root();
    // Asserted, not just expected, because the lines below index children 0 to 5.
    ASSERT_EQ(root.numChildren(), 6);
    EXPECT_EQ(root.getChildAt(0), engine->colorLayer);
    EXPECT_EQ(root.getChildAt(1), engine->master);
    EXPECT_EQ(root.getChildAt(2), engine->hudLayer);
    EXPECT_EQ(root.getChildAt(3), engine->transitionLayer);
    EXPECT_EQ(root.getChildAt(4), engine->debugLayer);
    EXPECT_EQ(root.getChildAt(5), engine->shaderLayer);
    // This layer exists from the start but has no parent, so it is not among the six children.
    EXPECT_EQ(engine->transitionBitmapLayer->parent(), nullptr);
    EXPECT_FALSE(root.mouseEnabled());
    EXPECT_FALSE(root.mouseChildren());
    EXPECT_EQ(Engine::engine, engine);
    EXPECT_EQ(Script::engine, engine);
    EXPECT_TRUE(Engine::started);
}

// Also follows the first scene from the start: it is loaded exactly once, and the transition stays
// active until frames have carried the fade past its 0.5 seconds.
TEST_F(EngineFixture, ThirtyTwoChannelsAndAHalfSecondFadeIn) {
    boot(false);
    ASSERT_EQ(engine->channels->length(), 32);
    for (std::int32_t i = 0; i < 32; ++i) {
        auto ch = engine->channels->get(i).as<SoundChannel>();
        ASSERT_TRUE(ch);
        EXPECT_EQ(ch->channelNum, i);
        EXPECT_EQ(ch->engine, engine.get());
    }
    // The cast gives null for another kind of transition, so the assertion guards the reads of
    // duration and isActive.
    auto fade = runtime::cast<FadeInTransition>(engine->enter);
    ASSERT_TRUE(fade);
    EXPECT_DOUBLE_EQ(fade->duration, 0.5);
    EXPECT_TRUE(fade->isActive());
    EXPECT_TRUE(engine->isTransitioning());
    EXPECT_EQ(engine->sceneToEnter, 63);
    EXPECT_EQ(engine->scene, scenes[63]);
    EXPECT_EQ(scenes[63]->loads, 1);

    // The fade plays over the first frames and is dropped once complete.
    frame(600);
    frame(10);
    EXPECT_EQ(engine->enter, nullptr);
    EXPECT_FALSE(engine->isTransitioning());
}

// The control map holds an array of key codes under each control name, and the test reads the
// first code of each.
TEST_F(EngineFixture, InternalShiftAndControlKeysAreDefined) {
    boot();
    auto controls = Input::getControlMap();
    ASSERT_TRUE(controls->get("iSHIFT").asArray());
    EXPECT_EQ(controls->get("iSHIFT").asArray()->get(0).toInt(), 16);
    EXPECT_EQ(controls->get("iCTRL").asArray()->get(0).toInt(), 17);
}

// The sizes are set before boot because the engine takes them while starting. Both are odd to show
// that the halves drop the fraction: 641 / 2 gives 320 and 361 / 2 gives 180.
TEST_F(EngineFixture, ScreenSizeComesFromTheSettings) {
    Settings::stageWidth = 641;
    Settings::stageHeight = 361;
    boot();
    EXPECT_EQ(Engine::screenWidth, 641);
    EXPECT_EQ(Engine::screenHeight, 361);
    EXPECT_EQ(Engine::screenWidthHalf, 320);
    EXPECT_EQ(Engine::screenHeightHalf, 180);
}

// Starts the engine twice in one test, once for each mode. With mode 0 there is a physics world;
// with mode 1 NO_PHYSICS is set and world stays null.
TEST_F(EngineFixture, PhysicsModeOfTheSettingsDecidesOnTheWorld) {
    boot();
    EXPECT_FALSE(Engine::NO_PHYSICS);
    EXPECT_NE(engine->world, nullptr);
    // The first engine is taken down by hand, since TearDown runs only at the end. Engine::engine
    // and Script::engine are statics and would otherwise still refer to it when the second one
    // starts.
    engine->cleanup();
    engine = nullptr;
    Engine::engine = nullptr;
    Script::engine = nullptr;

    Settings::physicsMode = 1;
    boot();
    EXPECT_TRUE(Engine::NO_PHYSICS);
    EXPECT_EQ(engine->world, nullptr);
}

// The engine works on its own map of attributes, filled from the model at start. Setting Lives to
// 2 changes the engine's value while the model keeps 3, so the defaults survive play. An unknown
// name reads as null.
TEST_F(EngineFixture, GameAttributesStartAsTheModelsDefaults) {
    auto list = make<runtime::Array>();
    GameModel::instance->gameAttributes->set("Lives", Dynamic(3));
    GameModel::instance->gameAttributes->set("Seen", Dynamic(list));
    boot();
    EXPECT_EQ(engine->getGameAttribute("Lives").toInt(), 3);
    engine->setGameAttribute("Lives", Dynamic(2));
    EXPECT_EQ(GameModel::instance->gameAttributes->get("Lives").toInt(), 3);
    // Lists are shared with the model, not copied.
    EXPECT_EQ(engine->getGameAttribute("Seen").asArray(), list);
    EXPECT_TRUE(engine->getGameAttribute("Never").isNull());
}

// The two atlases differ in their flag: 4 is loaded with the first scene and 9 is left out. The
// list of atlases to load must be empty again afterwards.
TEST_F(EngineFixture, ActiveAtlasesAreLoadedByTheFirstScene) {
    GameModel::instance->atlases[4] = make<Atlas>(4, "Always", true, std::vector<std::int32_t>{});
    GameModel::instance->atlases[9] = make<Atlas>(9, "Later", false, std::vector<std::int32_t>{});
    boot();
    EXPECT_TRUE(engine->loadedAtlases->exists(4));
    EXPECT_FALSE(engine->loadedAtlases->exists(9));
    EXPECT_EQ(engine->atlasesToLoad->entries.size(), 0u);
}

// The capture is made before boot so that it catches messages written during the start.
TEST_F(EngineFixture, MissingGameDataIsReportedAndTheEngineRuns) {
    testsupport::TraceCapture trace;
    boot();
    EXPECT_TRUE(trace.contains("Could not load the game data"));
    frame(30);
    EXPECT_EQ(engine->scene, scenes[63]);
}

// Neither 99 nor 98 is in the model, so the default scene cannot step in for the missing one. The
// message names the id from the settings.
TEST_F(EngineFixture, AMissingFirstSceneStopsTheFrameLoop) {
    Settings::initSceneID = 99;
    GameModel::instance->defaultSceneID = 98;
    testsupport::TraceCapture trace;
    // Settling would play frames, and here none may run.
    boot(false);
    EXPECT_TRUE(trace.contains("Could not load scene: 99"));
    EXPECT_EQ(engine->scene, nullptr);
    std::int32_t steps = 0;
    engine->whenUpdatedListeners->push(counter(steps));
    // Time enough for many 10 ms steps, so a count of zero means that the loop stands still and
    // not that too little time passed.
    app->advance(500);
    EXPECT_EQ(steps, 0);
    EXPECT_DOUBLE_EQ(engine->stepClock.acc, 0);  // no frame callback ran
}

// The listener receives the new state as its first argument, so seen records true for a pause and
// false for an unpause.
TEST_F(EngineFixture, PauseIsIgnoredDuringATransitionAndCallsItsListenersOtherwise) {
    boot(false);
    std::vector<bool> seen;
    engine->whenPausedListeners->push(Dynamic(runtime::fn([&](runtime::Args a) {
        seen.push_back(runtime::arg(a, 0).toBool());
        return Dynamic();
    })));
    ASSERT_TRUE(engine->isTransitioning());
    engine->pause();
    EXPECT_FALSE(Engine::paused);
    EXPECT_TRUE(seen.empty());

    // The same two frames that boot plays when it settles; they end the transition so that pause
    // takes effect.
    frame(600);
    frame(10);
    // Only actors of a pausable type pause with the engine.
    auto actor = addActor(1);
    actor->type = make<ActorType>(1, -1, "Pausable", 0, 0, nullptr, BodyDef{}, 1, false, true, false);
    auto steady = addActor(2);
    engine->pause();
    // A second pause while paused still calls the listeners, which is why seen holds true twice
    // before the false.
    engine->pause();
    EXPECT_TRUE(Engine::paused);
    EXPECT_TRUE(actor->paused);
    EXPECT_FALSE(steady->paused);
    engine->unpause();
    EXPECT_FALSE(Engine::paused);
    EXPECT_FALSE(actor->paused);
    EXPECT_EQ(seen, (std::vector<bool>{true, true, false}));
}

// Reads and writes by name must reach the same storage as the C++ members: 12.5 set by name comes
// back from the getter. An unknown field gives null instead of failing.
TEST_F(EngineFixture, MembersAndStaticsByName) {
    boot();
    Ref<runtime::Object> e(engine);
    EXPECT_DOUBLE_EQ(runtime::reflect::callMethod(e, "getPhysicalWidth", {}).toFloat(), 0);
    runtime::reflect::setField(e, "physicalWidth", Dynamic(12.5));
    EXPECT_DOUBLE_EQ(engine->getPhysicalWidth(), 12.5);
    EXPECT_EQ(runtime::reflect::getField(e, "root").as<platform::Sprite>(), app->root());
    EXPECT_EQ(runtime::reflect::getField(e, "channels").asArray(), engine->channels);
    EXPECT_TRUE(runtime::reflect::boundMethod(e, "switchScene"));
    const runtime::ClassInfo& cls = Engine::staticClass();
    EXPECT_EQ(runtime::reflect::getStatic(cls, "STEP_SIZE").toInt(), 10);
    EXPECT_EQ(runtime::reflect::getStatic(cls, "INTERNAL_SHIFT").toString(), "iSHIFT");
    EXPECT_DOUBLE_EQ(runtime::reflect::getStatic(cls, "physicsScale").toFloat(), 10);
    EXPECT_TRUE(runtime::reflect::getField(e, "noSuchMember").isNull());
    // A static method read by name comes back as something callable. With a physicsScale of 10, 25
    // pixels become 2.5 physical units, and 2.5 units become 25 pixels again.
    EXPECT_DOUBLE_EQ(runtime::reflect::getStatic(cls, "toPhysicalUnits")({Dynamic(25)}).toFloat(), 2.5);
    EXPECT_DOUBLE_EQ(runtime::reflect::getStatic(cls, "toPixelUnits")({Dynamic(2.5)}).toFloat(), 25);
}
