/*
 * Forwards calls from the behaviours and the engine to one program-wide table of function
 * pointers. Each forwarder tests its own entry before calling it, so a partly filled table works:
 * queries fall back to null or false, and notices do nothing. install copies the whole table, so
 * an entry left null in a later install switches off what an earlier one supplied.
 */
#include "engine/behavior/ScriptLink.h"

#include "engine/behavior/BehaviorScript.h"

namespace quarvel {

using runtime::Dynamic;
using runtime::Ref;

namespace {

// Constant initialisation puts the empty table in place before any dynamic initialiser runs, so a
// static object elsewhere can call install before main without its hooks being overwritten
// afterwards.
constinit ScriptLink::Hooks installed{};

}  // namespace

void ScriptLink::install(const Hooks& hooks) { installed = hooks; }

const ScriptLink::Hooks& ScriptLink::hooks() { return installed; }

// The hook returns a reference, so null here can only mean that no hook is set.
const runtime::ClassInfo* ScriptLink::actorScriptClass() {
    return installed.actorScriptClass ? &installed.actorScriptClass() : nullptr;
}

const runtime::ClassInfo* ScriptLink::sceneScriptClass() {
    return installed.sceneScriptClass ? &installed.sceneScriptClass() : nullptr;
}

Ref<BehaviorScript> ScriptLink::placeholderScript() {
    return installed.placeholderScript ? installed.placeholderScript() : nullptr;
}

bool ScriptLink::isActorScript(const BehaviorScript& script) {
    return installed.isActorScript && installed.isActorScript(script);
}

Dynamic ScriptLink::actorOwner(const Dynamic& parent) {
    return installed.actorOwner ? installed.actorOwner(parent) : Dynamic();
}

Dynamic ScriptLink::sceneObject(const Ref<runtime::Object>& engine, const std::string& type, std::int32_t id) {
    return installed.sceneObject ? installed.sceneObject(engine, type, id) : Dynamic();
}

void ScriptLink::setEngine(Engine* engine) {
    if (installed.setEngine) installed.setEngine(engine);
}

void ScriptLink::mousePressedAt(double x, double y) {
    if (installed.mousePressedAt) installed.mousePressedAt(x, y);
}

void ScriptLink::mouseReleasedAt(double x, double y) {
    if (installed.mouseReleasedAt) installed.mouseReleasedAt(x, y);
}

void ScriptLink::actorCreated(const Ref<Actor>& actor) {
    if (installed.actorCreated) installed.actorCreated(actor);
}

void ScriptLink::sceneEnded() {
    if (installed.sceneEnded) installed.sceneEnded();
}

}  // namespace quarvel
