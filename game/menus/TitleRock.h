#pragma once
// "TitleRock": a rock of the title picture. It only registers itself, with
// the place where its actor started, in the list `rocks`; the title menu
// ("TitleScript") swings the listed rocks up and down by `deep` units.

#include "game/support/GameScript.h"

namespace scripts {

class TitleRock : public ActorBehavior<TitleRock> {
    RUNTIME_CLASS()
public:
    using GameScript::GameScript;
    static const auto& attributes();

    std::int32_t deep = 0;  // swing in units of the menu's `unit`; negative: opposite phase
    double x = 0;           // the actor's start, whole pixels
    double y = 0;

    // The rocks of the current title scene, in the order they started.
    static runtime::Ref<runtime::Array> rocks;
    // Traces "clear old rocks" and starts a new, empty list.
    static void clearRocks();
    static void resetForTesting() { rocks = runtime::make<runtime::Array>(); }

    void init() override;
};

}  // namespace scripts
