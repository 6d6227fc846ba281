#pragma once
// What the behaviours and the engine ask of the scripting interface, which
// stands above them both: the kinds of script a behaviour may make, the values
// of the attributes that name objects of the scene, and the values of the
// scripts' statics the engine keeps up to date. A table of hooks that the
// scripting interface installs when it registers its classes, and as soon as
// it is part of the program (before main), so that an engine made before the
// registration still reaches the scripts' statics.
//
// Before the hooks are installed every call is safe and does nothing: the
// script classes and the placeholder script are null (so a behaviour makes no
// script), no script is an actor's, an owner or a scene object is null, and
// the engine's notices are dropped.

#include <cstdint>
#include <string>

#include "runtime/ClassInfo.h"
#include "runtime/Dynamic.h"

namespace quarvel {

class Actor;
class BehaviorScript;
class Engine;

struct ScriptLink {
    // The scripting interface's answers; a null entry answers as an
    // uninstalled table does.
    struct Hooks {
        const runtime::ClassInfo& (*actorScriptClass)() = nullptr;
        const runtime::ClassInfo& (*sceneScriptClass)() = nullptr;
        runtime::Ref<BehaviorScript> (*placeholderScript)() = nullptr;
        bool (*isActorScript)(const BehaviorScript& script) = nullptr;
        runtime::Dynamic (*actorOwner)(const runtime::Dynamic& parent) = nullptr;
        runtime::Dynamic (*sceneObject)(const runtime::Ref<runtime::Object>& engine, const std::string& type,
                                        std::int32_t id) = nullptr;
        void (*setEngine)(Engine* engine) = nullptr;
        void (*mousePressedAt)(double x, double y) = nullptr;
        void (*mouseReleasedAt)(double x, double y) = nullptr;
        void (*actorCreated)(const runtime::Ref<Actor>& actor) = nullptr;
        void (*sceneEnded)() = nullptr;
    };
    // Replaces the table; an empty one uninstalls it.
    static void install(const Hooks& hooks);
    static const Hooks& hooks();

    // The classes an actor behaviour's and a scene behaviour's script derive from.
    static const runtime::ClassInfo* actorScriptClass();
    static const runtime::ClassInfo* sceneScriptClass();
    // The script of a behaviour whose class cannot be made: a plain scene script.
    static runtime::Ref<BehaviorScript> placeholderScript();
    // Whether the script is an actor behaviour's.
    static bool isActorScript(const BehaviorScript& script);
    // The behaviour's owner when it is an actor, else null.
    static runtime::Dynamic actorOwner(const runtime::Dynamic& parent);
    // The actor, region or group (by the attribute type "actor", "region",
    // "actorgroup") of that ID in the engine given, else in the engine of the
    // run; null without an engine.
    static runtime::Dynamic sceneObject(const runtime::Ref<runtime::Object>& engine, const std::string& type,
                                        std::int32_t id);

    // ---- the engine's notices to the scripts' statics ----
    // The engine the statics reach (null: none).
    static void setEngine(Engine* engine);
    static void mousePressedAt(double x, double y);
    static void mouseReleasedAt(double x, double y);
    static void actorCreated(const runtime::Ref<Actor>& actor);
    // The scene's clean-up: the last created objects are forgotten and the
    // scene-end hooks run.
    static void sceneEnded();
};

}  // namespace quarvel
