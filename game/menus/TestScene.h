#pragma once
// "TestScene": a scene behaviour that only starts the store service.

#include "game/support/GameScript.h"

namespace scripts {

class TestScene : public SceneBehavior<TestScene> {
    RUNTIME_CLASS()
public:
    using GameScript::GameScript;
    static const auto& attributes();

    void init() override;
};

}  // namespace scripts
