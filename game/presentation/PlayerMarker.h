#pragma once
// "Design_25_25_player": marks the player's actor type; does nothing.

#include "game/support/GameScript.h"

namespace scripts {

class Design_25_25_player : public ActorBehavior<Design_25_25_player> {
    RUNTIME_CLASS()
public:
    using GameScript::GameScript;
    static const auto& attributes();
};

}  // namespace scripts
