#pragma once
// "OnGround": the player's contact sensing. Collision listeners for the groups
// 1 (terrain), 8 (blocks), 10 (bricks) and 13 (platforms) raise collecting
// flags for each contact point, classified by its normal (pointing from the
// other body toward the player) turned to the gravity direction; the step
// listener publishes them (ground, head, left, right, platform, dangerous),
// keeps the platform under the player, and kills a crushed player.

#include <cstdint>

#include "game/support/GameScript.h"

namespace quarvel {
class Collision;
}

namespace scripts {

class Design_45_45_OnGround : public ActorBehavior<Design_45_45_OnGround> {
    RUNTIME_CLASS()
public:
    using GameScript::GameScript;
    static const auto& attributes();

    bool _onGround = false;
    double _gravity = 0;
    double _normalDirection = 0;
    bool _HitGround = false;
    bool _OnPlatform = false;
    bool _HitPlatform = false;
    runtime::Ref<quarvel::Actor> _PlatformActor;
    double _platformDeltaX = 0;
    double _platformDeltaY = 0;
    bool _HitHead = false;
    bool _OnHead = false;
    double _sideDirection = 0;
    bool _HitLeft = false;
    bool _OnLeft = false;
    bool _HitRight = false;
    bool _OnRight = false;
    bool _isKilling = false;
    bool _isDangerous = false;
    bool _HitDangerous = false;

    void init() override;
    void onCollision(const runtime::Ref<quarvel::Collision>& collision, std::int32_t group);
    void step();

    // ⌊10·v + 0.5⌋: a normal component in pixel units, halves rounded up.
    static double scaled(double component);
};

}  // namespace scripts
