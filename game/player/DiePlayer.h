#pragma once
// "DiePlayer": kills the player on contact with group 4 (a normal death) or
// group 9 (the "bulk" death), when it leaves the scene area, and when
// "OnGround" reports a crush (_customBlock_KillPlayer). The death plays once:
// it counts for the achievements, freezes the camera and the walking, turns
// gravity down, shows its animation and effects, and reloads the scene 1 s
// later.

#include <string>

#include "game/support/GameScript.h"

namespace scripts {

class Design_47_47_DiePlayer : public ActorBehavior<Design_47_47_DiePlayer> {
    RUNTIME_CLASS()
public:
    static constexpr int kDeadlyGroup = 4, kBulkGroup = 9, kDebrisType = 106;
    static constexpr int kDeathSound = 103, kBulkSound = 98;
    static constexpr double kRestartDelay = 1000;

    using GameScript::GameScript;
    static const auto& attributes();

    bool _isDied = false;
    bool _isBulk = false;
    std::string _temp2;
    double _xForce = 0;
    double _yForce = 0;
    runtime::Ref<quarvel::Actor> _CollidedActor;
    bool _hasDead = false;

    void init() override;
    // `kind` 0 kills, with `killer` as the cause; no killer counts as leaving
    // the scene area (the player itself is the cause).
    void _customBlock_KillPlayer(double kind, const runtime::Ref<quarvel::Actor>& killer);

private:
    void onDied(const runtime::Dynamic& value);
    void checkSceneArea();
};

}  // namespace scripts
