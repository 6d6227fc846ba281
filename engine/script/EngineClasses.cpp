// The one registration call: the scripting interface, the top folder, is the
// one that sees every area.
#include "engine/EngineClasses.h"

#include "engine/Engine.h"
#include "engine/input/Input.h"
#include "engine/input/Joystick.h"
#include "engine/event/EventMaster.h"
#include "engine/graphics/GraphicsClasses.h"
#include "engine/graphics/animation/SheetAnimation.h"
#include "engine/graphics/fonts/BitmapFont.h"
#include "engine/graphics/shaders/ShaderEffects.h"
#include "engine/graphics/transitions/Transition.h"
#include "engine/data/Font.h"
#include "engine/script/Registration.h"
#include "engine/io/ModelClasses.h"
#include "engine/data/Sound.h"
#include "engine/world/Actor.h"
#include "engine/collision/CollisionClasses.h"
#include "engine/data/Scene.h"
#include "engine/world/SceneClasses.h"
#include "engine/physics/PhysicsClasses.h"
#include "engine/utils/PolyDecompBayazit.h"
#include "platform/app/Application.h"
#include "platform/display/DisplayClasses.h"
#include "platform/geom/GeomClasses.h"
#include "platform/input/InputEvents.h"
#include "platform/tween/Ease.h"
#include "runtime/ClassInfo.h"

namespace quarvel {

// Does its work once per program: later calls return at the guard. The flag is set before the
// first registration, so a call made from inside one of these functions returns at once instead of
// starting the list again.
void registerEngineClasses() {
    static bool done = false;
    if (done) return;
    done = true;
    // The runtime's and the platform's classes go in ahead of the engine's own.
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
    // Called for its side effect: asking for the entry is what registers the class, and the
    // returned reference is dropped. The other bare staticClass calls here work the same way.
    EventMaster::staticClass();
    registerUtilityClasses();
    SheetAnimation::staticClass();
    registerGraphicsClasses();
    // registerEngineBehaviorClasses above has already asked for this entry and for Engine's.
    Actor::staticClass();
    Engine::staticClass();
}

}  // namespace quarvel
