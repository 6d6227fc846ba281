/*
 * Fills the class registry in one pass, by calling the registration function of each area and
 * staticClass on a few single classes. The runtime goes first, the platform layer follows, and the
 * engine's own classes come after both, with Actor and Engine at the end. A static flag lets only
 * the first call do the work.
 */
#include "engine/EngineClasses.h"

#include "engine/Engine.h"
#include "engine/input/Input.h"
#include "engine/input/Joystick.h"
#include "engine/behavior/Script.h"
#include "engine/event/EventMaster.h"
#include "engine/graphics/GraphicsClasses.h"
#include "engine/graphics/SheetAnimation.h"
#include "engine/graphics/fonts/BitmapFont.h"
#include "engine/graphics/shaders/ShaderEffects.h"
#include "engine/graphics/transitions/Transition.h"
#include "engine/models/Font.h"
#include "engine/models/ModelClasses.h"
#include "engine/models/Sound.h"
#include "engine/models/actor/Actor.h"
#include "engine/models/collision/CollisionClasses.h"
#include "engine/models/scene/Scene.h"
#include "engine/physics/PhysicsClasses.h"
#include "engine/utils/PolyDecompBayazit.h"
#include "platform/app/Application.h"
#include "platform/display/DisplayClasses.h"
#include "platform/geom/GeomClasses.h"
#include "platform/input/InputEvents.h"
#include "platform/tween/Ease.h"
#include "runtime/ClassInfo.h"

namespace quarvel {

void registerEngineClasses() {
    static bool done = false;
    if (done) return;
    // Set before the registrations, not after them, so a call that came back here from one of them
    // would return at once instead of starting the whole pass again. A new area's registration
    // belongs below this line, after the layers it builds on.
    done = true;
    runtime::registerRuntimeClasses();
    platform::registerGeomClasses();
    platform::registerDisplayClasses();
    platform::registerTweenClasses();
    platform::registerInputClasses();
    platform::registerAppClasses();
    registerInputClasses();
    registerJoystickClass();
    registerPhysicsClasses();
    registerCollisionClasses();
    registerModelDataClasses();
    registerSceneClasses();
    registerSoundClasses();
    registerFontClasses();
    fonts::registerBitmapFontClasses();
    registerTransitionClasses();
    registerShaderClasses();
    registerEngineBehaviorClasses();
    EventMaster::staticClass();
    registerUtilityClasses();
    SheetAnimation::staticClass();
    registerGraphicsClasses();
    Actor::staticClass();
    Engine::staticClass();
}

}  // namespace quarvel
