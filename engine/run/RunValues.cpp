/*
 * Storage for the run's shared display and physics values, and the function that puts them back.
 * The starting values are written twice, once in the definitions and once in reset, and the two
 * lists have to agree for reset to restore the state of program start.
 */
#include "engine/run/RunValues.h"

namespace quarvel {

std::string RunValues::IMG_BASE;
double RunValues::SCALE = 1.0;
bool RunValues::NO_PHYSICS = false;
bool RunValues::paused = false;
std::int32_t RunValues::screenWidth = 0;
std::int32_t RunValues::screenHeight = 0;
std::int32_t RunValues::sceneWidth = 0;
std::int32_t RunValues::sceneHeight = 0;
std::int32_t RunValues::screenWidthHalf = 0;
std::int32_t RunValues::screenHeightHalf = 0;
// 1 until the engine reads the root: input divides by these.
double RunValues::screenScaleX = 1;
double RunValues::screenScaleY = 1;
std::int32_t RunValues::screenOffsetX = 0;
std::int32_t RunValues::screenOffsetY = 0;
double RunValues::cameraX = 0;
double RunValues::cameraY = 0;
double RunValues::mouseX = 0;
double RunValues::mouseY = 0;
std::int32_t RunValues::paddingLeft = 0;
std::int32_t RunValues::paddingRight = 0;
std::int32_t RunValues::paddingTop = 0;
std::int32_t RunValues::paddingBottom = 0;

// Assigns every static defined above. A value added to the struct has to be added here too, or it
// carries over from one run into the next.
void RunValues::reset() {
    IMG_BASE.clear();
    SCALE = 1.0;
    NO_PHYSICS = false;
    paused = false;
    screenWidth = screenHeight = 0;
    sceneWidth = sceneHeight = 0;
    screenWidthHalf = screenHeightHalf = 0;
    screenScaleX = screenScaleY = 1;
    screenOffsetX = screenOffsetY = 0;
    cameraX = cameraY = 0;
    mouseX = mouseY = 0;
    paddingLeft = paddingRight = paddingTop = paddingBottom = 0;
}

}  // namespace quarvel
