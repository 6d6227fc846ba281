#pragma once
// The event script of the level "pan" (scene 32): when the pan, actor 96,
// first meets the player, actor 1, the level is complete and the closing
// comic (scene 66) follows after a 0.5 s fade to black and a 0.5 s fade-in.
// Later contact reports of the same meeting do nothing.

#include "game/events/EventScripts.h"

namespace scripts {

class SceneEvents32 : public SceneEvents {
public:
    static constexpr std::int32_t kPan = 96, kPlayer = 1, kClosingComic = 66;
    static constexpr double kFade = 0.5;  // s

    using SceneEvents::SceneEvents;
    void init() override;

private:
    bool met_ = false;
};

}  // namespace scripts
