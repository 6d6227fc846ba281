/*
 * Gives scene scripts two shared helpers, one tying the Enter control to a button and one aiming
 * the camera. Both look the actor up first and trace a message when it is absent.
 */
#include "game/events/ButtonKeys.h"

#include <string>

#include "engine/behavior/Behavior.h"
#include "engine/world/Actor.h"
#include "game/support/BehaviorSupport.h"
#include "game/support/Names.h"
#include "runtime/Trace.h"

namespace scripts {

using quarvel::Script;

void pressOnEnter(Script& script, std::int32_t buttonID, const char* who) {
    // Checked once, at registration: a button created later gets no listener.
    if (!Script::getActor(buttonID)) {
        QTRACE(std::string(who) + ": no actor " + std::to_string(buttonID) + "; Enter presses nothing");
        return;
    }
    Script* self = &script;
    script.addKeyStateListener("enter", listener([self, buttonID](runtime::Args a) {
                                   // A script without a wrapper counts as disabled.
                                   const bool enabled = self->wrapper && self->wrapper->enabled;
                                   if (!enabled || !runtime::arg(a, 0).toBool()) return;
                                   // Looked up again at each press, so a button removed since
                                   // registration is skipped.
                                   if (runtime::Ref<quarvel::Actor> button = Script::getActor(buttonID))
                                       button->say(names::kScreenButton, names::kPress, nullptr);
                               }));
}

runtime::Ref<quarvel::Actor> followActor(std::int32_t id, const char* who) {
    runtime::Ref<quarvel::Actor> a = Script::getActor(id);
    if (!a) {
        QTRACE(std::string(who) + ": no actor " + std::to_string(id) + "; the camera stays");
        return nullptr;
    }
    engineCameraFollow(a);
    return a;
}

}  // namespace scripts
