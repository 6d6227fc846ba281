// Engine: the operations of the scene's facets (the actor table, the layer
// stack, the region and joint tables, the camera), each handed to its
// facet.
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

// The unnamed flag stops here: true and false reach the table as the same call.
Ref<Actor> Engine::createActor(const Ref<ActorInstance>& ai, bool) { return actorTable_.createActor(ai); }

Ref<Actor> Engine::createActorOfType(const Ref<ActorType>& type, double x, double y, std::int32_t layerID) {
    return actorTable_.createActorOfType(type, x, y, layerID);
}

// layerConst chooses among top, middle and bottom, while the next method wants a layer's ID. Both
// are plain integers, so the compiler will not notice one passed for the other.
Ref<Actor> Engine::getRecycledActorOfType(const Ref<ActorType>& type, double x, double y, std::int32_t layerConst) {
    return actorTable_.getRecycledActorOfType(type, x, y, layerConst);
}

Ref<Actor> Engine::getRecycledActorOfTypeOnLayer(const Ref<ActorType>& type, double x, double y,
                                                 std::int32_t layerID) {
    return actorTable_.getRecycledActorOfTypeOnLayer(type, x, y, layerID);
}

// Recycling keeps the actor for reuse, whereas removeActor below ends its life; after removal it
// must not be expected back from the pool.
void Engine::recycleActor(const Ref<Actor>& a) { actorTable_.recycleActor(a); }

void Engine::removeActor(const Ref<Actor>& a) { actorTable_.removeActor(a); }

void Engine::optimizePool() { actorTable_.optimizePool(); }

Ref<runtime::Array> Engine::getActorsOfType(const Ref<ActorType>& type) { return actorTable_.getActorsOfType(type); }

Ref<runtime::Array> Engine::getRecycledActorsOfType(const Ref<ActorType>& type) {
    return actorTable_.getRecycledActorsOfType(type);
}

// HUD actors are kept in a table of their own, so adding one here does not enter it among the
// ordinary actors.
void Engine::addHUDActor(const Ref<Actor>& a) { actorTable_.addHUDActor(a); }

void Engine::removeHUDActor(const Ref<Actor>& a) { actorTable_.removeHUDActor(a); }

Ref<Actor> Engine::getActor(std::int32_t ID) { return actorTable_.getActor(ID); }

// Const, so it can only use the table's const operations: a lookup may not create a missing group.
// The actor matters when the ID asks for the actor's own group.
Ref<runtime::Object> Engine::getGroup(std::int32_t ID, const Ref<Actor>& actor) const {
    return actorTable_.getGroup(ID, actor);
}

Ref<runtime::Object> Engine::getGroupByName(const std::string& name) const { return actorTable_.getGroupByName(name); }

// ---- layers ----

Ref<RegularLayer> Engine::getLayer(std::int32_t kind, const std::string& ref) { return layerStack_.getLayer(kind, ref); }

void Engine::removeActorFromLayer(const Ref<Actor>& a, std::int32_t layerID) {
    layerStack_.removeActorFromLayer(a, layerID);
}

// Takes the layer's integer ID; moveToLayer below names the layer by kind and ref and leaves it to
// the stack to find the one meant.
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

// The result is a place in the stacking order, not a layer ID, and must not be passed where a
// layerID is expected.
std::int32_t Engine::getOrderOfLayer(std::int32_t kind, const std::string& ref) {
    return layerStack_.getOrderOfLayer(kind, ref);
}

// The layer is named by the same kind and ref as in getOrderOfLayer, so one can be read and the
// other set with the same pair.
void Engine::moveLayerToOrder(std::int32_t kind, const std::string& ref, std::int32_t order) {
    layerStack_.moveLayerToOrder(kind, ref, order);
}

std::int32_t Engine::getNextLayerID() { return layerStack_.getNextLayerID(); }

void Engine::insertLayer(const Ref<RegularLayer>& layer, std::int32_t order) { layerStack_.insertLayer(layer, order); }

void Engine::removeLayer(const Ref<RegularLayer>& layer) { layerStack_.removeLayer(layer); }

void Engine::refreshLayers() { layerStack_.refreshLayers(); }

// y is a Dynamic and may hold null, while x is always a number; it is passed on unconverted so
// that the stack can tell a missing y from 0.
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

// Takes plain sizes where createRegion takes a finished Box2D shape, and has no offset flag to
// pass.
Ref<Region> Engine::createBoxRegion(double x, double y, double w, double h) {
    return regionTable_.createBoxRegion(x, y, w, h);
}

Ref<Region> Engine::createCircularRegion(double x, double y, double r) {
    return regionTable_.createCircularRegion(x, y, r);
}

void Engine::addRegion(const Ref<Region>& region) { regionTable_.addRegion(region); }

void Engine::removeRegion(std::int32_t ID) { regionTable_.removeRegion(ID); }

// Comes back typed as an Actor although the create calls return a Region, so a caller that needs
// Region's own members has to cast.
Ref<Actor> Engine::getRegion(std::int32_t ID) { return regionTable_.getRegion(ID); }

std::int32_t Engine::nextRegionID() { return regionTable_.nextRegionID(); }

bool Engine::isInRegion(const Ref<Actor>& actor, const Ref<Region>& region) {
    return regionTable_.isInRegion(actor, region);
}

// The terrain calls mirror the region ones but also carry a groupID, which the region calls do not
// take.
Ref<Terrain> Engine::createTerrainRegion(double x, double y, const b2Shape& shape, bool offset, std::int32_t groupID) {
    return regionTable_.createTerrainRegion(x, y, shape, offset, groupID);
}

Ref<Terrain> Engine::createBoxTerrainRegion(double x, double y, double w, double h, std::int32_t groupID) {
    return regionTable_.createBoxTerrainRegion(x, y, w, h, groupID);
}

Ref<Terrain> Engine::createCircularTerrainRegion(double x, double y, double r, std::int32_t groupID) {
    return regionTable_.createCircularTerrainRegion(x, y, r, groupID);
}

// Terrain regions have their own add, remove, lookup and ID calls. Take their IDs from
// nextTerrainRegionID and look them up with getTerrainRegion, not with the region calls.
void Engine::addTerrainRegion(const Ref<Terrain>& terrain) { regionTable_.addTerrainRegion(terrain); }

void Engine::removeTerrainRegion(std::int32_t ID) { regionTable_.removeTerrainRegion(ID); }

Ref<runtime::IntMap> Engine::getTerrainRegions() { return regionTable_.getTerrainRegions(); }

Ref<Terrain> Engine::getTerrainRegion(std::int32_t ID) { return regionTable_.getTerrainRegion(ID); }

std::int32_t Engine::nextTerrainRegionID() { return regionTable_.nextTerrainRegionID(); }

// ---- joints ----

std::int32_t Engine::nextJointID() { return jointTable_.nextJointID(); }

// Joints are handled as raw Box2D pointers with no Ref to keep them alive. Box2D also destroys a
// joint along with either of its bodies, so a pointer kept past that point is dangling.
void Engine::addJoint(b2Joint* joint) { jointTable_.addJoint(joint); }

b2Joint* Engine::getJoint(std::int32_t ID) { return jointTable_.getJoint(ID); }

void Engine::destroyJoint(b2Joint* joint) { jointTable_.destroyJoint(joint); }

b2Body* Engine::groundBody() { return jointTable_.groundBody(); }

b2DistanceJoint* Engine::createStickJoint(b2Body* one, b2Body* two, std::int32_t jointID, bool collide,
                                          double dampingRatio, double frequencyHz) {
    return jointTable_.createStickJoint(one, two, jointID, collide, dampingRatio, frequencyHz);
}

// Each body comes with its own x and y pair. Unlike createStickJoint there is no ID, collide flag
// or spring setting to pass.
b2DistanceJoint* Engine::createCustomStickJoint(b2Body* one, double x1, double y1, b2Body* two, double x2,
                                                double y2) {
    return jointTable_.createCustomStickJoint(one, x1, y1, two, x2, y2);
}

// Three bools and then four doubles stand side by side, so two swapped arguments still compile.
// Keep the order here and in the table's method the same.
b2RevoluteJoint* Engine::createHingeJoint(b2Body* one, b2Body* two, const b2Vec2* anchor, std::int32_t jointID,
                                          bool collide, bool limit, bool motor, double lower, double upper,
                                          double maxMotorTorque, double motorSpeed) {
    return jointTable_.createHingeJoint(one, two, anchor, jointID, collide, limit, motor, lower, upper,
                                        maxMotorTorque, motorSpeed);
}

// Follows the hinge's argument order, with an axis in place of the anchor and a motor force in
// place of a torque.
b2PrismaticJoint* Engine::createSlidingJoint(b2Body* one, b2Body* two, const b2Vec2* axis, std::int32_t jointID,
                                             bool collide, bool limit, bool motor, double lower, double upper,
                                             double maxMotorForce, double motorSpeed) {
    return jointTable_.createSlidingJoint(one, two, axis, jointID, collide, limit, motor, lower, upper,
                                          maxMotorForce, motorSpeed);
}

// ---- camera, sleeping, vector units ----

void Engine::loadCamera() { sceneCamera_.load(); }

void Engine::moveCamera(double x, double y) { sceneCamera_.moveTo(x, y); }

// Neither unnamed flag reaches the camera: whatever is passed for them, it follows the actor in
// the same way.
void Engine::cameraFollow(const Ref<Actor>& actor, bool, bool) { sceneCamera_.follow(actor); }

void Engine::setOffscreenTolerance(std::int32_t top, std::int32_t left, std::int32_t bottom, std::int32_t right) {
    // Called on the class and not on sceneCamera_, so it needs no loaded camera. The order is top,
    // left, bottom, right, all of one type and easily mixed up.
    SceneCamera::setOffscreenTolerance(top, left, bottom, right);
}

// Without a physics world there is nothing to let sleep.
void Engine::enableGlobalSleeping() {
    if (world) world->world().SetAllowSleeping(true);
}

void Engine::disableGlobalSleeping() {
    // Box2D wakes every body when sleeping is turned off, so those at rest are simulated again
    // from the next step.
    if (world) world->world().SetAllowSleeping(false);
}

// Changes v in place and returns the same reference, so pass a copy if the pixel value is still
// needed. At a physicsScale of 10, (320, 50) becomes (32, 5); a second call would divide again.
b2Vec2& Engine::vToPhysicalUnits(b2Vec2& v) {
    v.x = static_cast<float>(v.x / physicsScale);
    v.y = static_cast<float>(v.y / physicsScale);
    return v;
}

// The inverse of vToPhysicalUnits, also in place: at a physicsScale of 10, (32, 5) becomes (320,
// 50). Both narrow to float, so a round trip may differ in the last digits.
b2Vec2& Engine::vToPixelUnits(b2Vec2& v) {
    v.x = static_cast<float>(v.x * physicsScale);
    v.y = static_cast<float>(v.y * physicsScale);
    return v;
}

// ---- by name ----

}  // namespace quarvel
