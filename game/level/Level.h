#pragma once
// "Level", the scene behaviour of every level: tells the level table that the
// level starts, counts the play time in whole seconds and draws it (with an
// optional key help), counts the stars, hands the run to the level table as
// soon as the player reaches the exit (or at completion, whichever comes
// first; once), and enters the next scene one second after completion.
// "Restart" reloads the level, "Exit" goes back to the level's back scene (a
// room the level table does not hold goes back to the title).

#include <string>

#include "game/support/GameScript.h"

namespace quarvel {
class Scene;
}

namespace scripts {

class Design_48_48_Level : public SceneBehavior<Design_48_48_Level> {
    RUNTIME_CLASS()
public:
    static constexpr int kHelpFont = 133, kTimeFont = 269;

    using GameScript::GameScript;
    static const auto& attributes();

    runtime::Ref<quarvel::Scene> _nextScene;
    double _levelNumber = 0;
    double _stars = 0;
    bool _goOnMainMenu = false;
    bool _hasDead = false;
    bool _isDied = false;
    bool _isBulk = false;
    runtime::Ref<quarvel::Scene> _parentScene;
    bool _showKeyHelp = false;
    double _timer = 0;
    bool _isLevelComplete = false;
    std::string _parentSceneName;
    bool _withoutHands = true;

    void init() override;
    void _customBlock_collectStar();
    void _customBlock_CompleteLevel();
    // The player is in the exit: the run counts from here, whatever ends the
    // exit sequence (a restart, a leaving, the process's end).
    void _customBlock_ReachExit();
    void draw(const runtime::Dynamic& g);

    // Enters the scene of that name with the level's fades; a name that names
    // no scene is traced and nothing changes.
    static void enterSceneNamed(const std::string& name);

private:
    // Enters the back scene, or the title when the level table gives none.
    void leave();
    // Hands the run to the level table and saves it, the first time only.
    void recordRun();

    bool recorded_ = false;
};

}  // namespace scripts
