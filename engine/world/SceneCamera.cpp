#include "engine/world/SceneCamera.h"

#include <cmath>

#include "engine/data/GameModel.h"
#include "engine/run/RunValues.h"
#include "engine/world/Actor.h"
#include "engine/world/LayerStack.h"

namespace quarvel {

using runtime::make;
using runtime::Ref;

namespace {

// Half the screen a smaller scene leaves free, in whole stage pixels; 0 for a
// scene as large as the screen.
double narrowSceneOffset(std::int32_t screen, std::int32_t scene) {
    return scene > 0 && scene < screen ? std::floor((screen - scene) * 0.5) : 0;
}

}  // namespace

void SceneCamera::load() {
    // A 2 x 2 kinematic sensor that is never put on a layer nor updated.
    Ref<Actor>& camera = host_.state().camera;
    camera = make<Actor>(ActorDef{.engine = &host_,
                                  .ID = -1,
                                  .groupID = GameModel::DOODAD_ID,
                                  .layerID = layers_.getTopLayer(),
                                  .width = 2,
                                  .height = 2,
                                  .isSensor = true,
                                  .isKinematic = true});
    camera->setName("Camera");
    camera->isCamera = true;
    RunValues::cameraX = narrowSceneOffset(RunValues::screenWidth, RunValues::sceneWidth) * RunValues::SCALE;
    RunValues::cameraY = narrowSceneOffset(RunValues::screenHeight, RunValues::sceneHeight) * RunValues::SCALE;
}

void SceneCamera::moveTo(double x, double y) {
    const Ref<Actor>& camera = host_.state().camera;
    if (camera) camera->setLocation(x, y);
    const double rx = camera ? camera->realX : x, ry = camera ? camera->realY : y;
    double cx = RunValues::screenWidthHalf - std::fabs(rx);
    double cy = RunValues::screenHeightHalf - std::fabs(ry);
    // Not past the scene's far edge (NaN passes), then not past its near edge;
    // a scene smaller than the screen stands centred on it.
    const double farX = RunValues::screenWidth - RunValues::sceneWidth;
    const double farY = RunValues::screenHeight - RunValues::sceneHeight;
    if (cx < farX) cx = farX;
    if (cy < farY) cy = farY;
    const double scale = RunValues::SCALE;
    RunValues::cameraX = farX > 0   ? narrowSceneOffset(RunValues::screenWidth, RunValues::sceneWidth) * scale
                         : cx * scale > 0 ? 0
                                          : cx * scale;
    RunValues::cameraY = farY > 0   ? narrowSceneOffset(RunValues::screenHeight, RunValues::sceneHeight) * scale
                         : cy * scale > 0 ? 0
                                          : cy * scale;
}

void SceneCamera::follow(const Ref<Actor>& actor) {
    if (!actor) return;
    moveTo(actor->colX + actor->cacheWidth * 0.5, actor->colY + actor->cacheHeight * 0.5);
}

void SceneCamera::setOffscreenTolerance(std::int32_t top, std::int32_t left, std::int32_t bottom, std::int32_t right) {
    RunValues::paddingTop = top;
    RunValues::paddingLeft = left;
    RunValues::paddingBottom = bottom;
    RunValues::paddingRight = right;
}

}  // namespace quarvel
