// Script's statics by name: the whole catalogue in declaration order. Names
// not registered yet are skipped; those registered must keep the catalogue's
// order, and every group built so far must be whole.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "engine/script/Script.h"
#include "runtime/ClassInfo.h"

using quarvel::Script;

namespace {

// Compares the statics registered on Script with one fixed list of names in declaration order. The
// list is built once and handed out by reference; the registered names are copied out of the class
// info in registration order. One case checks that the registered names are a subsequence of the
// list, another that chosen stretches of it have no gaps, and the last reads a few statics by
// name. A new static therefore has to be entered in the list at the place where it is registered.
const std::vector<std::string>& catalogue() {
    static const std::vector<std::string> names = {
        // static variables
        "engine", "FRONT", "MIDDLE", "BACK", "CHANNELS", "lastCreatedActor", "lastCreatedJoint", "lastCreatedRegion",
        "lastCreatedTerrainRegion", "mpx", "mpy", "mrx", "mry", "dummyVec", "drawData", "ma",
        // value helpers
        "sameAs", "sameAsAny", "asBoolean", "strCompare", "strCompareBefore", "strCompareAfter", "asNumber",
        "hasValue", "isPrimitive", "getDefaultValue",
        // groups and regions
        "getGroupByName", "getLastCreatedRegion", "getAllRegions", "getRegion", "removeRegion", "createBoxRegion",
        "createCircularRegion", "isInRegion", "getActorsInRegion",
        // scene behaviours and game attributes
        "sceneHasBehavior", "enableBehaviorForScene", "disableBehaviorForScene", "isBehaviorEnabledForScene",
        "getValueForScene", "setValueForScene", "shoutToScene", "sayToScene", "setGameAttribute", "getGameAttribute",
        // timed tasks
        "runLater", "runPeriodically", "getStepSize",
        // scenes
        "getScene", "getCurrentScene", "getIDForScene", "getCurrentSceneName", "getSceneWidth", "getSceneHeight",
        "getTileWidth", "getTileHeight", "reloadCurrentScene", "switchScene",
        // transition factories
        "createPixelizeOut", "createPixelizeIn", "createBubblesOut", "createBubblesIn", "createBlindsOut",
        "createBlindsIn", "createRectangleOut", "createRectangleIn", "createSlideTransition",
        "createSlideUpTransition", "createSlideDownTransition", "createSlideLeftTransition",
        "createSlideRightTransition", "createCrossfadeTransition", "createFadeOut", "createFadeIn", "createCircleOut",
        "createCircleIn",
        // layers, drawing target, camera
        "getLayer", "setBlendModeForLayer", "showTileLayer", "hideTileLayer", "fadeTileLayerTo", "transitionToLayer",
        "setDrawingLayer", "setDrawingLayerToActorLayer", "setDrawingLayerToSceneLayer", "getScreenX", "getScreenY",
        "getScreenXCenter", "getScreenYCenter", "getCamera",
        // keyboard and mouse
        "isCtrlDown", "isShiftDown", "simulateKeyPress", "simulateKeyRelease", "isKeyDown", "isKeyPressed",
        "isKeyReleased", "isMouseDown", "isMousePressed", "isMouseReleased", "getMouseX", "getMouseY",
        "getMouseWorldX", "getMouseWorldY", "getMousePressedX", "getMousePressedY", "getMouseReleasedX",
        "getMouseReleasedY", "showCursor", "hideCursor", "charFromCharCode",
        // actors, gravity, units
        "getLastCreatedActor", "createActor", "createRecycledActor", "createRecycledActorOnLayer", "recycleActor",
        "createActorInNextScene", "getActorTypeByName", "getActorType", "getAllActorTypes", "getActorsOfType",
        "getActor", "getActorGroup", "setGravity", "getGravity", "enableContinuousCollisions", "toPhysicalUnits",
        "toPixelUnits", "makeActorNotPassThroughTerrain",
        // sounds
        "mute", "unmute", "getSound", "getSoundByName", "playSound", "loopSound", "playSoundOnChannel",
        "loopSoundOnChannel", "stopSoundOnChannel", "pauseSoundOnChannel", "resumeSoundOnChannel",
        "setVolumeForChannel", "stopAllSounds", "setVolumeForAllSounds", "fadeInSoundOnChannel",
        "fadeOutSoundOnChannel", "fadeInForAllSounds", "fadeOutForAllSounds", "getPositionForChannel",
        "getSoundLengthForChannel", "getSoundLength",
        // backgrounds
        "setColorBackground", "setScrollSpeedForBackground", "setScrollFactorForLayer", "changeBackground",
        "changeBackgroundImage", "addBackground", "addBackgroundFromImage", "removeBackground",
        // static variables
        "dummyRect", "dummyPoint",
        // images
        "captureScreenshot", "getImageForActor", "getExternalImage", "loadImageFromURL", "getSubImage",
        "setOrderForImage", "getOrderForImage", "bringImageBack", "bringImageForward", "bringImageToBack",
        "bringImagetoFront", "attachImageToActor", "attachImageToHUD", "attachImageToLayer", "removeImage",
        "resizeImage", "drawImageOnImage", "drawTextOnImage", "clearImagePartially", "clearImage",
        "clearImageUsingMask", "retainImageUsingMask", "fillImage", "filterImage", "imageSetPixel", "imageGetPixel",
        "imageSwapColor", "flipImageHorizontal", "flipImageVertical", "setXForImage", "setYForImage", "fadeImageTo",
        "setOriginForImage", "growImageTo", "spinImageTo", "moveImageTo", "spinImageBy", "moveImageBy",
        "setFilterForImage", "clearFiltersForImage", "imageToText", "imageFromText",
        // static variables (not reachable by name)
        "BASE_64_ENCODINGS", "BASE_64_PADDING",
        // images
        "toBase64", "fromBase64",
        // layers, drawing target, camera
        "startShakingScreen", "stopShakingScreen", "getTopLayer", "getBottomLayer", "getMiddleLayer",
        // tiles
        "getTileLayerAt", "getTilesetIDByName", "setTileAt", "tileExistsAt", "tileCollisionAt", "getTilePosition",
        "getTileIDAt", "getTileColIDAt", "getTileDataAt", "getTilesetIDAt", "getTileAt", "removeTileAt",
        "getTileForCollision", "getTileDataForCollision", "createDynamicTile",
        // system
        "getFont", "pause", "unpause", "toggleFullScreen", "pauseAll", "unpauseAll", "getScreenWidth",
        "getScreenHeight", "getStageWidth", "getStageHeight", "setOffscreenTolerance", "isTransitioning",
        "setTimeScale", "randomFloat", "randomInt", "abortTween",
        // saved game attributes
        "saveGame", "loadGame",
        // URLs and outside services
        "defaultURLHandler", "openURLInBrowser", "visitURL", "postToURL",
        // text conversion
        "convertToPseudoUnicode",
        // URLs and outside services
        "simpleTweet", "newgroundsShowAd", "newgroundsSetMedalPosition", "newgroundsUnlockMedal",
        "newgroundsSubmitScore", "newgroundsShowScore", "newgroundsHelper", "kongregateInitAPI",
        "kongregateSubmitStat", "kongregateIsGuest", "kongregateGetUsername", "kongregateGetUserID",
        // system
        "loadAtlas", "unloadAtlas", "atlasIsLoaded",
        // URLs and outside services
        "initGooglePlayGames", "stopGooglePlayGames", "getGPGConnectionInfo", "showGPGAchievements",
        "showGPGLeaderboards", "showGPGLeaderboard", "showGPGQuests", "unlockGPGAchievement",
        "incrementGPGAchievement", "submitGPGScore", "updateGPGEvent", "getCompletedGPGQuests",
        "gameCenterInitialize", "gameCenterIsAuthenticated", "gameCenterGetPlayerName", "gameCenterGetPlayerID",
        "gameCenterShowLeaderboard", "gameCenterShowAchievements", "gameCenterSubmitScore",
        "gameCenterSubmitAchievement", "gameCenterResetAchievements", "gameCenterShowBanner", "showAlert", "vibrate",
        "showKeyboard", "hideKeyboard", "setKeyboardText", "setIconBadgeNumber",
        // system
        "enableDebugDrawing", "disableDebugDrawing",
        // URLs and outside services
        "gameURL",
        // system
        "exitGame",
        // colour filters
        "createGrayscaleFilter", "createSepiaFilter", "createNegativeFilter", "createTintFilter", "createHueFilter",
        "createSaturationFilter", "createBrightnessFilter",
    };
    return names;
}

// Copies the names in the order the class info keeps them, which is the order under test; a set
// would lose it. The result is a fresh vector on each call, so callers store it once and take
// their iterators from that copy.
std::vector<std::string> registeredStatics() {
    std::vector<std::string> out;
    for (const runtime::Static& s : Script::staticClass().statics()) out.push_back(s.name);
    return out;
}

}  // namespace

// Order is checked by filtering: the catalogue is cut down to the names that are registered, and
// the result must equal the registered list. Names still absent drop out of the comparison, so
// they do not fail here.
TEST(ScriptCatalogue, RegisteredStaticsFollowTheCatalogueOrderAndNameNothingElse) {
    const std::vector<std::string> registered = registeredStatics();
    // The two catalogue() calls give iterators into one vector because the function returns a
    // reference to its static; returned by value, begin and end would belong to different vectors.
    const std::set<std::string> known(catalogue().begin(), catalogue().end());
    // A set drops repeats, so a smaller size betrays a name entered twice. The case stops there,
    // since a repeat would also appear twice in the expected list and blur the later comparison.
    ASSERT_EQ(known.size(), catalogue().size()) << "a name is listed twice";
    // An unknown name would also make the final comparison fail, but this names the culprit.
    for (const std::string& name : registered) EXPECT_TRUE(known.count(name)) << name << " is not in the catalogue";

    const std::set<std::string> present(registered.begin(), registered.end());
    std::vector<std::string> expected;
    // Walks the catalogue, not the registered list, so the expected names come out in catalogue
    // order. If mrx and mry were registered the other way round, expected would still hold mrx,
    // mry and the two lists would differ.
    for (const std::string& name : catalogue())
        if (present.count(name)) expected.push_back(name);
    // Equality of vectors covers order and count: a static registered twice stands twice on the
    // left and once on the right.
    EXPECT_EQ(registered, expected);
}

// The order check passes however many names are absent, so this one asks for completeness. A pair
// names the first and last static of a stretch, and every catalogue name from one to the other
// must be registered. Names outside the pairs are not asked for, such as those from
// transitionToLayer to setDrawingLayerToSceneLayer. A name put into the catalogue between two ends
// becomes required without a change to the pairs.
TEST(ScriptCatalogue, EveryRunBuiltSoFarIsWhole) {
    const std::vector<std::string> registered = registeredStatics();
    const std::set<std::string> present(registered.begin(), registered.end());
    // The runs of scenes, layers and camera (without the drawing target), input,
    // actors, regions, sounds, backgrounds, screen shake, tiles and system.
    const std::vector<std::pair<std::string, std::string>> runs = {
        {"getGroupByName", "getActorsInRegion"}, {"getScene", "switchScene"},
        {"getLayer", "fadeTileLayerTo"},         {"getScreenX", "getCamera"},
        {"isCtrlDown", "charFromCharCode"},      {"getLastCreatedActor", "makeActorNotPassThroughTerrain"},
        {"mute", "getSoundLength"},              {"setColorBackground", "removeBackground"},
        {"startShakingScreen", "getMiddleLayer"}, {"getTileLayerAt", "createDynamicTile"},
        {"getFont", "abortTween"},               {"loadAtlas", "atlasIsLoaded"},
        {"enableDebugDrawing", "disableDebugDrawing"}, {"exitGame", "exitGame"},
    };
    // Bound by reference, so the iterators found below and all.end() belong to the same vector and
    // may be compared.
    const auto& all = catalogue();
    for (const auto& [first, last] : runs) {
        auto from = std::find(all.begin(), all.end(), first);
        auto to = std::find(all.begin(), all.end(), last);
        // Both ends must be found before the loop: it runs up to and including the second, and the
        // end iterator must not be dereferenced.
        ASSERT_NE(from, all.end()) << first;
        ASSERT_NE(to, all.end()) << last;
        // The last name is included, so loadAtlas to atlasIsLoaded checks three names and exitGame
        // to exitGame checks one. The ends of a pair must stand in catalogue order: with them
        // swapped the loop would not run at all and the pair would check nothing.
        for (auto it = from; it <= to; ++it) EXPECT_TRUE(present.count(*it)) << *it << " is not registered";
    }
}

// Reads through reflection as a script would: variables come back as their values, functions as
// callable values, and a name that is not found as null.
TEST(ScriptCatalogue, StaticsReadByNameAndTheTwoHiddenOnesAreNotFound) {
    const runtime::ClassInfo& cls = Script::staticClass();
    EXPECT_EQ(runtime::reflect::getStatic(cls, "FRONT"), runtime::Dynamic(0));
    EXPECT_EQ(runtime::reflect::getStatic(cls, "CHANNELS"), runtime::Dynamic(32));
    EXPECT_TRUE(runtime::reflect::getStatic(cls, "randomFloat").isFunction());
    EXPECT_TRUE(runtime::reflect::getStatic(cls, "getGravity").isFunction());
    // The catalogue lists this name and BASE_64_ENCODINGS to keep their place, but neither is
    // registered. They may therefore be absent from the registered list without upsetting the
    // order check.
    EXPECT_FALSE(runtime::reflect::hasStatic(cls, "BASE_64_PADDING"));
    EXPECT_TRUE(runtime::reflect::getStatic(cls, "BASE_64_ENCODINGS").isNull());
    // Lookup minds the case: getGravity is found just above, getgravity is not, and the miss gives
    // null.
    EXPECT_TRUE(runtime::reflect::getStatic(cls, "getgravity").isNull());
}
