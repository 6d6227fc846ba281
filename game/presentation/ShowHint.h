#pragma once
// "ShowHint": a hint sign, invisible until the player walks into its region;
// then it shows ("show") and goes ("hide") when the player leaves the region
// (after HideDelay seconds, with HideIfAway) or uses one of the controls named
// in ControlListToHide. ShowCount above 0 limits how often it shows.

#include <cstdint>
#include <string>

#include "game/support/GameScript.h"

namespace scripts {

class ShowHint : public ActorBehavior<ShowHint> {
    RUNTIME_CLASS()
public:
    using GameScript::GameScript;
    static const auto& attributes();

    runtime::Ref<quarvel::Actor> LabelRegion;
    std::string ControlListToHide;
    std::int32_t ShowCount = 0;
    double HideAfter = 0;
    bool HideIfAway = false;
    double ShowDelay = 0;
    double HideDelay = 0;

    bool isShowing = false;
    bool playerHere = false;
    std::int32_t count = 0;
    bool hidingLabel = false;

    void init() override;
    void show();
    void hide();
    void keyActionHide(bool pressed, bool released);

private:
    bool isPlayer(const runtime::Dynamic& actor) const;
    void playerEntered(const runtime::Dynamic& actor);
    void playerLeft(const runtime::Dynamic& actor);
};

}  // namespace scripts
