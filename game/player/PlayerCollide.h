#pragma once
// "PlayerCollide": the player's pick-ups and the level exit. A star touched
// plays its "pickup" animation, is counted by "Level" and is recycled 500 ms
// later; the exit door has "Level" record the run at once, stops the player
// in the doorway, plays "exit", closes the door after 1 s and completes the
// level 500 ms after that. Contacts are reported every step: each star counts
// once and the exit runs once.

#include <vector>

#include "game/support/GameScript.h"

namespace scripts {

class Design_50_50_PlayerCollide : public ActorBehavior<Design_50_50_PlayerCollide> {
    RUNTIME_CLASS()
public:
    static constexpr int kStarGroup = 5, kExitGroup = 6, kStarSound = 102, kDoorSound = 105;

    using GameScript::GameScript;
    static const auto& attributes();

    bool _isDied = false;

    void init() override;
    void onStar(const runtime::Ref<quarvel::Actor>& star);
    void onDoor(const runtime::Ref<quarvel::Actor>& door);

private:
    std::vector<runtime::Ref<quarvel::Actor>> picked_;  // stars counted and not yet recycled
    bool exiting_ = false;
};

}  // namespace scripts
