/*
 * Checks how SDL keys become key codes, key locations and character codes. The first two tests
 * call mapSdlKey and charCodeFor directly, one over a table of keys and one over modifier
 * combinations. The last test runs the whole path: key events are pushed into SDL's queue, polled,
 * handed to an InputRouter and recorded by listeners on an EventDispatcher. That order matters,
 * since the queue must be flushed before the pushes and emptied before SDL is shut down.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <vector>

#include "platform/events/EventDispatcher.h"
#include "platform/input/sdl/InputRouter.h"
#include "platform/input/KeyCodes.h"
#include "platform/input/sdl/KeyMapping.h"

using namespace platform;

namespace {

// One table row: the SDL keycode and scancode passed to mapSdlKey, then the key code and location
// expected back.
struct KeyCase {
    SDL_Keycode sym;
    SDL_Scancode scancode;
    std::int32_t code;
    KeyLocation location;
};

constexpr KeyLocation S = KeyLocation::STANDARD, L = KeyLocation::LEFT, R = KeyLocation::RIGHT,
                      N = KeyLocation::NUM_PAD;
// A row with U gives mapSdlKey no usable scancode, so the keycode alone has to lead to the result.
constexpr SDL_Scancode U = SDL_SCANCODE_UNKNOWN;

// Every code the engine's key names use, and the punctuation keys.
const KeyCase kKeys[] = {
    {SDLK_LEFT, U, 37, S},          {SDLK_UP, U, 38, S},           {SDLK_RIGHT, U, 39, S},
    {SDLK_DOWN, U, 40, S},          {SDLK_RETURN, U, 13, S},       {SDLK_LCTRL, U, 17, L},
    {SDLK_RCTRL, U, 17, R},         {SDLK_SPACE, U, 32, S},        {SDLK_LSHIFT, U, 16, L},
    {SDLK_RSHIFT, U, 16, R},        {SDLK_LALT, U, 18, L},         {SDLK_BACKSPACE, U, 8, S},
    {SDLK_CAPSLOCK, U, 20, S},      {SDLK_DELETE, U, 46, S},       {SDLK_END, U, 35, S},
    {SDLK_ESCAPE, U, 27, S},        {SDLK_HOME, U, 36, S},         {SDLK_INSERT, U, 45, S},
    {SDLK_TAB, U, 9, S},            {SDLK_PAGEDOWN, U, 34, S},     {SDLK_PAGEUP, U, 33, S},
    {SDLK_LEFTBRACKET, U, 219, S},  {SDLK_RIGHTBRACKET, U, 221, S}, {SDLK_a, U, 65, S},
    {SDLK_m, U, 77, S},             {SDLK_z, U, 90, S},            {SDLK_F1, U, 112, S},
    {SDLK_F12, U, 123, S},          {SDLK_F13, U, 124, S},         {SDLK_F15, U, 126, S},
    {SDLK_0, U, 48, S},             {SDLK_5, U, 53, S},            {SDLK_9, U, 57, S},
    {SDLK_KP_0, U, 96, N},          {SDLK_KP_1, U, 97, N},         {SDLK_KP_9, U, 105, N},
    {SDLK_KP_PLUS, U, 107, N},      {SDLK_KP_PERIOD, U, 110, N},   {SDLK_KP_DIVIDE, U, 111, N},
    {SDLK_KP_ENTER, U, 108, N},     {SDLK_KP_MULTIPLY, U, 106, N}, {SDLK_KP_MINUS, U, 109, N},
    {SDLK_SEMICOLON, U, 186, S},    {SDLK_EQUALS, U, 187, S},      {SDLK_COMMA, U, 188, S},
    {SDLK_MINUS, U, 189, S},        {SDLK_PERIOD, U, 190, S},      {SDLK_SLASH, U, 191, S},
    {SDLK_BACKQUOTE, U, 192, S},    {SDLK_BACKSLASH, U, 220, S},   {SDLK_QUOTE, U, 222, S},
    // A layout whose letter keys type other characters: the scancode decides.
    {0x0444 /* Cyrillic ef */, SDL_SCANCODE_A, 65, S},
    {0x0436, SDL_SCANCODE_0, 48, S},
    {0x0437, SDL_SCANCODE_3, 51, S},
    // Keys without an engine code.
    {SDLK_AUDIOPLAY, SDL_SCANCODE_AUDIOPLAY, keycode::UNKNOWN, S},
};

}  // namespace

TEST(KeyCodes, MapsEverySdlKeyOfTheTable) {
    for (const KeyCase& k : kKeys) {
        MappedKey m = mapSdlKey(k.sym, k.scancode);
        // The message names the key because the loop carries on after a failure, and one run can
        // report several rows.
        EXPECT_EQ(m.keyCode, k.code) << "SDL key " << k.sym;
        // For a key without a code the location is left open, so only the code is checked.
        if (k.code != keycode::UNKNOWN) {
            EXPECT_EQ(m.location, k.location) << "SDL key " << k.sym;
        }
    }
}

TEST(KeyCodes, CharCodesFollowShiftAndCapsLock) {
    EXPECT_EQ(charCodeFor(SDLK_a, KMOD_NONE), 'a');
    EXPECT_EQ(charCodeFor(SDLK_a, KMOD_LSHIFT), 'A');
    EXPECT_EQ(charCodeFor(SDLK_a, KMOD_CAPS), 'A');
    // Shift and Caps Lock cancel each other for letters.
    EXPECT_EQ(charCodeFor(SDLK_a, KMOD_CAPS | KMOD_RSHIFT), 'a');
    EXPECT_EQ(charCodeFor(SDLK_7, KMOD_NONE), '7');
    // SDL's keypad keycodes are not characters, unlike SDLK_7, so the digit has to be worked out
    // from the key.
    EXPECT_EQ(charCodeFor(SDLK_KP_7, KMOD_NONE), '7');
    EXPECT_EQ(charCodeFor(SDLK_RETURN, KMOD_NONE), 13);
    // Keys that type nothing give 0, whereas Return above gives its control character, 13.
    EXPECT_EQ(charCodeFor(SDLK_LEFT, KMOD_NONE), 0);
    EXPECT_EQ(charCodeFor(SDLK_F1, KMOD_NONE), 0);
}

// Real key events through SDL's queue reach the target as KeyboardEvents.
TEST(KeyCodes, SdlKeyEventsArriveAsKeyboardEvents) {
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0) << SDL_GetError();
    // Events left in the queue by earlier work would be polled below and upset the count of
    // recorded events.
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);

    auto push = [](Uint32 type, SDL_Keycode sym, SDL_Scancode sc, Uint16 mod, bool repeat) {
        SDL_Event e{};
        e.type = type;
        e.key.type = type;
        e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.key.repeat = repeat;
        e.key.keysym.sym = sym;
        e.key.keysym.scancode = sc;
        e.key.keysym.mod = mod;
        // SDL_PushEvent returns 1 only if the event was queued; 0 means a filter dropped it. A
        // failed ASSERT leaves just this lambda, so the test itself runs on.
        ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
    };
    push(SDL_KEYDOWN, SDLK_LSHIFT, SDL_SCANCODE_LSHIFT, KMOD_LSHIFT, false);
    push(SDL_KEYDOWN, SDLK_g, SDL_SCANCODE_G, KMOD_LSHIFT, false);
    push(SDL_KEYDOWN, SDLK_g, SDL_SCANCODE_G, KMOD_LSHIFT, true);
    // No release of Shift is pushed, yet this event must arrive without it: the modifiers come
    // from the event's own mod field, not from the presses seen so far.
    push(SDL_KEYUP, SDLK_g, SDL_SCANCODE_G, KMOD_NONE, false);
    push(SDL_KEYDOWN, SDLK_AUDIOPLAY, SDL_SCANCODE_AUDIOPLAY, KMOD_NONE, false);
    push(SDL_KEYDOWN, SDLK_KP_4, SDL_SCANCODE_KP_4, KMOD_NONE, false);

    struct Seen {
        std::string type;
        std::int32_t keyCode, charCode;
        KeyLocation location;
        bool shift;
    };
    std::vector<Seen> seen;
    EventDispatcher target;
    // One lambda serves both event types, so presses and releases land in a single list in the
    // order they were delivered.
    auto record = [&](Event& e) {
        auto& k = dynamic_cast<KeyboardEvent&>(e);
        seen.push_back({k.type, k.keyCode, k.charCode, k.keyLocation, k.shiftKey});
    };
    target.addEventListener(KeyboardEvent::KEY_DOWN, record);
    target.addEventListener(KeyboardEvent::KEY_UP, record);

    InputRouter router;
    SDL_Event e;
    while (SDL_PollEvent(&e)) router.handle(e, target);
    // Shuts down before the checks, because a failing ASSERT would return from the test and skip
    // it.
    SDL_QuitSubSystem(SDL_INIT_EVENTS);

    // Six events were pushed. The size is asserted because the checks below index up to seen[4].
    ASSERT_EQ(seen.size(), 5u);  // the media key has no code and is not delivered
    EXPECT_EQ(seen[0].type, "keyDown");
    EXPECT_EQ(seen[0].keyCode, 16);
    EXPECT_EQ(seen[0].location, KeyLocation::LEFT);
    EXPECT_EQ(seen[1].keyCode, 71);
    // The pushed keycode is the lower-case SDLK_g; the Shift in its mod field makes the character
    // upper case, while the key code is 71 either way.
    EXPECT_EQ(seen[1].charCode, 'G');
    EXPECT_TRUE(seen[1].shift);
    EXPECT_EQ(seen[2].keyCode, 71);  // auto-repeat is delivered like a press
    EXPECT_EQ(seen[3].type, "keyUp");
    EXPECT_EQ(seen[3].charCode, 'g');
    EXPECT_FALSE(seen[3].shift);
    // Keypad digits count up from 96, so 4 gives 100.
    EXPECT_EQ(seen[4].keyCode, 100);
    EXPECT_EQ(seen[4].location, KeyLocation::NUM_PAD);
}
