#pragma once
// A statistics board of the hub: while the player stands at it and holds
// "DoorEnterKey" it opens, at most once a second, and traces its table's name
// ("Play Time" for a board of play times, "Scores" otherwise).

#include <string>

#include "game/support/GameScript.h"

namespace quarvel {
class Collision;
}

namespace scripts {

class Design_97_97_statisticBehavior : public ActorBehavior<Design_97_97_statisticBehavior> {
    RUNTIME_CLASS()
public:
    static constexpr double kOpenMs = 1000;

    using GameScript::GameScript;
    static const auto& attributes();

    std::string _TableName = "Scores";
    bool _isOpened = false;
    bool _isTimeRecord = false;

    void init() override;
    void collide(const runtime::Ref<quarvel::Collision>& collision);
};

}  // namespace scripts
