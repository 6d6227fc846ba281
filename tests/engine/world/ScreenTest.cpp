// The actor's mouse states from injected mouse events, its hit test (HUD,
// scale, rotation), on-screen and in-scene tests and their events, anchoring,
// always-simulating and pausing.
#include <gtest/gtest.h>

#include <SDL.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/input/Input.h"
#include "engine/script/Script.h"
#include "engine/event/ListenerMap.h"
#include "engine/world/Actor.h"
#include "engine/data/ActorType.h"
#include "engine/data/Scene.h"
#include "engine/physics/PhysicsTypes.h"
#include "runtime/Error.h"
#include "runtime/IntMap.h"
#include "tests/engine/input/InputFixture.h"
#include "platform/app/Application.h"
#include "platform/display/Sprite.h"
#include "platform/display/Stage.h"
#include "platform/app/sdl/SdlEventSource.h"

namespace quarvel {
namespace {

using runtime::Dynamic;
using runtime::make;
using runtime::Ref;

// The view settings are static fields of Engine, so each test starts from fixed ones and the old
// values are put back afterwards. With the camera at 0, scale 1 and no padding, screen pixels
// equal scene pixels, which the coordinates in the tests rely on.
class ScreenTest : public InputTest {
protected:
    void SetUp() override {
        InputTest::SetUp();
        Engine::engine = engine;
        // TearDown reads these back by index, so the order here must match the one there.
        saved = {Engine::cameraX, Engine::cameraY, Engine::SCALE, Engine::screenScaleX, Engine::screenScaleY};
        // The order must match the pointer array in TearDown, whose loop runs to the size of this
        // list. A field added here has to be added there too.
        savedInts = {Engine::screenOffsetX, Engine::screenOffsetY, Engine::screenWidth, Engine::screenHeight,
                     Engine::sceneWidth, Engine::sceneHeight, Engine::paddingLeft, Engine::paddingRight,
                     Engine::paddingTop, Engine::paddingBottom};
        Engine::cameraX = Engine::cameraY = 0;
        Engine::SCALE = 1;
        Engine::screenScaleX = Engine::screenScaleY = 1;
        Engine::screenOffsetX = Engine::screenOffsetY = 0;
        Engine::screenWidth = 640;
        Engine::screenHeight = 480;
        Engine::sceneWidth = 1000;
        Engine::sceneHeight = 800;
        Engine::paddingLeft = Engine::paddingRight = Engine::paddingTop = Engine::paddingBottom = 0;
    }
    void TearDown() override {
        // The actors are destroyed before the base class tears down, and the static fields are
        // restored last of all.
        for (auto& a : made) a->destroy();
        made.clear();
        InputTest::TearDown();
        Engine::cameraX = saved[0];
        Engine::cameraY = saved[1];
        Engine::SCALE = saved[2];
        Engine::screenScaleX = saved[3];
        Engine::screenScaleY = saved[4];
        std::int32_t* ints[] = {&Engine::screenOffsetX, &Engine::screenOffsetY, &Engine::screenWidth,
                                &Engine::screenHeight, &Engine::sceneWidth, &Engine::sceneHeight,
                                &Engine::paddingLeft, &Engine::paddingRight, &Engine::paddingTop,
                                &Engine::paddingBottom};
        for (std::size_t i = 0; i < savedInts.size(); ++i) *ints[i] = savedInts[i];
    }

    // A simple-mode actor whose collision box's top-left corner is (left, top).
    Ref<Actor> actor(double left, double top, double w = 32, double h = 32) {
        Ref<Actor> a = make<Actor>();
        a->physicsMode = 2;
        a->cacheWidth = w;
        a->cacheHeight = h;
        // resetReal takes the centre. For a 32 by 32 actor with its corner at (100, 100) that is
        // (116, 116), and tests that move an actor with resetReal have to add this 16 themselves.
        a->resetReal(left + std::floor(w * 0.5), top + std::floor(h * 0.5));
        made.push_back(a);
        return a;
    }

    // The update that takes the position also ends the one-step marks for a press or release, so a
    // test moves the mouse first and presses afterwards.
    void mouseTo(int x, int y) {
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.x = x;
        e.motion.y = y;
        injectSdlEvent(*app, e);
        // Input takes the position at the end of a step.
        Input::update();
    }
    // No Input::update follows, so the press or release is still fresh when the actor's next step
    // looks at it. The event happens at the position Input already has.
    void button(bool down) {
        SDL_Event e{};
        e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
        e.button.x = static_cast<int>(Input::mouseX);
        e.button.y = static_cast<int>(Input::mouseY);
        injectSdlEvent(*app, e);
    }
    // One engine step of the actor, then the end-of-step input update.
    static void step(const Ref<Actor>& a) {
        // The actor has to go first: Input::update ends the pressed and released marks, and in the
        // other order the actor would miss them.
        a->innerUpdate(10, false);
        Input::update();
    }
    // Only the pausable flag differs between the types the tests use.
    Ref<ActorType> type(bool pausable) {
        return make<ActorType>(1, 0, "T", 3, -1, make<runtime::Map>(), BodyDef{}, 2, true, pausable, false);
    }

    std::vector<Ref<Actor>> made;
    std::vector<double> saved;
    std::vector<std::int32_t> savedInts;
};

// The actor covers 100 to 131 on both axes, so (110, 110) and (120, 120) are over it while (50,
// 50) and (10, 10) are not. The listener is called once in each step, so the thirteen steps give
// thirteen states.
TEST_F(ScreenTest, MouseStatesOverAnActor) {
    Ref<Actor> a = actor(100, 100);
    std::vector<std::int32_t> states;
    a->mouseOverListeners->push(Dynamic(runtime::fn([&](runtime::Args args) {
        states.push_back(runtime::arg(args, 0).toInt());
        return Dynamic();
    })));
    mouseTo(50, 50);
    step(a);  // away: 0, and the listener is still called
    mouseTo(110, 110);
    step(a);  // 1 entered
    step(a);  // 2 over
    button(true);
    step(a);  // 3 pressed in this step
    // The Input::update at the end of the previous step ended the pressed mark but the button is
    // still down, so the state goes from 3 to 4.
    step(a);  // 4 held
    button(false);
    step(a);  // 5 released
    step(a);  // 2
    mouseTo(10, 10);
    step(a);  // -1 left
    step(a);  // 0
    mouseTo(120, 120);
    step(a);  // 1
    mouseTo(10, 10);
    step(a);  // -1
    mouseTo(120, 120);
    step(a);  // re-entering right after leaving: 1
    button(true);
    button(false);
    // Both marks are set when the actor looks, and the release wins over the press.
    step(a);  // a press and release in one step: 5
    EXPECT_EQ(states, (std::vector<std::int32_t>{0, 1, 2, 3, 4, 5, 2, -1, 0, 1, -1, 1, 5}));
}

// With no mouse listener the step leaves mouseState at 0 even though the mouse is over the actor.
// The isMouse queries work from the mouse itself, so they answer correctly at once, without a step
// in between.
TEST_F(ScreenTest, MouseStateStaysWithoutListenersAndQueriesNeedTheMouseOver) {
    Ref<Actor> a = actor(100, 100);
    mouseTo(110, 110);
    step(a);
    EXPECT_EQ(a->mouseState, 0);
    EXPECT_TRUE(a->isMouseOver());
    button(true);
    EXPECT_TRUE(a->isMouseDown());
    EXPECT_TRUE(a->isMousePressed());
    // Hover means over the actor with the button up, so it is false during the press and true
    // again as soon as the button is released.
    EXPECT_FALSE(a->isMouseHover());
    // This ends the one-step pressed mark while the button stays down.
    Input::update();
    EXPECT_FALSE(a->isMousePressed());
    button(false);
    EXPECT_TRUE(a->isMouseReleased());
    EXPECT_TRUE(a->isMouseHover());
    EXPECT_FALSE(a->isMouseDown());
    mouseTo(300, 300);
    EXPECT_FALSE(a->isMouseReleased());
    EXPECT_FALSE(a->isMouseOver());
}

TEST_F(ScreenTest, HitTestFollowsCameraHudScaleAndRotation) {
    Ref<Actor> a = actor(100, 100);
    mouseTo(110, 110);
    // The actor's left edge is drawn at 100 - 500 = -400, so a mouse at 110 is no longer over it.
    Engine::cameraX = -500;  // the view scrolled 500 pixels right
    EXPECT_FALSE(a->isMouseOver());
    a->isHUD = true;  // anchored actors ignore the camera
    EXPECT_TRUE(a->isMouseOver());
    Engine::cameraX = 0;
    a->isHUD = false;

    // Scaled by 2: the box grows by 16 on each side (84 .. 148).
    a->setScaleX(2);
    a->setScaleY(2);
    // The left and top edges belong to the box and the right and bottom ones do not: 84 and 147
    // hit, 83 and 148 miss.
    struct Case {
        int x, y;
        bool over;
    } scaled[] = {{84, 84, true}, {147, 147, true}, {148, 120, false}, {83, 120, false}};
    for (const auto& c : scaled) {
        mouseTo(c.x, c.y);
        EXPECT_EQ(a->isMouseOver(), c.over) << c.x << "," << c.y;
    }

    // A 32 x 8 actor turned 90 degrees about its top-left corner.
    Ref<Actor> r = actor(100, 100, 32, 8);
    // With the origin at the corner, the turn takes the box from 100..132 by 100..108 to 92..100
    // by 100..132. So (96, 110) is over the actor only after the turn, and (110, 104), which lay
    // in the unturned box, no longer is.
    r->currOrigin = make<platform::Point>(0, 0);
    mouseTo(96, 110);
    EXPECT_FALSE(r->isMouseOver());
    r->setRotation(90);
    EXPECT_TRUE(r->isMouseOver());
    mouseTo(110, 104);
    EXPECT_FALSE(r->isMouseOver());
}

// The actor's left edge decides in these cases, not whether any part shows: at -11 the box still
// reaches to 21 but counts as off screen. On screen means a left edge from -10 up to but not
// including 640 + 5 = 645. The scene test takes no padding and runs from 0 up to but not including
// 1000.
TEST_F(ScreenTest, OnScreenAndInSceneEdges) {
    Engine::paddingLeft = 10;
    Engine::paddingRight = 5;
    struct Case {
        double left;
        bool onScreen, inScene;
    } cases[] = {{-10, true, false}, {-11, false, false}, {-1, true, false},
                 {0, true, true},    {644, true, true},   {645, false, true},
                 {999, false, true}, {1000, false, false}};
    for (const auto& c : cases) {
        Ref<Actor> a = actor(c.left, 20);
        EXPECT_EQ(a->isOnScreen(), c.onScreen) << c.left;
        EXPECT_EQ(a->isInScene(), c.inScene) << c.left;
    }
    // With the camera moved by 100 pixels the window moves with it.
    Engine::cameraX = -100;
    // The left limit is now 100 - 10 = 90.
    EXPECT_TRUE(actor(90, 20)->isOnScreen());
    EXPECT_FALSE(actor(89, 20)->isOnScreen());
}

// The four flags are, in order, entered screen, left screen, entered scene and left scene. The
// actor's own listeners get them from argument 0. Type and group listeners get the actor first and
// the flags from argument 1, hence the different start given to record.
TEST_F(ScreenTest, ScreenAndSceneEventsFromTheStep) {
    Ref<Actor> a = actor(100, 100);
    a->ID = 4;
    a->typeID = 9;
    a->groupID = 3;
    std::vector<std::string> own, typed, grouped;
    auto record = [](std::vector<std::string>& into, std::size_t from) {
        return runtime::fn([&into, from](runtime::Args args) {
            std::string s;
            for (std::size_t i = from; i < from + 4; ++i) s += runtime::arg(args, i).toBool() ? "1" : "0";
            into.push_back(s);
            return Dynamic();
        });
    };
    a->positionListeners->push(Dynamic(record(own, 0)));
    // The listener is pushed straight onto the list, so the count has to be set by hand.
    a->positionListenerCount = 1;
    Ref<Actor> seenFirst;
    engine->typeGroupPositionListeners->listFor(Dynamic(9))->push(Dynamic(record(typed, 1)));
    // Types and groups share one listener table. The offset keeps the key of group 3 apart from
    // that of type 3.
    engine->typeGroupPositionListeners->listFor(Dynamic(3 + Actor::GROUP_OFFSET))
        ->push(Dynamic(runtime::fn([&](runtime::Args args) {
            seenFirst = runtime::arg(args, 0).as<Actor>();
            grouped.push_back("g");
            return Dynamic();
        })));

    // A new actor counts as off screen and out of the scene, so the first step reports entering
    // both: 1010.
    step(a);  // starts on screen: entered screen and scene
    step(a);  // nothing changed: still called
    // The left edge is 716 - 16 = 700, beyond the screen's 640 but within the scene's 1000, so
    // only the left screen flag is set: 0100.
    a->resetReal(716, 116);  // off screen, still in the scene
    step(a);
    // The actor was already off screen, so only leaving the scene is reported: 0001.
    a->resetReal(2016, 116);  // out of the scene
    step(a);
    a->resetReal(116, 116);
    step(a);
    EXPECT_EQ(own, (std::vector<std::string>{"1010", "0000", "0100", "0001", "1010"}));
    EXPECT_EQ(typed, own);
    EXPECT_EQ(grouped.size(), own.size());
    EXPECT_EQ(seenFirst, a);

    // Without any position listener the check is skipped.
    Ref<Actor> b = actor(100, 100);
    // The actor stands on screen, so lastScreenState would have become true had the check run.
    step(b);
    EXPECT_FALSE(b->lastScreenState);
}

TEST_F(ScreenTest, PositionListenerErrorsAreTracedAndTheWalkGoesOn) {
    Ref<Actor> a = actor(100, 100);
    int after = 0;
    // The return type is written out because a body that only throws would otherwise be deduced as
    // returning void.
    a->positionListeners->push(Dynamic(runtime::fn([](runtime::Args) -> Dynamic {
        throw runtime::ScriptError("bad listener");
    })));
    a->positionListeners->push(Dynamic(runtime::fn([&](runtime::Args) {
        ++after;
        return Dynamic();
    })));
    // The check is called directly, without a step. The error must stop neither the second
    // listener nor the storing of the new screen state.
    a->checkScreenState();
    EXPECT_EQ(after, 1);
    EXPECT_TRUE(a->lastScreenState);
}

TEST_F(ScreenTest, AnchoringMovesTheActorToTheHudAndBack) {
    engine->hudLayer = make<platform::Sprite>();
    auto layer = make<platform::Sprite>();
    engine->actorsPerLayer = make<runtime::IntMap>();
    // The key matches the actor's layerID, which is how unanchoring finds the layer to put the
    // actor back into.
    engine->actorsPerLayer->set(2, Dynamic(layer));
    Ref<Actor> a = actor(100, 100);
    a->ID = 12;
    a->layerID = 2;
    layer->addChild(a);
    a->anchorToScreen();
    EXPECT_TRUE(a->isAnchoredToScreen());
    EXPECT_EQ(a->parent(), engine->hudLayer.get());
    EXPECT_TRUE(engine->hudActors.get(12));
    EXPECT_TRUE(a->updateMatrix);
    // Anchoring has set the flag, so it is cleared here to show that unanchoring sets it again by
    // itself.
    a->updateMatrix = false;
    a->unanchorFromScreen();
    EXPECT_FALSE(a->isHUD);
    EXPECT_EQ(a->parent(), layer.get());
    EXPECT_FALSE(engine->hudActors.get(12));
    EXPECT_TRUE(a->updateMatrix);
}

TEST_F(ScreenTest, AlwaysSimulateRegistersOnceAndUnanchoringForgetsIt) {
    Ref<Actor> a = actor(100, 100);
    a->ID = 5;
    a->makeAlwaysSimulate();
    a->makeAlwaysSimulate();
    EXPECT_TRUE(a->alwaysSimulates());
    std::int32_t count = 0;
    // The table is keyed by actor ID, and walking it shows that the second call added no further
    // entry.
    engine->hudActors.walk([&](std::int32_t, const Ref<Actor>&) { ++count; });
    EXPECT_EQ(count, 1);
    // Unanchoring an always-simulated actor leaves the table while the flag stays.
    engine->hudLayer = make<platform::Sprite>();
    // Being anchored and being always simulated share the hudActors table, so unanchoring removes
    // the entry even though it was put there by makeAlwaysSimulate. The flag and the table can
    // therefore disagree.
    a->unanchorFromScreen();
    EXPECT_TRUE(a->alwaysSimulate);
    EXPECT_FALSE(engine->hudActors.get(5));
    a->makeSometimesSimulate();
    EXPECT_FALSE(a->alwaysSimulates());
    a->makeSometimesSimulate();  // already off: nothing
    EXPECT_FALSE(a->alwaysSimulate);
}

TEST_F(ScreenTest, OnlyPausableTypesPause) {
    Ref<Actor> loose = actor(100, 100);
    loose->pause();
    EXPECT_FALSE(loose->isPaused());  // no type: not pausable

    Ref<Actor> fixed = actor(100, 100);
    fixed->type = type(false);
    fixed->pause();
    EXPECT_FALSE(fixed->isPaused());

    Ref<Actor> a = actor(100, 100);
    a->type = type(true);
    a->pause();
    EXPECT_TRUE(a->isPaused());
    // The speed is set after pausing, so an actor that was not frozen would have moved in the
    // step.
    a->xSpeed = 10;
    step(a);
    EXPECT_DOUBLE_EQ(a->getX(), 100);  // frozen
    a->unpause();
    EXPECT_FALSE(a->isPaused());
}

TEST_F(ScreenTest, ActorsSetToDieOffScreenAreRecycledByTheStepEvenWhenAlwaysSimulated) {
    // The bare engine is given the scene and the type tables here, before its full update is run.
    engine->scene = make<Scene>(0, "Screen");
    engine->actorsOfType = make<runtime::IntMap>();
    engine->recycledActorsOfType = make<runtime::IntMap>();
    Ref<Actor> a = actor(100, 100);
    a->ID = 3;
    // The other tests step the actor directly; here it is registered with the engine so that the
    // engine's own update handles it.
    engine->allActors.set(3, a);
    runtime::reflect::callMethod(a, "killSelfAfterLeavingScreen", {});
    EXPECT_TRUE(a->killLeaveScreen);
    // An always-simulated actor goes on being updated off screen, but that must not keep it from
    // being recycled.
    a->makeAlwaysSimulate();
    engine->update(Engine::STEP_SIZE);
    EXPECT_FALSE(a->recycled);  // still on screen
    // The centre is at -100, so the 32 pixel wide box spans -116 to -84.
    a->resetReal(-100, 100);     // the whole box left of the screen
    engine->update(Engine::STEP_SIZE);
    EXPECT_TRUE(a->recycled);
    // Recycling also clears the flag, so the actor does not stay always simulated.
    EXPECT_FALSE(a->alwaysSimulate);
    // The scene was set by this test alone, so it is taken away again before the fixture tears
    // down.
    engine->scene = nullptr;
}

}  // namespace
}  // namespace quarvel
