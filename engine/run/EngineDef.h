#pragma once
// The engine's own settings, as the application hands them over: read once
// from the game's settings class (by name, with the engine's fallbacks) where
// the engine used to read each as it went.

#include <cstdint>

namespace quarvel {

struct EngineDef {
    // The physics debug view ("debugDraw").
    bool debugDraw = false;
    // Simple physics, no Box2D world ("physicsMode" 1).
    bool noPhysics = false;
    // The scene begin() loads: the game's first (GameSettings::firstScene()),
    // unless the application asks for another.
    std::int32_t firstScene = 0;
    // "landscape", "stageWidth", "stageHeight" and "gameScale".
    bool landscape = true;
    std::int32_t stageWidth = 640;
    std::int32_t stageHeight = 480;
    double gameScale = 2.0;
    // The statistics overlay ("showConsole").
    bool showConsole = false;

    // The definition the game's settings give.
    static EngineDef fromSettings();
};

}  // namespace quarvel
