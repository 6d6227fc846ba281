// Every area's classes are reachable by name after the one registration call,
// and the by-name surface the engine promises is there from the start: one
// table of class, member and kind, checked against the registry.
//
// tests.cmake also runs this file's tests alone in a process of their own, so
// nothing else has touched a class entry before the registration call.
#include <gtest/gtest.h>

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

// Registers the engine's classes and compares the class registry with a hand-kept table of class,
// member and kind, in both directions. contract() builds the table; one test looks up its rows in
// the registry through check, another walks the registry and reports what the table lacks.
// Inherited members are credited to the class that declares them, so both directions use the same
// key. The last test goes past names: it creates objects, reads statics and calls methods by name
// and checks the results. The tests call the registration themselves, so they can run alone or in
// any order.
TEST(EngineClasses, OneCallRegistersTheClassesOfEveryArea) {
    quarvel::registerEngineClasses();
    quarvel::registerEngineClasses();  // again: no harm
    // A sample of names from different areas, not the whole list; the table below goes further.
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

// One promise of the table. The strings are plain pointers to literals, so a row stays valid after
// the function that built it has returned.
struct Entry {
    const char* cls;
    const char* member;  // empty for Creatable
    // Decides how the registry is asked. The reverse test compares names only, so a wrong kind can
    // show only in the check that starts from the table.
    Kind kind;
};

// Every class and member the engine answers by name: the classes scripts
// and data create, their fields, operations and statics, the Box2D objects as
// handles and parsed XML as elements.
std::vector<Entry> contract() {
    std::vector<Entry> out;
    // Adds one row for each name, all with the same class and kind. Only the pointers are copied;
    // the name list itself is gone after the call, but the literals it pointed to remain.
    auto add = [&out](const char* cls, Kind kind, std::initializer_list<const char*> names) {
        for (const char* n : names) out.push_back({cls, n, kind});
    };
    const char* engine = "com.quarvel.Engine";
    // A Creatable row has no member name, so it is pushed directly with an empty string. The
    // reverse test looks for that same empty name when a class can be created.
    out.push_back({engine, "", Kind::Creatable});
    // Fields and methods sit in one member list in the registry and differ by kind there, so a
    // name belongs under the kind it was registered with.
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
    // Statics are kept apart from instance members and are found through findStatic. The names
    // must match the registered strings exactly, upper and lower case included.
    add(engine, Kind::Static,
        {"DOODAD", "INTERNAL_SHIFT", "INTERNAL_CTRL", "NO_PHYSICS", "DEBUG_DRAW", "IMG_BASE", "SCALE",
         "isStandardIOS", "isExtendedIOS", "isIPhone6", "isIPhone6Plus", "isTabletIOS", "engine", "landscape",
         "cameraX", "cameraY", "screenScaleX", "screenScaleY", "screenOffsetX", "screenOffsetY", "screenWidth",
         "screenHeight", "sceneWidth", "sceneHeight", "screenWidthHalf", "screenHeightHalf", "paused", "started",
         "events", "ITERATIONS", "physicsScale", "paddingLeft", "paddingRight", "paddingTop", "paddingBottom", "ngID",
         "ngKey", "movieClip", "stage", "STEP_SIZE", "MS_PER_SEC", "elapsedTime", "timeScale", "debug", "debugDraw", "debugDrawer"});
    // A static function is a static whose value is a function: callers read it with getStatic and
    // then call it, as the last test does with area and left.
    add(engine, Kind::StaticFunction,
        {"initBehaviors", "invokeListeners", "invokeListeners2", "invokeListeners3", "invokeListeners4",
         "invokeListeners5", "invokeListeners6", "toPhysicalUnits", "toPixelUnits", "vToPhysicalUnits",
         "vToPixelUnits"});
    // To add an engine method, register it and name it here in the same change. With only the
    // first done the reverse test fails, with only the second the test that starts from the table
    // does.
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
    // Created with an empty argument list and without an engine in the last test, so its
    // construction must not depend on a running one.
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
    // The last test also pins two of these values, 1 for TYPE_ADS and 4 for TYPE_KEYBOARD, so
    // renumbering them breaks it.
    add(events, Kind::Static, {"TYPE_ADS", "TYPE_PURCHASES", "TYPE_GAMECENTER", "TYPE_KEYBOARD"});
    add(events, Kind::Field, {"eventTable"});
    add(events, Kind::Method, {"addAdEvent", "addPurchaseEvent", "addGameCenterEvent", "addKeyboardEvent", "clear"});

    const char* decomp = "com.quarvel.utils.PolyDecompBayazit";
    out.push_back({decomp, "", Kind::Creatable});
    add(decomp, Kind::StaticFunction, {"area", "right", "rightOn", "left", "leftOn", "sqdist", "getIntersection"});
    // Scripts get the decomposer's own list through this field, not a copy; the last test replaces
    // a point in it and reads the change back through at.
    add(decomp, Kind::Field, {"points"});
    add(decomp, Kind::Method,
        {"combineColinearPoints", "combineClosePoints", "at", "isReflex", "polyFromRange", "decompose", "makeCCW"});
    // No Creatable row goes with this class. If it became creatable, the reverse test would report
    // it until the row was added.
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

    // The Box2D objects as handles.
    add("box2D.dynamics.B2World", Kind::Method,
        {"getBodyCount", "getContactCount", "getJointCount", "isLocked", "getGravity", "setGravity", "getBodyList"});
    // The prefix is part of the name scripts use, so the row keeps it as registered.
    add("box2D.dynamics.B2World", Kind::Field, {"m_continuousPhysics"});
    add("box2D.dynamics.B2Body", Kind::Method,
        {"getPosition", "getAngle", "getLinearVelocity", "setLinearVelocity", "getAngularVelocity",
         "setAngularVelocity", "getMass", "isAwake", "setAwake", "getType", "getUserData", "getFixtureList",
         "getContactList"});
    add("box2D.dynamics.B2Body", Kind::Field, {"m_flags", "groupID"});
    add("box2D.dynamics.B2Fixture", Kind::Method,
        {"getBody", "getUserData", "isSensor", "getFriction", "getRestitution", "getDensity", "getType", "getShape"});
    add("box2D.dynamics.B2Fixture", Kind::Field, {"groupID"});
    add("box2D.dynamics.contacts.B2Contact", Kind::Method,
        {"getFixtureA", "getFixtureB", "isTouching", "isEnabled", "setEnabled"});
    add("box2D.dynamics.contacts.B2Contact", Kind::Field, {"key"});
    out.push_back({"box2D.dynamics.B2BodyDef", "", Kind::Creatable});
    add("box2D.dynamics.B2BodyDef", Kind::Field,
        {"type", "fixedRotation", "allowSleep", "awake", "active", "bullet", "ignoreGravity", "linearDamping",
         "angularDamping", "angle", "angularVelocity", "gravityScale", "friction", "bounciness", "mass", "aMass",
         "groupID", "position", "linearVelocity"});
    add("box2D.dynamics.B2BodyDef", Kind::Method, {"copy"});
    add("box2D.dynamics.B2DebugDraw", Kind::Static,
        {"e_shapeBit", "e_jointBit", "e_aabbBit", "e_pairBit", "e_centerOfMassBit"});
    add("box2D.dynamics.B2DebugDraw", Kind::Method, {"getFlags", "setFlags", "appendFlags", "clearFlags", "clear"});
    add("box2D.dynamics.B2DebugDraw", Kind::Field, {"sprite", "drawScale", "lineThickness", "fillAlpha"});
    add("box2D.collision.shapes.B2Shape", Kind::Static,
        {"e_circleShape", "e_edgeShape", "e_polygonShape", "e_chainShape"});
    // A member a shape inherits may be listed under the shape as well as here. The reverse test
    // files both rows under the declaring class, where they fall together in the set.
    add("box2D.collision.shapes.B2Shape", Kind::Method, {"getType", "getRadius", "copy"});
    out.push_back({"box2D.collision.shapes.B2PolygonShape", "", Kind::Creatable});
    add("box2D.collision.shapes.B2PolygonShape", Kind::Method,
        {"setAsBox", "setAsArray", "getVertexCount", "getVertices", "getType", "copy"});
    out.push_back({"box2D.collision.shapes.B2CircleShape", "", Kind::Creatable});
    add("box2D.collision.shapes.B2CircleShape", Kind::Method,
        {"setRadius", "getLocalPosition", "setLocalPosition", "getRadius"});
    add("com.quarvel.models.actor.ActorType", Kind::Field, {"bodyDef"});
    add("com.quarvel.models.scene.RegionDef", Kind::Field, {"shape", "shapes"});
    add("com.quarvel.models.scene.TerrainDef", Kind::Field, {"shape", "shapes"});
    add("com.quarvel.models.scene.Wireframe", Kind::Field, {"shape", "shape2", "edgeCount"});

    // Parsed XML and the readers that take it.
    const char* element = "com.quarvel.io.XmlElement";
    add(element, Kind::Field, {"nodeName"});
    add(element, Kind::Method,
        {"get", "att", "exists", "attributes", "elements", "elementsNamed", "firstElement", "node", "text"});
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

    // The accessor functions and the underscored fields in the collision classes are separate
    // names, so each needs its own row even where the two seem to stand for one value.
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
    // The table is built afresh on each call, so a test can walk the returned vector without
    // sharing state with another.
    return out;
}

// Empty when the registry has the entry as the table says; otherwise what is wrong.
std::string check(const Entry& e) {
    // The label used in messages: class and member joined by a dot, as in
    // com.quarvel.Engine.camera, or the class name alone for a Creatable row.
    const std::string where = std::string(e.cls) + (*e.member ? std::string(".") + e.member : std::string());
    const ClassInfo* cls = ClassRegistry::find(e.cls);
    // Tested first because the next step dereferences the class. When a class is absent, each of
    // its rows gives a message of its own.
    if (!cls) return where + ": no class " + e.cls + " is registered";
    return testsupport::missingFromContract(*cls, where, e.member, e.kind);
}

}  // namespace

namespace {

// What the engine answers by name beyond its design's tables, each with why.
struct Addition {
    // An addition is noted exactly like a table row, so the class may also be one that inherits
    // the member, and an empty member stands for being creatable.
    const char* cls;
    const char* member;
    // Must not be empty: the reverse test fails for an addition that gives no reason.
    const char* why;
};

// The list is empty, so at present the table alone accounts for what the engine classes register.
std::vector<Addition> additions() {
    return {
    };
}

bool isEngineClass(const std::string& name) {
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    // The closing dot keeps out a name such as com.quarvelx.Thing, which merely begins with the
    // same letters.
    return name.rfind("com.quarvel.", 0) == 0 || name.rfind("box2D.", 0) == 0;
}

// The class that declares `member` as a member or a static: `cls` or a base.
const ClassInfo* declaring(const ClassInfo* cls, const std::string& member) {
    // Goes from the class towards its root and stops at the first hit, so a member declared again
    // in a derived class is credited to the derived one.
    for (const ClassInfo* c = cls; c; c = c->base())
        if (c->member(member) || c->findStatic(member)) return c;
    // Null means that neither the class nor a base has the member; the caller then falls back to
    // the class name in the row.
    return nullptr;
}

}  // namespace

// The other way round: every member an engine class registers is in the table
// or a recorded addition, so a member that is there by accident shows.
TEST(EngineClasses, EveryRegisteredMemberIsInTheContractOrARecordedAddition) {
    quarvel::registerEngineClasses();
    // Pairs of declaring class and member name, with an empty member for a creatable class. A set
    // is enough, as several rows may lead to the same pair.
    std::set<std::pair<std::string, std::string>> known;
    auto note = [&known](const char* clsName, const char* member) {
        const ClassInfo* cls = ClassRegistry::find(clsName);
        // A row for an unregistered class is passed over here, since the test that starts from the
        // table reports it.
        if (!cls) return;
        // An empty member concerns the class itself, so the walk up the bases is skipped. For a
        // named member the owner may be a base: a row for an inherited method is stored under the
        // base's name, which is where the loop below meets it.
        const ClassInfo* owner = *member ? declaring(cls, member) : cls;
        // If nobody declares the member, the pair is stored under the row's own class. That hides
        // nothing, because the loops below look up only names that are registered.
        known.emplace(owner ? owner->name() : clsName, member);
    };
    for (const Entry& e : contract()) note(e.cls, e.member);
    for (const Addition& a : additions()) {
        // Looks at the first character, so an empty reason fails. The check is not fatal and the
        // addition is still noted, which avoids a second failure for the same member.
        EXPECT_TRUE(*a.why) << a.cls << "." << a.member << ": an addition without its reason";
        note(a.cls, a.member);
    }
    for (const std::string& name : ClassRegistry::names()) {
        // The registry also holds names outside the engine's two prefixes; the table makes no
        // promise about those.
        if (!isEngineClass(name)) continue;
        // Dereferenced without a test because the name has just come from the registry itself.
        const ClassInfo& cls = *ClassRegistry::find(name);
        // Not fatal, like the failures below, so one run lists everything the table lacks instead
        // of stopping at the first name.
        if (cls.canCreate() && !known.count({name, ""})) ADD_FAILURE() << "not in the table: " << name << " (creatable)";
        for (const runtime::Member& m : cls.members())
            if (!known.count({name, m.name}))
                ADD_FAILURE() << "not in the table: " << name << "." << m.name
                              << (m.kind == runtime::Member::Kind::Method ? " (method)" : " (field)");
        // Statics are not among the members walked above, so they need a loop of their own. The
        // kind serves only the message; the lookup goes by name.
        for (const runtime::Static& st : cls.statics())
            if (!known.count({name, st.name}))
                ADD_FAILURE() << "not in the table: " << name << "." << st.name
                              << (st.isFunction() ? " (static function)" : " (static)");
    }
}

TEST(EngineClasses, EveryClassAndMemberOfTheContractIsThereAfterRegistration) {
    quarvel::registerEngineClasses();
    std::vector<std::string> missing;
    // An empty answer from check means the row holds; only real complaints are collected, and they
    // are reported together after the walk.
    for (const Entry& e : contract())
        if (std::string why = check(e); !why.empty()) missing.push_back(why);
    for (const std::string& m : missing) ADD_FAILURE() << "missing: " << m;
}

TEST(EngineClasses, RegionTerrainEventMasterAndTheDecomposerWorkByNameFromTheStart) {
    quarvel::registerEngineClasses();
    using runtime::Ref;
    namespace reflect = runtime::reflect;

    // Made by name with no engine: the regions stand alone until one is added.
    Ref<runtime::Object> region = ClassRegistry::create("com.quarvel.models.Region", {});
    // Fatal, because the next line dereferences the object; the later ASSERT lines guard their
    // objects in the same way.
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
    // Five points for a square of four corners, (0, 10) being given twice. Its signed area is
    // -100, which is what makes it clockwise with y up.
    auto square = runtime::make<runtime::Array>(
        std::initializer_list<Dynamic>{pt(0, 0), pt(0, 10), pt(0, 10), pt(10, 10), pt(10, 0)});
    Dynamic args[] = {Dynamic(square)};
    Ref<runtime::Object> decomp = ClassRegistry::create("com.quarvel.utils.PolyDecompBayazit", runtime::Args(args, 1));
    ASSERT_TRUE(decomp);
    Ref<runtime::Array> points = reflect::getField(decomp, "points").asArray();
    ASSERT_TRUE(points);
    // Five points less the repeat leave four.
    EXPECT_EQ(points->length(), 4);
    EXPECT_EQ(square->length(), 5);  // the caller's list is not changed
    const ClassInfo& cls = decomp->classInfo();
    // A triangle with legs of 10 along the axes, its corners given counter-clockwise.
    Dynamic abc[] = {pt(0, 0), pt(10, 0), pt(0, 10)};
    // The value is the cross product 10 * 10 - 0 * 0 = 100, twice the triangle's true area of 50.
    // Its positive sign goes with left being true: (0, 10) lies to the left of the line from (0,
    // 0) to (10, 0).
    EXPECT_EQ(reflect::getStatic(cls, "area").asFunction()->call(runtime::Args(abc, 3)), Dynamic(100.0));
    EXPECT_EQ(reflect::getStatic(cls, "left").asFunction()->call(runtime::Args(abc, 3)), Dynamic(true));

    // An L-shaped outline (one reflex corner) comes back as two convex pieces.
    auto ell = runtime::make<runtime::Array>(std::initializer_list<Dynamic>{
        pt(0, 0), pt(20, 0), pt(20, 10), pt(10, 10), pt(10, 20), pt(0, 20)});
    Dynamic ellArgs[] = {Dynamic(ell)};
    Ref<runtime::Object> l = ClassRegistry::create("com.quarvel.utils.PolyDecompBayazit", runtime::Args(ellArgs, 1));
    ASSERT_TRUE(l);
    // Index 3 is the inner corner (10, 10). The outline is already counter-clockwise and has no
    // repeats, so the index is the same after construction. Arriving along (-10, 0) and leaving
    // along (0, 10) gives a cross product of -100, a right turn, which makes the corner reflex.
    Dynamic reflexAt[] = {Dynamic(3)};
    EXPECT_EQ(reflect::callMethod(l, "isReflex", runtime::Args(reflexAt, 1)), Dynamic(true));
    int pieces = 0;
    // Counts through a reference to a local, which works because decompose makes its calls before
    // it returns; the count is read straight afterwards.
    Dynamic callback[] = {Dynamic(runtime::make<runtime::Function>([&pieces](runtime::Args a) {
        ++pieces;
        EXPECT_TRUE(runtime::arg(a, 0).isObject());
        return Dynamic();
    }))};
    reflect::callMethod(l, "decompose", runtime::Args(callback, 1));
    // One cut from the single reflex corner is enough to leave two pieces.
    EXPECT_EQ(pieces, 2);

    // The points are the live list: a point moved through it moves the outline.
    Ref<runtime::Array> live = reflect::getField(l, "points").asArray();
    ASSERT_TRUE(live);
    // Written straight into the array, without telling the decomposer. This comes after the
    // decomposition, so the moved corner does not affect the count of pieces.
    live->items[3] = pt(15, 15);
    Dynamic at3[] = {Dynamic(3)};
    // Read through the object's own method rather than from the array, which shows that both use
    // the same list.
    Ref<platform::Point> moved = reflect::callMethod(l, "at", runtime::Args(at3, 1)).as<platform::Point>();
    ASSERT_TRUE(moved);
    EXPECT_EQ(moved->x, 15);

    const ClassInfo* math = ClassRegistry::find("com.quarvel.utils.Mathematics");
    ASSERT_NE(math, nullptr);
    Dynamic half[] = {Dynamic(-2.5)};
    // Halves go away from zero: -2.5 gives -3, where adding a half and rounding down would give
    // -2.
    EXPECT_EQ(reflect::getStatic(*math, "round").asFunction()->call(runtime::Args(half, 1)), Dynamic(-3));
}
