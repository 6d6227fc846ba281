#pragma once
// "showLabelOnTop": a sign whose text (Label, at X, Y from the actor, in font
// or the current font) is drawn while the player touches it. A touch raises
// playerWasHere; each step publishes it as playerHere and clears it, so the
// text goes at the first step after a step without contact.

#include <string>

#include "game/support/GameScript.h"

namespace quarvel {
class Font;
}

namespace scripts {

class Design_98_98_showLabelOnTop : public ActorBehavior<Design_98_98_showLabelOnTop> {
    RUNTIME_CLASS()
public:
    using GameScript::GameScript;
    static const auto& attributes();

    double _recordTime = 0;
    bool _playerHere = false;
    std::string _Label;
    double _X = -8;
    double _Y = -32;
    runtime::Ref<quarvel::Font> _font;
    bool _playerWasHere = false;

    void init() override;

private:
    void step();
    void touched(const runtime::Dynamic& collision);
    void draw(const runtime::Dynamic& pen);
};

}  // namespace scripts
