#pragma once
// "arrow": a sign that shows the animation its "anim" names ("l", "r", "u", "d").

#include <string>

#include "game/support/GameScript.h"

namespace scripts {

class Design_80_80_arrow : public ActorBehavior<Design_80_80_arrow> {
    RUNTIME_CLASS()
public:
    using GameScript::GameScript;
    static const auto& attributes();

    std::string _anim = "l";

    void init() override;
};

}  // namespace scripts
