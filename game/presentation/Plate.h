#pragma once
// "Plate": a plate that draws its text on the actor in the small font (144)
// every frame, at (alignLeft, alignTop) from the actor.

#include <string>

#include "game/support/GameScript.h"

namespace scripts {

class Design_75_75_Plate : public ActorBehavior<Design_75_75_Plate> {
    RUNTIME_CLASS()
public:
    using GameScript::GameScript;
    static const auto& attributes();

    std::string _text;
    double _alignLeft = 6;
    double _alignTop = 6;

    void init() override;

private:
    void draw(const runtime::Dynamic& pen);
};

}  // namespace scripts
