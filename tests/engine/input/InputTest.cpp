/*
 * Checks how Input turns platform events into state that game code can poll. Events arrive by
 * stage dispatch, by injected or queued SDL events, or by direct calls to Input's handlers; they
 * set held state and one-step edges, and Input::update() then clears the edges and delivers
 * waiting swipes. Assertions placed before a step therefore see the event itself, and those after
 * it see what lasts. The state is static and shared between tests, which is why the fixture
 * disables and enables Input around each one and why tests put back the Engine scale and offset
 * they change.
 */
#include <SDL.h>

#include "tests/engine/input/InputFixture.h"
#include "tests/support/TraceCapture.h"
#include "platform/gesture/SwipeDetector.h"
#include "platform/app/sdl/SdlEventSource.h"
#include "runtime/ClassInfo.h"
#include "runtime/Error.h"

using quarvel::Engine;
using quarvel::Input;
using runtime::Array;
using runtime::Dynamic;
using runtime::make;
using runtime::Ref;

// A control is a name for a list of key codes, and one matching code is enough: 17 alone makes
// "jump" true while 16 still reads false. The pressed edge lasts until the next step, whereas
// check follows the key until its release.
TEST_F(InputTest, ControlPressedInExactlyOneStepAndHeldUntilReleased) {
    Input::define("jump", codes({16, 17}));
    keyDown(17);
    EXPECT_TRUE(Input::check("jump"));
    EXPECT_TRUE(Input::pressed("jump"));
    EXPECT_TRUE(Input::pressed(Dynamic(17)));
    EXPECT_FALSE(Input::check(Dynamic(16)));
    step();
    EXPECT_FALSE(Input::pressed("jump"));
    EXPECT_TRUE(Input::check("jump"));
    step();
    EXPECT_TRUE(Input::check("jump"));
    keyUp(17);
    EXPECT_FALSE(Input::check("jump"));
    EXPECT_TRUE(Input::released("jump"));
    step();
    EXPECT_FALSE(Input::released("jump"));

    // Down and up before a step: pressed and released in that step, not held.
    keyDown(16);
    // The release does not wipe out the press recorded before it, so a tap shorter than one step
    // still reaches code that polls once per step.
    keyUp(16);
    EXPECT_TRUE(Input::pressed("jump"));
    EXPECT_TRUE(Input::released("jump"));
    EXPECT_FALSE(Input::check("jump"));

    // Unknown names and codes past the key table read false.
    EXPECT_FALSE(Input::check("nothing"));
    EXPECT_FALSE(Input::pressed("nothing"));
    EXPECT_FALSE(Input::check(Dynamic(5000)));

    // The control keeps the caller's array.
    Ref<Array> keys = codes({65});
    Input::define("fire", keys);
    // The list is read when the control is queried, not when it is defined: after 65 is replaced
    // by 66, key 66 drives "fire" with no second define.
    keys->set(0, Dynamic(66));
    keyDown(66);
    EXPECT_TRUE(Input::check("fire"));
}

// A code below zero matches whichever key is down, and its size does not matter: -5 behaves like
// -1. It works both inside a control's list and as a direct argument.
TEST_F(InputTest, NegativeCodeMeansAnyKey) {
    Input::define("any", codes({-1}));
    EXPECT_FALSE(Input::check("any"));
    EXPECT_FALSE(Input::check(Dynamic(-1)));
    keyDown(90);
    EXPECT_TRUE(Input::check("any"));
    EXPECT_TRUE(Input::pressed("any"));
    EXPECT_TRUE(Input::check(Dynamic(-5)));
    step();
    EXPECT_FALSE(Input::pressed("any"));
    EXPECT_TRUE(Input::check("any"));
    // A second key gives a new pressed edge although 90 is still held, so the edge comes from the
    // key's own press and not from the held count leaving zero.
    keyDown(40);
    EXPECT_TRUE(Input::pressed("any"));
    keyUp(90);
    keyUp(40);
    // False only because both keys are up by now; one remaining key would keep the control held.
    EXPECT_FALSE(Input::check("any"));
    EXPECT_TRUE(Input::released(Dynamic(-1)));
}

TEST_F(InputTest, KeyStringAndCodeLimits) {
    // The codes run through A to Z again and again. Of 110 characters the last 101 are kept, so
    // the first 9 fall out and the text starts at i = 9 with code 74, "J".
    for (int i = 0; i < 110; ++i) keyDown(65 + i % 26);
    ASSERT_EQ(Input::keyString.size(), 101u);
    std::string expected;
    for (int i = 9; i < 110; ++i) expected.push_back(static_cast<char>(65 + i % 26));
    EXPECT_EQ(Input::keyString, expected);

    Input::keyString.clear();
    // Code 8 removes the last typed character, and on an empty string it must do nothing.
    keyDown(8);
    EXPECT_EQ(Input::keyString, "");
    keyDown(49);
    keyDown(32);
    keyDown(186);  // not typed text
    EXPECT_EQ(Input::keyString, "1 ");
    keyDown(8);
    EXPECT_EQ(Input::keyString, "1");

    // Above 7000 only lastKey changes.
    std::vector<std::string> any;
    engine->whenAnyKeyPressedListeners->push(Dynamic(recorder(any)));
    // Taken as a baseline because the keys pressed above were never released and still count as
    // held.
    const std::int32_t held = Input::keyCount();
    keyDown(7001);
    EXPECT_EQ(Input::lastKey, 7001);
    EXPECT_EQ(Input::keyCount(), held);
    EXPECT_FALSE(Input::check(Dynamic(7001)));
    EXPECT_FALSE(Input::pressed(Dynamic(7001)));
    EXPECT_TRUE(any.empty());
    // 7000 is the highest code that is still recorded, so it is held and reaches the listener,
    // which 7001 did not.
    keyDown(7000);
    EXPECT_TRUE(Input::check(Dynamic(7000)));
    EXPECT_EQ(any.size(), 1u);
}

// A key down for a key that is already held counts as a repeat. It calls the any-key listeners and
// adds to keyString, but it gives no new pressed edge and does not raise the held count.
TEST_F(InputTest, AutoRepeatReachesAnyKeyListenersOnly) {
    std::vector<std::string> downs, ups;
    engine->whenAnyKeyPressedListeners->push(Dynamic(recorder(downs)));
    engine->whenAnyKeyReleasedListeners->push(Dynamic(recorder(ups)));
    keyDown(65);
    step();
    keyDown(65);
    keyDown(65);
    EXPECT_FALSE(Input::pressed(Dynamic(65)));
    EXPECT_EQ(Input::keyCount(), 1);
    // One real press and two repeats make three calls, and the same three events give "AAA".
    EXPECT_EQ(downs.size(), 3u);
    EXPECT_EQ(Input::keyString, "AAA");
    keyUp(65);
    EXPECT_EQ(ups.size(), 1u);
    EXPECT_EQ(Input::keyCount(), 0);
}

TEST_F(InputTest, SimulatedPressInsideAStepIsDeliveredOnce) {
    Input::define("gravityUp", codes({38}));
    std::vector<std::string> calls;
    // The same function serves as the registered listener and as the target of the poll below, so
    // calls shows each delivery by either route. An entry reads "pressed,released".
    auto listener = runtime::fn([&](runtime::Args a) {
        calls.push_back(runtime::arg(a, 0).toString() + "," + runtime::arg(a, 1).toString());
        return Dynamic();
    });
    auto list = make<Array>();
    list->push(Dynamic(listener));
    engine->whenKeyPressedListeners->set("gravityUp", Dynamic(list));

    // The step's poll as the engine runs it: listeners hear of pressed/released.
    auto poll = [&] {
        engine->keyPollOccurred = true;
        bool p = Input::pressed("gravityUp"), r = Input::released("gravityUp");
        if (p || r) listener->call({Dynamic(p), Dynamic(r)});
    };
    // The flag is lowered before the update, so a key simulated after this counts as coming
    // between steps and is left for the next poll.
    auto endStep = [&] {
        engine->keyPollOccurred = false;
        step();
    };

    // Inside a step after the poll: called at once, and the next poll sees nothing.
    poll();
    // keyPollOccurred is still true here, so the poll of this step can no longer report the press
    // and the listener is called directly. The edge is gone after endStep, which keeps the next
    // poll from delivering it a second time.
    Input::simulateKeyPress("gravityUp");
    EXPECT_EQ(calls, (std::vector<std::string>{"true,false"}));
    endStep();
    poll();
    endStep();
    EXPECT_EQ(calls.size(), 1u);
    EXPECT_TRUE(Input::check("gravityUp"));

    // Between steps: the next poll delivers it.
    Input::simulateKeyRelease("gravityUp");
    // Still one call: the flag is down, so the release only waits as an edge until poll() reads it
    // as "false,true".
    EXPECT_EQ(calls.size(), 1u);
    poll();
    endStep();
    EXPECT_EQ(calls, (std::vector<std::string>{"true,false", "false,true"}));

    // An empty list simulates code 0.
    Input::define("empty", codes({}));
    Input::simulateKeyPress("empty");
    EXPECT_TRUE(Input::check(Dynamic(0)));
}

TEST_F(InputTest, SimulatingUnknownOrNegativeControlsIsIgnored) {
    testsupport::TraceCapture trace;
    // The negative code comes first in the list. The count stays 0 afterwards, so the 65 behind it
    // is not pressed in its place.
    Input::define("anyKey", codes({-1, 65}));
    Input::simulateKeyPress("anyKey");
    Input::simulateKeyPress("missing");
    Input::simulateKeyRelease("missing");
    EXPECT_EQ(Input::keyCount(), 0);
    // As -1 stands for any key, this one query shows that no press at all was recorded.
    EXPECT_FALSE(Input::pressed(Dynamic(-1)));
    EXPECT_TRUE(trace.contains("missing"));
    EXPECT_TRUE(trace.contains("anyKey"));

    // A key event without a code (keys the platform cannot name) records nothing.
    keyDown(-1);
    keyUp(-1);
    EXPECT_EQ(Input::keyCount(), 0);
    // lastKey takes the code even when nothing else is recorded, just as it does for codes above
    // 7000.
    EXPECT_EQ(Input::lastKey, -1);
}

TEST_F(InputTest, MouseButtonsAndWheel) {
    // Engine coordinates are (window - offset) / scale, so the pointer at (120, 90) becomes (50,
    // 40).
    Engine::screenOffsetX = 20;
    Engine::screenOffsetY = 10;
    Engine::screenScaleX = 2;
    Engine::screenScaleY = 2;
    SDL_Event move{};
    move.type = SDL_MOUSEMOTION;
    move.motion.x = 120;
    move.motion.y = 90;
    injectSdlEvent(*app, move);
    SDL_Event down{};
    down.type = SDL_MOUSEBUTTONDOWN;
    down.button.button = SDL_BUTTON_LEFT;
    down.button.state = SDL_PRESSED;
    down.button.x = 120;
    down.button.y = 90;
    injectSdlEvent(*app, down);
    EXPECT_TRUE(Input::mouseDown);
    EXPECT_TRUE(Input::mousePressed);
    EXPECT_FALSE(Input::mouseUp);
    step();
    EXPECT_DOUBLE_EQ(Input::mouseX, (app->mouseX() - 20) / 2);
    EXPECT_DOUBLE_EQ(Input::mouseY, (app->mouseY() - 10) / 2);
    // Guards the two comparisons above: they derive the expected value from the application's own
    // pointer, so they would also hold if the move had never arrived.
    EXPECT_NE(app->mouseX(), 0);
    EXPECT_FALSE(Input::mousePressed);
    EXPECT_TRUE(Input::mouseDown);

    // Copying the press keeps the left button set; only the type, state and position change.
    SDL_Event up = down;
    up.type = SDL_MOUSEBUTTONUP;
    up.button.state = SDL_RELEASED;
    up.button.x = 200;
    up.button.y = 100;
    injectSdlEvent(*app, up);
    EXPECT_TRUE(Input::mouseUp);
    EXPECT_TRUE(Input::mouseReleased);
    EXPECT_FALSE(Input::mouseDown);
    step();
    EXPECT_FALSE(Input::mouseReleased);
    // mouseUp and mouseDown describe the button and survive a step, while mousePressed and
    // mouseReleased are edges that the step clears.
    EXPECT_TRUE(Input::mouseUp);
    EXPECT_DOUBLE_EQ(Input::mouseX, (app->mouseX() - 20) / 2);

    // Right and middle buttons keep their own four fields.
    platform::MouseEvent r("rightMouseDown"), m("middleMouseUp");
    // Dispatched on the stage directly, without SDL, because only the event type matters for these
    // fields.
    app->stage()->dispatchEvent(r);
    app->stage()->dispatchEvent(m);
    EXPECT_TRUE(Input::rightMouseDown && Input::rightMousePressed);
    EXPECT_TRUE(Input::middleMouseUp && Input::middleMouseReleased);
    step();
    EXPECT_FALSE(Input::rightMousePressed || Input::middleMouseReleased);
    EXPECT_TRUE(Input::rightMouseDown);

    // Two wheel events before a step leave the second delta; the flag stays.
    platform::MouseEvent w1("mouseWheel", true, false, 0, 0, false, false, false, false, 3);
    platform::MouseEvent w2("mouseWheel", true, false, 0, 0, false, false, false, false, -2);
    app->stage()->dispatchEvent(w1);
    app->stage()->dispatchEvent(w2);
    // Deltas replace each other: 3 followed by -2 leaves -2, not the sum 1.
    EXPECT_EQ(Input::mouseWheelDelta, -2);
    step();
    EXPECT_EQ(Input::mouseWheelDelta, 0);
    EXPECT_TRUE(Input::mouseWheel);
    // These are statics that later tests would otherwise share, so the neutral offset 0 and scale
    // 1 are put back.
    Engine::screenOffsetX = Engine::screenOffsetY = 0;
    Engine::screenScaleX = Engine::screenScaleY = 1;
}

// The mouse position the next step sees after one frame's mouse events: a
// left press is judged where it happened, whatever moved before or after it.
TEST_F(InputTest, AMousePressTakesItsOwnPositionUntilTheStepHasSeenIt) {
    // With this offset and scale a press at (60, 30) is (20, 10) for the engine: (60 - 20) / 2 and
    // (30 - 10) / 2.
    Engine::screenOffsetX = 20;
    Engine::screenOffsetY = 10;
    Engine::screenScaleX = Engine::screenScaleY = 2;
    struct Ev {
        Uint32 type;
        int x, y;
    };
    struct Case {
        const char* what;
        std::vector<Ev> frame;
        double x, y;  // what the step sees, in the engine's coordinates
    };
    // In the two cases that press first and then go to (300, 300), the expected point stays (20,
    // 10), that of the press. The last case has no press, so the release at (420, 90) sets the
    // position: (200, 40).
    const Case cases[] = {
        {"moved, then pressed there", {{SDL_MOUSEMOTION, 220, 110}, {SDL_MOUSEBUTTONDOWN, 220, 110}}, 100, 50},
        {"moved, then clicked there",
         {{SDL_MOUSEMOTION, 220, 110}, {SDL_MOUSEBUTTONDOWN, 220, 110}, {SDL_MOUSEBUTTONUP, 220, 110}}, 100, 50},
        {"pressed, then moved on", {{SDL_MOUSEBUTTONDOWN, 60, 30}, {SDL_MOUSEMOTION, 300, 300}}, 20, 10},
        {"pressed, then let go elsewhere", {{SDL_MOUSEBUTTONDOWN, 60, 30}, {SDL_MOUSEBUTTONUP, 300, 300}}, 20, 10},
        {"let go after a move", {{SDL_MOUSEMOTION, 400, 90}, {SDL_MOUSEBUTTONUP, 420, 90}}, 200, 40},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The pointer rests at (0, 0) of the window, the button up.
        SDL_Event rest{};
        // The event is zero-initialised, so its coordinates are already (0, 0). Starting each case
        // from there keeps the position of the previous case from passing as a result.
        rest.type = SDL_MOUSEMOTION;
        injectSdlEvent(*app, rest);
        step();
        for (const Ev& e : c.frame) {
            SDL_Event sdl{};
            sdl.type = e.type;
            // SDL_Event is a union, so only the member that belongs to the event type may be
            // filled.
            if (e.type == SDL_MOUSEMOTION) {
                sdl.motion.x = e.x;
                sdl.motion.y = e.y;
            } else {
                sdl.button.button = SDL_BUTTON_LEFT;
                sdl.button.state = e.type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
                sdl.button.x = e.x;
                sdl.button.y = e.y;
            }
            injectSdlEvent(*app, sdl);
        }
        // Read before the step, because the step replaces the press position with the current
        // pointer.
        EXPECT_DOUBLE_EQ(Input::mouseX, c.x);
        EXPECT_DOUBLE_EQ(Input::mouseY, c.y);
        // After the step the pointer is where it went last.
        step();
        EXPECT_DOUBLE_EQ(Input::mouseX, (app->mouseX() - 20) / 2);
        EXPECT_DOUBLE_EQ(Input::mouseY, (app->mouseY() - 10) / 2);
        SDL_Event up{};
        up.type = SDL_MOUSEBUTTONUP;
        up.button.button = SDL_BUTTON_LEFT;
        up.button.state = SDL_RELEASED;
        // Cases that end with the button down need a release, or the next case would begin with it
        // held. The step after it clears the edges.
        if (Input::mouseDown) injectSdlEvent(*app, up);
        step();
    }
    Engine::screenOffsetX = Engine::screenOffsetY = 0;
    Engine::screenScaleX = Engine::screenScaleY = 1;
}

TEST_F(InputTest, SwipeDirectionsAndTies) {
    std::vector<std::string> swipes;
    engine->whenSwipedListeners->push(Dynamic(runtime::fn([&](runtime::Args) {
        swipes.push_back(Input::swipedLeft ? "left" : Input::swipedRight ? "right" : Input::swipedUp ? "up" : "down");
        return Dynamic();
    })));
    // Horizontal wins only if |x| is greater than |y|: (-6, 5) is left, but the tie (-5, 5) goes
    // to the vertical axis. There a positive y is down, and anything else, zero included, is up.
    struct Case {
        double x, y;
        const char* direction;
    } cases[] = {{-5, 5, "down"}, {-6, 5, "left"}, {5, -5, "up"}, {6, 5, "right"}, {0, 0, "up"}, {0, -9, "up"}};
    for (const Case& c : cases) {
        platform::SwipeEvent e(c.x, c.y, 0, 0);
        // The handler only stores the swipe; the direction flags are set and the listeners called
        // in the step that follows.
        Input::onSwipe(e);
        step();
        ASSERT_FALSE(swipes.empty());
        EXPECT_EQ(swipes.back(), c.direction) << c.x << "," << c.y;
    }
    EXPECT_EQ(swipes.size(), 6u);
    // A step with no waiting swipe clears the flags and calls no listener, so the count stays at
    // 6.
    step();
    EXPECT_FALSE(Input::swipedUp || Input::swipedDown || Input::swipedLeft || Input::swipedRight);
    EXPECT_EQ(swipes.size(), 6u);
}

// The waiting swipe is taken before its listeners run: a swipe that comes
// in while they run waits for the next update instead of being dropped.
TEST_F(InputTest, ASwipeThatComesInDuringTheSwipeListenersIsTakenNextStep) {
    std::vector<std::string> swipes;
    engine->whenSwipedListeners->push(Dynamic(runtime::fn([&](runtime::Args) {
        swipes.push_back(Input::swipedLeft ? "left" : "right");
        // Only the first call sends another swipe; otherwise each delivery would leave a new one
        // waiting and the sequence would never end.
        if (swipes.size() == 1) {
            platform::SwipeEvent e(-9, 1, 0, 0);
            Input::onSwipe(e);
        }
        return Dynamic();
    })));
    platform::SwipeEvent first(9, 1, 0, 0);
    Input::onSwipe(first);
    step();
    EXPECT_EQ(swipes, std::vector<std::string>{"right"});
    // 0 is the code of the left swipe that now waits, as 1 is that of a right swipe in the drag
    // test below; it does not mean that nothing is waiting.
    EXPECT_EQ(Input::swipeDirection, 0);
    step();
    EXPECT_EQ(swipes, (std::vector<std::string>{"right", "left"}));
    EXPECT_TRUE(Input::swipedLeft);
}

// A left-button drag from (100, 100) to (300, 110) moves 200 across and 10 down, so it counts as a
// swipe to the right.
TEST_F(InputTest, MouseDragOnTheStageIsASwipe) {
    auto button = [&](Uint32 type, int x, int y) {
        SDL_Event e{};
        e.type = type;
        if (type == SDL_MOUSEMOTION) {
            e.motion.x = x;
            e.motion.y = y;
        } else {
            e.button.button = SDL_BUTTON_LEFT;
            e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
            e.button.x = x;
            e.button.y = y;
        }
        injectSdlEvent(*app, e);
    };
    button(SDL_MOUSEBUTTONDOWN, 100, 100);
    button(SDL_MOUSEMOTION, 200, 105);
    button(SDL_MOUSEBUTTONUP, 300, 110);
    EXPECT_EQ(Input::swipeDirection, 1);
    // The direction is known once the button is up, but the flag appears only with the next step
    // and lasts for that one step.
    EXPECT_FALSE(Input::swipedRight);
    step();
    EXPECT_TRUE(Input::swipedRight);
    step();
    EXPECT_FALSE(Input::swipedRight);
}

TEST_F(InputTest, TouchesAreTrackedAfterTheirListeners) {
    // Touch handlers are only installed with touch support; call them directly.
    std::vector<std::string> starts;
    // Records the touch count as the listener sees it. The "0" expected below shows that the new
    // touch is added only after the listeners have run.
    engine->whenMTStartListeners->push(Dynamic(runtime::fn([&](runtime::Args) {
        starts.push_back(std::to_string(Input::numTouches));
        return Dynamic();
    })));
    platform::TouchEvent b("touchBegin", true, false, 4, true, 10, 20);
    Input::onTouchBegin(b);
    EXPECT_EQ(starts, std::vector<std::string>{"0"});
    EXPECT_EQ(Input::numTouches, 1);
    ASSERT_TRUE(Input::multiTouchPoints);
    // Points are keyed by the touch id as text, so id 4 is found under "4".
    EXPECT_TRUE(Input::multiTouchPoints->exists("4"));
    // The end event must carry the same id as the begin event, since the id selects the point to
    // remove.
    platform::TouchEvent e("touchEnd", true, false, 4);
    Input::onTouchEnd(e);
    EXPECT_EQ(Input::numTouches, 0);
    EXPECT_FALSE(Input::multiTouchPoints->exists("4"));
}

// Real key events through SDL's queue and the application's dispatch.
TEST_F(InputTest, SdlKeyEventsDriveControls) {
    // SDL's queue needs the events subsystem before an event can be pushed. SDL_PushEvent returns
    // 1 when the event was queued and 0 when a filter dropped it.
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0) << SDL_GetError();
    Input::define("gravityUp", codes({38}));
    std::vector<std::string> any;
    engine->whenAnyKeyPressedListeners->push(Dynamic(recorder(any)));
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.type = SDL_KEYDOWN;
    e.key.state = SDL_PRESSED;
    // The up arrow has to arrive as code 38, the one "gravityUp" lists, so this also covers the
    // translation from SDL's key to the engine's code.
    e.key.keysym.sym = SDLK_UP;
    e.key.keysym.scancode = SDL_SCANCODE_UP;
    ASSERT_EQ(SDL_PushEvent(&e), 1);
    // Nothing reaches Input until the application drains the queue and dispatches the event on its
    // stage.
    app->pumpEvents();
    EXPECT_TRUE(Input::pressed("gravityUp"));
    EXPECT_EQ(any.size(), 1u);
    step();
    EXPECT_TRUE(Input::check("gravityUp"));
    // The event is reused with its key fields unchanged, so the release names the same key as the
    // press.
    e.type = e.key.type = SDL_KEYUP;
    e.key.state = SDL_RELEASED;
    ASSERT_EQ(SDL_PushEvent(&e), 1);
    app->pumpEvents();
    EXPECT_TRUE(Input::released("gravityUp"));
    EXPECT_FALSE(Input::check("gravityUp"));
}

TEST_F(InputTest, ReachableByName) {
    // The registry finds the class by name only after registration. Each test that needs it
    // registers for itself, so it can also run alone.
    quarvel::registerInputClasses();
    const runtime::ClassInfo* info = runtime::ClassRegistry::find("com.quarvel.Input");
    ASSERT_NE(info, nullptr);
    Input::define("x", codes({88}));
    keyDown(88);
    // getStatic returns the method as a callable value, which is then called with the control's
    // name.
    EXPECT_TRUE(runtime::reflect::getStatic(*info, "check")({Dynamic("x")}).toBool());
    EXPECT_EQ(runtime::reflect::getStatic(*info, "lastKey").toInt(), 88);
    // The field can be read by name but not written: the attempt throws and does not pass
    // silently.
    EXPECT_THROW(runtime::reflect::setStatic(*info, "lastKey", Dynamic(1)), runtime::ScriptError);
}

// A plain TEST, because these classes are used here without a stage, an engine or an enabled
// Input.
TEST(InputClasses, KeyAndJoystickButtonByName) {
    quarvel::registerInputClasses();
    const runtime::ClassInfo* key = runtime::ClassRegistry::find("com.quarvel.Key");
    ASSERT_NE(key, nullptr);
    EXPECT_EQ(runtime::reflect::getStatic(*key, "nameOfKey")({Dynamic(33)}).toString(), "PAGE UP");
    EXPECT_TRUE(runtime::reflect::getStatic(*key, "LEFT").isNull());  // constants are not reachable by name

    Ref<runtime::Object> b = runtime::ClassRegistry::create("com.quarvel.JoystickButton", {});
    ASSERT_TRUE(b);
    // The id is set by name on an empty button, while fromID builds one from the same text; equals
    // must treat the two as the same button.
    runtime::reflect::setField(b, "id", Dynamic("0, 4"));
    const runtime::ClassInfo* jb = runtime::ClassRegistry::find("com.quarvel.JoystickButton");
    Dynamic other = runtime::reflect::getStatic(*jb, "fromID")({Dynamic("0, 4")});
    EXPECT_TRUE(runtime::reflect::callMethod(b, "equals", std::vector<Dynamic>{other}).toBool());
    // Unlike Key's LEFT above, this constant can be read by name.
    EXPECT_EQ(runtime::reflect::getStatic(*jb, "BUTTON").toInt(), 2);
}
