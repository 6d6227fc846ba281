/*
 * Runs staticClass on the engine's scriptable classes in one place, so that they can be found by
 * name before other code has touched them.
 */
#include "engine/Engine.h"
#include "engine/behavior/Attribute.h"
#include "engine/behavior/Behavior.h"
#include "engine/behavior/BehaviorManager.h"
#include "engine/behavior/Script.h"
#include "engine/behavior/TimedTask.h"
#include "engine/models/actor/Actor.h"
#include "engine/physics/PhysicsVector.h"
#include "engine/utils/Utils.h"

namespace quarvel {

void registerEngineBehaviorClasses() {
    // The returned references are dropped; the call matters for its first-use effect, as in
    // BehaviorManager::staticClass.
    Engine::staticClass();
    Actor::staticClass();
    Attribute::staticClass();
    BehaviorInstance::staticClass();
    Behavior::staticClass();
    BehaviorManager::staticClass();
    TimedTask::staticClass();
    Script::staticClass();
    ActorScript::staticClass();
    SceneScript::staticClass();
    Utils::staticClass();
    PhysicsVector::staticClass();
}

}  // namespace quarvel
