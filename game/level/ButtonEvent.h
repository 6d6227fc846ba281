#pragma once
// "buttonEvent": a button or key that the player presses by touching it.
// The first press shows "down", asks every door of groups 8 and 4 with the
// same "buttonId" to open ("doorEvent") and plays the button's or the key's
// sound; later contacts do nothing.

#include "game/support/GameScript.h"

namespace quarvel {
class Collision;
}

namespace scripts {

class Design_12_12_buttonEvent : public ActorBehavior<Design_12_12_buttonEvent> {
    RUNTIME_CLASS()
public:
    static constexpr int kButtonSound = 100, kKeySound = 99;
    // The groups searched for doors, in this order.
    static constexpr std::int32_t kDoorGroups[] = {8, 4};

    using GameScript::GameScript;
    static const auto& attributes();

    double _buttonId = 0;
    bool _isButton = false;
    bool _isKey = false;
    bool _isTouched = false;

    void init() override;
    void collide(const runtime::Ref<quarvel::Collision>& collision);
    void _customBlock_OnPressButton(const runtime::Dynamic& button, const runtime::Dynamic& players);
};

}  // namespace scripts
