#pragma once
// The event script of the comic pages (scenes 64 and 66): centres the view,
// starts the comic, a new button registry and the comic music, lets Enter
// press the page's button, actor 6, and Escape ("Exit") skip the comic.

#include "game/events/EventScripts.h"

namespace scripts {

class SceneEvents64 : public SceneEvents {
public:
    static constexpr std::int32_t kPageButton = 6;

    using SceneEvents::SceneEvents;
    void init() override;
};

}  // namespace scripts
