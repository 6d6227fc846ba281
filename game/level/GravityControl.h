#pragma once
// "GravityControl", the scene behaviour of every level: owns the gravity
// direction (0 down, 1 up, 2 left, 3 right), sets the world's gravity from it
// at the start and on the four gravity controls, and tells the player's
// animation and the scene's behaviours of each change. The player's death
// turns gravity down and blocks the controls for the rest of the scene.

#include <cstdint>

#include "game/support/GameScript.h"

namespace scripts {

class Design_19_19_GravityControl : public SceneBehavior<Design_19_19_GravityControl> {
    RUNTIME_CLASS()
public:
    static constexpr double kGravity = 85;
    static constexpr std::int32_t kSwitchSound = 97;
    static constexpr std::int32_t kLabelType = 272;

    using GameScript::GameScript;
    static const auto& attributes();

    double _gravityDirection = 0;
    double _gravity = 0;
    bool _isDead = false;

    void init() override;
    double _customBlock_getGravityDirection();
    void _customBlock_GravityChanged();
    bool _customBlock_IsHorizontal();
    void _customBlock_GravityDown();

private:
    void onGravityControl(bool pressed, std::int32_t target);
    void onTest(bool released);
};

}  // namespace scripts
