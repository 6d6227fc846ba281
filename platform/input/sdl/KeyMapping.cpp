/*
 * Builds one hash table from SDL key symbols to engine key codes and locations, and turns SDL key
 * events into KeyboardEvents with it. keyboardEventFrom asks mapSdlKey for the key code and
 * charCodeFor for the character, two independent lookups on the same symbol. The table is filled
 * from a list of single keys plus runs of letters, digits, function keys and keypad digits.
 */
#include "platform/input/sdl/KeyMapping.h"

#include <unordered_map>

namespace platform {

namespace {

struct Entry {
    SDL_Keycode sym;
    std::int32_t code;
    KeyLocation location;
};

constexpr KeyLocation S = KeyLocation::STANDARD, L = KeyLocation::LEFT, R = KeyLocation::RIGHT,
                      N = KeyLocation::NUM_PAD;

// Keys whose code does not follow from a run (letters, digits, F-keys, keypad digits).
constexpr Entry kNamedKeys[] = {
    {SDLK_BACKSPACE, keycode::BACKSPACE, S},
    {SDLK_TAB, keycode::TAB, S},
    {SDLK_RETURN, keycode::ENTER, S},
    {SDLK_RETURN2, keycode::ENTER, S},
    {SDLK_LGUI, keycode::COMMAND, L},
    {SDLK_RGUI, keycode::COMMAND, R},
    {SDLK_LSHIFT, keycode::SHIFT, L},
    {SDLK_RSHIFT, keycode::SHIFT, R},
    {SDLK_LCTRL, keycode::CONTROL, L},
    {SDLK_RCTRL, keycode::CONTROL, R},
    {SDLK_LALT, keycode::ALTERNATE, L},
    {SDLK_RALT, keycode::ALTERNATE, R},
    {SDLK_PAUSE, keycode::PAUSE, S},
    {SDLK_CAPSLOCK, keycode::CAPS_LOCK, S},
    {SDLK_ESCAPE, keycode::ESCAPE, S},
    {SDLK_SPACE, keycode::SPACE, S},
    {SDLK_PAGEUP, keycode::PAGE_UP, S},
    {SDLK_PAGEDOWN, keycode::PAGE_DOWN, S},
    {SDLK_END, keycode::END, S},
    {SDLK_HOME, keycode::HOME, S},
    {SDLK_LEFT, keycode::LEFT, S},
    {SDLK_UP, keycode::UP, S},
    {SDLK_RIGHT, keycode::RIGHT, S},
    {SDLK_DOWN, keycode::DOWN, S},
    {SDLK_INSERT, keycode::INSERT, S},
    {SDLK_DELETE, keycode::DELETE, S},
    {SDLK_KP_MULTIPLY, keycode::NUMPAD_MULTIPLY, N},
    {SDLK_KP_PLUS, keycode::NUMPAD_ADD, N},
    {SDLK_KP_ENTER, keycode::NUMPAD_ENTER, N},
    {SDLK_KP_MINUS, keycode::NUMPAD_SUBTRACT, N},
    {SDLK_KP_PERIOD, keycode::NUMPAD_DECIMAL, N},
    {SDLK_KP_DIVIDE, keycode::NUMPAD_DIVIDE, N},
    {SDLK_NUMLOCKCLEAR, keycode::NUM_LOCK, N},
    {SDLK_SCROLLLOCK, keycode::SCROLL_LOCK, S},
    {SDLK_SEMICOLON, keycode::SEMICOLON, S},
    {SDLK_EQUALS, keycode::EQUAL, S},
    {SDLK_COMMA, keycode::COMMA, S},
    {SDLK_MINUS, keycode::MINUS, S},
    {SDLK_PERIOD, keycode::PERIOD, S},
    {SDLK_SLASH, keycode::SLASH, S},
    {SDLK_BACKQUOTE, keycode::BACKQUOTE, S},
    {SDLK_LEFTBRACKET, keycode::LEFT_SQUARE_BRACKET, S},
    {SDLK_BACKSLASH, keycode::BACKSLASH, S},
    {SDLK_RIGHTBRACKET, keycode::RIGHT_SQUARE_BRACKET, S},
    {SDLK_QUOTE, keycode::QUOTE, S},
};

// Listed one by one because SDL's symbols leave a gap between F12 and F13. The position gives the
// code, F1 + index, so the order matters and the count must match the loop in table().
constexpr SDL_Keycode kFunctionKeys[] = {SDLK_F1, SDLK_F2,  SDLK_F3,  SDLK_F4,  SDLK_F5,
                                         SDLK_F6, SDLK_F7,  SDLK_F8,  SDLK_F9,  SDLK_F10,
                                         SDLK_F11, SDLK_F12, SDLK_F13, SDLK_F14, SDLK_F15};
// SDL numbers the keypad 1 to 9 and then 0, so this list puts 0 first to make the index equal the
// digit. Both table() and charCodeFor rely on that.
constexpr SDL_Keycode kKeypadDigits[] = {SDLK_KP_0, SDLK_KP_1, SDLK_KP_2, SDLK_KP_3, SDLK_KP_4,
                                         SDLK_KP_5, SDLK_KP_6, SDLK_KP_7, SDLK_KP_8, SDLK_KP_9};

const std::unordered_map<SDL_Keycode, MappedKey>& table() {
    // Built on the first call and kept for the rest of the program; C++ makes this initialisation
    // run once even with several threads.
    static const auto t = [] {
        std::unordered_map<SDL_Keycode, MappedKey> m;
        for (const Entry& e : kNamedKeys) m[e.sym] = {e.code, e.location};
        // Adding the index works as long as the engine's codes are consecutive too: SDLK_a + 2 is
        // the symbol for c and gets keycode::A + 2.
        for (int i = 0; i < 26; ++i) m[SDLK_a + i] = {keycode::A + i, S};
        for (int i = 0; i < 10; ++i) m[SDLK_0 + i] = {keycode::DIGIT_0 + i, S};
        for (int i = 0; i < 15; ++i) m[kFunctionKeys[i]] = {keycode::F1 + i, S};
        for (int i = 0; i < 10; ++i) m[kKeypadDigits[i]] = {keycode::NUMPAD_0 + i, N};
        return m;
    }();
    return t;
}

}  // namespace

MappedKey mapSdlKey(SDL_Keycode sym, SDL_Scancode scancode) {
    const auto& t = table();
    if (auto it = t.find(sym); it != t.end()) return it->second;
    // Layouts whose letter keys type other characters still give the Latin codes.
    if (scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z)
        return {keycode::A + (scancode - SDL_SCANCODE_A), KeyLocation::STANDARD};
    // Reached, for instance, on layouts whose digit row types accented letters without Shift.
    // SDL's scancodes run from 1 to 9 with 0 after 9, so 0 has its own test below; the 3 key gives
    // DIGIT_0 + 1 + 2.
    if (scancode >= SDL_SCANCODE_1 && scancode <= SDL_SCANCODE_9)
        return {keycode::DIGIT_0 + 1 + (scancode - SDL_SCANCODE_1), KeyLocation::STANDARD};
    if (scancode == SDL_SCANCODE_0) return {keycode::DIGIT_0, KeyLocation::STANDARD};
    return {};
}

std::int32_t charCodeFor(SDL_Keycode sym, std::uint16_t mod) {
    // These control keys must be tested before the range check below, which would return 0 for
    // them: 13, 8, 9 and 27 lie under 32, and the keypad's Enter symbol lies far above 126.
    if (sym == SDLK_RETURN || sym == SDLK_KP_ENTER) return 13;
    if (sym == SDLK_BACKSPACE) return 8;
    if (sym == SDLK_TAB) return 9;
    if (sym == SDLK_ESCAPE) return 27;
    for (int i = 0; i < 10; ++i)
        if (sym == kKeypadDigits[i]) return '0' + i;
    if (sym < 32 || sym > 126) return 0;
    // Shift and Caps Lock cancel each other, so a letter is upper case when exactly one of them is
    // on. With Shift alone, q gives 113 - 97 + 65 = 81, which is Q.
    bool upper = ((mod & KMOD_SHIFT) != 0) != ((mod & KMOD_CAPS) != 0);
    if (sym >= 'a' && sym <= 'z') return upper ? sym - 'a' + 'A' : sym;
    return sym;
}

KeyboardEvent keyboardEventFrom(const SDL_KeyboardEvent& key) {
    MappedKey m = mapSdlKey(key.keysym.sym, key.keysym.scancode);
    std::uint16_t mod = key.keysym.mod;
    // The repeat field is not read, so a held key's automatic repeats become further KEY_DOWN
    // events.
    return KeyboardEvent(key.type == SDL_KEYUP ? KeyboardEvent::KEY_UP : KeyboardEvent::KEY_DOWN, true, false,
                         charCodeFor(key.keysym.sym, mod), m.keyCode, m.location, (mod & KMOD_CTRL) != 0,
                         (mod & KMOD_ALT) != 0, (mod & KMOD_SHIFT) != 0);
}

}  // namespace platform
