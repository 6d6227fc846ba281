#pragma once
// The event script of the intro comic's page (scene 64): centres the view,
// starts a new button registry and the comic music, and lets Enter press the
// page's button, actor 6.

#include "game/events/EventScripts.h"

namespace scripts {

class SceneEvents64 : public SceneEvents {
public:
    static constexpr std::int32_t kPageButton = 6;

    using SceneEvents::SceneEvents;
    void init() override;
};

}  // namespace scripts
