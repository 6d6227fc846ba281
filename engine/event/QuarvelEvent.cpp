/*
 * Gives each native-service event type its number and registers the event class so that scripts
 * can reach both by name. The numbers lie in three ranges: 100 to 107 for advertising, 300 to 307
 * for the game centre and 400 to 403 for the keyboard. NativeListener compares a record's type
 * with the number it was made with, so producers and listeners have to use the same values.
 */
#include "engine/event/QuarvelEvent.h"

#include "runtime/ClassBuilder.h"

namespace quarvel {

// A listener picks the list of its family before it looks at the type, so a number has to be
// unique only within its family.
std::int32_t QuarvelEvent::AD_USER_OPEN = 100;
std::int32_t QuarvelEvent::AD_USER_CLOSE = 101;
std::int32_t QuarvelEvent::AD_LOADED = 102;
std::int32_t QuarvelEvent::AD_FAILED = 103;
// The full-ad types repeat the four above in the same order, 4 higher: AD_FAILED is 103,
// FULL_AD_FAILED 107.
std::int32_t QuarvelEvent::FULL_AD_USER_OPEN = 104;
std::int32_t QuarvelEvent::FULL_AD_USER_CLOSE = 105;
std::int32_t QuarvelEvent::FULL_AD_LOADED = 106;
std::int32_t QuarvelEvent::FULL_AD_FAILED = 107;
std::int32_t QuarvelEvent::GAME_CENTER_READY = 300;
std::int32_t QuarvelEvent::GAME_CENTER_SCORE = 301;
std::int32_t QuarvelEvent::GAME_CENTER_ACHIEVEMENT = 302;
std::int32_t QuarvelEvent::GAME_CENTER_ACHIEVEMENT_RESET = 303;
// Each failure is its success number plus 4: GAME_CENTER_SCORE is 301, GAME_CENTER_SCORE_FAIL 305.
std::int32_t QuarvelEvent::GAME_CENTER_READY_FAIL = 304;
std::int32_t QuarvelEvent::GAME_CENTER_SCORE_FAIL = 305;
std::int32_t QuarvelEvent::GAME_CENTER_ACHIEVEMENT_FAIL = 306;
std::int32_t QuarvelEvent::GAME_CENTER_ACHIEVEMENT_RESET_FAIL = 307;
std::int32_t QuarvelEvent::KEYBOARD_EVENT = 400;
std::int32_t QuarvelEvent::KEYBOARD_DONE = 401;
std::int32_t QuarvelEvent::KEYBOARD_SHOW = 402;
std::int32_t QuarvelEvent::KEYBOARD_HIDE = 403;

const runtime::ClassInfo& QuarvelEvent::staticClass() {
    using B = runtime::ClassBuilder<QuarvelEvent>;
    // A type added above needs a staticVar line here as well, or this table does not offer it by
    // name. The entries hold the addresses of the variables, not copies of their numbers.
    static const runtime::ClassInfo& info = runtime::define<QuarvelEvent>(
        "com.quarvel.event.QuarvelEvent", &runtime::Object::staticClass(), [](B& b) {
            b.constructor<std::int32_t, std::string>()
                .field("type", &QuarvelEvent::type)
                .field("data1", &QuarvelEvent::data1)
                .staticVar("AD_USER_OPEN", &QuarvelEvent::AD_USER_OPEN)
                .staticVar("AD_USER_CLOSE", &QuarvelEvent::AD_USER_CLOSE)
                .staticVar("AD_LOADED", &QuarvelEvent::AD_LOADED)
                .staticVar("AD_FAILED", &QuarvelEvent::AD_FAILED)
                .staticVar("FULL_AD_USER_OPEN", &QuarvelEvent::FULL_AD_USER_OPEN)
                .staticVar("FULL_AD_USER_CLOSE", &QuarvelEvent::FULL_AD_USER_CLOSE)
                .staticVar("FULL_AD_LOADED", &QuarvelEvent::FULL_AD_LOADED)
                .staticVar("FULL_AD_FAILED", &QuarvelEvent::FULL_AD_FAILED)
                .staticVar("GAME_CENTER_READY", &QuarvelEvent::GAME_CENTER_READY)
                .staticVar("GAME_CENTER_SCORE", &QuarvelEvent::GAME_CENTER_SCORE)
                .staticVar("GAME_CENTER_ACHIEVEMENT", &QuarvelEvent::GAME_CENTER_ACHIEVEMENT)
                .staticVar("GAME_CENTER_ACHIEVEMENT_RESET", &QuarvelEvent::GAME_CENTER_ACHIEVEMENT_RESET)
                .staticVar("GAME_CENTER_READY_FAIL", &QuarvelEvent::GAME_CENTER_READY_FAIL)
                .staticVar("GAME_CENTER_SCORE_FAIL", &QuarvelEvent::GAME_CENTER_SCORE_FAIL)
                .staticVar("GAME_CENTER_ACHIEVEMENT_FAIL", &QuarvelEvent::GAME_CENTER_ACHIEVEMENT_FAIL)
                .staticVar("GAME_CENTER_ACHIEVEMENT_RESET_FAIL", &QuarvelEvent::GAME_CENTER_ACHIEVEMENT_RESET_FAIL)
                .staticVar("KEYBOARD_EVENT", &QuarvelEvent::KEYBOARD_EVENT)
                .staticVar("KEYBOARD_DONE", &QuarvelEvent::KEYBOARD_DONE)
                .staticVar("KEYBOARD_SHOW", &QuarvelEvent::KEYBOARD_SHOW)
                .staticVar("KEYBOARD_HIDE", &QuarvelEvent::KEYBOARD_HIDE);
        });
    return info;
}

}  // namespace quarvel
