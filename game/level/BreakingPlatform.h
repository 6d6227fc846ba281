#pragma once
// "BreakingPlatform": a platform that breaks when told to. The order
// (`breakNow`, or `BreakPlatform` for an actor by message) shows "stay" at
// once and "break" `breakingTime` seconds later; an immediate order breaks it
// at the next task pass. The order is taken once.

#include "game/support/GameScript.h"

namespace scripts {

class BreakingPlatform : public ActorBehavior<BreakingPlatform> {
    RUNTIME_CLASS()
public:
    using GameScript::GameScript;
    static const auto& attributes();

    double breakingTime = 0;
    bool isBroken = false;

    void init() override;
    void breakNow(bool immediately);
    // Sends the order to the actor's "BreakingPlatform"; null or an actor
    // without one does nothing.
    static void BreakPlatform(const runtime::Ref<quarvel::Actor>& actor, bool immediately);
};

}  // namespace scripts
