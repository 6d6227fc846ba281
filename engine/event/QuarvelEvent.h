#pragma once
// One event from a native service (advertising, game centre, the on-screen
// keyboard), as such services queue them in the engine's EventMaster.

#include <cstdint>
#include <string>

#include "runtime/ClassInfo.h"
#include "runtime/Dynamic.h"

namespace quarvel {

class QuarvelEvent : public runtime::Object {
    RUNTIME_CLASS()
public:
    static std::int32_t AD_USER_OPEN, AD_USER_CLOSE, AD_LOADED, AD_FAILED;
    static std::int32_t FULL_AD_USER_OPEN, FULL_AD_USER_CLOSE, FULL_AD_LOADED, FULL_AD_FAILED;
    static std::int32_t GAME_CENTER_READY, GAME_CENTER_SCORE, GAME_CENTER_ACHIEVEMENT, GAME_CENTER_ACHIEVEMENT_RESET;
    static std::int32_t GAME_CENTER_READY_FAIL, GAME_CENTER_SCORE_FAIL, GAME_CENTER_ACHIEVEMENT_FAIL,
        GAME_CENTER_ACHIEVEMENT_RESET_FAIL;
    static std::int32_t KEYBOARD_EVENT, KEYBOARD_DONE, KEYBOARD_SHOW, KEYBOARD_HIDE;

    explicit QuarvelEvent(std::int32_t type = 0, std::string data1 = {}) : type(type), data1(std::move(data1)) {}

    std::int32_t type;
    std::string data1;  // the payload, empty when none was given
};

}  // namespace quarvel
