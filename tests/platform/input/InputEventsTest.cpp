/*
 * Exercises the input layer from two sides: events created and read by name through the runtime's
 * class registry, and SDL events turned into platform events by an InputRouter. The router tests
 * share one path: a Recorder listens on its own EventDispatcher, SDL events are passed to
 * router.handle with that dispatcher as the target, and the recorded types and event copies are
 * compared with what went in. The mouse and finger tests build their SDL events by hand, while the
 * joystick test takes them from SDL's queue, so it must start the subsystem and drain the queue
 * before it checks anything. The remaining tests check static multitouch settings and axis scaling
 * without a router.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <vector>

#include "platform/events/EventDispatcher.h"
#include "platform/input/InputEvents.h"
#include "platform/input/sdl/InputRouter.h"
#include "platform/input/Multitouch.h"
#include "runtime/ClassInfo.h"
#include "runtime/Dynamic.h"

using namespace platform;
using runtime::Dynamic;

TEST(InputEvents, ScriptsCreateAndReadEventsByName) {
    // Has to come before create, which finds the class by its string name.
    registerInputClasses();
    // Arguments go by position: the event type, two flags, then the two codes.
    std::vector<Dynamic> args{Dynamic(std::string("keyDown")), Dynamic(true), Dynamic(true), Dynamic(65),
                              Dynamic(65)};
    runtime::Ref<runtime::Object> o = runtime::ClassRegistry::create("platform.events.KeyboardEvent", args);
    ASSERT_TRUE(o);
    // The registry hands back a plain Object, so the cast proves that the native event class was
    // built and gives typed access to its fields.
    auto* k = dynamic_cast<KeyboardEvent*>(o.get());
    ASSERT_NE(k, nullptr);
    EXPECT_EQ(k->keyCode, 65);
    EXPECT_EQ(k->charCode, 65);
    EXPECT_TRUE(k->cancelable);
    EXPECT_EQ(runtime::reflect::getField(o, "type").toString(), "keyDown");
    EXPECT_EQ(runtime::reflect::getField(o, "keyCode"), Dynamic(65));

    auto j = runtime::make<JoystickEvent>(JoystickEvent::AXIS_MOVE, false, false, 2, 1);
    j->axis = {0.5, -1.0};
    // getField is given a Ref to the Object base, so the typed Ref is converted first; both refer
    // to the same event, axis values included.
    runtime::Ref<runtime::Object> jo = j;
    EXPECT_EQ(runtime::reflect::getField(jo, "device"), Dynamic(2));
    Dynamic axis = runtime::reflect::getField(jo, "axis");
    auto list = axis.asArray();
    ASSERT_TRUE(list);
    ASSERT_EQ(list->length(), 2);
    EXPECT_EQ(list->get(1), Dynamic(-1.0));

    auto m = runtime::make<MouseEvent>(MouseEvent::MOUSE_WHEEL);
    m->delta = -3;
    runtime::Ref<runtime::Object> mo = m;
    EXPECT_EQ(runtime::reflect::getField(mo, "delta"), Dynamic(-3));
    auto t = runtime::make<TouchEvent>(TouchEvent::TOUCH_BEGIN, true, false, 4, true, 10, 20);
    runtime::Ref<runtime::Object> to = t;
    EXPECT_EQ(runtime::reflect::getField(to, "touchPointID"), Dynamic(4));
    // The coordinate went in as the integer 20 but is read back as a double.
    EXPECT_EQ(runtime::reflect::getField(to, "stageY"), Dynamic(20.0));
}

namespace {

// Records every input event that reaches a target.
struct Recorder {
    EventDispatcher target;
    // Holds the types of all recorded events in arrival order, while the vectors below split them
    // by class. Indexes into types and into one of those vectors match only while a test sends a
    // single kind of event.
    std::vector<std::string> types;
    // Events are kept as copies, so their fields can still be read after the dispatch has
    // returned.
    std::vector<MouseEvent> mice;
    std::vector<TouchEvent> touches;
    std::vector<JoystickEvent> joys;

    // The listeners capture this, so a Recorder must stay where it was constructed: a copy or a
    // moved object would leave them writing to the old one.
    Recorder() {
        for (const char* t : {MouseEvent::MOUSE_DOWN, MouseEvent::MOUSE_UP, MouseEvent::RIGHT_MOUSE_DOWN,
                              MouseEvent::RIGHT_MOUSE_UP, MouseEvent::MIDDLE_MOUSE_DOWN, MouseEvent::MIDDLE_MOUSE_UP,
                              MouseEvent::MOUSE_MOVE, MouseEvent::MOUSE_WHEEL, MouseEvent::CLICK})
            target.addEventListener(t, [this](Event& e) {
                types.push_back(e.type);
                // A reference cast throws std::bad_cast on a mismatch, so an event sent under a
                // mouse type but with another class cannot slip through.
                mice.push_back(dynamic_cast<MouseEvent&>(e));
            });
        for (const char* t : {TouchEvent::TOUCH_BEGIN, TouchEvent::TOUCH_MOVE, TouchEvent::TOUCH_END})
            target.addEventListener(t, [this](Event& e) {
                types.push_back(e.type);
                touches.push_back(dynamic_cast<TouchEvent&>(e));
            });
        for (const char* t : {JoystickEvent::AXIS_MOVE, JoystickEvent::HAT_MOVE, JoystickEvent::BALL_MOVE,
                              JoystickEvent::BUTTON_DOWN, JoystickEvent::BUTTON_UP, JoystickEvent::DEVICE_ADDED,
                              JoystickEvent::DEVICE_REMOVED})
            target.addEventListener(t, [this](Event& e) {
                types.push_back(e.type);
                joys.push_back(dynamic_cast<JoystickEvent&>(e));
            });
    }
};

SDL_Event button(Uint32 type, Uint8 which, Sint32 x, Sint32 y) {
    SDL_Event e{};
    // SDL_Event is a union whose members all begin with the type, so setting it here also sets
    // e.button.type.
    e.type = type;
    e.button.button = which;
    e.button.x = x;
    e.button.y = y;
    return e;
}

}  // namespace

TEST(InputEvents, MouseButtonsMotionAndWheel) {
    Recorder r;
    InputRouter router;
    // A 320x240 window over a 640x480 stage: positions double.
    router.setViewport(320, 240, 640, 480);

    SDL_Event move{};
    move.type = SDL_MOUSEMOTION;
    move.motion.x = 10;
    move.motion.y = 20;
    router.handle(move, r.target);
    router.handle(button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 11, 21), r.target);
    // A left release yields two events, mouseUp and then click. The right and middle releases
    // below yield no click.
    router.handle(button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 12, 22), r.target);
    router.handle(button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 1, 1), r.target);
    router.handle(button(SDL_MOUSEBUTTONUP, SDL_BUTTON_RIGHT, 1, 1), r.target);
    router.handle(button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_MIDDLE, 1, 1), r.target);
    router.handle(button(SDL_MOUSEBUTTONUP, SDL_BUTTON_MIDDLE, 1, 1), r.target);
    router.handle(button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_X1, 1, 1), r.target);  // no event for extra buttons
    SDL_Event wheel{};
    wheel.type = SDL_MOUSEWHEEL;
    wheel.wheel.y = 2;
    router.handle(wheel, r.target);
    wheel.wheel.y = 1;
    // A flipped wheel has its sign reversed: y = 1 arrives as delta -1, while the unflipped y = 2
    // above stays 2.
    wheel.wheel.direction = SDL_MOUSEWHEEL_FLIPPED;
    router.handle(wheel, r.target);

    std::vector<std::string> expected{"mouseMove",      "mouseDown",    "mouseUp",         "click",
                                      "rightMouseDown", "rightMouseUp", "middleMouseDown", "middleMouseUp",
                                      "mouseWheel",     "mouseWheel"};
    // Ten SDL events give ten platform events: the extra button drops one and the left release
    // adds one.
    EXPECT_EQ(r.types, expected);
    // Only mouse events were sent, so mice[i] belongs to expected[i]. The move to (10, 20) is
    // doubled to (20, 40).
    EXPECT_DOUBLE_EQ(r.mice[0].stageX, 20);
    EXPECT_DOUBLE_EQ(r.mice[0].stageY, 40);
    EXPECT_DOUBLE_EQ(r.mice[1].localX, 22);
    EXPECT_TRUE(r.mice[1].buttonDown);
    EXPECT_FALSE(r.mice[2].buttonDown);
    EXPECT_EQ(r.mice[8].delta, 2);
    EXPECT_EQ(r.mice[9].delta, -1);
    // The last button events were at x = 1, which doubles to 2.
    EXPECT_DOUBLE_EQ(r.mice[8].stageX, 2);  // the wheel reports where the mouse is
    EXPECT_DOUBLE_EQ(router.mouseX(), 2);
}

TEST(InputEvents, FingersBecomeTouchPointsInStageCoordinates) {
    Recorder r;
    InputRouter router;
    router.setViewport(640, 480, 640, 480);
    // SDL gives finger positions as fractions of the window from 0 to 1, so the router has to
    // scale them: (0.5, 0.25) on 640x480 becomes (320, 120).
    auto finger = [&](Uint32 type, SDL_FingerID id, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.fingerId = id;
        e.tfinger.x = x;
        e.tfinger.y = y;
        e.tfinger.pressure = 1;
        router.handle(e, r.target);
    };
    finger(SDL_FINGERDOWN, 1001, 0.5f, 0.25f);
    finger(SDL_FINGERDOWN, 2002, 0.0f, 1.0f);
    finger(SDL_FINGERMOTION, 1001, 0.75f, 0.5f);
    // The first finger lifts while the second is still down, which must not change the second
    // one's point id.
    finger(SDL_FINGERUP, 1001, 0.75f, 0.5f);
    finger(SDL_FINGERUP, 2002, 0.0f, 1.0f);
    finger(SDL_FINGERUP, 3003, 0.0f, 0.0f);  // never went down: ignored
    finger(SDL_FINGERDOWN, 1001, 0.1f, 0.1f);

    std::vector<std::string> expected{"touchBegin", "touchBegin", "touchMove", "touchEnd", "touchEnd",
                                      "touchBegin"};
    // Stops the test on a mismatch, because the indexes below rely on six recorded touches.
    ASSERT_EQ(r.types, expected);
    // Point ids count up from 0 in order of touch and are unrelated to SDL's finger ids such as
    // 1001.
    EXPECT_EQ(r.touches[0].touchPointID, 0);
    EXPECT_TRUE(r.touches[0].isPrimaryTouchPoint);
    EXPECT_DOUBLE_EQ(r.touches[0].stageX, 320);
    EXPECT_DOUBLE_EQ(r.touches[0].stageY, 120);
    EXPECT_EQ(r.touches[1].touchPointID, 1);
    EXPECT_FALSE(r.touches[1].isPrimaryTouchPoint);
    EXPECT_DOUBLE_EQ(r.touches[1].stageY, 480);
    EXPECT_EQ(r.touches[2].touchPointID, 0);
    EXPECT_TRUE(r.touches[2].isPrimaryTouchPoint);
    EXPECT_DOUBLE_EQ(r.touches[2].stageX, 480);
    EXPECT_EQ(r.touches[3].touchPointID, 0);
    EXPECT_EQ(r.touches[4].touchPointID, 1);
    // A finger that comes back gets a new point id.
    EXPECT_EQ(r.touches[5].touchPointID, 2);
    // Both earlier fingers have lifted by now, so this one is primary although its id is not 0.
    EXPECT_TRUE(r.touches[5].isPrimaryTouchPoint);
}

TEST(InputEvents, MultitouchSupportAndInputMode) {
    Multitouch::forceTouchSupport(true);
    EXPECT_TRUE(Multitouch::supportsTouchEvents());
    Multitouch::forceTouchSupport(false);
    EXPECT_FALSE(Multitouch::supportsTouchEvents());
    // The setting is static and would outlast this test, so the forced answer is withdrawn.
    Multitouch::forceTouchSupport(std::nullopt);
    Multitouch::setInputMode(MultitouchInputMode::TOUCH_POINT);
    EXPECT_EQ(Multitouch::inputMode(), MultitouchInputMode::TOUCH_POINT);
    Multitouch::setInputMode(MultitouchInputMode::GESTURE);
    // The request for GESTURE is not taken up, and the mode set before it stays.
    EXPECT_EQ(Multitouch::inputMode(), MultitouchInputMode::TOUCH_POINT);
}

// A virtual SDL joystick: its axes, hat, ball-less buttons and removal reach the
// target through SDL's own event queue.
TEST(InputEvents, VirtualJoystickThroughSdlQueue) {
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_JOYSTICK | SDL_INIT_EVENTS), 0) << SDL_GetError();
    Recorder r;
    InputRouter router;
    // SDL_JoystickUpdate turns virtual state set since the last call into queued events, and the
    // loop then empties the queue into the router.
    auto pump = [&] {
        SDL_JoystickUpdate();
        SDL_Event e;
        while (SDL_PollEvent(&e)) router.handle(e, r.target);
    };
    // Clears what starting SDL may have queued, so that joys[0] below belongs to the virtual
    // device.
    pump();
    r.types.clear();
    r.joys.clear();

    // Three axes, four buttons and one hat. The result is a device index, which differs from the
    // instance id that the events carry as device.
    int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 3, 4, 1);
    ASSERT_GE(index, 0) << SDL_GetError();
    pump();
    ASSERT_EQ(router.joysticks().deviceCount(), 1u);
    ASSERT_FALSE(r.joys.empty());
    EXPECT_EQ(r.joys[0].type, "deviceAdded");
    std::int32_t device = r.joys[0].device;
    EXPECT_EQ(r.joys[0].axis.size(), 3u);
    // SDL finds only opened joysticks by instance id, so a non-null result also shows that the
    // router opened the device.
    SDL_Joystick* js = SDL_JoystickFromInstanceID(device);
    ASSERT_NE(js, nullptr);
    r.types.clear();
    r.joys.clear();

    // Each change is pumped on its own, which fixes the order of the events. Axis 1 moves before
    // axis 0, so the second event must still carry the -1.0 of the first.
    SDL_JoystickSetVirtualAxis(js, 1, -32768);
    pump();
    SDL_JoystickSetVirtualAxis(js, 0, 32767);
    pump();
    SDL_JoystickSetVirtualHat(js, 0, SDL_HAT_LEFTUP);
    pump();
    SDL_JoystickSetVirtualHat(js, 0, SDL_HAT_RIGHT);
    pump();
    SDL_JoystickSetVirtualButton(js, 2, SDL_PRESSED);
    pump();
    SDL_JoystickSetVirtualButton(js, 2, SDL_RELEASED);
    pump();

    std::vector<std::string> expected{"axisMove", "axisMove", "hatMove", "hatMove", "buttonDown", "buttonUp"};
    ASSERT_EQ(r.types, expected);
    // Each axis event carries the device's whole axis array.
    EXPECT_EQ(r.joys[0].axis, (std::vector<double>{0.0, -1.0, 0.0}));
    // For axis events id is the axis index; for the button events below it is the button index.
    EXPECT_EQ(r.joys[0].id, 1);
    EXPECT_EQ(r.joys[1].axis, (std::vector<double>{1.0, -1.0, 0.0}));
    EXPECT_EQ(r.joys[1].device, device);
    // Up is negative y, so LEFTUP gives (-1, -1) and RIGHT gives (1, 0).
    EXPECT_DOUBLE_EQ(r.joys[2].x, -1);
    EXPECT_DOUBLE_EQ(r.joys[2].y, -1);
    EXPECT_DOUBLE_EQ(r.joys[3].x, 1);
    EXPECT_DOUBLE_EQ(r.joys[3].y, 0);
    EXPECT_EQ(r.joys[4].id, 2);
    EXPECT_EQ(r.joys[5].id, 2);
    EXPECT_EQ(router.joysticks().axes(device), (std::vector<double>{1.0, -1.0, 0.0}));

    // Virtual devices have no balls: a ball event goes into SDL's queue by hand.
    r.types.clear();
    r.joys.clear();
    SDL_Event ball{};
    ball.type = SDL_JOYBALLMOTION;
    ball.jball.which = device;
    ball.jball.ball = 0;
    ball.jball.xrel = 3;
    ball.jball.yrel = -2;
    ASSERT_EQ(SDL_PushEvent(&ball), 1);
    pump();
    ASSERT_EQ(r.types, std::vector<std::string>{"ballMove"});
    // Ball motion is relative and passes through unscaled.
    EXPECT_DOUBLE_EQ(r.joys[0].x, 3);
    EXPECT_DOUBLE_EQ(r.joys[0].y, -2);

    r.types.clear();
    r.joys.clear();
    // Takes the device index from the attach call, not the instance id.
    SDL_JoystickDetachVirtual(index);
    pump();
    // SDL recentres the sticks and the hat before the removal, so held directions end.
    ASSERT_FALSE(r.types.empty());
    EXPECT_EQ(r.types.back(), "deviceRemoved");
    EXPECT_EQ(r.joys.back().device, device);
    // Stops one short of the end, since the last event is the removal itself.
    for (std::size_t i = 0; i + 1 < r.joys.size(); ++i) {
        if (r.joys[i].type == "axisMove") {
            // Only the size is checked here: the axes return one at a time, so an earlier event
            // may still show another axis held.
            EXPECT_EQ(r.joys[i].axis.size(), 3u);
        }
        if (r.joys[i].type == "hatMove") {
            EXPECT_EQ(r.joys[i].x, 0);
            EXPECT_EQ(r.joys[i].y, 0);
        }
    }
    EXPECT_EQ(r.joys[r.joys.size() - 2].axis, (std::vector<double>{0.0, 0.0, 0.0}));
    EXPECT_EQ(router.joysticks().deviceCount(), 0u);
    // Comes before the subsystem quits, because SDL's joystick handles do not outlive it.
    router.joysticks().closeAll();
    SDL_QuitSubSystem(SDL_INIT_JOYSTICK | SDL_INIT_EVENTS);
}

TEST(InputEvents, AxisValuesSpanMinusOneToOne) {
    EXPECT_DOUBLE_EQ(Joysticks::axisValue(-32768), -1.0);
    EXPECT_DOUBLE_EQ(Joysticks::axisValue(32767), 1.0);
    EXPECT_DOUBLE_EQ(Joysticks::axisValue(0), 0.0);
    // 16384 / 32767 is about 0.500015, hence the tolerance. The negative side reaches one step
    // further than the positive, so plain division by one number could not hit both ends exactly.
    EXPECT_NEAR(Joysticks::axisValue(16384), 0.5, 1e-4);
}
