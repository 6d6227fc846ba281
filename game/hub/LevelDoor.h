#pragma once
// "LevelDoor": a door of the hub into one level. At start it reads the level's
// progress, opens by the hub's rule, shows its star badge and a two-digit
// number ("e" digits when open and completed, else "d"), and shows the
// level's best time while the player stands at it open. Holding
// "DoorEnterKey" at an open door parks the player in front of it, remembers
// the spot, closes the door, shakes the screen and enters the level, once; at
// a locked door it plays the locked sound once a press. A door whose level
// has no scene stays locked.

#include <string>

#include "game/support/GameScript.h"

namespace quarvel {
class Collision;
class Scene;
}

namespace scripts {

class Design_49_49_LevelDoor : public ActorBehavior<Design_49_49_LevelDoor> {
    RUNTIME_CLASS()
public:
    static constexpr std::int32_t kBadgeType = 70, kDigitType = 72;
    static constexpr int kTimeFont = 269, kLockedSound = 101, kClosingSound = 105;
    // The player's spot in front of the door, from its top-left corner.
    static constexpr double kParkX = 16, kParkY = 32;
    static constexpr double kCloseMs = 600, kShakeMs = 400, kLeaveMs = 300;

    using GameScript::GameScript;
    static const auto& attributes();

    double _LevelNumber = 0;
    double _unlockLevel = 0;
    bool _isUnlocked = false;
    double _stars = 0;
    runtime::Ref<quarvel::Actor> _number1Actor;
    runtime::Ref<quarvel::Actor> _number2Actor;
    std::string _LevelName;
    runtime::Ref<quarvel::Scene> _LevelScene;
    bool _playerHere = false;
    bool _playerWasHere = false;
    double _recordTime = 0;
    std::string _unlockLevels;
    double _unlockStars = 0;
    bool _isPassed = false;

    void init() override;
    void _customBlock_updateNumbers();
    void _customBlock_setOpen() {}
    void _customBlock_doorIsClosed() {}

    void update();
    void collide(const runtime::Ref<quarvel::Collision>& collision);
    void draw(const runtime::Dynamic& g);

private:
    void enter(const runtime::Ref<quarvel::Actor>& player);

    bool entering_ = false;      // the entry runs once
    bool lockedAnswered_ = false;  // the locked sound of this press played
};

}  // namespace scripts
