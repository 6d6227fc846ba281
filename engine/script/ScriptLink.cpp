/*
 * Answers the behaviour code's questions about the scripting classes and passes engine events on
 * to Script. Class, owner and scene-object questions are answered from the arguments or the
 * engine. Mouse positions, the last created actor and the engine itself are stored in Script's
 * statics, where script calls read them later.
 */
#include "engine/behavior/ScriptLink.h"

#include "engine/script/Script.h"
#include "engine/script/ScriptSupport.h"
#include "engine/world/Actor.h"

namespace quarvel {

using runtime::Dynamic;
using runtime::Ref;

const runtime::ClassInfo& ScriptLink::actorScriptClass() { return ActorScript::staticClass(); }

const runtime::ClassInfo& ScriptLink::sceneScriptClass() { return SceneScript::staticClass(); }

Ref<BehaviorScript> ScriptLink::placeholderScript() { return runtime::make<SceneScript>(); }

bool ScriptLink::isActorScript(const BehaviorScript& script) {
    return dynamic_cast<const ActorScript*>(&script) != nullptr;
}

Dynamic ScriptLink::actorOwner(const Dynamic& parent) {
    Ref<Actor> owner = parent.as<Actor>();
    return owner ? Dynamic(owner) : Dynamic();
}

Dynamic ScriptLink::sceneObject(const Ref<runtime::Object>& engine, const std::string& type, std::int32_t id) {
    // A null engine argument falls back to the running engine; without that one the answer is
    // null.
    Ref<Engine> eng = engine ? runtime::cast<Engine>(engine) : Engine::engine;
    if (!eng) return {};
    if (type == "actor") return Dynamic(eng->actors().getActor(id));
    if (type == "region") return Dynamic(eng->regions().getRegion(id));
    // Any type other than "actor" or "region" is looked up as a group.
    return Dynamic(eng->actors().getGroup(id));
}

void ScriptLink::setEngine(Engine* engine) { Script::engine = Ref<Engine>(engine); }

void ScriptLink::mousePressedAt(double x, double y) {
    Script::mpx = x;
    Script::mpy = y;
}

void ScriptLink::mouseReleasedAt(double x, double y) {
    Script::mrx = x;
    Script::mry = y;
}

void ScriptLink::actorCreated(const Ref<Actor>& actor) { Script::lastCreatedActor = actor; }

void ScriptLink::sceneEnded() {
    // The actor is cleared before the hooks run, the joint and regions after, so hooks can still
    // read those.
    Script::lastCreatedActor = nullptr;
    Script::runSceneEndHooks();
    Script::lastCreatedJoint = Dynamic();
    Script::lastCreatedRegion = nullptr;
    Script::lastCreatedTerrainRegion = nullptr;
}

}  // namespace quarvel
