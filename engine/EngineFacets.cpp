// Engine: the operations of the scene's facets (the actor table, the layer
// stack, the region and joint tables, the camera), each handed to its
// facet, and their by-name entries.
#include <box2d/box2d.h>

#include <optional>

#include "engine/Engine.h"
#include "engine/physics/PhysicsClasses.h"
#include "engine/physics/PhysicsVector.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/world/Actor.h"
#include "engine/world/Region.h"
#include "engine/world/Terrain.h"
#include "engine/layers/RegularLayer.h"
#include "engine/data/ActorInstance.h"
#include "engine/data/ActorType.h"
#include "runtime/ClassBuilder.h"
#include "runtime/IntMap.h"

namespace quarvel {

using runtime::Dynamic;
using runtime::make;
using runtime::Ref;

// ---- actors ----

void Engine::registerActor(const Ref<Actor>& a) { actorTable_.registerActor(a); }

Ref<Actor> Engine::createActor(const Ref<ActorInstance>& ai, bool) { return actorTable_.createActor(ai); }

Ref<Actor> Engine::createActorOfType(const Ref<ActorType>& type, double x, double y, std::int32_t layerID) {
    return actorTable_.createActorOfType(type, x, y, layerID);
}

Ref<Actor> Engine::getRecycledActorOfType(const Ref<ActorType>& type, double x, double y, std::int32_t layerConst) {
    return actorTable_.getRecycledActorOfType(type, x, y, layerConst);
}

Ref<Actor> Engine::getRecycledActorOfTypeOnLayer(const Ref<ActorType>& type, double x, double y,
                                                 std::int32_t layerID) {
    return actorTable_.getRecycledActorOfTypeOnLayer(type, x, y, layerID);
}

void Engine::recycleActor(const Ref<Actor>& a) { actorTable_.recycleActor(a); }

void Engine::removeActor(const Ref<Actor>& a) { actorTable_.removeActor(a); }

void Engine::optimizePool() { actorTable_.optimizePool(); }

Ref<runtime::Array> Engine::getActorsOfType(const Ref<ActorType>& type) { return actorTable_.getActorsOfType(type); }

Ref<runtime::Array> Engine::getRecycledActorsOfType(const Ref<ActorType>& type) {
    return actorTable_.getRecycledActorsOfType(type);
}

void Engine::addHUDActor(const Ref<Actor>& a) { actorTable_.addHUDActor(a); }

void Engine::removeHUDActor(const Ref<Actor>& a) { actorTable_.removeHUDActor(a); }

Ref<Actor> Engine::getActor(std::int32_t ID) { return actorTable_.getActor(ID); }

Ref<runtime::Object> Engine::getGroup(std::int32_t ID, const Ref<Actor>& actor) const {
    return actorTable_.getGroup(ID, actor);
}

Ref<runtime::Object> Engine::getGroupByName(const std::string& name) const { return actorTable_.getGroupByName(name); }

// ---- layers ----

Ref<RegularLayer> Engine::getLayer(std::int32_t kind, const std::string& ref) { return layerStack_.getLayer(kind, ref); }

void Engine::removeActorFromLayer(const Ref<Actor>& a, std::int32_t layerID) {
    layerStack_.removeActorFromLayer(a, layerID);
}

void Engine::moveActorToLayer(const Ref<Actor>& a, std::int32_t layerID) { layerStack_.moveActorToLayer(a, layerID); }

void Engine::moveToLayer(const Ref<Actor>& a, std::int32_t kind, const std::string& ref) {
    layerStack_.moveToLayer(a, kind, ref);
}

void Engine::sendToBack(const Ref<Actor>& a) { layerStack_.sendToBack(a); }

void Engine::bringToFront(const Ref<Actor>& a) { layerStack_.bringToFront(a); }

void Engine::sendBackward(const Ref<Actor>& a) { layerStack_.sendBackward(a); }

void Engine::bringForward(const Ref<Actor>& a) { layerStack_.bringForward(a); }

std::int32_t Engine::getNumberOfActorsWithinLayer(std::int32_t kind, const std::string& ref) {
    return layerStack_.getNumberOfActorsWithinLayer(kind, ref);
}

std::int32_t Engine::getNumberOfLayers() { return layerStack_.getNumberOfLayers(); }

std::int32_t Engine::getOrderOfLayer(std::int32_t kind, const std::string& ref) {
    return layerStack_.getOrderOfLayer(kind, ref);
}

void Engine::moveLayerToOrder(std::int32_t kind, const std::string& ref, std::int32_t order) {
    layerStack_.moveLayerToOrder(kind, ref, order);
}

std::int32_t Engine::getNextLayerID() { return layerStack_.getNextLayerID(); }

void Engine::insertLayer(const Ref<RegularLayer>& layer, std::int32_t order) { layerStack_.insertLayer(layer, order); }

void Engine::removeLayer(const Ref<RegularLayer>& layer) { layerStack_.removeLayer(layer); }

void Engine::refreshLayers() { layerStack_.refreshLayers(); }

void Engine::setScrollFactor(std::int32_t layerID, double x, const Dynamic& y) {
    layerStack_.setScrollFactor(layerID, x, y);
}

std::int32_t Engine::getTopLayer() { return layerStack_.getTopLayer(); }

std::int32_t Engine::getBottomLayer() { return layerStack_.getBottomLayer(); }

std::int32_t Engine::getMiddleLayer() { return layerStack_.getMiddleLayer(); }

// ---- regions and terrain regions ----

Ref<Region> Engine::createRegion(double x, double y, const b2Shape& shape, bool offset) {
    return regionTable_.createRegion(x, y, shape, offset);
}

Ref<Region> Engine::createBoxRegion(double x, double y, double w, double h) {
    return regionTable_.createBoxRegion(x, y, w, h);
}

Ref<Region> Engine::createCircularRegion(double x, double y, double r) {
    return regionTable_.createCircularRegion(x, y, r);
}

void Engine::addRegion(const Ref<Region>& region) { regionTable_.addRegion(region); }

void Engine::removeRegion(std::int32_t ID) { regionTable_.removeRegion(ID); }

Ref<Actor> Engine::getRegion(std::int32_t ID) { return regionTable_.getRegion(ID); }

std::int32_t Engine::nextRegionID() { return regionTable_.nextRegionID(); }

bool Engine::isInRegion(const Ref<Actor>& actor, const Ref<Region>& region) {
    return regionTable_.isInRegion(actor, region);
}

Ref<Terrain> Engine::createTerrainRegion(double x, double y, const b2Shape& shape, bool offset, std::int32_t groupID) {
    return regionTable_.createTerrainRegion(x, y, shape, offset, groupID);
}

Ref<Terrain> Engine::createBoxTerrainRegion(double x, double y, double w, double h, std::int32_t groupID) {
    return regionTable_.createBoxTerrainRegion(x, y, w, h, groupID);
}

Ref<Terrain> Engine::createCircularTerrainRegion(double x, double y, double r, std::int32_t groupID) {
    return regionTable_.createCircularTerrainRegion(x, y, r, groupID);
}

void Engine::addTerrainRegion(const Ref<Terrain>& terrain) { regionTable_.addTerrainRegion(terrain); }

void Engine::removeTerrainRegion(std::int32_t ID) { regionTable_.removeTerrainRegion(ID); }

Ref<runtime::IntMap> Engine::getTerrainRegions() { return regionTable_.getTerrainRegions(); }

Ref<Terrain> Engine::getTerrainRegion(std::int32_t ID) { return regionTable_.getTerrainRegion(ID); }

std::int32_t Engine::nextTerrainRegionID() { return regionTable_.nextTerrainRegionID(); }

// ---- joints ----

std::int32_t Engine::nextJointID() { return jointTable_.nextJointID(); }

void Engine::addJoint(b2Joint* joint) { jointTable_.addJoint(joint); }

b2Joint* Engine::getJoint(std::int32_t ID) { return jointTable_.getJoint(ID); }

void Engine::destroyJoint(b2Joint* joint) { jointTable_.destroyJoint(joint); }

b2Body* Engine::groundBody() { return jointTable_.groundBody(); }

b2DistanceJoint* Engine::createStickJoint(b2Body* one, b2Body* two, std::int32_t jointID, bool collide,
                                          double dampingRatio, double frequencyHz) {
    return jointTable_.createStickJoint(one, two, jointID, collide, dampingRatio, frequencyHz);
}

b2DistanceJoint* Engine::createCustomStickJoint(b2Body* one, double x1, double y1, b2Body* two, double x2,
                                                double y2) {
    return jointTable_.createCustomStickJoint(one, x1, y1, two, x2, y2);
}

b2RevoluteJoint* Engine::createHingeJoint(b2Body* one, b2Body* two, const b2Vec2* anchor, std::int32_t jointID,
                                          bool collide, bool limit, bool motor, double lower, double upper,
                                          double maxMotorTorque, double motorSpeed) {
    return jointTable_.createHingeJoint(one, two, anchor, jointID, collide, limit, motor, lower, upper,
                                        maxMotorTorque, motorSpeed);
}

b2PrismaticJoint* Engine::createSlidingJoint(b2Body* one, b2Body* two, const b2Vec2* axis, std::int32_t jointID,
                                             bool collide, bool limit, bool motor, double lower, double upper,
                                             double maxMotorForce, double motorSpeed) {
    return jointTable_.createSlidingJoint(one, two, axis, jointID, collide, limit, motor, lower, upper,
                                          maxMotorForce, motorSpeed);
}

// ---- camera, sleeping, vector units ----

void Engine::loadCamera() { sceneCamera_.load(); }

void Engine::moveCamera(double x, double y) { sceneCamera_.moveTo(x, y); }

void Engine::cameraFollow(const Ref<Actor>& actor, bool, bool) { sceneCamera_.follow(actor); }

void Engine::setOffscreenTolerance(std::int32_t top, std::int32_t left, std::int32_t bottom, std::int32_t right) {
    SceneCamera::setOffscreenTolerance(top, left, bottom, right);
}

// Without a physics world there is nothing to let sleep.
void Engine::enableGlobalSleeping() {
    if (world) world->world().SetAllowSleeping(true);
}

void Engine::disableGlobalSleeping() {
    if (world) world->world().SetAllowSleeping(false);
}

b2Vec2& Engine::vToPhysicalUnits(b2Vec2& v) {
    v.x = static_cast<float>(v.x / physicsScale);
    v.y = static_cast<float>(v.y / physicsScale);
    return v;
}

b2Vec2& Engine::vToPixelUnits(b2Vec2& v) {
    v.x = static_cast<float>(v.x * physicsScale);
    v.y = static_cast<float>(v.y * physicsScale);
    return v;
}

// ---- by name ----

void Engine::describeSceneMembers(runtime::ClassBuilder<Engine>& b) {
    using runtime::CastMode;
    b.method("loadTerrain", &Engine::loadTerrain)
        .method("initLayers", &Engine::initLayers)
        .method("setColorBackground", &Engine::setColorBackground, {}, CastMode::Lenient)
        .method("loadRegions", &Engine::loadRegions)
        .method("loadTerrainRegions", &Engine::loadTerrainRegions)
        .method("loadActors", &Engine::loadActors)
        .method("loadJoints", &Engine::loadJoints)
        .method("loadDeferredActors", &Engine::loadDeferredActors)
        .method("initActorScripts", &Engine::initActorScripts)
        .method("getLayer", &Engine::getLayer, {}, CastMode::Lenient)
        .method("moveToLayer", &Engine::moveToLayer, {}, CastMode::Lenient)
        .method("sendToBack", &Engine::sendToBack, {}, CastMode::Lenient)
        .method("bringToFront", &Engine::bringToFront, {}, CastMode::Lenient)
        .method("sendBackward", &Engine::sendBackward, {}, CastMode::Lenient)
        .method("bringForward", &Engine::bringForward, {}, CastMode::Lenient)
        .method("getNumberOfActorsWithinLayer", &Engine::getNumberOfActorsWithinLayer, {}, CastMode::Lenient)
        .method("getNumberOfLayers", &Engine::getNumberOfLayers)
        .method("getOrderOfLayer", &Engine::getOrderOfLayer, {}, CastMode::Lenient)
        .method("moveLayerToOrder", &Engine::moveLayerToOrder, {}, CastMode::Lenient)
        .method("getNextLayerID", &Engine::getNextLayerID)
        .method("insertLayer", &Engine::insertLayer, {}, CastMode::Lenient)
        .method("removeLayer", &Engine::removeLayer, {}, CastMode::Lenient)
        .method("refreshLayers", &Engine::refreshLayers)
        .method("setScrollFactor", &Engine::setScrollFactor, {Dynamic()}, CastMode::Lenient)
        .method("getTopLayer", &Engine::getTopLayer)
        .method("getBottomLayer", &Engine::getBottomLayer)
        .method("getMiddleLayer", &Engine::getMiddleLayer)
        .method("removeActorFromLayer", &Engine::removeActorFromLayer, {}, CastMode::Lenient)
        .method("moveActorToLayer", &Engine::moveActorToLayer, {}, CastMode::Lenient);
}

void Engine::describeActorMembers(runtime::ClassBuilder<Engine>& b) {
    using runtime::CastMode;
    b.method("createActor", &Engine::createActor, {Dynamic(false)}, CastMode::Lenient)
        .method("createActorOfType", &Engine::createActorOfType, {}, CastMode::Lenient)
        .method("getRecycledActorOfType", &Engine::getRecycledActorOfType, {}, CastMode::Lenient)
        .method("getRecycledActorOfTypeOnLayer", &Engine::getRecycledActorOfTypeOnLayer, {}, CastMode::Lenient)
        .method("optimizePool", &Engine::optimizePool)
        .method("getActorsOfType", &Engine::getActorsOfType, {}, CastMode::Lenient)
        .method("getRecycledActorsOfType", &Engine::getRecycledActorsOfType, {}, CastMode::Lenient)
        .method("getGroupByName", &Engine::getGroupByName)
        .method("loadCamera", &Engine::loadCamera)
        .method("moveCamera", &Engine::moveCamera)
        .method("cameraFollow", &Engine::cameraFollow, {Dynamic(true), Dynamic(true)}, CastMode::Lenient)
        .method("enableGlobalSleeping", &Engine::enableGlobalSleeping)
        .method("disableGlobalSleeping", &Engine::disableGlobalSleeping)
        .method("setOffscreenTolerance", &Engine::setOffscreenTolerance);
}

void Engine::describeRegionMembers(runtime::ClassBuilder<Engine>& b) {
    using E = Engine;
    using runtime::CastMode;
    b.method("createBoxRegion", &E::createBoxRegion)
        .method("createCircularRegion", &E::createCircularRegion)
        .method("addRegion", &E::addRegion, {}, CastMode::Lenient)
        .method("removeRegion", &E::removeRegion)
        // By name the table is handed over as a map (a copy of the live table).
        .method("getRegions", 0,
                [](E& e, runtime::Args) {
                    auto out = make<runtime::IntMap>();
                    e.regions.forEach([&](std::int32_t id, const Ref<Actor>& r) {
                        if (!out->exists(id)) out->set(id, Dynamic(r));
                    });
                    return Dynamic(out);
                })
        .method("nextRegionID", &E::nextRegionID)
        .method("isInRegion", &E::isInRegion, {}, CastMode::Lenient)
        .method("createBoxTerrainRegion", &E::createBoxTerrainRegion, {Dynamic(1)})
        .method("createCircularTerrainRegion", &E::createCircularTerrainRegion, {Dynamic(1)})
        .method("addTerrainRegion", &E::addTerrainRegion, {}, CastMode::Lenient)
        .method("removeTerrainRegion", &E::removeTerrainRegion)
        .method("getTerrainRegion", &E::getTerrainRegion)
        .method("getTerrainRegions", &E::getTerrainRegions)
        .method("nextTerrainRegionID", &E::nextTerrainRegionID)
        .method("nextJointID", &E::nextJointID)
        .method("getJoint", 1, [](E& e, runtime::Args args) {
            // The registry's entry: an opaque handle to the live joint.
            return e.getJoint(runtime::arg(args, 0).toInt()) && e.joints ? e.joints->get(runtime::arg(args, 0).toInt())
                                                                         : Dynamic();
        });
}

namespace {

// A body handle's body; null for anything else or a body that is gone.
b2Body* bodyOfHandle(const Dynamic& v) {
    Ref<BodyRef> r = v.as<BodyRef>();
    return r ? r->body() : nullptr;
}

// A vector argument in pixels, or none.
std::optional<b2Vec2> pixelVectorOf(const Dynamic& v) {
    Ref<PhysicsVector> p = v.as<PhysicsVector>();
    if (!p) return std::nullopt;
    return p->toB2();
}

}  // namespace

void Engine::describeJointMembers(runtime::ClassBuilder<Engine>& b) {
    using runtime::Args;
    using runtime::arg;
    // Joints travel as the registry's entries (getJoint's), bodies as an
    // actor's `body` handle.
    b.method("addJoint", 1,
             [](Engine& e, Args a) {
                 if (b2Joint* j = e.jointTable_.jointOfEntry(arg(a, 0))) e.addJoint(j);
                 return Dynamic();
             })
        .method("destroyJoint", 1,
                [](Engine& e, Args a) {
                    if (!e.world) e.destroyJoint(nullptr);  // traces that there is no world
                    else if (b2Joint* j = e.jointTable_.jointOfEntry(arg(a, 0))) e.destroyJoint(j);
                    return Dynamic();
                })
        .method("createStickJoint", 6,
                [](Engine& e, Args a) {
                    const Dynamic& id = arg(a, 2);
                    return e.jointTable_.entryOfJoint(e.createStickJoint(
                        bodyOfHandle(arg(a, 0)), bodyOfHandle(arg(a, 1)), id.isNull() ? -1 : id.toInt(),
                        arg(a, 3).toBool(), arg(a, 4).toFloat(), arg(a, 5).toFloat()));
                })
        .method("createCustomStickJoint", 6,
                [](Engine& e, Args a) {
                    return e.jointTable_.entryOfJoint(e.createCustomStickJoint(
                        bodyOfHandle(arg(a, 0)), arg(a, 1).toFloat(), arg(a, 2).toFloat(), bodyOfHandle(arg(a, 3)),
                        arg(a, 4).toFloat(), arg(a, 5).toFloat()));
                })
        .method("createHingeJoint", 11,
                [](Engine& e, Args a) {
                    const std::optional<b2Vec2> anchor = pixelVectorOf(arg(a, 2));
                    const Dynamic& id = arg(a, 3);
                    return e.jointTable_.entryOfJoint(e.createHingeJoint(
                        bodyOfHandle(arg(a, 0)), bodyOfHandle(arg(a, 1)), anchor ? &*anchor : nullptr,
                        id.isNull() ? -1 : id.toInt(), arg(a, 4).toBool(), arg(a, 5).toBool(), arg(a, 6).toBool(),
                        arg(a, 7).toFloat(), arg(a, 8).toFloat(), arg(a, 9).toFloat(), arg(a, 10).toFloat()));
                })
        .method("createSlidingJoint", 11, [](Engine& e, Args a) {
            const std::optional<b2Vec2> axis = pixelVectorOf(arg(a, 2));
            const Dynamic& id = arg(a, 3);
            return e.jointTable_.entryOfJoint(e.createSlidingJoint(
                bodyOfHandle(arg(a, 0)), bodyOfHandle(arg(a, 1)), axis ? &*axis : nullptr,
                id.isNull() ? -1 : id.toInt(), arg(a, 4).toBool(), arg(a, 5).toBool(), arg(a, 6).toBool(),
                arg(a, 7).toFloat(), arg(a, 8).toFloat(), arg(a, 9).toFloat(), arg(a, 10).toFloat()));
        });
}

}  // namespace quarvel
