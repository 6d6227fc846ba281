/*
 * Gathers the engine's settings from the game's into one definition, looking most of them up by
 * name.
 */
#include "engine/run/EngineDef.h"

#include "engine/run/GameSettings.h"

namespace quarvel {

EngineDef EngineDef::fromSettings() {
    EngineDef def;
    def.debugDraw = GameSettings::flag("debugDraw", false);
    // Only 1 turns Box2D off; the fallback 0 keeps it.
    def.noPhysics = GameSettings::integer("physicsMode", 0) == 1;
    def.firstScene = GameSettings::firstScene();
    def.landscape = GameSettings::flag("landscape", true);
    // The fallback is the member's initial value, here 640, so the default stands in one place.
    def.stageWidth = GameSettings::integer("stageWidth", def.stageWidth);
    def.stageHeight = GameSettings::integer("stageHeight", def.stageHeight);
    def.gameScale = GameSettings::number("gameScale", def.gameScale);
    def.showConsole = GameSettings::flag("showConsole", false);
    return def;
}

}  // namespace quarvel
