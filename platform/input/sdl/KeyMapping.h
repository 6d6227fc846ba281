#pragma once
// SDL's key symbols and scancodes mapped to the engine's key codes.

#include <cstdint>

#include <SDL.h>

#include "platform/input/KeyCodes.h"
#include "platform/input/KeyboardEvent.h"

namespace platform {

// The key symbol decides (so the layout is honoured); keys whose symbol is not in
// the table (letters of non-Latin layouts) fall back to their scancode.
MappedKey mapSdlKey(SDL_Keycode sym, SDL_Scancode scancode);

// The character a key types with these modifiers, 0 for none (printable ASCII only:
// text input beyond that comes through SDL's text events, which the engine does not use).
std::int32_t charCodeFor(SDL_Keycode sym, std::uint16_t mod);

// A KeyboardEvent of the given type for an SDL key event; keyCode UNKNOWN when the
// key has no code.
KeyboardEvent keyboardEventFrom(const SDL_KeyboardEvent& key);

}  // namespace platform
