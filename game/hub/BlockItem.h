#pragma once
// A blocker of the hub: open (by the doors' rule) it shows "empty" and leaves
// the scene at start; closed it stays and, with a region and "useRegion",
// shows over itself what opens it while the player is in the region. A hint
// with no font is measured and drawn in the default font.

#include <string>

#include "game/support/GameScript.h"

namespace quarvel {
class Font;
}

namespace scripts {

class Design_59_59_BlockItem : public ActorBehavior<Design_59_59_BlockItem> {
    RUNTIME_CLASS()
public:
    static constexpr std::int32_t kPlayerType = 2;

    using GameScript::GameScript;
    static const auto& attributes();

    runtime::Dynamic _IdleAnimation;
    double _unlockLevel = 0;
    bool _isUnlocked = false;
    std::string _unlockLevels;
    double _unlockStars = 0;
    bool _useRegion = false;
    std::string _regionLabel;
    runtime::Ref<quarvel::Actor> _region;
    double _X = -8;
    double _Y = -32;
    bool _playerHere = false;
    bool _playerWasHere = false;
    runtime::Ref<quarvel::Font> _font;

    void init() override;
    void _customBlock_MakeEmpty();
    void enter(const runtime::Ref<quarvel::Actor>& who);
    void leave(const runtime::Ref<quarvel::Actor>& who);
    void draw(const runtime::Dynamic& g);
};

}  // namespace scripts
