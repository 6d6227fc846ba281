#pragma once
// Key press and release. keyCode is in the engine's key codes (see KeyCodes.h);
// charCode is the character the key types, 0 when it types none.

#include <cstdint>

#include "platform/events/Event.h"
#include "runtime/ClassInfo.h"

namespace platform {

enum class KeyLocation : std::int32_t { STANDARD = 0, LEFT = 1, RIGHT = 2, NUM_PAD = 3 };

class KeyboardEvent : public Event {
    RUNTIME_CLASS()
public:
    static constexpr const char* KEY_DOWN = "keyDown";
    static constexpr const char* KEY_UP = "keyUp";

    explicit KeyboardEvent(std::string type, bool bubbles = true, bool cancelable = false,
                           std::int32_t charCode = 0, std::int32_t keyCode = 0,
                           KeyLocation keyLocation = KeyLocation::STANDARD, bool ctrlKey = false,
                           bool altKey = false, bool shiftKey = false)
        : Event(std::move(type), bubbles, cancelable),
          charCode(charCode),
          keyCode(keyCode),
          keyLocation(keyLocation),
          ctrlKey(ctrlKey),
          altKey(altKey),
          shiftKey(shiftKey) {}

    std::int32_t charCode;
    std::int32_t keyCode;
    KeyLocation keyLocation;
    bool ctrlKey;
    bool altKey;
    bool shiftKey;
};

}  // namespace platform
