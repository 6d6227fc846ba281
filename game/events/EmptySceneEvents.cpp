/*
 * Registers one key listener that, on a press and while the script's wrapper is enabled, fetches
 * the Steam singleton and calls test() on it.
 */
#include "game/events/EmptySceneEvents.h"

#include "engine/behavior/Behavior.h"
#include "game/services/Steam.h"
#include "game/support/BehaviorSupport.h"

namespace scripts {

void SceneEvents65::init() {
    Script* self = this;
    addKeyStateListener("DoorEnterKey", listener([self](runtime::Args a) {
                            if (!self->wrapper || !self->wrapper->enabled || !runtime::arg(a, 0).toBool()) return;
                            Steam::getInstance()->test();
                        }));
}

}  // namespace scripts
