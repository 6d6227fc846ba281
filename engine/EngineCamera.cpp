// Engine: the camera actor and the scroll offset derived from it, the
// off-screen tolerance, body sleeping, and pixel/physics vector conversion.
#include <cmath>

#include "engine/Engine.h"
#include "engine/data/GameModel.h"
#include "engine/world/Actor.h"
#include "engine/data/ActorType.h"
#include "engine/data/Sprite.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/data/ActorInstance.h"
#include "runtime/ClassBuilder.h"

namespace quarvel {

using runtime::Dynamic;
using runtime::make;
using runtime::Ref;

namespace {

// Half the screen a smaller scene leaves free, in whole stage pixels; 0 for a
// scene as large as the screen.
double narrowSceneOffset(std::int32_t screen, std::int32_t scene) {
    return scene > 0 && scene < screen ? std::floor((screen - scene) * 0.5) : 0;
}

}  // namespace

void Engine::loadCamera() {
    // A 2 x 2 kinematic sensor that is never put on a layer nor updated.
    camera = make<Actor>(ActorDef{.engine = this,
                                  .ID = -1,
                                  .groupID = GameModel::DOODAD_ID,
                                  .layerID = getTopLayer(),
                                  .width = 2,
                                  .height = 2,
                                  .isSensor = true,
                                  .isKinematic = true});
    camera->setName("Camera");
    camera->isCamera = true;
    cameraX = narrowSceneOffset(screenWidth, sceneWidth) * SCALE;
    cameraY = narrowSceneOffset(screenHeight, sceneHeight) * SCALE;
}

void Engine::moveCamera(double x, double y) {
    if (camera) camera->setLocation(x, y);
    const double rx = camera ? camera->realX : x, ry = camera ? camera->realY : y;
    double cx = screenWidthHalf - std::fabs(rx);
    double cy = screenHeightHalf - std::fabs(ry);
    // Not past the scene's far edge (NaN passes), then not past its near edge;
    // a scene smaller than the screen stands centred on it.
    const double farX = screenWidth - sceneWidth, farY = screenHeight - sceneHeight;
    if (cx < farX) cx = farX;
    if (cy < farY) cy = farY;
    cameraX = farX > 0 ? narrowSceneOffset(screenWidth, sceneWidth) * SCALE : cx * SCALE > 0 ? 0 : cx * SCALE;
    cameraY = farY > 0 ? narrowSceneOffset(screenHeight, sceneHeight) * SCALE : cy * SCALE > 0 ? 0 : cy * SCALE;
}

void Engine::cameraFollow(const Ref<Actor>& actor, bool, bool) {
    if (!actor) return;
    moveCamera(actor->colX + actor->cacheWidth * 0.5, actor->colY + actor->cacheHeight * 0.5);
}

// Without a physics world there is nothing to let sleep.
void Engine::enableGlobalSleeping() {
    if (world) world->world().SetAllowSleeping(true);
}

void Engine::disableGlobalSleeping() {
    if (world) world->world().SetAllowSleeping(false);
}

void Engine::setOffscreenTolerance(std::int32_t top, std::int32_t left, std::int32_t bottom, std::int32_t right) {
    paddingTop = top;
    paddingLeft = left;
    paddingBottom = bottom;
    paddingRight = right;
}

b2Vec2& Engine::vToPhysicalUnits(b2Vec2& v) {
    v.x = static_cast<float>(v.x / physicsScale);
    v.y = static_cast<float>(v.y / physicsScale);
    return v;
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

b2Vec2& Engine::vToPixelUnits(b2Vec2& v) {
    v.x = static_cast<float>(v.x * physicsScale);
    v.y = static_cast<float>(v.y * physicsScale);
    return v;
}

}  // namespace quarvel
