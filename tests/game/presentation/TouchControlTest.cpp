// The touch screen's controls in a room made for them: an on-screen button
// for "right" (a star out of the player's way), the scene's touch control and joystick
// settings. Touches go in by direct call, as the platform makes them.
#include <gtest/gtest.h>

#include <set>

#include "engine/input/Input.h"
#include "game/presentation/MultitouchVirtualButton.h"
#include "game/presentation/TouchControl.h"
#include "platform/input/TouchEvent.h"
#include "platform/app/sdl/SdlEventSource.h"
#include "tests/e2e/LevelPlayFixture.h"
#include "tests/e2e/TestLevel.h"

namespace e2e {

using quarvel::Actor;
using quarvel::Script;
using runtime::Dynamic;
using runtime::Ref;

namespace {

const char* const kTouchRoom = R"(scene: 6
gravity: down
music: none
attribute: TouchControl.deltaSwipe = 34
attribute: NativeJoysticks.ScreenResolutionX = 0
object: 9 = *; Multitouch VirtualButton.control = right; Multitouch VirtualButton.anchored = false
map:
SSSSSSSSSSSSSSSSSSSS
S..................S
S................9.S
S..................S
S..................S
S.P................S
S##################S
SSSSSSSSSSSSSSSSSSSS
)";

constexpr std::int32_t kTouchRoomStar = 14;
using TouchButton = scripts::Design_107_107_MultitouchVirtualButton;
using TouchScript = scripts::Design_105_105_TouchControl;

platform::TouchEvent touchRoomEvent(const char* type, double x, double y, std::int32_t id = 1) {
    platform::TouchEvent e(type, true, false, id);
    e.stageX = x;
    e.stageY = y;
    return e;
}

}  // namespace

class TouchRoom : public LevelPlay {
protected:
    TouchRoom() : LevelPlay(room().scene(), room().folder()) {}
    static const TestLevel& room() {
        static const TestLevel level(kTouchRoom);
        return level;
    }
    Ref<Actor> buttonActor() {
        Ref<Actor> found;
        engine().allActors.walk([&](std::int32_t, const Ref<Actor>& a) {
            if (a && a->typeID == kTouchRoomStar && a->hasBehavior("Multitouch VirtualButton")) found = a;
        });
        return found;
    }
    TouchButton* button() { return scriptOf<TouchButton>(buttonActor(), "Multitouch VirtualButton"); }
    TouchScript* touch() {
        Ref<quarvel::Behavior> b = engine().behaviors->cache->get("TouchControl").as<quarvel::Behavior>();
        return b ? dynamic_cast<TouchScript*>(b->script.get()) : nullptr;
    }
    // Engine steps, one a call: the button's update runs in each (a 10 ms
    // advance of the clock may run no step at all).
    void buttonSteps(std::int64_t n) { step(n); }
    void setPressed(bool on) { buttonActor()->setValue("Multitouch VirtualButton", "_pressedDown", Dynamic(on)); }
};

TEST_F(TouchRoom, AnUntouchedButtonLeavesTheKeyboardsWalkAlone) {
    ASSERT_EQ(room().error(), "");
    ASSERT_TRUE(button());
    ASSERT_TRUE(runUntil(200, [&] { return onGround(); }));
    EXPECT_TRUE(buttonActor()->getValue("Multitouch VirtualButton", "_control") == Dynamic("right"));
    game.harness.injectKeyDown(SDLK_RIGHT);
    runSteps(3);
    int walking = 0;
    runWatching(60, [&] {
        walking += player()->getXVelocity() > 0 ? 1 : 0;
    });
    game.harness.injectKeyUp(SDLK_RIGHT);
    EXPECT_EQ(walking, 60);
}

TEST_F(TouchRoom, HeldPressesOnceAndReleasesOnceDiscreetTapsFor10Steps) {
    ASSERT_TRUE(button());
    runSteps(5);
    setPressed(true);
    buttonSteps(1);
    EXPECT_TRUE(Script::isKeyDown("right"));
    buttonSteps(20);
    EXPECT_TRUE(Script::isKeyDown("right"));
    setPressed(false);
    buttonSteps(1);
    EXPECT_FALSE(Script::isKeyDown("right"));

    buttonActor()->setValue("Multitouch VirtualButton", "_discreet", Dynamic(true));
    setPressed(true);
    buttonSteps(1);
    EXPECT_TRUE(Script::isKeyDown("right"));
    buttonSteps(8);
    EXPECT_TRUE(Script::isKeyDown("right"));
    buttonSteps(3);
    EXPECT_FALSE(Script::isKeyDown("right"));
    buttonSteps(100);  // held 1 s more: no second tap
    EXPECT_FALSE(Script::isKeyDown("right"));

    // Without a control the button does nothing.
    buttonActor()->setValue("Multitouch VirtualButton", "_control", Dynamic(""));
    setPressed(false);
    buttonSteps(1);
    setPressed(true);
    buttonSteps(2);
    EXPECT_FALSE(Script::isKeyDown("right"));
}

TEST_F(TouchRoom, TheTouchControlStaysInertAndItsSwipesPressTheGravityControls) {
    ASSERT_TRUE(touch());
    runSteps(5);
    EXPECT_FALSE(Script::isBehaviorEnabledForScene("TouchControl"));
    EXPECT_DOUBLE_EQ(sceneValue("NativeJoysticks", "_JoystickSize").toFloat(), 100);
    // P leaves the menu shut; it pauses the room (every level carries the
    // pause) once the room's fade-in is over, and P again resumes.
    ASSERT_TRUE(runUntil(200, [] { return !Script::isTransitioning(); }));
    tap(SDLK_p, 5);
    EXPECT_FALSE(touch()->_isPausedMenu);
    EXPECT_TRUE(quarvel::Engine::isPaused());
    tap(SDLK_p, 5);
    EXPECT_FALSE(quarvel::Engine::isPaused());

    Script::enableBehaviorForScene("TouchControl");
    TouchScript& t = *touch();
    struct Case {
        double x, y;
        const char* pressed;  // or none
    };
    const Case cases[] = {{200 - 34, 200, "gravityLeft"},
                          {200 - 33.9, 200, nullptr},
                          {200 - 40, 200 - 40, "gravityLeft"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        runSteps(20);
        t.touchStart(touchRoomEvent(platform::TouchEvent::TOUCH_BEGIN, 200, 200));
        t.touchMove(touchRoomEvent(platform::TouchEvent::TOUCH_MOVE, c.x, c.y));
        for (const char* g : {"gravityLeft", "gravityRight", "gravityUp", "gravityDown"})
            EXPECT_EQ(Script::isKeyDown(g), c.pressed && std::string(g) == c.pressed) << g;
        t.touchEnd(touchRoomEvent(platform::TouchEvent::TOUCH_END, c.x, c.y));
    }
    // A 70 px drag right in 2 px steps: two presses, each released 100 ms later.
    runSteps(20);
    t.touchStart(touchRoomEvent(platform::TouchEvent::TOUCH_BEGIN, 200, 200));
    int presses = 0;
    bool was = false;
    for (int dx = 2; dx <= 70; dx += 2) {
        t.touchMove(touchRoomEvent(platform::TouchEvent::TOUCH_MOVE, 200 + dx, 200));
        const bool down = Script::isKeyDown("gravityRight");
        if (down && !was) ++presses;
        was = down;
        runSteps(1);
    }
    EXPECT_EQ(presses, 2);
    t.touchEnd(touchRoomEvent(platform::TouchEvent::TOUCH_END, 270, 200));
    runSteps(11);
    EXPECT_FALSE(Script::isKeyDown("gravityRight"));

    // leftBound 100: a touch at 100 is not followed, one at 100.5 is.
    t._leftBound = 100;
    t.touchStart(touchRoomEvent(platform::TouchEvent::TOUCH_BEGIN, 100, 200, 7));
    EXPECT_FALSE(t._isTouched);
    t.touchStart(touchRoomEvent(platform::TouchEvent::TOUCH_BEGIN, 100.5, 200, 7));
    EXPECT_TRUE(t._isTouched);
    EXPECT_DOUBLE_EQ(t._TouchID, 7);

    // A scene without level doors: the tick runs on. The walk buttons follow
    // the walking axis of the direction; the slots left empty are passed over.
    runSteps(30);
    const Ref<Actor> b = buttonActor();
    t._btUp = b;
    struct Axis {
        double direction;
        bool shown;  // the up button: shown on a vertical axis only
    };
    for (const Axis& a : {Axis{0, false}, Axis{2, true}, Axis{1, false}, Axis{3, true}}) {
        SCOPED_TRACE(a.direction);
        b->setValue("Multitouch VirtualButton", "_pressedDown", Dynamic(true));
        t._gravityDirection = a.direction;
        t._customBlock_UpdateJoystickControl();
        EXPECT_EQ(b->drawActor, a.shown);
        EXPECT_EQ(b->isBehaviorEnabled("Multitouch VirtualButton"), a.shown);
        // A hidden button lets go of its control.
        EXPECT_EQ(b->getValue("Multitouch VirtualButton", "_pressedDown"), Dynamic(a.shown));
    }
    t._btUp = nullptr;
}

// The game's own scene 6 ("template"): its touch control holds eleven button
// actors, its joystick settings keep the class's values, and the engine runs
// the buttons' steps itself.
class TemplateScene : public LevelPlay {
protected:
    static constexpr std::int32_t kTemplate = 6, kButtonType = 817;
    TemplateScene() : LevelPlay(kTemplate) {}
    Ref<Actor> button(const char* attribute) {
        return sceneValue("TouchControl", (std::string("_") + attribute).c_str()).as<Actor>();
    }
    static constexpr const char* kButtons[] = {"btLeft",  "btRight",  "btUp",      "btDown",  "btEnterDoor", "btPause",
                                               "btMain",  "btRestart", "btSound",  "btUnpause", "btSoundOff"};
};

TEST_F(TemplateScene, TheTouchControlHoldsElevenButtonsAndTheSettingsTheirDefaults) {
    ASSERT_EQ(sceneID(), kTemplate);
    runSteps(5);
    const std::pair<const char*, const char*> controls[] = {
        {"btLeft", "left"},          {"btRight", "right"},     {"btUp", "up"},
        {"btDown", "down"},          {"btEnterDoor", "DoorEnterKey"}, {"btPause", "showPause"},
        {"btMain", "Exit"},          {"btRestart", "Restart"}, {"btSound", "musicOff"},
        {"btUnpause", "hidePause"},  {"btSoundOff", "musicOff"}};
    std::set<Actor*> seen;
    for (const auto& [attribute, control] : controls) {
        SCOPED_TRACE(attribute);
        Ref<Actor> b = button(attribute);
        ASSERT_TRUE(b);
        seen.insert(b.get());
        EXPECT_EQ(b->typeID, kButtonType);
        EXPECT_TRUE(b->isAnchoredToScreen());
        EXPECT_TRUE(b->getValue("Multitouch VirtualButton", "_control") == Dynamic(control));
        EXPECT_TRUE(b->getValue("Multitouch VirtualButton", "_AnimationReleased") == Dynamic("released"));
        EXPECT_EQ(b->getAnimation(), "released");
    }
    EXPECT_EQ(seen.size(), 11u);
    EXPECT_TRUE(button("btLeft")->getValue("Multitouch VirtualButton", "_AnimationTouched") == Dynamic("walk"));
    EXPECT_TRUE(button("btEnterDoor")->getValue("Multitouch VirtualButton", "_AnimationTouched") == Dynamic("door"));
    EXPECT_TRUE(button("btPause")->getValue("Multitouch VirtualButton", "_AnimationTouched") == Dynamic("pause"));
    EXPECT_TRUE(button("btRestart")->getValue("Multitouch VirtualButton", "_AnimationTouched") == Dynamic("menu"));
    // The touch control switched itself off; the settings hold the class's own values.
    EXPECT_FALSE(Script::isBehaviorEnabledForScene("TouchControl"));
    EXPECT_DOUBLE_EQ(sceneValue("NativeJoysticks", "_JoystickSize").toFloat(), 100);
    EXPECT_DOUBLE_EQ(sceneValue("NativeJoysticks", "_JoystickDelta").toFloat(), 5);
    EXPECT_TRUE(sceneValue("NativeJoysticks", "_LeftJoystickOn") == Dynamic(true));
    ASSERT_TRUE(player());
    EXPECT_TRUE(player()->hasBehavior("player"));
}

TEST_F(TemplateScene, UntouchedButtonsLeaveTheKeyboardsWalkAloneAndAPressedOneHoldsItsControl) {
    ASSERT_TRUE(runUntil(200, [&] { return onGround(); }));
    for (const char* attribute : kButtons) {
        Ref<Actor> b = button(attribute);
        ASSERT_TRUE(b) << attribute;
        EXPECT_TRUE(b->isBehaviorEnabled("Multitouch VirtualButton")) << attribute;
        EXPECT_TRUE(b->getValue("Multitouch VirtualButton", "_pressedDown") == Dynamic(false)) << attribute;
    }
    game.harness.injectKeyDown(SDLK_RIGHT);
    runSteps(3);
    int walking = 0;
    for (int i = 0; i < 60; ++i) {
        step();
        walking += player()->getXVelocity() > 0 ? 1 : 0;
    }
    game.harness.injectKeyUp(SDLK_RIGHT);
    EXPECT_EQ(walking, 60);
    runSteps(3);
    EXPECT_FALSE(Script::isKeyDown("right"));

    // Through the engine's steps alone, a pressed button holds its control
    // and lets it go when released.
    Ref<Actor> right = button("btRight");
    // (step() runs one engine step a call, where a 10 ms advance of the clock
    // may run none.)
    right->setValue("Multitouch VirtualButton", "_pressedDown", Dynamic(true));
    step();
    EXPECT_TRUE(Script::isKeyDown("right"));
    step(20);
    EXPECT_TRUE(Script::isKeyDown("right"));
    EXPECT_GT(player()->getXVelocity(), 0);
    right->setValue("Multitouch VirtualButton", "_pressedDown", Dynamic(false));
    step();
    EXPECT_FALSE(Script::isKeyDown("right"));
}

TEST_F(TemplateScene, FingerEventsFromTheMachineChangeNothing) {
    ASSERT_TRUE(runUntil(200, [&] { return onGround(); }));
    Ref<Actor> left = button("btLeft");
    ASSERT_TRUE(left);
    const double x = player()->getX(), y = player()->getY();
    // Fingers down, across and up over the left button and over the middle
    // of the screen, as SDL sends them (positions normalised to the window).
    const auto finger = [&](Uint32 type, float fx, float fy, SDL_FingerID id) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.type = type;
        e.tfinger.touchId = 1;
        e.tfinger.fingerId = id;
        e.tfinger.x = fx;
        e.tfinger.y = fy;
        e.tfinger.pressure = 1;
        injectSdlEvent(game.harness.application(), e);
    };
    const float bx = static_cast<float>((left->getX() + 28) / 640.0), by = static_cast<float>((left->getY() + 28) / 480.0);
    finger(SDL_FINGERDOWN, bx, by, 1);
    finger(SDL_FINGERDOWN, 0.5f, 0.5f, 2);
    for (int i = 1; i <= 10; ++i) {
        finger(SDL_FINGERMOTION, 0.5f - 0.02f * i, 0.5f, 2);
        step();
    }
    for (const char* control : {"left", "right", "gravityLeft", "gravityRight", "gravityUp", "gravityDown"})
        EXPECT_FALSE(Script::isKeyDown(control)) << control;
    EXPECT_TRUE(left->getValue("Multitouch VirtualButton", "_pressedDown") == Dynamic(false));
    EXPECT_EQ(left->getAnimation(), "released");
    finger(SDL_FINGERUP, bx, by, 1);
    finger(SDL_FINGERUP, 0.3f, 0.5f, 2);
    step(20);
    EXPECT_NEAR(player()->getX(), x, 0.5);
    EXPECT_NEAR(player()->getY(), y, 0.5);
    EXPECT_DOUBLE_EQ(gravityDirection(), 0);
    EXPECT_FALSE(Script::isBehaviorEnabledForScene("TouchControl"));
}

}  // namespace e2e
