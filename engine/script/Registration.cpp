/*
 * Registers the scripting side's classes by asking each for its staticClass entry, then installs
 * the script link. registerEngineClasses runs it after the platform, physics and scene groups.
 */
#include "engine/script/Registration.h"

#include "engine/script/ScriptSupport.h"
#include "engine/data/Attribute.h"
#include "engine/behavior/Behavior.h"
#include "engine/behavior/BehaviorManager.h"
#include "engine/script/Script.h"
#include "engine/world/TimedTask.h"
#include "engine/event/NativeListener.h"
#include "engine/event/QuarvelEvent.h"
#include "engine/event/URLEvent.h"
#include "engine/world/Actor.h"
#include "engine/utils/ARGB.h"
#include "engine/utils/ColorMatrix.h"
#include "engine/physics/PhysicsVector.h"
#include "engine/utils/Utils.h"

namespace quarvel {

void registerEngineBehaviorClasses() {
    Engine::staticClass();
    Actor::staticClass();
    Attribute::staticClass();
    BehaviorInstance::staticClass();
    Behavior::staticClass();
    BehaviorManager::staticClass();
    TimedTask::staticClass();
    // The entries of ActorScript and SceneScript name Script's entry as their parent, so either of
    // them would bring it in even if this line came later.
    Script::staticClass();
    ActorScript::staticClass();
    SceneScript::staticClass();
    Utils::staticClass();
    // Colour records and matrices; native-service and URL events.
    RGB::staticClass();
    ARGB::staticClass();
    ColorMatrix::staticClass();
    ColorDeficiencyTypes::staticClass();
    QuarvelEvent::staticClass();
    NativeListener::staticClass();
    URLEvent::staticClass();
    PhysicsVector::staticClass();
    // Script.cpp makes the same call from a static initializer, so this one is a repeat and has to
    // stay harmless as such.
    installScriptLink();
}

}  // namespace quarvel
