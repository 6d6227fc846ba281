#pragma once
// The display and physics values of the run: image scale and folder, screen
// and scene size, the stage-to-logical transform, the camera offset, the mouse
// position and the physics mode. The engine and Input set them; models,
// readers and graphics read them here, without the engine. The class tables
// of Engine (and of Input, for the mouse) show them by name as their statics.

#include <cstdint>
#include <string>

namespace quarvel {

struct RunValues {
    // Image folder ("1x", "2x", ...) and image scale.
    static std::string IMG_BASE;
    static double SCALE;
    // Simple physics (no Box2D world): the game's physicsMode 1.
    static bool NO_PHYSICS;
    // The engine is paused (Engine::pause).
    static bool paused;

    // Logical screen and scene size in pixels, and the screen's halves.
    static std::int32_t screenWidth, screenHeight;
    static std::int32_t sceneWidth, sceneHeight;
    static std::int32_t screenWidthHalf, screenHeightHalf;
    // Stage pixels to logical stage coordinates: (stage - offset) / scale.
    static double screenScaleX, screenScaleY;
    static std::int32_t screenOffsetX, screenOffsetY;
    // The camera offset: the negated camera position in screen pixels.
    static double cameraX, cameraY;
    // The mouse in logical stage pixels, as Input tracks it.
    static double mouseX, mouseY;
    // Off-screen tolerance in pixels around the screen.
    static std::int32_t paddingLeft, paddingRight, paddingTop, paddingBottom;

    // Pixels per physics unit.
    static constexpr double physicsScale = 10.0;
    static double toPhysicalUnits(double pixels) { return pixels / physicsScale; }
    static double toPixelUnits(double units) { return units * physicsScale; }

    // Every value back to its value at program start.
    static void reset();
};

}  // namespace quarvel
