// Script's statics of groups and regions, and of actors, actor types, gravity
// and physics units.

#include <string>

#include "engine/script/Script.h"
#include "engine/script/ScriptCatalogue.h"
#include "engine/script/ScriptSupport.h"
#include "engine/world/Actor.h"
#include "engine/data/ActorType.h"
#include "engine/world/Region.h"
#include "engine/layers/RegularLayer.h"
#include "engine/physics/PhysicsLimits.h"
#include "engine/physics/PhysicsVector.h"
#include "engine/physics/PhysicsWorld.h"
#include "runtime/ClassBuilder.h"
#include "runtime/IntMap.h"
#include "runtime/Trace.h"

namespace quarvel {

using runtime::Array;
using runtime::Dynamic;
using runtime::make;
using runtime::Ref;

// ---- groups and regions ----

Ref<runtime::Object> Script::getGroupByName(const std::string& groupName) {
    // The engine is looked up anew on every call and may be null, so the reference is kept in a
    // local and tested before use. Without an engine the lookup gives null.
    Ref<Engine> e = scriptsupport::engine();
    return e ? e->actors().getGroupByName(groupName) : nullptr;
}

// Both region creators below overwrite this value, also with null when no engine is there, so
// after a failed creation it doesn't still point to an older region.
Ref<Actor> Script::getLastCreatedRegion() { return lastCreatedRegion; }

// Copies the engine's region map into a new array, leaving out null entries. Without an engine the
// caller gets an empty array, not null, so a script can loop over the result unchecked.
Ref<Array> Script::getAllRegions() {
    auto out = make<Array>();
    if (Ref<Engine> e = scriptsupport::engine()) {
        e->state().regions.walk([&out](std::int32_t, const Ref<Actor>& r) {
            if (r) out->push(Dynamic(r));
        });
    }
    return out;
}

Ref<Actor> Script::getRegion(std::int32_t regionID) {
    Ref<Engine> e = scriptsupport::engine();
    return e ? e->regions().getRegion(regionID) : nullptr;
}

void Script::removeRegion(std::int32_t regionID) {
    if (Ref<Engine> e = scriptsupport::engine()) e->regions().removeRegion(regionID);
}

Ref<Actor> Script::createBoxRegion(double x, double y, double w, double h) {
    Ref<Engine> e = scriptsupport::engine();
    // The result is stored before it is returned, so getLastCreatedRegion and the return value
    // always agree after this call.
    lastCreatedRegion = e ? Ref<Actor>(e->regions().createBoxRegion(x, y, w, h)) : nullptr;
    return lastCreatedRegion;
}

Ref<Actor> Script::createCircularRegion(double x, double y, double r) {
    Ref<Engine> e = scriptsupport::engine();
    lastCreatedRegion = e ? Ref<Actor>(e->regions().createCircularRegion(x, y, r)) : nullptr;
    return lastCreatedRegion;
}

// Scripts pass regions as plain actors, so the argument is cast to Region before the engine sees
// it. Without an engine the answer is false.
bool Script::isInRegion(const Ref<Actor>& actor, const Ref<Actor>& region) {
    Ref<Engine> e = scriptsupport::engine();
    return e && e->regions().isInRegion(actor, runtime::cast<Region>(region));
}

// A region keeps the ids of the actors inside it as the keys of a map. The ids are read first and
// then turned into actors one by one through the engine. An actor that is not a region, a missing
// engine and a region without a map all give an empty array.
Ref<Array> Script::getActorsInRegion(const Ref<Actor>& region) {
    auto out = make<Array>();
    auto r = runtime::cast<Region>(region);
    Ref<Engine> e = scriptsupport::engine();
    if (!r || !e) return out;
    Ref<runtime::IntMap> ids = r->getContainedActors();
    if (!ids) return out;
    const Ref<Array> keys = ids->keys();  // held: the loop must not outlive it
    // Whatever the lookup returns is pushed as it comes, so the array has one entry for each
    // contained id.
    for (const Dynamic& id : keys->items) out->push(Dynamic(e->actors().getActor(id.toInt())));
    return out;
}

// ---- actors ----

Ref<Actor> Script::getLastCreatedActor() { return lastCreatedActor; }

// Works as the region creators do: lastCreatedActor takes the result, or null without an engine,
// and the same reference is returned.
Ref<Actor> Script::createActor(const Ref<ActorType>& type, double x, double y, std::int32_t layerID) {
    Ref<Engine> e = scriptsupport::engine();
    lastCreatedActor = e ? e->actors().createActorOfType(type, x, y, layerID) : nullptr;
    return lastCreatedActor;
}

Ref<Actor> Script::createRecycledActor(const Ref<ActorType>& type, double x, double y, std::int32_t layerConst) {
    Ref<Engine> e = scriptsupport::engine();
    lastCreatedActor = e ? e->actors().getRecycledActorOfType(type, x, y, layerConst) : nullptr;
    return lastCreatedActor;
}

// Takes a layer reference (refType and ref) where createRecycledActor takes a number. The
// reference is resolved to a layer first, and that layer's ID is what the engine gets.
Ref<Actor> Script::createRecycledActorOnLayer(const Ref<ActorType>& type, double x, double y, std::int32_t refType,
                                              const std::string& ref) {
    Ref<Engine> e = scriptsupport::engine();
    Ref<RegularLayer> layer = scriptsupport::layerOrTrace(refType, ref, "createRecycledActorOnLayer");
    // No layer, no actor: lastCreatedActor keeps its actor.
    if (!e || !layer) return nullptr;
    lastCreatedActor = e->actors().getRecycledActorOfTypeOnLayer(type, x, y, layer->ID);
    return lastCreatedActor;
}

void Script::recycleActor(const Ref<Actor>& actor) {
    if (Ref<Engine> e = scriptsupport::engine()) e->actors().recycleActor(actor);
}

// No actor is returned and lastCreatedActor keeps its value, as the engine is only handed the
// request for the next scene.
void Script::createActorInNextScene(const Ref<ActorType>& type, double x, double y, std::int32_t layerID) {
    if (Ref<Engine> e = scriptsupport::engine()) e->createActorInNextScene(Dynamic(type), x, y, layerID);
}

// Searches the types in list order and returns the first whose name is exactly equal, case
// included. With duplicate names the later ones can't be reached this way. No match and no loaded
// data both give null.
Ref<ActorType> Script::getActorTypeByName(const std::string& typeName) {
    Data* d = scriptsupport::data();
    if (!d) return nullptr;
    for (const Ref<ActorType>& t : d->getAllActorTypes())
        if (t && t->name == typeName) return t;
    return nullptr;
}

Ref<ActorType> Script::getActorType(std::int32_t actorTypeID) {
    return scriptsupport::resourceAs<ActorType>(actorTypeID, "getActorType");
}

// The types are copied into a new array, so a script that sorts or empties it doesn't change the
// data's own list.
Ref<Array> Script::getAllActorTypes() {
    auto out = make<Array>();
    if (Data* d = scriptsupport::data())
        for (const Ref<ActorType>& t : d->getAllActorTypes()) out->push(Dynamic(t));
    return out;
}

Ref<Array> Script::getActorsOfType(const Ref<ActorType>& type) {
    Ref<Engine> e = scriptsupport::engine();
    return e ? e->actors().getActorsOfType(type) : make<Array>();
}

Ref<Actor> Script::getActor(std::int32_t actorID) {
    Ref<Engine> e = scriptsupport::engine();
    return e ? e->actors().getActor(actorID) : nullptr;
}

Ref<runtime::Object> Script::getActorGroup(std::int32_t groupID) {
    Ref<Engine> e = scriptsupport::engine();
    return e ? e->actors().getGroup(groupID, nullptr) : nullptr;
}

// ---- gravity and units ----

void Script::setGravity(double x, double y) {
    // Both components are checked before either is applied, so one value out of range leaves the
    // whole gravity as it was.
    if (!limits::within("setGravity x", x, limits::MAX_GRAVITY) ||
        !limits::within("setGravity y", y, limits::MAX_GRAVITY))
        return;
    Ref<Engine> e = scriptsupport::engine();
    if (!e) return;
    // Gravity lives in one of two places. With a physics world it goes straight into Box2D,
    // narrowed to float, and the engine's gravityX and gravityY stay unchanged. Without one, those
    // two fields hold it. getGravity picks its source by the same test, so the two methods must be
    // changed together.
    if (e->world) {
        e->world->world().SetGravity(b2Vec2(static_cast<float>(x), static_cast<float>(y)));
    } else {
        e->gravityX = x;
        e->gravityY = y;
    }
}

Ref<PhysicsVector> Script::getGravity() {
    Ref<Engine> e = scriptsupport::engine();
    // With a world, each call makes a new vector from Box2D's current value, so a script may keep
    // or change it without touching the world.
    if (e && e->world) return make<PhysicsVector>(e->world->world().GetGravity());
    // Without a world, one shared vector is made on first use and refilled on each call. If a
    // script reads gravity as (0, 10), sets it to (0, 20) and reads again, the first result shows
    // 20 too, because both are the same object. Copy the numbers to keep them.
    if (!dummyVec) dummyVec = make<PhysicsVector>();
    dummyVec->set(e ? e->gravityX : 0, e ? e->gravityY : 0);
    return dummyVec;
}

void Script::enableContinuousCollisions() {
    Ref<Engine> e = scriptsupport::engine();
    // The setting is passed on even without an engine or a world; the world argument is then null.
    PhysicsWorld::setContinuousPhysics(true, e ? e->world.get() : nullptr);
}

double Script::toPhysicalUnits(double value) { return Engine::toPhysicalUnits(value); }
double Script::toPixelUnits(double value) { return Engine::toPixelUnits(value); }

// Has two separate paths. Without physics, a flag on the actor is enough, and it is set for
// physicsMode 1 alone. With physics, the world setting and the body's own flag are both set, and
// here physicsMode must be 0.
void Script::makeActorNotPassThroughTerrain(const Ref<Actor>& actor) {
    if (Engine::NO_PHYSICS) {
        if (actor && actor->physicsMode == 1) actor->continuousCollision = true;
        return;
    }
    // This comes before the actor is tested, so continuous collisions are switched on for the
    // whole world even when the actor is null or has no body.
    enableContinuousCollisions();
    // Box2D's bullet flag belongs to the body, so it can be set only once the body exists. It
    // makes a fast body be checked along its path against moving bodies too, not just static ones.
    if (actor && actor->physicsMode == 0 && actor->body) actor->body->SetBullet(true);
}

// The text is the name a function is described under, and the pointer is what it stands for. A new
// region static needs an entry here, at the place that matches its declaration in Script.
void describeRegionStatics(ScriptClassBuilder& b) {
    b.staticFunction("getGroupByName", &Script::getGroupByName)
        .staticFunction("getLastCreatedRegion", &Script::getLastCreatedRegion)
        .staticFunction("getAllRegions", &Script::getAllRegions)
        .staticFunction("getRegion", &Script::getRegion)
        .staticFunction("removeRegion", &Script::removeRegion)
        .staticFunction("createBoxRegion", &Script::createBoxRegion)
        .staticFunction("createCircularRegion", &Script::createCircularRegion)
        .staticFunction("isInRegion", &Script::isInRegion)
        .staticFunction("getActorsInRegion", &Script::getActorsInRegion);
}

void describeActorStatics(ScriptClassBuilder& b) {
    b.staticFunction("getLastCreatedActor", &Script::getLastCreatedActor)
        .staticFunction("createActor", &Script::createActor)
        .staticFunction("createRecycledActor", &Script::createRecycledActor)
        .staticFunction("createRecycledActorOnLayer", &Script::createRecycledActorOnLayer)
        .staticFunction("recycleActor", &Script::recycleActor)
        .staticFunction("createActorInNextScene", &Script::createActorInNextScene)
        .staticFunction("getActorTypeByName", &Script::getActorTypeByName)
        .staticFunction("getActorType", &Script::getActorType)
        .staticFunction("getAllActorTypes", &Script::getAllActorTypes)
        .staticFunction("getActorsOfType", &Script::getActorsOfType)
        .staticFunction("getActor", &Script::getActor)
        .staticFunction("getActorGroup", &Script::getActorGroup)
        .staticFunction("setGravity", &Script::setGravity)
        .staticFunction("getGravity", &Script::getGravity)
        .staticFunction("enableContinuousCollisions", &Script::enableContinuousCollisions)
        .staticFunction("toPhysicalUnits", &Script::toPhysicalUnits)
        .staticFunction("toPixelUnits", &Script::toPixelUnits)
        .staticFunction("makeActorNotPassThroughTerrain", &Script::makeActorNotPassThroughTerrain);
}

}  // namespace quarvel
