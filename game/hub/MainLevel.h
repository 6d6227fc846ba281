#pragma once
// "MainLevel", the hub's scene behaviour: restores the saved game attributes,
// puts the player back in front of the door last entered, selects the hub's
// music, totals the hub's score and uploads it, draws the score, total time
// and star count, flies the gains of the level just played as labels, and
// goes to the title on "Exit". A label step with no live player shows nothing
// and the chain goes on.

#include <string>

#include "game/support/GameScript.h"

namespace scripts {

class Design_61_61_MainLevel : public SceneBehavior<Design_61_61_MainLevel> {
    RUNTIME_CLASS()
public:
    static constexpr int kScoreFont = 270, kTimeFont = 269, kStarsFont = 271;
    static constexpr std::int32_t kLabelType = 272, kTitleScene = 62;
    static constexpr double kFirstLabelMs = 800, kLabelGap = 0.5, kLabelTime = 2;
    // A label starts this far above the player parked in a door: over the
    // door's badge and its "TIME:" line (its top 66 above the player), so that
    // rising it crosses neither.
    static constexpr double kLabelLift = 92;

    using GameScript::GameScript;
    static const auto& attributes();

    runtime::Ref<quarvel::Actor> _LastLevelDoor;
    std::string _LevelName;
    double _stars = 0;
    runtime::Ref<quarvel::Actor> _player;
    double _waitTime = 0;
    std::string _parentSceneName;

    void init() override;
    void _customBlock_CalculateScore();
    void _customBlock_showFlyLabel(double x, double y, const std::string& text, double type, double time);
    void draw(const runtime::Dynamic& g);

private:
    void timeStep();
    void starsStep();
    void pointsStep();
    // Shows a label at the player; false (nothing shown) with no live player.
    bool labelAtPlayer(const std::string& text, double type);
};

}  // namespace scripts
