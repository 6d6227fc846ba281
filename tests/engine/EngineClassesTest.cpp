// Every area's classes are reachable by name after the one registration call,
// and the by-name surface the engine promises is there from the start: one
// table of class, member and kind, checked against the registry.
//
// tests.cmake also runs this file's tests alone in a process of their own, so
// nothing else has touched a class entry before the registration call.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/EngineClasses.h"
#include "platform/geom/Point.h"
#include "runtime/ClassInfo.h"
#include "runtime/Dynamic.h"
#include "tests/support/ContractCheck.h"

using runtime::ClassInfo;
using runtime::ClassRegistry;
using runtime::Dynamic;

TEST(EngineClasses, OneCallRegistersTheClassesOfEveryArea) {
    quarvel::registerEngineClasses();
    quarvel::registerEngineClasses();  // again: no harm
    for (const char* name :
         {"com.quarvel.Engine", "com.quarvel.models.Actor", "com.quarvel.models.actor.Group", "com.quarvel.models.Scene",
          "com.quarvel.models.SoundChannel", "com.quarvel.graphics.transitions.FadeInTransition",
          "com.quarvel.graphics.fonts.BitmapFont", "com.quarvel.models.Joystick", "com.quarvel.Input",
          "com.quarvel.models.actor.Collision"}) {
        SCOPED_TRACE(name);
        EXPECT_NE(ClassRegistry::find(name), nullptr);
    }
}

namespace {

using Kind = testsupport::ContractKind;

struct Entry {
    const char* cls;
    const char* member;  // empty for Creatable
    Kind kind;
};

// Every engine class and member its design names, as by-name access reaches
// them: the classes scripts and data create, their fields, operations and
// statics, the Box2D objects as handles, and the statics the design keeps
// from by-name access. What the engine answers beyond these is in additions().
std::vector<Entry> contract() {
    std::vector<Entry> out;
    auto add = [&out](const char* cls, Kind kind, std::initializer_list<const char*> names) {
        for (const char* n : names) out.push_back({cls, n, kind});
    };
    const char* engine = "com.quarvel.Engine";
    out.push_back({engine, "", Kind::Creatable});
    add(engine, Kind::Field,
        {"gravityX", "gravityY", "physicalWidth", "physicalHeight", "leave", "enter", "sceneToEnter", "shakeTimer",
         "shakeIntensity", "isShaking", "scene", "camera", "channels", "tasks", "regions", "terrainRegions", "joints",
         "defaultGroup", "root", "colorLayer", "master", "hudLayer", "transitionBitmapLayer", "transitionLayer",
         "debugLayer", "g", "groups", "reverseGroups", "allActors", "nextID", "actorsPerLayer", "hudActors",
         "actorsOfType", "recycledActorsOfType", "actorsToCreateInNextScene", "layers", "layersByName",
         "interactiveLayers", "backgroundLayers", "dynamicTiles", "animatedTiles", "topLayer", "bottomLayer",
         "middleLayer", "layersToDraw", "tileUpdated", "loadedAtlases", "atlasesToLoad", "atlasesToUnload",
         "actorsToCreate", "gameAttributes", "behaviors", "lastTime", "acc", "mx", "my", "collisionPairs",
         "disableCollisionList", "keyPollOccurred", "whenKeyPressedListeners", "hasKeyPressedListeners",
         "whenAnyKeyPressedListeners", "whenAnyKeyReleasedListeners", "whenAnyGamepadPressedListeners",
         "whenAnyGamepadReleasedListeners", "whenTypeGroupCreatedListeners", "whenTypeGroupDiesListeners",
         "typeGroupPositionListeners", "collisionListeners", "soundListeners", "whenUpdatedListeners",
         "whenDrawingListeners", "whenMousePressedListeners", "whenMouseReleasedListeners", "whenMouseMovedListeners",
         "whenMouseDraggedListeners", "whenPausedListeners", "whenSwipedListeners", "whenMTStartListeners",
         "whenMTDragListeners", "whenMTEndListeners", "whenFocusChangedListeners", "nativeListeners", "shader",
         "shaderLayer", "shaders", "isFullScreen", "stats", "world"});
    add(engine, Kind::Static,
        {"DOODAD", "INTERNAL_SHIFT", "INTERNAL_CTRL", "NO_PHYSICS", "DEBUG_DRAW", "IMG_BASE", "SCALE",
         "isStandardIOS", "isExtendedIOS", "isIPhone6", "isIPhone6Plus", "isTabletIOS", "engine", "landscape",
         "cameraX", "cameraY", "screenScaleX", "screenScaleY", "screenOffsetX", "screenOffsetY", "screenWidth",
         "screenHeight", "sceneWidth", "sceneHeight", "screenWidthHalf", "screenHeightHalf", "paused", "started",
         "events", "ITERATIONS", "physicsScale", "paddingLeft", "paddingRight", "paddingTop", "paddingBottom", "ngID",
         "ngKey", "movieClip", "stage", "STEP_SIZE", "MS_PER_SEC", "elapsedTime", "timeScale", "debug", "debugDraw", "debugDrawer"});
    add(engine, Kind::StaticFunction,
        {"initBehaviors", "invokeListeners", "invokeListeners2", "invokeListeners3", "invokeListeners4",
         "invokeListeners5", "invokeListeners6", "toPhysicalUnits", "toPixelUnits", "vToPhysicalUnits",
         "vToPixelUnits"});
    add(engine, Kind::Method,
        {"onKeyDown", "isInFullScreen", "toggleFullscreen", "addShader", "clearShaders", "toggleShadersForHUD",
         "resetShaders", "begin", "loadScene", "initPhysics", "loadActors", "loadDeferredActors", "initActorScripts",
         "loadCamera", "loadRegions", "loadTerrainRegions", "loadJoints", "loadTerrain", "initLayers",
         "setColorBackground", "optimizePool", "cleanup", "switchScene", "enterScene", "isTransitioning",
         "isTransitioningOut", "createActorInNextScene", "createActor", "removeActor", "removeActorFromLayer",
         "moveActorToLayer", "recycleActor", "getRecycledActorOfType", "getRecycledActorOfTypeOnLayer",
         "createActorOfType", "getTopLayer", "getBottomLayer", "getMiddleLayer", "update", "onUpdate", "postUpdate",
         "onFocus", "onFocusLost", "focusChanged", "handleCollision", "soundFinished", "addTask", "removeTask",
         "shakeScreen", "stopShakingScreen", "cameraFollow", "moveCamera", "pause", "unpause", "isPaused", "draw",
         "getValue", "setValue", "say", "shout", "getActor", "getActorsOfType", "getRecycledActorsOfType",
         "addHUDActor", "removeHUDActor", "getLayer", "moveToLayer", "sendToBack", "sendBackward", "bringToFront",
         "bringForward", "getNumberOfActorsWithinLayer", "getNumberOfLayers", "getOrderOfLayer", "moveLayerToOrder",
         "getNextLayerID", "insertLayer", "removeLayer", "refreshLayers", "getPhysicalWidth", "getPhysicalHeight",
         "enableGlobalSleeping", "disableGlobalSleeping", "getGroup", "getGroupByName", "nextJointID", "addJoint",
         "getJoint", "destroyJoint", "createStickJoint", "createCustomStickJoint", "createHingeJoint",
         "createSlidingJoint",
         "createBoxRegion", "createCircularRegion", "addRegion", "removeRegion", "getRegion", "getRegions",
         "nextRegionID", "isInRegion", "createBoxTerrainRegion", "createCircularTerrainRegion", "addTerrainRegion",
         "removeTerrainRegion", "getTerrainRegion", "getTerrainRegions", "nextTerrainRegionID", "setGameAttribute",
         "getGameAttribute", "setOffscreenTolerance", "setScrollFactor"});

    const char* region = "com.quarvel.models.Region";
    out.push_back({region, "", Kind::Creatable});
    add(region, Kind::Field,
        {"isCircle", "containedActors", "simpleBounds", "regionWidth", "regionHeight", "originalWidth",
         "originalHeight", "whenActorEntersListeners", "whenActorExitsListeners", "justAdded", "justRemoved"});
    add(region, Kind::Method,
        {"containsActor", "getContainedActors", "addActor", "removeActor", "resetSize", "setRegionDiameter",
         "setRegionSize", "innerUpdate", "follow", "getWidth", "getHeight", "isMouseOver", "setLocation"});
    const char* terrain = "com.quarvel.models.Terrain";
    out.push_back({terrain, "", Kind::Creatable});
    add(terrain, Kind::Field,
        {"isCircle", "fillColor", "originalWidth", "originalHeight", "regionWidth", "regionHeight"});
    add(terrain, Kind::Method,
        {"resetSize", "setRegionDiameter", "setRegionSize", "getFillColor", "follow", "getWidth", "getHeight",
         "setLocation"});

    const char* events = "com.quarvel.event.EventMaster";
    out.push_back({events, "", Kind::Creatable});
    add(events, Kind::Static, {"TYPE_ADS", "TYPE_PURCHASES", "TYPE_GAMECENTER", "TYPE_KEYBOARD"});
    add(events, Kind::Field, {"eventTable"});
    add(events, Kind::Method, {"addAdEvent", "addPurchaseEvent", "addGameCenterEvent", "addKeyboardEvent", "clear"});

    const char* decomp = "com.quarvel.utils.PolyDecompBayazit";
    out.push_back({decomp, "", Kind::Creatable});
    add(decomp, Kind::StaticFunction, {"area", "right", "rightOn", "left", "leftOn", "sqdist", "getIntersection"});
    add(decomp, Kind::Field, {"points"});
    add(decomp, Kind::Method,
        {"combineColinearPoints", "combineClosePoints", "at", "isReflex", "polyFromRange", "decompose", "makeCCW"});
    add("com.quarvel.utils.Mathematics", Kind::StaticFunction, {"round", "clamp", "fclamp"});

    add("com.quarvel.models.scene.Autotile", Kind::Static,
        {"NO_AUTOTILE_DATA", "CORNER_TL", "CORNER_TR", "CORNER_BR", "CORNER_BL", "SIDE_L", "SIDE_T", "SIDE_R",
         "SIDE_B"});
    add("com.quarvel.models.scene.Corners", Kind::Field, {"tl", "tr", "bl", "br"});
    add("com.quarvel.models.scene.AutotileFormat", Kind::Field,
        {"autotileArrayLength", "defaultAnimationIndex", "name", "id", "tilesAcross", "tilesDown", "animIndex"});

    add("box2D.dynamics.B2ContactListener", Kind::Static, {"KEY_LOCK", "b2_defaultListener"});
    add("box2D.dynamics.B2ContactListener", Kind::Method, {"beginContact", "endContact", "preSolve", "postSolve"});
    add("box2D.dynamics.B2ContactFilter", Kind::Static, {"b2_defaultFilter"});
    add("box2D.dynamics.B2ContactFilter", Kind::Method, {"shouldCollide", "rayCollide"});
    add("com.quarvel.models.Actor", Kind::Field, {"body", "bodyDef"});

    // The Box2D objects as handles (Box2D's own operations on them are additions).
    add("box2D.dynamics.B2World", Kind::Method, {"getGravity", "setGravity"});
    add("box2D.dynamics.B2World", Kind::Field, {"m_continuousPhysics"});
    add("box2D.dynamics.B2Body", Kind::Method,
        {"getPosition", "getAngle", "setLinearVelocity", "getAngularVelocity", "setAngularVelocity", "getMass",
         "setAwake", "getType", "getFixtureList", "getContactList"});
    add("box2D.dynamics.B2Body", Kind::Field, {"groupID"});
    add("box2D.dynamics.B2Fixture", Kind::Method, {"getBody", "isSensor", "getFriction", "getType"});
    add("box2D.dynamics.B2Fixture", Kind::Field, {"groupID"});
    add("box2D.dynamics.contacts.B2Contact", Kind::Field, {"key"});
    out.push_back({"box2D.dynamics.B2BodyDef", "", Kind::Creatable});
    add("box2D.dynamics.B2BodyDef", Kind::Field,
        {"type", "fixedRotation", "allowSleep", "awake", "active", "bullet", "ignoreGravity", "linearDamping",
         "angularDamping", "angle", "friction", "bounciness", "mass", "aMass", "groupID", "position"});
    add("box2D.dynamics.B2BodyDef", Kind::Method, {"copy"});
    add("box2D.dynamics.B2DebugDraw", Kind::Method, {"clear"});
    add("box2D.dynamics.B2DebugDraw", Kind::Field, {"sprite"});
    add("box2D.collision.shapes.B2Shape", Kind::Method, {"getType", "copy"});
    out.push_back({"box2D.collision.shapes.B2PolygonShape", "", Kind::Creatable});
    add("box2D.collision.shapes.B2PolygonShape", Kind::Method, {"setAsArray", "getType", "copy"});
    add("box2D.collision.shapes.B2CircleShape", Kind::Method, {"setRadius", "getRadius"});
    add("com.quarvel.models.actor.ActorType", Kind::Field, {"bodyDef"});
    add("com.quarvel.models.scene.RegionDef", Kind::Field, {"shape", "shapes"});
    add("com.quarvel.models.scene.TerrainDef", Kind::Field, {"shape", "shapes"});
    add("com.quarvel.models.scene.Wireframe", Kind::Field, {"shape", "shape2"});

    // The readers that take parsed XML.
    add("com.quarvel.Data", Kind::Method, {"readResourceXML", "readResource"});
    add("com.quarvel.Data", Kind::Field, {"gameXML", "resourceListXML", "sceneListXML", "behaviorListXML"});
    out.push_back({"com.quarvel.models.GameModel", "", Kind::Creatable});
    add("com.quarvel.models.GameModel", Kind::Field, {"shapes", "scenes"});
    add("com.quarvel.models.GameModel", Kind::Method,
        {"readScenes", "readShapes", "readAtlases", "readAutotileFormats", "readPoint", "readGroups",
         "readCollisionGroups"});
    add("com.quarvel.models.GameModel", Kind::StaticFunction, {"readGameAttributes"});
    add("com.quarvel.models.Scene", Kind::Field, {"shapeList"});
    add("com.quarvel.models.Scene", Kind::Method,
        {"readRegions", "readRegion", "addPolygonRegion", "addPolygonTerrain", "readTerrainRegions",
         "readTerrainRegion", "readJoints", "readJoint", "readAllLayers", "readRawLayers", "readRawLayer",
         "readAtlases", "readWireframes", "readActors", "readActorInstance"});
    add("com.quarvel.models.scene.TileLayer", Kind::Field, {"layerID", "zOrder", "rows", "autotileData", "grid"});
    add("com.quarvel.models.scene.TileLayer", Kind::Static,
        {"TILESET_CACHE_MULTIPLIER", "cacheSource", "autotileFlagPointMap"});
    add("com.quarvel.models.scene.Tile", Kind::Method, {"createAutotileAnimations", "loadAnimationPixels"});
    add("com.quarvel.graphics.fonts.BitmapFont", Kind::Static, {"_storedFonts"});
    add("com.quarvel.utils.Utils", Kind::Static,
        {"INTEGER_MAX", "NUMBER_MAX_VALUE", "rate", "camera", "point", "point2", "zero", "rect", "matrix", "sprite",
         "collision", "_bitmap", "_volume", "_pan", "_soundTransform", "_seed", "_time", "width", "height",
         "_getSeed", "elapsed", "time", "_updateTime", "_renderTime", "_gameTime", "_flashTime", "bounds", "stage"});

    const char* mask = "com.quarvel.models.collision.Mask";
    add(mask, Kind::Field, {"parent", "groupID", "list", "lastBounds", "lastCheckedMask", "lastColID", "solid"});
    add(mask, Kind::Method,
        {"collide", "collideMask", "collideMasklist", "assignTo", "debugDraw", "update", "projectMask"});
    const char* hitbox = "com.quarvel.models.collision.Hitbox";
    add(hitbox, Kind::Field, {"_width", "_height", "_x", "_y"});
    add(hitbox, Kind::Method,
        {"clone", "collideHitbox", "get_x", "set_x", "get_y", "set_y", "get_width", "set_width", "get_height",
         "set_height"});
    add("com.quarvel.models.collision.Grid", Kind::Method,
        {"setTile", "clearTile", "checkTile", "getTile", "setRect", "clearRect", "get_tileWidth", "get_tileHeight",
         "collidePixelmask", "squareProjection"});
    add("com.quarvel.models.collision.Grid", Kind::Field, {"_tile"});
    add("com.quarvel.models.collision.Masklist", Kind::Method,
        {"add", "remove", "removeAt", "removeAll", "getMask", "get_count"});
    add("com.quarvel.models.collision.Masklist", Kind::Field, {"_masks", "_temp", "_count"});
    add("com.quarvel.models.collision.Pixelmask", Kind::Field, {"threshold", "_data"});
    add("com.quarvel.models.collision.Pixelmask", Kind::Method, {"collidePixelmask", "get_data", "set_data"});
    add("com.quarvel.models.collision.CollisionInfo", Kind::Field, {"max", "min", "maskA", "maskB", "solidCollision"});
    add("com.quarvel.models.collision.CollisionInfo", Kind::Static, {"infoArray"});

    // The rest of every area: input, the readers, the scene's records, actors,
    // behaviours and the scripting interface, graphics, text and effects.
    out.push_back({"box2D.common.math.B2Vec2", "", Kind::Creatable});
    add("box2D.common.math.B2Vec2", Kind::Field, {"x", "y"});
    add("box2D.common.math.B2Vec2", Kind::Method, {"set", "length", "copy"});
    add("box2D.dynamics.B2Body", Kind::Static,
        {"e_islandFlag", "e_awakeFlag", "e_allowSleepFlag", "e_bulletFlag", "e_fixedRotationFlag",
         "e_activeFlag", "e_ignoreGravityFlag", "e_alwaysActiveFlag", "e_pausedFlag", "b2_staticBody",
         "b2_kinematicBody", "b2_dynamicBody"});
    out.push_back({"com.quarvel.Data", "", Kind::Creatable});
    add("com.quarvel.Data", Kind::Field,
        {"loader", "preloader", "readers", "scenesXML", "resources", "resourceMap", "resourceAssets",
         "behaviors"});
    add("com.quarvel.Data", Kind::Method,
        {"updatePreloader", "loadAll", "loadReaders", "loadBehaviors", "loadResources", "getResourcesOfType",
         "getAllActorTypes", "getGraphicAsset", "loadAtlas", "unloadAtlas"});
    add("com.quarvel.Data", Kind::Static, {"instance", "theLoader"});
    add("com.quarvel.Data", Kind::StaticFunction, {"get"});
    add("com.quarvel.Engine", Kind::Method, {"createRegion", "createTerrainRegion"});
    add("com.quarvel.Input", Kind::Static,
        {"keyString", "lastKey", "mouseX", "mouseY", "mouseDown", "mouseUp", "mousePressed", "mouseReleased",
         "mouseWheel", "rightMouseDown", "rightMouseUp", "rightMousePressed", "rightMouseReleased",
         "middleMouseDown", "middleMouseUp", "middleMousePressed", "middleMouseReleased", "mouseWheelDelta",
         "accelX", "accelY", "accelZ", "joySensitivity", "multiTouchEnabled", "multiTouchPoints",
         "numTouches", "swipeDirection", "swipedUp", "swipedDown", "swipedLeft", "swipedRight", "joyData",
         "kKeyStringMax", "_joystickEnabled", "_enabled", "_key", "_keyNum", "_press", "_pressNum",
         "_release", "_releaseNum", "_joyControllerReady", "_joyHatState", "_joyAxisState",
         "_joyAxisPressure", "_joyButtonState", "_joyControlMap", "_controlButtonMap", "_control"});
    add("com.quarvel.Input", Kind::StaticFunction,
        {"enable", "define", "getControlMap", "check", "pressed", "released", "indexOf", "update",
         "simulateKeyPress", "simulateKeyRelease", "onKeyDown", "onKeyUp", "onMouseDown", "onMouseUp",
         "onRightMouseDown", "onRightMouseUp", "onMiddleMouseDown", "onMiddleMouseUp", "onMouseWheel",
         "onTouchBegin", "onTouchMove", "onTouchEnd", "onSwipe", "enableSwipeDetection",
         "disableSwipeDetection", "enableJoystick", "onJoyAxisMove", "onJoyBallMove", "onJoyHatMove",
         "onJoyButtonDown", "onJoyButtonUp", "initJoyController", "joyPress", "joyRelease",
         "mapJoystickButton", "getButtonPressure", "setJoySensitivity", "saveJoystickConfig",
         "loadJoystickConfig", "clearJoystickConfig"});
    out.push_back({"com.quarvel.JoystickButton", "", Kind::Creatable});
    add("com.quarvel.JoystickButton", Kind::Field, {"id", "a"});
    add("com.quarvel.JoystickButton", Kind::Method, {"equals"});
    add("com.quarvel.JoystickButton", Kind::Static,
        {"DEVICE", "TYPE", "UP", "DOWN", "LEFT", "RIGHT", "AXIS", "HAT", "BUTTON", "BALL"});
    add("com.quarvel.JoystickButton", Kind::StaticFunction, {"fromID"});
    add("com.quarvel.Key", Kind::StaticFunction, {"nameOfKey"});
    out.push_back({"com.quarvel.behavior.ActorScript", "", Kind::Creatable});
    add("com.quarvel.behavior.ActorScript", Kind::Field, {"actor"});
    add("com.quarvel.behavior.ActorScript", Kind::Method, {"getValue", "setValue", "shout"});
    out.push_back({"com.quarvel.behavior.Attribute", "", Kind::Creatable});
    add("com.quarvel.behavior.Attribute", Kind::Field,
        {"ID", "fieldName", "fullName", "type", "defaultValue", "value", "realValue", "parent", "hidden"});
    add("com.quarvel.behavior.Attribute", Kind::Method, {"getRealValue"});
    out.push_back({"com.quarvel.behavior.Behavior", "", Kind::Creatable});
    add("com.quarvel.behavior.Behavior", Kind::Field,
        {"parent", "engine", "enabled", "drawable", "isEvent", "ID", "name", "type", "classname", "cls",
         "script", "attributes"});
    add("com.quarvel.behavior.Behavior", Kind::Method, {"initScript", "initAttributes"});
    out.push_back({"com.quarvel.behavior.BehaviorInstance", "", Kind::Creatable});
    add("com.quarvel.behavior.BehaviorInstance", Kind::Field, {"behaviorID", "values", "enabled"});
    out.push_back({"com.quarvel.behavior.BehaviorManager", "", Kind::Creatable});
    add("com.quarvel.behavior.BehaviorManager", Kind::Field, {"behaviors", "cache"});
    add("com.quarvel.behavior.BehaviorManager", Kind::Method,
        {"destroy", "add", "hasBehavior", "enableBehavior", "disableBehavior", "isBehaviorEnabled",
         "initScripts", "getAttribute", "setAttribute", "call", "call2"});
    out.push_back({"com.quarvel.behavior.SceneScript", "", Kind::Creatable});
    out.push_back({"com.quarvel.behavior.Script", "", Kind::Creatable});
    add("com.quarvel.behavior.Script", Kind::Field,
        {"wrapper", "propertyChangeListeners", "equalityPairs", "checkProperties", "nameMap", "scriptInit"});
    add("com.quarvel.behavior.Script", Kind::Method,
        {"toInternalName", "forwardMessage", "clearListeners", "internalGetGroup", "init",
         "addMobileKeyboardListener", "addMobileAdListener", "addGameCenterListener",
         "addWhenCreatedListener", "addWhenKilledListener", "addWhenUpdatedListener",
         "addWhenDrawingListener", "addActorEntersRegionListener", "addActorExitsRegionListener",
         "addActorPositionListener", "addActorTypeGroupPositionListener", "addSwipeListener",
         "addMultiTouchStartListener", "addMultiTouchMoveListener", "addMultiTouchEndListener",
         "addKeyStateListener", "addAnyKeyPressedListener", "addAnyKeyReleasedListener",
         "addAnyGamepadPressedListener", "addAnyGamepadReleasedListener", "addMousePressedListener",
         "addMouseReleasedListener", "addMouseMovedListener", "addMouseDraggedListener",
         "addMouseOverActorListener", "addPropertyChangeListener", "propertyChanged", "addCollisionListener",
         "addSceneCollisionListener", "addWhenTypeGroupCreatedListener", "addWhenTypeGroupKilledListener",
         "addSoundListener", "addFocusChangeListener", "addPauseListener", "disableThisBehavior",
         "tweenNumber"});
    add("com.quarvel.behavior.Script", Kind::Static,
        {"engine", "FRONT", "MIDDLE", "BACK", "CHANNELS", "lastCreatedActor", "lastCreatedJoint",
         "lastCreatedRegion", "lastCreatedTerrainRegion", "mpx", "mpy", "mrx", "mry", "dummyVec", "drawData",
         "ma", "dummyRect", "dummyPoint"});
    add("com.quarvel.behavior.Script", Kind::StaticFunction,
        {"sameAs", "sameAsAny", "asBoolean", "strCompare", "strCompareBefore", "strCompareAfter", "asNumber",
         "hasValue", "isPrimitive", "getDefaultValue", "getGroupByName", "getLastCreatedRegion",
         "getAllRegions", "getRegion", "removeRegion", "createBoxRegion", "createCircularRegion",
         "isInRegion", "getActorsInRegion", "sceneHasBehavior", "enableBehaviorForScene",
         "disableBehaviorForScene", "isBehaviorEnabledForScene", "getValueForScene", "setValueForScene",
         "shoutToScene", "sayToScene", "setGameAttribute", "getGameAttribute", "runLater", "runPeriodically",
         "getStepSize", "getScene", "getCurrentScene", "getIDForScene", "getCurrentSceneName",
         "getSceneWidth", "getSceneHeight", "getTileWidth", "getTileHeight", "reloadCurrentScene",
         "switchScene", "createPixelizeOut", "createPixelizeIn", "createBubblesOut", "createBubblesIn",
         "createBlindsOut", "createBlindsIn", "createRectangleOut", "createRectangleIn",
         "createSlideTransition", "createSlideUpTransition", "createSlideDownTransition",
         "createSlideLeftTransition", "createSlideRightTransition", "createCrossfadeTransition",
         "createFadeOut", "createFadeIn", "createCircleOut", "createCircleIn", "getLayer",
         "setBlendModeForLayer", "showTileLayer", "hideTileLayer", "fadeTileLayerTo", "transitionToLayer",
         "setDrawingLayer", "setDrawingLayerToActorLayer", "setDrawingLayerToSceneLayer", "getScreenX",
         "getScreenY", "getScreenXCenter", "getScreenYCenter", "getCamera", "isCtrlDown", "isShiftDown",
         "simulateKeyPress", "simulateKeyRelease", "isKeyDown", "isKeyPressed", "isKeyReleased",
         "isMouseDown", "isMousePressed", "isMouseReleased", "getMouseX", "getMouseY", "getMouseWorldX",
         "getMouseWorldY", "getMousePressedX", "getMousePressedY", "getMouseReleasedX", "getMouseReleasedY",
         "showCursor", "hideCursor", "charFromCharCode", "getLastCreatedActor", "createActor",
         "createRecycledActor", "createRecycledActorOnLayer", "recycleActor", "createActorInNextScene",
         "getActorTypeByName", "getActorType", "getAllActorTypes", "getActorsOfType", "getActor",
         "getActorGroup", "setGravity", "getGravity", "enableContinuousCollisions", "toPhysicalUnits",
         "toPixelUnits", "makeActorNotPassThroughTerrain", "mute", "unmute", "getSound", "getSoundByName",
         "playSound", "loopSound", "playSoundOnChannel", "loopSoundOnChannel", "stopSoundOnChannel",
         "pauseSoundOnChannel", "resumeSoundOnChannel", "setVolumeForChannel", "stopAllSounds",
         "setVolumeForAllSounds", "fadeInSoundOnChannel", "fadeOutSoundOnChannel", "fadeInForAllSounds",
         "fadeOutForAllSounds", "getPositionForChannel", "getSoundLengthForChannel", "getSoundLength",
         "setColorBackground", "setScrollSpeedForBackground", "setScrollFactorForLayer", "changeBackground",
         "changeBackgroundImage", "addBackground", "addBackgroundFromImage", "removeBackground",
         "captureScreenshot", "getImageForActor", "getExternalImage", "loadImageFromURL", "getSubImage",
         "setOrderForImage", "getOrderForImage", "bringImageBack", "bringImageForward", "bringImageToBack",
         "bringImagetoFront", "attachImageToActor", "attachImageToHUD", "attachImageToLayer", "removeImage",
         "resizeImage", "drawImageOnImage", "drawTextOnImage", "clearImagePartially", "clearImage",
         "clearImageUsingMask", "retainImageUsingMask", "fillImage", "filterImage", "imageSetPixel",
         "imageGetPixel", "imageSwapColor", "flipImageHorizontal", "flipImageVertical", "setXForImage",
         "setYForImage", "fadeImageTo", "setOriginForImage", "growImageTo", "spinImageTo", "moveImageTo",
         "spinImageBy", "moveImageBy", "setFilterForImage", "clearFiltersForImage", "imageToText",
         "imageFromText", "toBase64", "fromBase64", "startShakingScreen", "stopShakingScreen", "getTopLayer",
         "getBottomLayer", "getMiddleLayer", "getTileLayerAt", "getTilesetIDByName", "setTileAt",
         "tileExistsAt", "tileCollisionAt", "getTilePosition", "getTileIDAt", "getTileColIDAt",
         "getTileDataAt", "getTilesetIDAt", "getTileAt", "removeTileAt", "getTileForCollision",
         "getTileDataForCollision", "createDynamicTile", "getFont", "pause", "unpause", "toggleFullScreen",
         "pauseAll", "unpauseAll", "getScreenWidth", "getScreenHeight", "getStageWidth", "getStageHeight",
         "setOffscreenTolerance", "isTransitioning", "setTimeScale", "randomFloat", "randomInt", "abortTween",
         "saveGame", "loadGame", "defaultURLHandler", "openURLInBrowser", "visitURL", "postToURL",
         "convertToPseudoUnicode", "simpleTweet", "newgroundsShowAd", "newgroundsSetMedalPosition",
         "newgroundsUnlockMedal", "newgroundsSubmitScore", "newgroundsShowScore", "newgroundsHelper",
         "kongregateInitAPI", "kongregateSubmitStat", "kongregateIsGuest", "kongregateGetUsername",
         "kongregateGetUserID", "loadAtlas", "unloadAtlas", "atlasIsLoaded", "initGooglePlayGames",
         "stopGooglePlayGames", "getGPGConnectionInfo", "showGPGAchievements", "showGPGLeaderboards",
         "showGPGLeaderboard", "showGPGQuests", "unlockGPGAchievement", "incrementGPGAchievement",
         "submitGPGScore", "updateGPGEvent", "getCompletedGPGQuests", "gameCenterInitialize",
         "gameCenterIsAuthenticated", "gameCenterGetPlayerName", "gameCenterGetPlayerID",
         "gameCenterShowLeaderboard", "gameCenterShowAchievements", "gameCenterSubmitScore",
         "gameCenterSubmitAchievement", "gameCenterResetAchievements", "gameCenterShowBanner", "showAlert",
         "vibrate", "showKeyboard", "hideKeyboard", "setKeyboardText", "setIconBadgeNumber",
         "enableDebugDrawing", "disableDebugDrawing", "gameURL", "exitGame", "createGrayscaleFilter",
         "createSepiaFilter", "createNegativeFilter", "createTintFilter", "createHueFilter",
         "createSaturationFilter", "createBrightnessFilter"});
    out.push_back({"com.quarvel.behavior.TimedTask", "", Kind::Creatable});
    add("com.quarvel.behavior.TimedTask", Kind::Field,
        {"toExecute", "interval", "repeats", "actor", "timer", "done", "actorCreateTime"});
    add("com.quarvel.behavior.TimedTask", Kind::Method, {"update"});
    out.push_back({"com.quarvel.event.NativeListener", "", Kind::Creatable});
    add("com.quarvel.event.NativeListener", Kind::Field, {"metaType", "type", "fn"});
    add("com.quarvel.event.NativeListener", Kind::Method, {"checkEvents"});
    out.push_back({"com.quarvel.event.QuarvelEvent", "", Kind::Creatable});
    add("com.quarvel.event.QuarvelEvent", Kind::Field, {"type", "data1"});
    add("com.quarvel.event.QuarvelEvent", Kind::Static,
        {"AD_USER_OPEN", "AD_USER_CLOSE", "AD_LOADED", "AD_FAILED", "FULL_AD_USER_OPEN", "FULL_AD_USER_CLOSE",
         "FULL_AD_LOADED", "FULL_AD_FAILED", "GAME_CENTER_READY", "GAME_CENTER_SCORE",
         "GAME_CENTER_ACHIEVEMENT", "GAME_CENTER_ACHIEVEMENT_RESET", "GAME_CENTER_READY_FAIL",
         "GAME_CENTER_SCORE_FAIL", "GAME_CENTER_ACHIEVEMENT_FAIL", "GAME_CENTER_ACHIEVEMENT_RESET_FAIL",
         "KEYBOARD_EVENT", "KEYBOARD_DONE", "KEYBOARD_SHOW", "KEYBOARD_HIDE"});
    add("com.quarvel.event.URLEvent", Kind::Field, {"type", "data", "target"});
    out.push_back({"com.quarvel.graphics.BitmapAnimation", "", Kind::Creatable});
    add("com.quarvel.graphics.BitmapAnimation", Kind::Field,
        {"model", "frameIndex", "looping", "timer", "sheet", "individualDurations", "numFrames", "across",
         "down", "frameWidth", "frameHeight", "region", "pt", "finished", "needsUpdate"});
    add("com.quarvel.graphics.BitmapAnimation", Kind::Method,
        {"update", "getCurrentFrame", "getNumFrames", "setFrame", "isFinished", "needsBitmapUpdate", "reset",
         "updateBitmap", "draw", "getFrameDurations", "setFrameDurations", "setFrameDuration",
         "getCurrentImage"});
    out.push_back({"com.quarvel.graphics.BitmapFont", "", Kind::Creatable});
    add("com.quarvel.graphics.BitmapFont", Kind::Field,
        {"align", "multiLine", "autoUpperCase", "customSpacingX", "customSpacingY", "_text", "fontSet",
         "offsetX", "offsetY", "characterWidth", "characterHeight", "characterSpacingX", "characterSpacingY",
         "characterPerRow", "grabData", "text"});
    add("com.quarvel.graphics.BitmapFont", Kind::Method,
        {"set_text", "get_text", "setText", "buildBitmapFontText", "getCharacter", "pasteLine",
         "getLongestLine", "removeUnsupportedCharacters"});
    add("com.quarvel.graphics.BitmapFont", Kind::Static,
        {"ALIGN_LEFT", "ALIGN_RIGHT", "ALIGN_CENTER", "TEXT_SET3",
         "TEXT_SET4", "TEXT_SET5", "TEXT_SET6", "TEXT_SET7", "TEXT_SET8", "TEXT_SET9", "TEXT_SET10",
         "TEXT_SET11"});
    out.push_back({"com.quarvel.graphics.BitmapWrapper", "", Kind::Creatable});
    add("com.quarvel.graphics.BitmapWrapper", Kind::Field,
        {"img", "offsetX", "offsetY", "imgX", "imgY", "smoothing"});
    add("com.quarvel.graphics.BitmapWrapper", Kind::Method,
        {"set_imgX", "get_imgX", "set_imgY", "get_imgY", "set_smoothing", "get_smoothing", "setOrigin"});
    add("com.quarvel.graphics.BitmapWrapper.fields", Kind::Field, {"imgX", "imgY"});
    out.push_back({"com.quarvel.graphics.BlendModes", "", Kind::Creatable});
    add("com.quarvel.graphics.BlendModes", Kind::Static, {"stringBlendMap"});
    add("com.quarvel.graphics.BlendModes", Kind::StaticFunction, {"get"});
    out.push_back({"com.quarvel.graphics.G", "", Kind::Creatable});
    add("com.quarvel.graphics.G", Kind::Field,
        {"defaultFont", "graphics", "canvas", "x", "y", "scaleX", "scaleY", "alpha", "blendMode",
         "strokeSize", "fillColor", "strokeColor", "font", "fontData", "mtx", "rect", "rect2", "point",
         "point2", "data", "drawPoly", "pointCounter", "firstX", "firstY", "drawActor", "actor", "drawData"});
    add("com.quarvel.graphics.G", Kind::Method,
        {"resetGraphicsSettings", "setFont", "startGraphics", "endGraphics", "translate", "moveTo",
         "translateToScreen", "translateToActor", "drawString", "drawLine", "fillPixel", "drawRect",
         "fillRect", "drawRoundRect", "fillRoundRect", "drawCircle", "fillCircle", "beginFillPolygon",
         "endDrawingPolygon", "beginDrawPolygon", "addPointToPolygon", "drawImage", "toARGB", "resetFont"});
    add("com.quarvel.graphics.G", Kind::Static, {"fontCache"});
    out.push_back({"com.quarvel.graphics.SheetAnimation", "", Kind::Creatable});
    add("com.quarvel.graphics.SheetAnimation", Kind::Field,
        {"tint", "redValue", "greenValue", "blueValue", "blendName", "frameIndex", "looping", "timer",
         "finished", "needsUpdate", "framesAcross", "frameWidth", "frameHeight", "tilesheet",
         "individualDurations", "numFrames", "model"});
    add("com.quarvel.graphics.SheetAnimation", Kind::Method,
        {"update", "getCurrentFrame", "getNumFrames", "setFrame", "isFinished", "needsBitmapUpdate", "reset",
         "updateBitmap", "draw", "getFrameDurations", "setFrameDurations", "setFrameDuration",
         "getCurrentImage", "getBitmap"});
    out.push_back({"com.quarvel.graphics.fonts.BitmapFont", "", Kind::Creatable});
    add("com.quarvel.graphics.fonts.BitmapFont", Kind::Field,
        {"_glyphs", "_num_letters", "_tileSheet", "_glyphString", "_maxHeight", "_point", "numLetters"});
    add("com.quarvel.graphics.fonts.BitmapFont", Kind::Method,
        {"get_numLetters", "loadPixelizer", "reset", "dispose", "render", "toARGB", "getTextWidth",
         "getFontHeight", "containsCharacter"});
    add("com.quarvel.graphics.fonts.BitmapFont", Kind::Static, {"_flags", "skipFlags", "ZERO_POINT"});
    add("com.quarvel.graphics.fonts.BitmapFont", Kind::StaticFunction, {"store", "fetch"});
    out.push_back({"com.quarvel.graphics.fonts.DefaultFontGenerator", "", Kind::Creatable});
    add("com.quarvel.graphics.fonts.DefaultFontGenerator", Kind::Static, {"fontData"});
    add("com.quarvel.graphics.fonts.DefaultFontGenerator", Kind::StaticFunction, {"generateAndStoreDefaultFont"});
    out.push_back({"com.quarvel.graphics.fonts.FontSymbol", "", Kind::Creatable});
    add("com.quarvel.graphics.fonts.FontSymbol", Kind::Field, {"xoffset", "yoffset", "xadvance", "tileID"});
    out.push_back({"com.quarvel.graphics.fonts.Label", "", Kind::Creatable});
    add("com.quarvel.graphics.fonts.Label", Kind::Field,
        {"_font", "_text", "_color", "_useColor", "_outline", "_outlineColor", "_shadow", "_shadowColor",
         "_background", "_backgroundColor", "_alignment", "_padding", "_lineSpacing", "_letterSpacing",
         "_fontScale", "_autoUpperCase", "_wordWrap", "_fixedWidth", "_pendingTextChange", "_fieldWidth",
         "_multiLine", "_alpha", "_drawData", "canvas", "text", "background", "backgroundColor", "shadow",
         "shadowColor", "padding", "color", "useColor", "alignment", "multiLine", "outline", "outlineColor",
         "font", "lineSpacing", "fontScale", "letterSpacing", "autoUpperCase", "wordWrap", "fixedWidth",
         "alpha"});
    add("com.quarvel.graphics.fonts.Label", Kind::Method,
        {"destroy", "get_text", "set_text", "updateBitmapData", "update", "get_background", "set_background",
         "get_backgroundColor", "set_backgroundColor", "get_shadow", "set_shadow", "get_shadowColor",
         "set_shadowColor", "get_padding", "set_padding", "get_color", "set_color", "get_useColor",
         "set_useColor", "setWidth", "get_alignment", "set_alignment", "get_multiLine", "set_multiLine",
         "get_outline", "set_outline", "get_outlineColor", "set_outlineColor", "get_font", "set_font",
         "get_lineSpacing", "set_lineSpacing", "setAlpha", "getAlpha", "get_fontScale", "set_fontScale",
         "get_letterSpacing", "set_letterSpacing", "get_autoUpperCase", "set_autoUpperCase", "get_wordWrap",
         "set_wordWrap", "get_fixedWidth", "set_fixedWidth", "updateGlyphs"});
    out.push_back({"com.quarvel.graphics.shaders.BasicShader", "", Kind::Creatable});
    add("com.quarvel.graphics.shaders.BasicShader", Kind::Field, {"model"});
    add("com.quarvel.graphics.shaders.BasicShader", Kind::Method,
        {"setProperty", "getProperty", "tweenProperty", "enable", "disable", "setTimeScale", "combine"});
    out.push_back({"com.quarvel.graphics.shaders.BloomShader", "", Kind::Creatable});
    out.push_back({"com.quarvel.graphics.shaders.BlurShader", "", Kind::Creatable});
    add("com.quarvel.graphics.shaders.BlurShader", Kind::Method, {"setRadius", "setDirectionX", "setDirectionY"});
    out.push_back({"com.quarvel.graphics.shaders.CSBShader", "", Kind::Creatable});
    add("com.quarvel.graphics.shaders.CSBShader", Kind::Method, {"setContrast", "setBrightness", "setSaturation"});
    add("com.quarvel.graphics.shaders.CSBShader", Kind::StaticFunction, {"create"});
    out.push_back({"com.quarvel.graphics.shaders.ExternalShader", "", Kind::Creatable});
    out.push_back({"com.quarvel.graphics.shaders.GrainShader", "", Kind::Creatable});
    add("com.quarvel.graphics.shaders.GrainShader", Kind::Method,
        {"enableColor", "disableColor", "setGrainAmount", "setColorAmount", "setGrainSize", "setLuminance"});
    out.push_back({"com.quarvel.graphics.shaders.GrayscaleShader", "", Kind::Creatable});
    out.push_back({"com.quarvel.graphics.shaders.HueShader", "", Kind::Creatable});
    add("com.quarvel.graphics.shaders.HueShader", Kind::Method, {"setHue"});
    out.push_back({"com.quarvel.graphics.shaders.InlineShader", "", Kind::Creatable});
    out.push_back({"com.quarvel.graphics.shaders.InvertShader", "", Kind::Creatable});
    out.push_back({"com.quarvel.graphics.shaders.PostProcess", "", Kind::Creatable});
    add("com.quarvel.graphics.shaders.PostProcess", Kind::Field,
        {"framebuffer", "renderbuffer", "texture", "shader", "buffer", "renderTo", "defaultFramebuffer",
         "time", "timeScale", "vertexSlot", "texCoordSlot", "imageUniform", "resolutionUniform",
         "resolutionUsUniform", "timeUniform", "uniforms", "to"});
    add("com.quarvel.graphics.shaders.PostProcess", Kind::Method,
        {"setUniform", "getUniform", "tweenUniform", "set_to", "enable", "rebuild", "createRenderbuffer",
         "createTexture", "capture"});
    add("com.quarvel.graphics.shaders.PostProcess", Kind::Static, {"vertexShader", "vertices"});
    out.push_back({"com.quarvel.graphics.shaders.ScanlineShader", "", Kind::Creatable});
    add("com.quarvel.graphics.shaders.ScanlineShader", Kind::Method, {"setScale"});
    out.push_back({"com.quarvel.graphics.shaders.SepiaShader", "", Kind::Creatable});
    out.push_back({"com.quarvel.graphics.shaders.Shader", "", Kind::Creatable});
    add("com.quarvel.graphics.shaders.Shader", Kind::Field, {"program"});
    add("com.quarvel.graphics.shaders.Shader", Kind::Method, {"compile", "attribute", "uniform", "bind"});
    add("com.quarvel.graphics.shaders.ShaderUniform", Kind::Field, {"id", "value"});
    out.push_back({"com.quarvel.graphics.shaders.SharpenShader", "", Kind::Creatable});
    add("com.quarvel.graphics.shaders.SharpenShader", Kind::Method, {"setAmount"});
    out.push_back({"com.quarvel.graphics.shaders.TintShader", "", Kind::Creatable});
    add("com.quarvel.graphics.shaders.TintShader", Kind::Method, {"setAmount", "setColor"});
    out.push_back({"com.quarvel.graphics.transitions.BlindsTransition", "", Kind::Creatable});
    add("com.quarvel.graphics.transitions.BlindsTransition", Kind::Field,
        {"color", "numBlinds", "blindWidth", "beginBlindWidth", "endBlindWidth", "blindRect", "rect",
         "graphics"});
    add("com.quarvel.graphics.transitions.BlindsTransition", Kind::Method, {"start", "draw", "cleanup"});
    out.push_back({"com.quarvel.graphics.transitions.BubblesTransition", "", Kind::Creatable});
    add("com.quarvel.graphics.transitions.BubblesTransition", Kind::Field,
        {"color", "numBubbles", "radius", "beginRadius", "endRadius", "rect", "graphics", "drawBitmap",
         "bubblePositions", "bubbleRect", "screenWidth", "screenHeight"});
    add("com.quarvel.graphics.transitions.BubblesTransition", Kind::Method, {"start", "draw", "cleanup"});
    out.push_back({"com.quarvel.graphics.transitions.CircleTransition", "", Kind::Creatable});
    add("com.quarvel.graphics.transitions.CircleTransition", Kind::Field,
        {"color", "radius", "beginRadius", "endRadius", "circleImg", "s"});
    add("com.quarvel.graphics.transitions.CircleTransition", Kind::Method, {"start", "draw", "cleanup"});
    out.push_back({"com.quarvel.graphics.transitions.CrossfadeTransition", "", Kind::Creatable});
    add("com.quarvel.graphics.transitions.CrossfadeTransition", Kind::Field, {"oldImg", "bitmap", "rect"});
    add("com.quarvel.graphics.transitions.CrossfadeTransition", Kind::Method, {"start", "draw", "cleanup"});
    out.push_back({"com.quarvel.graphics.transitions.FadeInTransition", "", Kind::Creatable});
    add("com.quarvel.graphics.transitions.FadeInTransition", Kind::Field, {"color", "rect"});
    add("com.quarvel.graphics.transitions.FadeInTransition", Kind::Method, {"start", "cleanup"});
    out.push_back({"com.quarvel.graphics.transitions.FadeOutTransition", "", Kind::Creatable});
    add("com.quarvel.graphics.transitions.FadeOutTransition", Kind::Field, {"color", "rect"});
    add("com.quarvel.graphics.transitions.FadeOutTransition", Kind::Method, {"start", "cleanup"});
    out.push_back({"com.quarvel.graphics.transitions.PixelizeTransition", "", Kind::Creatable});
    add("com.quarvel.graphics.transitions.PixelizeTransition", Kind::Field,
        {"pixelSize", "beginPixelSize", "endPixelSize", "rect", "graphics", "srcImg", "c", "r", "xOverflow",
         "yOverflow", "pixelRect", "halfSize"});
    add("com.quarvel.graphics.transitions.PixelizeTransition", Kind::Method, {"start", "draw", "cleanup"});
    out.push_back({"com.quarvel.graphics.transitions.RectangleTransition", "", Kind::Creatable});
    add("com.quarvel.graphics.transitions.RectangleTransition", Kind::Field,
        {"rectangleImg", "graphics", "color", "width", "height", "beginWidth", "endWidth", "beginHeight",
         "endHeight", "rect"});
    add("com.quarvel.graphics.transitions.RectangleTransition", Kind::Method, {"start", "draw", "cleanup"});
    out.push_back({"com.quarvel.graphics.transitions.SlideTransition", "", Kind::Creatable});
    add("com.quarvel.graphics.transitions.SlideTransition", Kind::Field,
        {"sceneSpr", "sceneCol", "oldBitmap", "newBitmap", "drawBitmap", "graphics", "oldSceneMatrix",
         "newSceneMatrix", "tx", "ty", "rect"});
    add("com.quarvel.graphics.transitions.SlideTransition", Kind::Method, {"start", "draw", "cleanup"});
    add("com.quarvel.graphics.transitions.SlideTransition", Kind::Static,
        {"SLIDE_UP", "SLIDE_DOWN", "SLIDE_LEFT", "SLIDE_RIGHT"});
    out.push_back({"com.quarvel.graphics.transitions.Transition", "", Kind::Creatable});
    add("com.quarvel.graphics.transitions.Transition", Kind::Field, {"duration", "direction", "active", "complete"});
    add("com.quarvel.graphics.transitions.Transition", Kind::Method,
        {"start", "reset", "stop", "deactivate", "cleanup", "isActive", "isComplete", "update", "draw",
         "getDuration"});
    add("com.quarvel.graphics.transitions.Transition", Kind::Static, {"IN", "OUT", "THROUGH"});
    add("com.quarvel.io.AbstractReader", Kind::Method, {"accepts", "read"});
    out.push_back({"com.quarvel.io.ActorTypeReader", "", Kind::Creatable});
    add("com.quarvel.io.ActorTypeReader", Kind::StaticFunction,
        {"readBehaviors", "readBehavior", "readList", "readMap"});
    out.push_back({"com.quarvel.io.BackgroundReader", "", Kind::Creatable});
    out.push_back({"com.quarvel.io.BehaviorReader", "", Kind::Creatable});
    add("com.quarvel.io.BehaviorReader", Kind::StaticFunction, {"readBehavior", "readAttribute"});
    out.push_back({"com.quarvel.io.FontReader", "", Kind::Creatable});
    out.push_back({"com.quarvel.io.SoundReader", "", Kind::Creatable});
    out.push_back({"com.quarvel.io.SpriteReader", "", Kind::Creatable});
    add("com.quarvel.io.SpriteReader", Kind::Method, {"readAnimation", "readSimpleShapes", "readShapes"});
    add("com.quarvel.io.SpriteReader", Kind::StaticFunction,
        {"createShape", "CheckVertexDirection", "ReverseVertices", "EnsureCorrectVertexDirection", "getWidth",
         "getHeight"});
    out.push_back({"com.quarvel.io.TilesetReader", "", Kind::Creatable});
    add("com.quarvel.io.TilesetReader", Kind::Method, {"readTile"});
    out.push_back({"com.quarvel.models.Actor", "", Kind::Creatable});
    add("com.quarvel.models.Actor", Kind::Field,
        {"engine", "createTime", "ID", "groupID", "layerID", "typeID", "type", "groupsToCollideWith",
         "recycled", "paused", "isRegion", "isTerrainRegion", "isTerrain", "destroyed", "drawActor", "isHUD",
         "alwaysSimulate", "isCamera", "killLeaveScreen", "physicsMode", "autoScale", "dead", "dying",
         "fixedRotation", "ignoreGravity", "defaultGravity", "collidable", "solid", "resetOrigin", "originX",
         "originY", "realX", "realY", "realAngle", "realScaleX", "realScaleY", "lastX", "lastY", "lastAngle",
         "lastScale", "colX", "colY", "xSpeed", "ySpeed", "rSpeed", "continuousCollision", "tweenLoc",
         "tweenAngle", "activeAngleTweens", "activePositionTweens", "cacheWidth", "cacheHeight",
         "currAnimation", "currAnimationName", "animationMap", "backupAnimationMap", "animsBackedUp", "tint",
         "sprite", "shapeMap", "originMap", "defaultAnim", "currOrigin", "currOffset", "transformObj",
         "transformPoint", "transformMatrix", "updateMatrix", "drawMatrix", "label", "attachedImages",
         "smoothMove", "firstMove", "snapOnSet", "drawX", "drawY", "moveMultiplier", "moveXDistance",
         "moveYDistance", "minMove", "maxMove", "behaviors", "registry", "allListeners",
         "allListenerReferences", "whenCreatedListeners", "whenUpdatedListeners", "whenDrawingListeners",
         "whenKilledListeners", "mouseOverListeners", "positionListeners", "collisionListeners",
         "positionListenerCount", "collisionListenerCount", "mouseState", "lastScreenState", "lastSceneState",
         "isOnScreenCache", "md", "bodyScale", "handlesCollisions", "contacts", "regionContacts",
         "collisions", "dummy", "zero", "contactCount", "collisionsCount", "shape", "HITBOX", "_mask",
         "colMask", "_x", "_y", "_moveX", "_moveY", "_point", "simpleCollisions", "collidedList",
         "listChecked"});
    add("com.quarvel.models.Actor", Kind::Method,
        {"destroy", "resetListeners", "addAnim", "initScripts", "initFromBody", "initBody", "addAnimation",
         "getAnimation", "setAnimation", "switchToDefaultAnimation", "isAnimationPlaying", "getCurrentFrame",
         "setCurrentFrame", "getNumFrames", "switchAnimation", "removeAttachedImages", "update",
         "internalUpdate", "updateDrawingMatrix", "updateTweenProperties", "scaleBody", "checkScreenState",
         "handleCollisions", "addContact", "removeContact", "addRegionContact", "removeRegionContact",
         "getID", "getName", "getGroupID", "getLayerID", "getLayerOrder", "getType", "isPausable", "isPaused",
         "pause", "unpause", "getGroup", "getIsRegion", "getIsTerrainRegion", "moveToLayer", "bringToFront",
         "bringForward", "sendToBack", "sendBackward", "moveToBottom", "moveToTop", "moveDown", "moveUp",
         "getZIndex", "setZIndex", "enableSmoothMotion", "getX", "getY", "getXCenter", "getYCenter",
         "getScreenX", "getScreenY", "setX", "setY", "followWithOffset", "setOriginPoint", "getXVelocity",
         "getYVelocity", "setXVelocity", "setYVelocity", "setVelocity", "accelerateX", "accelerateY",
         "accelerate", "getAngle", "getAngleInDegrees", "setAngle", "rotate", "getAngularVelocity",
         "setAngularVelocity", "changeAngularVelocity", "push", "pushInDirection", "applyImpulse",
         "applyImpulseInDirection", "applyTorque", "getPhysicsWidth", "getPhysicsHeight", "getBody",
         "enableRotation", "disableRotation", "setIgnoreGravity", "ignoresGravity", "getFriction",
         "getBounciness", "getMass", "getAngularMass", "getLinearDamping", "getAngularDamping", "setFriction",
         "setBounciness", "setMass", "setAngularMass", "setLinearDamping", "setAngularDamping",
         "isMouseHover", "isMouseDown", "isMousePressed", "isMouseReleased", "cancelTweens", "fadeTo",
         "growTo", "spinTo", "moveTo", "spinBy", "moveBy", "onTweenAngleComplete", "onTweenPositionComplete",
         "drawImage", "getCurrentImage", "enableActorDrawing", "disableActorDrawing", "drawsImage",
         "setFilter", "clearFilters", "setBlendMode", "resetBlendMode", "addBehavior", "hasBehavior",
         "enableBehavior", "disableBehavior", "isBehaviorEnabled", "enableAllBehaviors", "getValue",
         "setValue", "shout", "say", "setActorValue", "getActorValue", "hasActorValue", "registerListener",
         "removeAllListeners", "anchorToScreen", "unanchorFromScreen", "isAnchoredToScreen",
         "makeAlwaysSimulate", "makeSometimesSimulate", "alwaysSimulates", "die", "isDying", "isAlive",
         "isOnScreen", "isInScene", "getLastCollidedActor", "killSelfAfterLeavingScreen", "toString",
         "addRectangularShape", "addCircularShape", "addVertex", "addPolygonalShape", "get_shape",
         "set_shape", "collide", "collideTypes", "collideWith", "collideInto", "clearCollisionInfoList",
         "clearCollidedList", "addCollision", "alreadyCollided", "resetReal", "adjustByWidth",
         "adjustByHeight", "getAllCollisionInfo", "moveActorBy", "moveActorTo", "moveActorTowards",
         "moveCollideX", "moveCollideY", "fillCollisionInfo", "handleCollisionsSimple"});
    add("com.quarvel.models.Actor", Kind::Static, {"GROUP_OFFSET", "lastCollided", "manifold"});
    add("com.quarvel.models.Actor", Kind::StaticFunction, {"createBox", "scaleShape"});
    out.push_back({"com.quarvel.models.Atlas", "", Kind::Creatable});
    add("com.quarvel.models.Atlas", Kind::Field, {"ID", "name", "allScenes", "active", "members"});
    out.push_back({"com.quarvel.models.CollisionGroupDef", "", Kind::Creatable});
    add("com.quarvel.models.CollisionGroupDef", Kind::Field, {"group1", "group2"});
    out.push_back({"com.quarvel.models.Font", "", Kind::Creatable});
    add("com.quarvel.models.Font", Kind::Field, {"font", "fontScale", "letterSpacing", "isDefault"});
    add("com.quarvel.models.Font", Kind::Method, {"loadGraphics", "unloadGraphics", "getHeight", "setLetterSpacing"});
    add("com.quarvel.models.Font", Kind::Static, {"defaultFont"});
    add("com.quarvel.models.GameModel", Kind::Field,
        {"name", "width", "height", "actualWidth", "actualHeight", "scale", "defaultSceneID", "groups",
         "collisionGroups", "groupsCollidesWith", "gameAttributes", "atlases", "autotileFormats"});
    add("com.quarvel.models.GameModel", Kind::Method, {"loadScenes"});
    add("com.quarvel.models.GameModel", Kind::Static,
        {"INHERIT_ID", "REGION_ID", "PLAYER_ID", "TERRAIN_ID", "DOODAD_ID", "ACTOR_ID", "instance",
         "collisionMap"});
    add("com.quarvel.models.GameModel", Kind::StaticFunction, {"get"});
    out.push_back({"com.quarvel.models.GroupDef", "", Kind::Creatable});
    add("com.quarvel.models.GroupDef", Kind::Field, {"ID", "name"});
    out.push_back({"com.quarvel.models.Joystick", "", Kind::Creatable});
    add("com.quarvel.models.Joystick", Kind::Field,
        {"center", "outerRadius", "innerRadius", "joystickBounds", "joystickTouchID", "id",
         "joystickDistance", "joystickDirection", "joystickDefaultDirection", "joystickType",
         "hideWhenReleased", "outerImage", "innerImage", "outerAlphaWhenReleased", "outerAlphaWhenPressed",
         "innerAlphaWhenReleased", "innerAlphaWhenPressed", "isPressed"});
    add("com.quarvel.models.Joystick", Kind::Method,
        {"start", "stop", "onTouchBegin", "onTouchMove", "onTouchEnd", "onMouseDown", "onMouseMove",
         "onMouseUp", "onBegin", "onMove", "onEnd"});
    add("com.quarvel.models.Joystick", Kind::Static,
        {"joystickMap", "fixedCenter", "showWherePressed", "viewOffsetX", "viewOffsetY", "initialized"});
    add("com.quarvel.models.Joystick", Kind::StaticFunction,
        {"addJoystick", "removeJoystick", "getJoystickDisDir", "setJoystickCenter", "getJoystickCenter",
         "setJoystickRadius", "getJoystickRadius", "alwaysHideRJ", "setDefaultDirection", "isJoystickPressed",
         "setTouchRegionForRJ", "getTouchRegionPropertyForRJ", "setJoystickImage", "setJoystickAlpha"});
    add("com.quarvel.models.Region", Kind::Static, {"UNSET_ID"});
    out.push_back({"com.quarvel.models.Resource", "", Kind::Creatable});
    add("com.quarvel.models.Resource", Kind::Field, {"ID", "atlasID", "name", "sID"});
    add("com.quarvel.models.Resource", Kind::Method, {"isAtlasActive", "loadGraphics", "unloadGraphics", "toString"});
    out.push_back({"com.quarvel.models.Scene", "", Kind::Creatable});
    add("com.quarvel.models.Scene", Kind::Field,
        {"ID", "name", "sceneWidth", "sceneHeight", "tileWidth", "tileHeight", "gravityX", "gravityY",
         "eventID", "colorBackground", "layers", "actors", "behaviorValues", "atlases", "retainsAtlases",
         "wireframes", "joints", "regions", "terrainRegions", "animatedTiles", "currX", "currY", "currW",
         "currH"});
    add("com.quarvel.models.Scene", Kind::Method, {"load", "unload", "getID"});
    add("com.quarvel.models.Scene", Kind::Static, {"MAX_VERTICES"});
    out.push_back({"com.quarvel.models.Sound", "", Kind::Creatable});
    add("com.quarvel.models.Sound", Kind::Field, {"streaming", "looping", "panning", "volume", "ext", "src"});
    add("com.quarvel.models.Sound", Kind::Method,
        {"loadGraphics", "unloadGraphics", "play", "loop", "stopInstances"});
    out.push_back({"com.quarvel.models.SoundChannel", "", Kind::Creatable});
    add("com.quarvel.models.SoundChannel", Kind::Field,
        {"currentSource", "currentSound", "currentClip", "volume", "channelNum", "looping", "position",
         "engine", "transform"});
    add("com.quarvel.models.SoundChannel", Kind::Method,
        {"playSound", "loopSound", "setPause", "looped", "stopped", "stopSound", "fadeInSound",
         "fadeOutSound", "onUpdate", "setVolume"});
    add("com.quarvel.models.SoundChannel", Kind::Static, {"muted", "masterVolume"});
    add("com.quarvel.models.Terrain", Kind::Static, {"UNSET_ID"});
    out.push_back({"com.quarvel.models.actor.ActorType", "", Kind::Creatable});
    add("com.quarvel.models.actor.ActorType", Kind::Field,
        {"groupID", "spriteID", "behaviorValues", "physicsMode", "autoScale", "pausable", "ignoreGravity"});
    out.push_back({"com.quarvel.models.actor.AngleHolder", "", Kind::Creatable});
    add("com.quarvel.models.actor.AngleHolder", Kind::Field, {"angle"});
    add("com.quarvel.models.actor.Animation", Kind::Field,
        {"animID", "animName", "parentID", "simpleShapes", "physicsShapes", "looping", "sync", "durations",
         "imgData", "imgWidth", "imgHeight", "frameCount", "framesAcross", "framesDown", "originX", "originY",
         "sharedTimer", "sharedFrameIndex"});
    add("com.quarvel.models.actor.Animation", Kind::Method, {"loadGraphics", "unloadGraphics", "update"});
    add("com.quarvel.models.actor.Animation", Kind::StaticFunction, {"updateAll"});
    add("com.quarvel.models.actor.Animation", Kind::Static, {"allAnimations"});
    add("com.quarvel.models.actor.AnimationShape", Kind::Field,
        {"groupID", "isSensor", "density", "friction", "restitution"});
    out.push_back({"com.quarvel.models.actor.Collision", "", Kind::Creatable});
    add("com.quarvel.models.actor.Collision", Kind::Field,
        {"thisFromTop", "thisFromLeft", "thisFromBottom", "thisFromRight", "thisCollidedWithActor",
         "thisCollidedWithTile", "thisCollidedWithSensor", "thisCollidedWithTerrain", "otherFromTop",
         "otherFromLeft", "otherFromBottom", "otherFromRight", "otherCollidedWithActor",
         "otherCollidedWithTile", "otherCollidedWithSensor", "otherCollidedWithTerrain", "points",
         "thisActor", "otherActor", "thisShape", "otherShape", "actorA", "actorB", "maskA", "maskB", "groupA",
         "groupB", "bounds", "useBounds", "remove", "solidCollision", "linkedCollision"});
    add("com.quarvel.models.actor.Collision", Kind::Method, {"clear", "switchData"});
    add("com.quarvel.models.actor.Collision", Kind::StaticFunction, {"get", "recycle", "addResponse"});
    add("com.quarvel.models.actor.Collision", Kind::Static, {"recycledCollisions"});
    out.push_back({"com.quarvel.models.actor.CollisionPoint", "", Kind::Creatable});
    add("com.quarvel.models.actor.CollisionPoint", Kind::Field, {"x", "y", "normalX", "normalY"});
    out.push_back({"com.quarvel.models.actor.Group", "", Kind::Creatable});
    add("com.quarvel.models.actor.Group", Kind::Field, {"list", "name", "ID", "sID"});
    add("com.quarvel.models.actor.Group", Kind::Method, {"addChild", "removeChild", "toString"});
    out.push_back({"com.quarvel.models.actor.Sprite", "", Kind::Creatable});
    add("com.quarvel.models.actor.Sprite", Kind::Field, {"width", "height", "defaultAnimation", "animations"});
    out.push_back({"com.quarvel.models.background.ColorBackground", "", Kind::Creatable});
    add("com.quarvel.models.background.ColorBackground", Kind::Field, {"bgColor"});
    add("com.quarvel.models.background.ColorBackground", Kind::Method, {"update", "draw"});
    add("com.quarvel.models.background.ColorBackground", Kind::Static, {"WHITE", "TRANSPARENT"});
    out.push_back({"com.quarvel.models.background.GradientBackground", "", Kind::Creatable});
    add("com.quarvel.models.background.GradientBackground", Kind::Field, {"topColor", "bottomColor"});
    add("com.quarvel.models.background.GradientBackground", Kind::Method, {"update", "draw"});
    out.push_back({"com.quarvel.models.background.ImageBackground", "", Kind::Creatable});
    add("com.quarvel.models.background.ImageBackground", Kind::Field,
        {"currFrame", "currTime", "img", "frames", "durations", "parallaxX", "parallaxY", "repeats",
         "repeated"});
    add("com.quarvel.models.background.ImageBackground", Kind::Method, {"update", "draw", "drawRepeated"});
    out.push_back({"com.quarvel.models.background.ScrollingBackground", "", Kind::Creatable});
    add("com.quarvel.models.background.ScrollingBackground", Kind::Field, {"xVelocity", "yVelocity"});
    out.push_back({"com.quarvel.models.collision.CollisionInfo", "", Kind::Creatable});
    add("com.quarvel.models.collision.CollisionInfo", Kind::Method, {"reset"});
    add("com.quarvel.models.collision.CollisionInfo", Kind::StaticFunction, {"getCollisionInfo", "recycle"});
    out.push_back({"com.quarvel.models.collision.Grid", "", Kind::Creatable});
    add("com.quarvel.models.collision.Grid", Kind::Field,
        {"usePositions", "columns", "rows", "tileWidth", "tileHeight"});
    out.push_back({"com.quarvel.models.collision.Hitbox", "", Kind::Creatable});
    add("com.quarvel.models.collision.Hitbox", Kind::Field, {"x", "y", "width", "height"});
    out.push_back({"com.quarvel.models.collision.Mask", "", Kind::Creatable});
    add("com.quarvel.models.collision.Mask", Kind::Field, {"_class"});
    out.push_back({"com.quarvel.models.collision.Masklist", "", Kind::Creatable});
    add("com.quarvel.models.collision.Masklist", Kind::Field, {"count"});
    out.push_back({"com.quarvel.models.collision.Pixelmask", "", Kind::Creatable});
    add("com.quarvel.models.collision.Pixelmask", Kind::Field, {"data"});
    out.push_back({"com.quarvel.models.scene.ActorInstance", "", Kind::Creatable});
    add("com.quarvel.models.scene.ActorInstance", Kind::Field,
        {"elementID", "x", "y", "scaleX", "scaleY", "layerID", "angle", "groupID", "actorID", "isCustomized",
         "behaviorValues", "actorType"});
    out.push_back({"com.quarvel.models.scene.AutotileFormat", "", Kind::Creatable});
    add("com.quarvel.models.scene.AutotileFormat", Kind::Field, {"animCorners"});
    out.push_back({"com.quarvel.models.scene.Corners", "", Kind::Creatable});
    add("com.quarvel.models.scene.Corners", Kind::Method, {"toString"});
    out.push_back({"com.quarvel.models.scene.DeferredActor", "", Kind::Creatable});
    add("com.quarvel.models.scene.DeferredActor", Kind::Field, {"type", "x", "y", "layer"});
    add("com.quarvel.models.scene.JointDefinition", Kind::Field,
        {"type", "ID", "actor1", "actor2", "collideConnected", "dampingRatio", "frequencyHz", "enableLimit",
         "enableMotor", "lowerAngle", "upperAngle", "maxMotorTorque", "lowerTranslation", "upperTranslation",
         "maxMotorForce", "motorSpeed"});
    add("com.quarvel.models.scene.JointDefinition", Kind::Static, {"HINGE_JOINT", "STICK_JOINT"});
    out.push_back({"com.quarvel.models.scene.Layer", "", Kind::Creatable});
    add("com.quarvel.models.scene.Layer", Kind::Field,
        {"tiles", "underActors", "overActors", "actorContainer", "overlay", "bitmapOverlay", "color",
         "drawnOn", "cameraMoved", "cameraOldX", "cameraOldY"});
    out.push_back({"com.quarvel.models.scene.RegionDef", "", Kind::Creatable});
    add("com.quarvel.models.scene.RegionDef", Kind::Field, {"x", "y", "ID", "name", "shapeID", "simpleBounds"});
    out.push_back({"com.quarvel.models.scene.ScrollingBitmap", "", Kind::Creatable});
    add("com.quarvel.models.scene.ScrollingBitmap", Kind::Field,
        {"image1", "image2", "image3", "image4", "image5", "image6", "image7", "image8", "image9", "speed",
         "curStep", "running", "parallax", "scrolling", "cacheWidth", "cacheHeight", "xP", "yP", "xPos",
         "yPos", "xVelocity", "yVelocity", "parallaxX", "parallaxY", "backgroundID", "repeats"});
    add("com.quarvel.models.scene.ScrollingBitmap", Kind::Method, {"update", "resetPositions", "start", "stop"});
    out.push_back({"com.quarvel.models.scene.TerrainDef", "", Kind::Creatable});
    add("com.quarvel.models.scene.TerrainDef", Kind::Field, {"x", "y", "ID", "name", "groupID", "fillColor"});
    out.push_back({"com.quarvel.models.scene.Tile", "", Kind::Creatable});
    add("com.quarvel.models.scene.Tile", Kind::Field,
        {"tileID", "collisionID", "metadata", "frameIndex", "parent", "autotileFormat", "autotiles",
         "autotileMergeSet", "pixels", "durations", "frames", "currFrame", "currTime", "updateSource",
         "data"});
    add("com.quarvel.models.scene.Tile", Kind::Method,
        {"update", "getSource", "loadGraphics", "unloadGraphics", "sourceRect"});
    add("com.quarvel.models.scene.Tile", Kind::Static, {"rect"});
    out.push_back({"com.quarvel.models.scene.TileLayer", "", Kind::Creatable});
    add("com.quarvel.models.scene.TileLayer", Kind::Field,
        {"scene", "numRows", "numCols", "blendName", "bitmapData", "pixels", "flashPoint", "noTiles"});
    add("com.quarvel.models.scene.TileLayer", Kind::Method,
        {"reset", "clearBitmap", "setPosition", "mountGrid", "setTileAt", "getTileAt", "updateAutotilesNear",
         "updateAutotile", "draw"});
    out.push_back({"com.quarvel.models.scene.Tileset", "", Kind::Creatable});
    add("com.quarvel.models.scene.Tileset", Kind::Field,
        {"framesAcross", "framesDown", "tileWidth", "tileHeight", "tiles", "pixels", "tilesheet", "data",
         "sheetMap"});
    add("com.quarvel.models.scene.Tileset", Kind::Method,
        {"setupTilesheet", "getImageSourceForTile", "convertPixels"});
    add("com.quarvel.models.scene.Tileset", Kind::Static, {"temp"});
    out.push_back({"com.quarvel.models.scene.Wireframe", "", Kind::Creatable});
    add("com.quarvel.models.scene.Wireframe", Kind::Field, {"x", "y", "width", "height"});
    out.push_back({"com.quarvel.models.scene.layers.BackgroundLayer", "", Kind::Creatable});
    add("com.quarvel.models.scene.layers.BackgroundLayer", Kind::Field,
        {"model", "bitmap", "resourceID", "customScroll", "isAnimated", "frameCount", "currIndex", "currTime",
         "cacheIndex", "cacheWidth", "cacheHeight", "bgChild"});
    add("com.quarvel.models.scene.layers.BackgroundLayer", Kind::Method,
        {"load", "loadFromImg", "setScrollFactor", "setScrollSpeed", "reload", "setImage", "updateAnimation",
         "getBitmap"});
    out.push_back({"com.quarvel.models.scene.layers.RegularLayer", "", Kind::Creatable});
    add("com.quarvel.models.scene.layers.RegularLayer", Kind::Field,
        {"ID", "layerName", "order", "scrollFactorX", "scrollFactorY", "opacity"});
    add("com.quarvel.models.scene.layers.RegularLayer", Kind::Method, {"updatePosition"});
    out.push_back({"com.quarvel.utils.ARGB", "", Kind::Creatable});
    add("com.quarvel.utils.ARGB", Kind::Field, {"a", "r", "g", "b"});
    add("com.quarvel.utils.ARGB", Kind::Method,
        {"set", "lerp", "getA8", "getR8", "getG8", "getB8", "get24", "set24", "get32", "set32", "copy"});
    add("com.quarvel.utils.ARGB", Kind::StaticFunction,
        {"setARGBi", "setARGBf", "toARGB", "getRGB", "setRGB", "getA", "getAf", "getR", "getRf", "getG",
         "getGf", "getB", "getBf", "setA", "setAf", "setR", "setRf", "setG", "setGf", "setB", "setBf"});
    add("com.quarvel.utils.ColorDeficiencyTypes", Kind::Field, {"index", "name"});
    add("com.quarvel.utils.ColorDeficiencyTypes", Kind::Static,
        {"Protanopia", "Protanomaly", "Deuteranopia", "Deuteranomaly", "Tritanopia", "Tritanomaly",
         "Achromatopsia", "Achromatomaly"});
    out.push_back({"com.quarvel.utils.ColorMatrix", "", Kind::Creatable});
    add("com.quarvel.utils.ColorMatrix", Kind::Field,
        {"m11", "m12", "m13", "m14", "m15", "m21", "m22", "m23", "m24", "m25", "m31", "m32", "m33", "m34",
         "m35", "m41", "m42", "m43", "m44", "m45", "matrix", "preHue", "postHue", "hueInitialized"});
    add("com.quarvel.utils.ColorMatrix", Kind::Method,
        {"identity", "invert", "adjustSaturation", "adjustBrightness", "adjustBrightnessRGB",
         "adjustContrast", "adjustContrastRGB", "adjustHue", "luminance2Alpha", "adjustAlphaContrast",
         "colorize", "rotateHue", "setChannels", "average", "threshold", "desaturate", "setMultiplicators",
         "clearChannels", "thresholdAlpha", "averageRGB2Alpha", "invertAlpha", "rgb2Alpha", "setAlpha",
         "rotateRed", "rotateGreen", "rotateBlue", "shearRed", "shearGreen", "shearBlue",
         "applyColorDeficiency", "applyMatrix", "transformVector", "initHue", "toArray", "set", "mul"});
    add("com.quarvel.utils.ColorMatrix", Kind::Static,
        {"LUMA_R", "LUMA_G", "LUMA_B", "LUMA_R2", "LUMA_G2", "LUMA_B2", "INV3"});
    add("com.quarvel.utils.ColorMatrix", Kind::StaticFunction, {"mulMatrixMatrix", "blendMatrixMatrix"});
    out.push_back({"com.quarvel.utils.RGB", "", Kind::Creatable});
    add("com.quarvel.utils.RGB", Kind::Field, {"r", "g", "b"});
    add("com.quarvel.utils.RGB", Kind::Method, {"set", "lerp", "getR8", "getG8", "getB8", "get24", "set24", "copy"});
    add("com.quarvel.utils.RGB", Kind::StaticFunction,
        {"setRGBi", "setRGBf", "getR", "getRf", "getG", "getGf", "getB", "getBf", "setR", "setRf", "setG",
         "setGf", "setB", "setBf"});
    add("com.quarvel.utils.Utils", Kind::StaticFunction,
        {"toBoolean", "clear", "removeValueFromArray", "contains", "indexOf", "next", "prev", "swap",
         "frames", "mapContainsValue", "mapCount", "mapToList", "copyMap", "saveMap", "loadMap", "sign",
         "approach", "lerp", "angle", "angleXY", "rotateAround", "distance", "distanceSquared",
         "distanceRects", "distanceRectPoint", "clamp", "clampInRect", "scale", "scaleClamp", "stepTowards",
         "anchorTo", "colorLerp", "getColorRGB", "getRed", "getGreen", "getBlue", "removeAllChildren",
         "demouse", "setCamera", "resetCamera", "get_volume", "set_volume", "get_pan", "set_pan", "timeFlag",
         "set_time"});

    add("com.quarvel.models.collision.Grid", Kind::Field, {"data", "_rect", "_point", "_point2"});
    add("com.quarvel.graphics.fonts.BitmapFont", Kind::Method,
        {"loadAngelCode", "prepareBitmapData", "setGlyph", "drawText"});

    // Statics the design keeps from by-name access.
    add("com.quarvel.behavior.Script", Kind::Unreachable, {"BASE_64_ENCODINGS", "BASE_64_PADDING"});
    add("com.quarvel.graphics.BitmapFont", Kind::Unreachable, {"TEXT_SET1", "TEXT_SET2", "TEXT_SET25"});
    add("com.quarvel.utils.ARGB", Kind::Unreachable, {"BLACK", "WHITE", "RED", "GREEN", "BLUE", "CYAN", "MAGENTA", "YELLOW"});
    add("com.quarvel.utils.RGB", Kind::Unreachable, {"BLACK", "WHITE", "RED", "GREEN", "BLUE", "CYAN", "MAGENTA", "YELLOW"});
    add("com.quarvel.utils.Utils", Kind::Unreachable, {"blackColor", "DEG", "RAD"});
    return out;
}

// Empty when the registry has the entry as the table says; otherwise what is wrong.
std::string check(const Entry& e) {
    const std::string where = std::string(e.cls) + (*e.member ? std::string(".") + e.member : std::string());
    const ClassInfo* cls = ClassRegistry::find(e.cls);
    if (!cls) return where + ": no class " + e.cls + " is registered";
    return testsupport::missingFromContract(*cls, where, e.member, e.kind);
}

}  // namespace


namespace {

// What the engine answers by name beyond its design's tables, each with why.
struct Addition {
    const char* cls;
    std::vector<const char*> members;  // "" for the class made by name
    const char* why;
};

std::vector<Addition> additions() {
    return {
        {"box2D.collision.shapes.B2CircleShape", {"", "getLocalPosition", "setLocalPosition"},
         "Box2D's own shape interface, so the shape handles the engine gives and takes are made and read by name"},
        {"box2D.collision.shapes.B2PolygonShape", {"getVertexCount", "getVertices", "setAsBox"},
         "Box2D's own shape interface, so the shape handles the engine gives and takes are made and read by name"},
        {"box2D.collision.shapes.B2Shape", {"getRadius", "e_circleShape", "e_edgeShape", "e_polygonShape", "e_chainShape"},
         "Box2D's own shape interface, so the shape handles the engine gives and takes are made and read by name"},
        {"box2D.common.math.B2Vec2", {"setZero"},
         "Box2D's own vector operation; the vectors scripts hold answer Box2D's interface"},
        {"box2D.dynamics.B2Body", {"getLinearVelocity", "isAwake", "getUserData", "m_flags"},
         "Box2D's own interface on the handles of the world, bodies, fixtures, contacts and debug view the engine gives scripts"},
        {"box2D.dynamics.B2BodyDef", {"angularVelocity", "gravityScale", "linearVelocity"},
         "Box2D's own interface on the handles of the world, bodies, fixtures, contacts and debug view the engine gives scripts"},
        {"box2D.dynamics.B2DebugDraw", {"getFlags", "setFlags", "appendFlags", "clearFlags", "drawScale", "lineThickness", "fillAlpha", "e_shapeBit", "e_jointBit", "e_aabbBit", "e_pairBit", "e_centerOfMassBit"},
         "Box2D's own interface on the handles of the world, bodies, fixtures, contacts and debug view the engine gives scripts"},
        {"box2D.dynamics.B2Fixture", {"getUserData", "getRestitution", "getDensity", "getShape"},
         "Box2D's own interface on the handles of the world, bodies, fixtures, contacts and debug view the engine gives scripts"},
        {"box2D.dynamics.B2World", {"getBodyCount", "getContactCount", "getJointCount", "isLocked", "getBodyList"},
         "Box2D's own interface on the handles of the world, bodies, fixtures, contacts and debug view the engine gives scripts"},
        {"box2D.dynamics.contacts.B2Contact", {"getFixtureA", "getFixtureB", "isTouching", "isEnabled", "setEnabled"},
         "Box2D's own interface on the handles of the world, bodies, fixtures, contacts and debug view the engine gives scripts"},
        {"com.quarvel.Engine", {"registerActor"},
         "the step of actor creation that puts a made actor in play (its id, the scene's tables, its type's list and pool)"},
        {"com.quarvel.event.URLEvent", {"status"},
         "the loader's status beside its text, so a handler can tell a failed request"},
        {"com.quarvel.graphics.shaders.ShaderUniform", {""},
         "the post-process pass's uniform records, made by name as its uniform list holds them"},
        {"com.quarvel.io.XmlElement", {"nodeName", "get", "att", "exists", "attributes", "elements", "elementsNamed", "firstElement", "node", "text"},
         "parsed XML as scripts and the readers take it by name; how XML is read is left to the implementer"},
        {"com.quarvel.models.actor.ActorType", {"bodyType"},
         "the body definition's type as a number (the definition itself reads as a handle)"},
        {"com.quarvel.models.background.ColorBackground", {"transparent"},
         "the transparent colour as a flag, whatever its packed value"},
        {"com.quarvel.models.scene.JointDefinition", {"", "localAxisAX", "localAxisAY", "PRISMATIC_JOINT", "LINE_JOINT"},
         "the scene's joint records made and read by name: the axis as its two numbers, the two sliding kinds' type values"},
        {"com.quarvel.models.scene.RegionDef", {"shapeCount"},
         "the length of the shape list, read without making its shape views"},
        {"com.quarvel.models.scene.TerrainDef", {"shapeCount"},
         "the length of the shape list, read without making its shape views"},
        {"com.quarvel.models.scene.Wireframe", {"edgeCount"},
         "the number of the outline's edges, read without making their shape views"},
    };
}

bool isEngineClass(const std::string& name) {
    return name.rfind("com.quarvel.", 0) == 0 || name.rfind("box2D.", 0) == 0;
}

// The class that declares `member` as a member or a static: `cls` or a base.
const ClassInfo* declaring(const ClassInfo* cls, const std::string& member) {
    for (const ClassInfo* c = cls; c; c = c->base())
        if (c->member(member) || c->findStatic(member)) return c;
    return nullptr;
}

}  // namespace

// The other way round: every member an engine class registers is in the table
// or a recorded addition, so a member that is there by accident shows.
TEST(EngineClasses, EveryRegisteredMemberIsInTheContractOrARecordedAddition) {
    quarvel::registerEngineClasses();
    std::set<std::pair<std::string, std::string>> known;
    auto note = [&known](const char* clsName, const char* member) {
        const ClassInfo* cls = ClassRegistry::find(clsName);
        if (!cls) return;
        const ClassInfo* owner = *member ? declaring(cls, member) : cls;
        known.emplace(owner ? owner->name() : clsName, member);
    };
    for (const Entry& e : contract()) note(e.cls, e.member);
    for (const Addition& a : additions()) {
        EXPECT_TRUE(*a.why) << a.cls << ": an addition without its reason";
        for (const char* m : a.members) note(a.cls, m);
    }
    for (const std::string& name : ClassRegistry::names()) {
        if (!isEngineClass(name)) continue;
        const ClassInfo& cls = *ClassRegistry::find(name);
        if (cls.canCreate() && !known.count({name, ""})) ADD_FAILURE() << "not in the table: " << name << " (creatable)";
        for (const runtime::Member& m : cls.members())
            if (!known.count({name, m.name}))
                ADD_FAILURE() << "not in the table: " << name << "." << m.name
                              << (m.kind == runtime::Member::Kind::Method ? " (method)" : " (field)");
        for (const runtime::Static& st : cls.statics())
            if (!known.count({name, st.name}))
                ADD_FAILURE() << "not in the table: " << name << "." << st.name
                              << (st.isFunction() ? " (static function)" : " (static)");
    }
}


TEST(EngineClasses, EveryClassAndMemberOfTheContractIsThereAfterRegistration) {
    quarvel::registerEngineClasses();
    std::vector<std::string> missing;
    for (const Entry& e : contract())
        if (std::string why = check(e); !why.empty()) missing.push_back(why);
    for (const std::string& m : missing) ADD_FAILURE() << "missing: " << m;
}

TEST(EngineClasses, EveryRecordedAdditionIsThere) {
    quarvel::registerEngineClasses();
    for (const Addition& a : additions()) {
        const ClassInfo* cls = ClassRegistry::find(a.cls);
        ASSERT_NE(cls, nullptr) << a.cls;
        for (const char* m : a.members) {
            const runtime::Static* st = cls->findStatic(m);
            const bool there = *m ? testsupport::memberOf(*cls, m) || (st && st->reachable) : cls->canCreate();
            EXPECT_TRUE(there) << a.cls << "." << m << ": a recorded addition that is not there";
        }
    }
}

namespace {

struct StaticValue {
    const char* cls;
    const char* name;
    Dynamic value;
};

// The constants whose values the design gives, as by-name access reads them.
std::vector<StaticValue> staticValues() {
    std::vector<StaticValue> out;
    auto add = [&out](const char* cls, std::initializer_list<std::pair<const char*, Dynamic>> rows) {
        for (const auto& [name, value] : rows) out.push_back({cls, name, value});
    };
    add("com.quarvel.Engine", {{"DOODAD", Dynamic("")}, {"INTERNAL_SHIFT", Dynamic("iSHIFT")},
                               {"INTERNAL_CTRL", Dynamic("iCTRL")}, {"ITERATIONS", Dynamic(3)},
                               {"STEP_SIZE", Dynamic(10)}, {"MS_PER_SEC", Dynamic(1000)}});
    add("com.quarvel.Input", {{"kKeyStringMax", Dynamic(100)}});
    add("com.quarvel.event.EventMaster", {{"TYPE_ADS", Dynamic(1)}, {"TYPE_PURCHASES", Dynamic(2)},
                                          {"TYPE_GAMECENTER", Dynamic(3)}, {"TYPE_KEYBOARD", Dynamic(4)}});
    add("com.quarvel.event.QuarvelEvent",
        {{"AD_USER_OPEN", Dynamic(100)}, {"AD_USER_CLOSE", Dynamic(101)}, {"AD_LOADED", Dynamic(102)},
         {"AD_FAILED", Dynamic(103)}, {"FULL_AD_USER_OPEN", Dynamic(104)}, {"FULL_AD_USER_CLOSE", Dynamic(105)},
         {"FULL_AD_LOADED", Dynamic(106)}, {"FULL_AD_FAILED", Dynamic(107)}, {"GAME_CENTER_READY", Dynamic(300)},
         {"GAME_CENTER_SCORE", Dynamic(301)}, {"GAME_CENTER_ACHIEVEMENT", Dynamic(302)},
         {"GAME_CENTER_ACHIEVEMENT_RESET", Dynamic(303)}, {"GAME_CENTER_READY_FAIL", Dynamic(304)},
         {"GAME_CENTER_SCORE_FAIL", Dynamic(305)}, {"GAME_CENTER_ACHIEVEMENT_FAIL", Dynamic(306)},
         {"GAME_CENTER_ACHIEVEMENT_RESET_FAIL", Dynamic(307)}, {"KEYBOARD_EVENT", Dynamic(400)},
         {"KEYBOARD_DONE", Dynamic(401)}, {"KEYBOARD_SHOW", Dynamic(402)}, {"KEYBOARD_HIDE", Dynamic(403)}});
    add("com.quarvel.models.GameModel", {{"INHERIT_ID", Dynamic(-1000)}, {"REGION_ID", Dynamic(-2)},
                                         {"PLAYER_ID", Dynamic(0)}, {"TERRAIN_ID", Dynamic(1)},
                                         {"DOODAD_ID", Dynamic(2)}, {"ACTOR_ID", Dynamic(3)}});
    add("com.quarvel.models.Actor", {{"GROUP_OFFSET", Dynamic(1000000)}});
    add("com.quarvel.models.scene.TileLayer", {{"TILESET_CACHE_MULTIPLIER", Dynamic(1000000)}});
    add("com.quarvel.models.scene.Autotile",
        {{"NO_AUTOTILE_DATA", Dynamic(0)}, {"CORNER_TL", Dynamic(1)}, {"CORNER_TR", Dynamic(2)},
         {"CORNER_BR", Dynamic(4)}, {"CORNER_BL", Dynamic(8)}, {"SIDE_L", Dynamic(16)}, {"SIDE_T", Dynamic(32)},
         {"SIDE_R", Dynamic(64)}, {"SIDE_B", Dynamic(128)}});
    add("com.quarvel.graphics.BitmapFont",
        {{"ALIGN_LEFT", Dynamic("left")}, {"ALIGN_RIGHT", Dynamic("right")}, {"ALIGN_CENTER", Dynamic("center")}});
    add("com.quarvel.utils.Utils", {{"INTEGER_MAX", Dynamic(100000000)}, {"rate", Dynamic(1)}});
    return out;
}

}  // namespace

TEST(EngineClasses, TheConstantsReadByNameHoldTheirDesignedValues) {
    quarvel::registerEngineClasses();
    for (const StaticValue& v : staticValues()) {
        const ClassInfo* cls = ClassRegistry::find(v.cls);
        ASSERT_NE(cls, nullptr) << v.cls;
        const Dynamic got = runtime::reflect::getStatic(*cls, v.name);
        EXPECT_TRUE(got == v.value && got.isString() == v.value.isString())
            << v.cls << "." << v.name << " is " << got.toString() << ", not " << v.value.toString();
    }
    // The largest number bound is a bit pattern just below the largest double.
    const double max = runtime::reflect::getStatic(*ClassRegistry::find("com.quarvel.utils.Utils"), "NUMBER_MAX_VALUE").toFloat();
    std::uint64_t bits = 0;
    std::memcpy(&bits, &max, sizeof bits);
    EXPECT_EQ(bits, 0x7FEFFFFFFFFFFFE2u);
}

TEST(EngineClasses, RegionTerrainEventMasterAndTheDecomposerWorkByNameFromTheStart) {
    quarvel::registerEngineClasses();
    using runtime::Ref;
    namespace reflect = runtime::reflect;

    // Made by name with no engine: the regions stand alone until one is added.
    Ref<runtime::Object> region = ClassRegistry::create("com.quarvel.models.Region", {});
    ASSERT_TRUE(region);
    EXPECT_EQ(region->classInfo().name(), "com.quarvel.models.Region");
    Ref<runtime::Object> terrain = ClassRegistry::create("com.quarvel.models.Terrain", {});
    ASSERT_TRUE(terrain);
    EXPECT_EQ(terrain->classInfo().name(), "com.quarvel.models.Terrain");

    const ClassInfo* events = ClassRegistry::find("com.quarvel.event.EventMaster");
    ASSERT_NE(events, nullptr);
    EXPECT_EQ(reflect::getStatic(*events, "TYPE_ADS"), Dynamic(1));
    EXPECT_EQ(reflect::getStatic(*events, "TYPE_KEYBOARD"), Dynamic(4));

    // A square given clockwise (y up) with a repeated corner: the constructor
    // drops the repeat and turns the outline round.
    auto pt = [](double x, double y) { return Dynamic(runtime::make<platform::Point>(x, y)); };
    auto square = runtime::make<runtime::Array>(
        std::initializer_list<Dynamic>{pt(0, 0), pt(0, 10), pt(0, 10), pt(10, 10), pt(10, 0)});
    Dynamic args[] = {Dynamic(square)};
    Ref<runtime::Object> decomp = ClassRegistry::create("com.quarvel.utils.PolyDecompBayazit", runtime::Args(args, 1));
    ASSERT_TRUE(decomp);
    Ref<runtime::Array> points = reflect::getField(decomp, "points").asArray();
    ASSERT_TRUE(points);
    EXPECT_EQ(points->length(), 4);
    EXPECT_EQ(square->length(), 5);  // the caller's list is not changed
    const ClassInfo& cls = decomp->classInfo();
    Dynamic abc[] = {pt(0, 0), pt(10, 0), pt(0, 10)};
    EXPECT_EQ(reflect::getStatic(cls, "area").asFunction()->call(runtime::Args(abc, 3)), Dynamic(100.0));
    EXPECT_EQ(reflect::getStatic(cls, "left").asFunction()->call(runtime::Args(abc, 3)), Dynamic(true));

    // An L-shaped outline (one reflex corner) comes back as two convex pieces.
    auto ell = runtime::make<runtime::Array>(std::initializer_list<Dynamic>{
        pt(0, 0), pt(20, 0), pt(20, 10), pt(10, 10), pt(10, 20), pt(0, 20)});
    Dynamic ellArgs[] = {Dynamic(ell)};
    Ref<runtime::Object> l = ClassRegistry::create("com.quarvel.utils.PolyDecompBayazit", runtime::Args(ellArgs, 1));
    ASSERT_TRUE(l);
    Dynamic reflexAt[] = {Dynamic(3)};
    EXPECT_EQ(reflect::callMethod(l, "isReflex", runtime::Args(reflexAt, 1)), Dynamic(true));
    int pieces = 0;
    Dynamic callback[] = {Dynamic(runtime::make<runtime::Function>([&pieces](runtime::Args a) {
        ++pieces;
        EXPECT_TRUE(runtime::arg(a, 0).isObject());
        return Dynamic();
    }))};
    reflect::callMethod(l, "decompose", runtime::Args(callback, 1));
    EXPECT_EQ(pieces, 2);

    // The points are the live list: a point moved through it moves the outline.
    Ref<runtime::Array> live = reflect::getField(l, "points").asArray();
    ASSERT_TRUE(live);
    live->items[3] = pt(15, 15);
    Dynamic at3[] = {Dynamic(3)};
    Ref<platform::Point> moved = reflect::callMethod(l, "at", runtime::Args(at3, 1)).as<platform::Point>();
    ASSERT_TRUE(moved);
    EXPECT_EQ(moved->x, 15);

    const ClassInfo* math = ClassRegistry::find("com.quarvel.utils.Mathematics");
    ASSERT_NE(math, nullptr);
    Dynamic half[] = {Dynamic(-2.5)};
    EXPECT_EQ(reflect::getStatic(*math, "round").asFunction()->call(runtime::Args(half, 1)), Dynamic(-3));
}
