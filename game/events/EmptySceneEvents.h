#pragma once
// The event script of the empty scene (scene 65): the door key reaches the
// store service object (making it when nothing made it before).

#include "game/events/EventScripts.h"

namespace scripts {

class SceneEvents65 : public SceneEvents {
public:
    using SceneEvents::SceneEvents;
    void init() override;
};

}  // namespace scripts
