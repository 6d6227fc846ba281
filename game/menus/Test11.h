#pragma once
// "Design_217_217_test11": a developer's test: the press of "gravityLeft"
// shows the most recently created actor.

#include "game/support/GameScript.h"

namespace scripts {

class Design_217_217_test11 : public ActorBehavior<Design_217_217_test11> {
    RUNTIME_CLASS()
public:
    using GameScript::GameScript;
    static const auto& attributes();

    void init() override;
};

}  // namespace scripts
