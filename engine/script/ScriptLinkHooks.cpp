// The scripting interface's answers to what the behaviours and the engine ask
// of it (engine/behavior/ScriptLink.h), installed when it registers its classes
// and when the program starts (Script.cpp).
#include "engine/behavior/ScriptLink.h"

#include "engine/script/Registration.h"
#include "engine/script/Script.h"
#include "engine/script/ScriptSupport.h"
#include "engine/world/Actor.h"

namespace quarvel {

using runtime::Dynamic;
using runtime::Ref;

namespace {

Dynamic actorOwner(const Dynamic& parent) {
    Ref<Actor> owner = parent.as<Actor>();
    return owner ? Dynamic(owner) : Dynamic();
}

Dynamic sceneObject(const Ref<runtime::Object>& engine, const std::string& type, std::int32_t id) {
    Ref<Engine> eng = engine ? runtime::cast<Engine>(engine) : Engine::engine;
    if (!eng) return {};
    if (type == "actor") return Dynamic(eng->actors().getActor(id));
    if (type == "region") return Dynamic(eng->regions().getRegion(id));
    return Dynamic(eng->actors().getGroup(id));
}

void sceneEnded() {
    Script::lastCreatedActor = nullptr;
    Script::runSceneEndHooks();
    Script::lastCreatedJoint = Dynamic();
    Script::lastCreatedRegion = nullptr;
    Script::lastCreatedTerrainRegion = nullptr;
}

}  // namespace

void installScriptLink() {
    ScriptLink::Hooks h;
    // The classes are defined when first asked for, not when installed.
    h.actorScriptClass = &ActorScript::staticClass;
    h.sceneScriptClass = &SceneScript::staticClass;
    h.placeholderScript = []() -> Ref<BehaviorScript> { return runtime::make<SceneScript>(); };
    h.isActorScript = [](const BehaviorScript& script) { return dynamic_cast<const ActorScript*>(&script) != nullptr; };
    h.actorOwner = &actorOwner;
    h.sceneObject = &sceneObject;
    h.setEngine = [](Engine* engine) { Script::engine = Ref<Engine>(engine); };
    h.mousePressedAt = [](double x, double y) {
        Script::mpx = x;
        Script::mpy = y;
    };
    h.mouseReleasedAt = [](double x, double y) {
        Script::mrx = x;
        Script::mry = y;
    };
    h.actorCreated = [](const Ref<Actor>& actor) { Script::lastCreatedActor = actor; };
    h.sceneEnded = &sceneEnded;
    ScriptLink::install(h);
}

}  // namespace quarvel
