// The registration table against the generated game data: every behaviour
// class the data names is registered, of the kind the data says, and takes
// each attribute by its field and its display name with a value of the
// attribute's type; the run's objects are forgotten in one call; and one
// table of every game class with its fields (and the value each starts
// with), operations and statics, checked against the registry.
#include <gtest/gtest.h>

#include <pugixml.hpp>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/data/Attribute.h"
#include "engine/script/Script.h"
#include "engine/data/Scene.h"
#include "game/GameClasses.h"
#include "game/flow/LevelFactory.h"
#include "game/services/Achieve.h"
#include "game/services/Analytics.h"
#include "game/services/BackMusic.h"
#include "game/services/Gamepad.h"
#include "game/services/Steam.h"
#include "runtime/ClassInfo.h"
#include "tests/game/support/ServicesFixture.h"
#include "tests/support/ContractCheck.h"
#include "tests/support/EngineHarness.h"

using runtime::ClassInfo;
using runtime::ClassRegistry;
using runtime::Dynamic;
using runtime::Ref;

namespace {

// A value of the attribute's type as the engine converts its text, or null
// for the kinds whose value is a resource or an id of the running scene.
Dynamic sampleOf(const std::string& type) {
    // The scene case is taken before the text chain because its sample is an object built here,
    // not a value converted from text. The caller sets this object and compares what it reads back
    // with it, so the id 7 and the name only have to make a valid scene.
    if (type == "scene") return Dynamic(runtime::make<quarvel::Scene>(7, "Sample"));
    // Two spellings of a type share one sample: number and float, boolean and bool, text and
    // control. The number has a fraction on purpose of the round trip in the test below: a field
    // that kept whole numbers could not give 7.5 back, while the int sample has to be whole.
    const char* text = type == "number" || type == "float" ? "7.5"
                       : type == "int"                      ? "7"
                       : type == "boolean" || type == "bool" ? "true"
                       : type == "text" || type == "control" ? "sample text"
                                                             : nullptr;
    // A type outside the chain leaves text null and the result a null Dynamic. The caller takes
    // that as a sign to skip the write and read-back, after it has checked the field and its
    // display name.
    if (!text) return {};
    // The text is passed through an Attribute of the declared type, so the sample comes out of the
    // engine's own conversion. Building a Dynamic from a C++ literal here would test the field
    // against this file's idea of the type instead.
    auto attribute = runtime::make<quarvel::Attribute>(0, "f", "F", Dynamic(text), type, Dynamic(), false);
    return attribute->getRealValue();
}

}  // namespace

// Walks two levels of the generated XML: the behaviours, then the attribute elements inside each
// one. Failures that make the next step impossible use ASSERT and end the test; those that leave
// the walk usable use EXPECT, so one run can report several bad attributes.
TEST(GameClasses, EveryBehaviourTheGameDataNamesResolvesByName) {
    const auto data = testsupport::EngineHarness::gameData();
    // Without generated data there is nothing to compare with, so the test is skipped, not failed.
    // Once a data directory is found, a behaviors.xml that is missing or does not parse is a
    // failure, through the ASSERT that follows.
    if (data.empty()) GTEST_SKIP() << "no generated game data under QUARVEL_BINARY_DIR";
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_file((data / "assets/data/behaviors.xml").c_str()));
    // Lookups by name depend on this call, so it comes before the first find. The other tests that
    // walk the registry call it again, so it has to bear being run more than once in a process.
    scripts::registerGameClasses();

    int behaviours = 0, attributes = 0;
    // If the root element is missing, pugixml returns a null node and this loop runs zero times
    // without an error. The counts checked at the end of the test are what turns that into a
    // failure.
    for (pugi::xml_node b : doc.child("behaviors").children("behavior")) {
        const std::string cls = b.attribute("class").value(), type = b.attribute("type").value();
        // The trace adds the behaviour's name and class to failures reported inside this pass of
        // the loop, which is why the messages below can be as short as "not registered".
        SCOPED_TRACE(std::string(b.attribute("name").value()) + " (" + cls + ")");
        const runtime::ClassInfo* info = runtime::ClassRegistry::find(cls);
        // This must stop the test, because info is dereferenced for the base class check and for
        // the creation. Behaviours later in the file are therefore not looked at until this one is
        // registered.
        ASSERT_NE(info, nullptr) << "not registered";
        ASSERT_TRUE(type == "actor" || type == "scene") << type;
        // The assertion on type just above makes this two-way choice exact: whatever is not
        // "actor" here is "scene". An unknown or absent type has already ended the test and cannot
        // be treated as a scene.
        const runtime::ClassInfo& base =
            type == "actor" ? quarvel::ActorScript::staticClass() : quarvel::SceneScript::staticClass();
        EXPECT_TRUE(info->isSubclassOf(base)) << "not a " << type << " script";
        // The engine's arguments: (placeholder, owner, engine) or (placeholder, engine).
        const Dynamic args[] = {Dynamic(0), Dynamic(), Dynamic()};
        // One array serves both kinds, since Args is given how many values to use: three for an
        // actor script, two for a scene script. In the shorter form the second null is the engine,
        // in the longer one it is the owner. The object is made without a running game, so a
        // behaviour's constructor must cope with null for both.
        auto script = runtime::cast<quarvel::Script>(info->create(runtime::Args(args, type == "actor" ? 3 : 2)));
        ASSERT_TRUE(script) << "cannot be created";
        ++behaviours;

        for (pugi::xml_node a : b.children()) {
            // What the engine's reader does not take for an attribute.
            if (std::string n = a.name(); n == "snippets" || n == "blocks" || n == "events") continue;
            // The element's own name is the attribute's type, and its name and fullname give the
            // field and the display name. An element called int whose name is _stars, for
            // instance, asks for a field _stars that takes a whole number. The type goes to
            // sampleOf as kind.
            const std::string kind = a.name(), field = a.attribute("name").value(),
                              display = a.attribute("fullname").value();
            SCOPED_TRACE(kind + " " + field);
            ++attributes;
            // Checked before the sample is considered, so attributes whose type has no sample
            // still have to exist as fields. The display name on the next line is held to the same
            // rule.
            EXPECT_TRUE(runtime::reflect::hasField(script, field)) << "no such field";
            // The mapping is asked of the script just created, so it has to be in place after
            // construction alone; init has not been called here.
            EXPECT_EQ(script->toInternalName(display), field) << "the display name maps elsewhere";
            const Dynamic sample = sampleOf(kind);
            // A null sample would prove nothing: a field that holds an object can start as null,
            // and would then equal the sample without having stored anything.
            if (sample.isNull()) continue;
            // The write and the read go through the same reflection by name, so the comparison
            // shows what the field's type does to the value. A numeric field, for example, cannot
            // hand "sample text" back as the same text.
            runtime::reflect::setField(script, field, sample);
            EXPECT_EQ(runtime::reflect::getField(script, field), sample) << "a field of another type";
        }
    }
    // The level's two scene behaviours and the player's six at least.
    EXPECT_GE(behaviours, 9);
    // Both counts are lower bounds, so the data can grow without an edit here. They are needed
    // because the loops above report nothing when they find nothing: an empty document would
    // otherwise pass.
    EXPECT_GE(attributes, 13);
}

// Adds nothing to the services fixture except a suite name. The tests of this suite share that
// set-up, while the first test of the file works without it.
class RunObjects : public gametest::ServicesFixture {};

// The objects are created first on purpose. Reset on a fresh process would find null pointers, and
// the expectations would hold even if the call did nothing. A new service kept in a static
// instance needs a line in both halves of this test.
TEST_F(RunObjects, OneCallForgetsEveryObjectOfTheRun) {
    scripts::Analytics::getInstance();
    scripts::Gamepad::getInstance();
    scripts::BackMusic::getInstance();
    scripts::Achieve::getInstance();
    scripts::Steam::getInstance();
    scripts::LevelFactory::getFactory();
    scripts::resetGameServicesForTesting();
    EXPECT_FALSE(scripts::Analytics::instance);
    EXPECT_FALSE(scripts::Gamepad::instance);
    EXPECT_FALSE(scripts::BackMusic::instance);
    EXPECT_FALSE(scripts::Achieve::instance);
    EXPECT_FALSE(scripts::Steam::instance);
    EXPECT_FALSE(scripts::LevelFactory::instance);
    // The level table is still reached by its name of the registry.
    const runtime::ClassInfo* table = runtime::ClassRegistry::find("scripts.LevelFactory");
    // Stops here on null because the next lines dereference the table to read its static.
    ASSERT_NE(table, nullptr);
    // The registry calls this static "factory", while the C++ member checked above is called
    // instance. Reading it by name shows that the registered entry follows the reset and does not
    // keep the old object.
    EXPECT_TRUE(runtime::reflect::getStatic(*table, "factory").isNull());
    // Asking again after the reset must build a new factory, and the same registry entry must then
    // show it. Together with the check before, this takes the entry from null to set, which a
    // value copied at registration could not do.
    scripts::LevelFactory::getFactory();
    EXPECT_FALSE(runtime::reflect::getStatic(*table, "factory").isNull());
}

namespace {

using Kind = testsupport::ContractKind;

// A field's value on a new object made by name: a value (numbers by value,
// texts and booleans exactly), a text form (lists), or not checked (what
// depends on the run, or on the actor a behaviour is made for).
struct Default {
    // Unchecked is the initial state, so an empty pair of braces is a valid Default that compares
    // nothing; the rows for methods and statics rely on that. The value is read only for
    // How::Value and the text only for How::Text.
    enum class How { Unchecked, Value, Text } how = How::Unchecked;
    Dynamic value;
    std::string text;
};
// Still demands that the field exists. It only leaves out the comparison of its value.
Default any() { return {}; }
Default is(Dynamic v) { return {Default::How::Value, std::move(v), {}}; }
// This is the null value. It must not be mixed up with is("none"), which stands for a text of four
// letters and is used for one field in the table below.
const Default none = is(Dynamic());
const Default no = is(Dynamic(false));
const Default yes = is(Dynamic(true));
const Default zero = is(Dynamic(0));
// Has to stay above unsetText, which copies it: constants at namespace scope in one file are
// initialised from top to bottom, so with the order turned round the copy would be taken before
// this one was filled.
const Default empty = is(Dynamic(""));
// A text the data is meant to set reads as the empty text until it does.
const Default unsetText = empty;
// Compares the value's toString() with the given text character by character. A list is therefore
// written as it prints, with brackets and commas and no spaces, as in "[5,0]"; an empty list is
// "[]", which is not the same as the empty text.
Default shown(std::string text) { return {Default::How::Text, {}, std::move(text)}; }

// One row is one check. cls is the full registry name including "scripts.", kind decides what the
// member is looked up as, and def has a meaning for Kind::Field alone.
struct Entry {
    std::string cls;
    std::string member;  // empty for Creatable
    Kind kind;
    Default def;
};

// Every game class with each field (and the value a new object holds),
// operation and static it answers by name. What differs from the classes'
// design is in docs/Deviations.md.
std::vector<Entry> contract() {
    // The helpers below capture out and cls by reference, so klass acts as a heading: it sets the
    // current class, and the calls after it append rows under that name. Moving a fields or
    // methods line above its klass line would silently give those members to the previous class.
    std::vector<Entry> out;
    std::string cls;
    // With creatable false no Creatable row is added. That is checked from the other side: the
    // test over the registered classes fails if such a class can be created by name after all. A
    // call klass("LevelParams") gives the row scripts.LevelParams with an empty member.
    auto klass = [&](const std::string& name, bool creatable = true) {
        cls = "scripts." + name;
        if (creatable) out.push_back({cls, "", Kind::Creatable, {}});
    };
    auto fields = [&](std::initializer_list<std::pair<const char*, Default>> rows) {
        for (const auto& [n, d] : rows) out.push_back({cls, n, Kind::Field, d});
    };
    // Rows made here carry the unchecked Default. For a static this means that its presence is
    // tested but its value is not, which suits values that change while the game runs.
    auto add = [&](Kind kind, std::initializer_list<const char*> names) {
        for (const char* n : names) out.push_back({cls, n, kind, {}});
    };
    auto methods = [&](std::initializer_list<const char*> names) { add(Kind::Method, names); };
    // A generated behaviour: its blocks, then init and the empty forwardMessage.
    auto blocks = [&](std::initializer_list<const char*> names) {
        // The two shared names are added on top of the list, so blocks({}) still makes two rows.
        // Use methods for a class that lacks one of them.
        add(Kind::Method, names);
        add(Kind::Method, {"init", "forwardMessage"});
    };

    // The level table and the progress records.
    klass("LevelFactory", false);
    // This class was opened as not creatable, so no object is made for it and the values in these
    // rows are not compared; the fields themselves still have to be registered. The same goes for
    // the other classes opened with false.
    fields({{"levelMap", any()}, {"loadPointsMap", any()}, {"levelParamsMap", any()},
            {"currentLevelNumber", is(-1)}, {"currentLevelName", empty}, {"prevPoints", zero}, {"prevTime", zero},
            {"prevStars", zero}, {"deltaPoints", zero}, {"deltaTime", zero}, {"deltaStars", zero},
            {"musicOff", no}, {"soundOff", no}, {"musicVolume", is(25)}, {"soundVolume", is(75)},
            {"lastWithoutHands", no}, {"lastWasCompleted", no}, {"userPrefix", any()}, {"playerActor", none}});
    // Static is for a value and StaticFunction for a callable, so the stored factory and the
    // function that returns it are separate rows even though they concern the same object.
    add(Kind::Static, {"factory"});
    add(Kind::StaticFunction, {"getFactory", "getFactoryPrefix"});
    methods({"setUserPrefix", "init", "setPlayer", "initLevelParams", "md", "getID", "getBackScene", "getNameByID",
             "saveLoadPoint", "hasLoadPoint", "getLoadPointX", "getLoadPointY", "saveLevels", "loadLevels",
             "saveParams", "loadParams", "savePoints", "loadPoints", "getParamsByID", "getStarsByID",
             "getCompletedByID", "getHandsByID", "getParams", "levelComplete", "calcScore", "getStars", "isUnlock",
             "startLevel", "endLevel", "clearLevelData"});
    klass("LevelParams");
    fields({{"name", none}, {"stars", zero}, {"completed", no}, {"tm", is(120)}, {"withoutHands", no}});

    // Settings, start-up and services.
    klass("MyAssets");
    add(Kind::Static,
        {"landscape", "autorotate", "stretchToFit", "scaleToFit1", "scaleToFit2", "scaleToFit3", "stageWidth",
         "stageHeight", "initSceneID", "physicsMode", "gameScale", "gameImageBase", "antialias", "pixelsnap",
         "startInFullScreen", "scaleMode", "adPositionBottom", "testAds", "whirlID", "whirlID1", "ioswhirlID",
         "ioswhirlID1", "cpmstarID", "newgroundsID", "newgroundsKey", "releaseMode", "showConsole", "debugDraw",
         "always1x", "maxScale", "disableBackButton", "androidPublicKey"});
    methods({"loadResources", "loadScenes"});
    klass("OnStartGame");
    methods({"init", "update", "draw", "onUpdate", "onDraw"});
    klass("MyScripts");
    fields({{"s", none}, {"a", none}});
    klass("Steam", false);
    fields({{"leaderboardIds", shown("[SCORE_SCOREBOARD,TIME_SCOREBOARD]")}});
    add(Kind::Static, {"instance"});
    add(Kind::StaticFunction, {"getInstance", "steamWrap_onTrace", "steamWrap_onAchievementStored",
                               "steamWrap_onLeaderboardScoreDownloaded", "steamWrap_LeaderboardScoreUploaded"});
    methods({"init", "Achieve", "Shutdown", "test", "setScore", "update"});
    klass("Achieve", false);
    // The two list texts divide the numbers 0 to 49 with no gap and no overlap: 31 entries from 0
    // to 30, then 19 entries from 31 to 49.
    fields({{"ravensCount", zero}, {"deathCount", zero}, {"HardCoreZonesMap", any()},
            {"NormalList", shown("[0,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21,22,23,24,25,26,27,28,29,30]")},
            {"HardcoreList", shown("[31,32,33,34,35,36,37,38,39,40,41,42,43,44,45,46,47,48,49]")}});
    add(Kind::Static, {"instance"});
    add(Kind::StaticFunction, {"getInstance"});
    methods({"OnCompleteLevelAchieve", "isNormal", "isHardcore", "getHardcoreZone", "getStars", "getCompleted",
             "getHands", "calcNormalStars", "calcHardcoreStars", "calcHardcoreZoneStars", "maxHardcoreStars",
             "maxNormalStars", "maxHardcoreZoneStars", "maxHardcoreCompleted", "maxNormalCompleted",
             "maxHardcoreZoneCompleted", "isHardcoreFullStars", "isNormalFullStars", "isHardcoreZoneFullStars",
             "calcNormalCompleted", "calcHardcoreCompleted", "calcHardcoreZoneCompleted", "isHardcoreFullCompleted",
             "isNormalFullCompleted", "isHardcoreZoneFullCompleted", "calcNormalHands", "calcHardcoreHands",
             "isNormalHands", "isHardcoreHands", "SetAchieve", "InitLists", "AddRavenCount", "AddDeathCount",
             "OnStarsIncreased", "load", "save"});
    klass("Analytics", false);
    fields({{"ga", none}, {"gameKey", any()}, {"secretKey", any()}, {"dataAPIKey", any()}});
    add(Kind::Static, {"instance"});
    add(Kind::StaticFunction, {"getInstance", "getGA"});
    methods({"init", "finish", "onSuccess", "onFail"});
    klass("Scoreboards", false);
    fields({{"playerId", none}});
    add(Kind::StaticFunction, {"testHTTP"});

    // The title menu, its buttons, hints, signs and boards.
    klass("TitleScript");
    fields({{"dtime", zero}, {"unit", zero}, {"firstInit", no}});
    methods({"init", "update", "draw", "load_newgame", "press_newgame", "load_music", "press_music", "load_sound",
             "press_sound", "load_music_scale", "press_music_scale", "load_sound_scale", "press_sound_scale",
             "update_sound", "press_about", "close_about", "press_settings", "close_settings", "moveRight",
             "moveLeft", "onUpdate", "onDraw"});
    klass("TitleRock");
    fields({{"deep", zero}, {"x", zero}, {"y", zero}});
    add(Kind::Static, {"rocks"});
    add(Kind::StaticFunction, {"clearRocks"});
    methods({"init", "update", "draw", "onUpdate", "onDraw"});
    klass("TestScene");
    methods({"init"});
    klass("ScreenButton");
    // Group starts as the text "none", written is("none"). The constant none would ask for null
    // instead and fail, so the quotes matter here.
    fields({{"SceneName", empty}, {"LayerName", empty}, {"Command", empty}, {"HideLayers", empty},
            {"GrayLayers", empty}, {"IsEnabled", yes}, {"ButtonName", empty}, {"Group", is("none")},
            {"behavior", empty}, {"initEventName", empty}, {"loadEventName", empty}, {"changeEventName", empty},
            {"IsSwitcher", no}, {"animPrefix", empty}, {"boolValue", no}});
    add(Kind::Static, {"lastButton", "waitFor", "groups"});
    add(Kind::StaticFunction, {"initButtons", "enableButtons"});
    methods({"init", "update", "_customEvent_press", "press", "draw", "onUpdate", "onDraw"});
    klass("ShowHint");
    fields({{"LabelRegion", none}, {"ControlListToHide", empty}, {"ShowCount", zero}, {"HideAfter", zero},
            {"HideIfAway", no}, {"ShowDelay", zero}, {"HideDelay", zero}, {"isShowing", no}, {"playerHere", no},
            {"count", zero}, {"hidingLabel", no}});
    methods({"init", "update", "draw", "show", "hide", "keyActionHide", "onUpdate", "onDraw"});
    klass("Design_98_98_showLabelOnTop");
    fields({{"_recordTime", zero}, {"_playerHere", no}, {"_Label", empty}, {"_X", is(-8)}, {"_Y", is(-32)},
            {"_font", none}, {"_playerWasHere", no}});
    blocks({});
    klass("Design_80_80_arrow");
    fields({{"_anim", is("l")}});
    blocks({});
    klass("Design_75_75_Plate");
    fields({{"_text", empty}, {"_alignLeft", is(6)}, {"_alignTop", is(6)}});
    blocks({});
    klass("Design_97_97_statisticBehavior");
    fields({{"_TableName", is("Scores")}, {"_isOpened", no}, {"_isTimeRecord", no}});
    blocks({});

    // The hub and the level scene.
    klass("Design_61_61_MainLevel");
    fields({{"_LastLevelDoor", none}, {"_LevelName", empty}, {"_stars", zero}, {"_player", none},
            {"_waitTime", zero}, {"_parentSceneName", empty}});
    blocks({"_customBlock_CalculateScore", "_customBlock_showFlyLabel"});
    klass("Design_49_49_LevelDoor");
    fields({{"actor", any()}, {"_LevelNumber", zero}, {"_unlockLevel", zero}, {"_isUnlocked", no}, {"_stars", zero},
            {"_number1Actor", none}, {"_number2Actor", none}, {"_LevelName", empty}, {"_LevelScene", none},
            {"_playerHere", no}, {"_playerWasHere", no}, {"_recordTime", zero}, {"_unlockLevels", empty},
            {"_unlockStars", zero}, {"_isPassed", no}});
    blocks({"_customBlock_updateNumbers", "_customBlock_setOpen", "_customBlock_doorIsClosed"});
    klass("Design_59_59_BlockItem");
    fields({{"actor", any()}, {"_IdleAnimation", none}, {"_unlockLevel", zero}, {"_isUnlocked", no},
            {"_unlockLevels", empty}, {"_unlockStars", zero}, {"_useRegion", no}, {"_regionLabel", empty},
            {"_region", none}, {"_X", is(-8)}, {"_Y", is(-32)}, {"_playerHere", no}, {"_playerWasHere", no},
            {"_font", none}});
    blocks({"_customBlock_MakeEmpty"});
    klass("Design_48_48_Level");
    fields({{"_nextScene", none}, {"_levelNumber", zero}, {"_stars", zero}, {"_goOnMainMenu", no}, {"_hasDead", no},
            {"_isDied", no}, {"_isBulk", no}, {"_parentScene", none}, {"_showKeyHelp", no}, {"_timer", zero},
            {"_isLevelComplete", no}, {"_parentSceneName", empty}, {"_withoutHands", yes}});
    blocks({"_customBlock_collectStar", "_customBlock_CompleteLevel"});

    // The gamepad mapping and its calibration scene.
    klass("Gamepad", false);
    // The adjacent literals are joined by the compiler into one text. No space may slip in at the
    // break, because the form follows the printed list, where a comma is directly followed by the
    // next name.
    fields({{"controls", shown("[left,right,up,down,gravityLeft,gravityRight,gravityUp,gravityDown,DoorEnterKey,"
                               "Restart,Exit]")},
            {"controlNames", any()}, {"controlsMap", any()}, {"actorsMap", any()}, {"tempControlsMap", any()},
            {"sensitivity", is(65)}, {"isCalibrated", no}, {"playerActor", none}, {"gamepadActor", none},
            {"isCalibrationNow", no}, {"currentControl", empty}, {"tempKeys", any()}, {"currentIndex", zero},
            {"isWaitForKey", no}, {"helpLabel", empty}});
    add(Kind::Static, {"instance"});
    add(Kind::StaticFunction, {"getInstance"});
    methods({"init", "startCalibration", "finishCalibration", "nextKey", "selectKey", "actionKey", "catchKey",
             "simulateKey", "addActor", "setAnimationToAll", "setAnimationToControl", "make_mapping", "load", "save"});
    klass("GamepadScene");
    fields({{"analogScales", none}});
    methods({"init", "pressKey", "releaseKey", "press_calibration", "press_analog_sens", "load_analog_sens",
             "onDraw"});
    klass("GamepadActor");
    fields({{"Control", unsetText}});
    methods({"init"});

    // The player.
    klass("Design_47_47_Walking");
    fields({{"actor", any()}, {"_moveRightControl", unsetText}, {"_moveLeftControl", unsetText},
            {"_moveUpControl", unsetText}, {"_moveDownControl", unsetText}, {"_moveLeft", no}, {"_moveRight", no}, {"_isHorizontal", no},
            {"_staying", no}, {"_onGround", no}, {"_falling", no}, {"_gravityDirection", zero},
            {"_playerSpeed", zero}, {"_FallLimitSpeed", is(50)}, {"_gravity", zero}, {"_temp1", zero},
            {"_JumpLimitSpeed", is(10)}, {"_temp2", empty}, {"_prevOnGround", no}, {"_isDied", no},
            {"_onExit", no}, {"_isMovingSound", no}, {"_MovingPlatform", none}, {"_platformDeltaX", zero},
            {"_platformDeltaY", zero}, {"_isReadyToLand", no}, {"_isReadyToFall", no}, {"_isWaiting", no},
            {"_clearWaiting", no}, {"_withowtHands", no}, {"_prevWithoutHands", no}});
    blocks({"_customBlock_initAttributes", "_customBlock_CheckOnGround", "_customBlock_movePlayer",
            "_customBlock_getSignOfValue", "_customBlock_LimitSpeed", "_customBlock_updateAnimations",
            "_customBlock_savePrevStates", "_customBlock_correctEdges"});
    klass("Design_47_47_DiePlayer");
    fields({{"_isDied", no}, {"_isBulk", no}, {"_temp2", empty}, {"_xForce", zero}, {"_yForce", zero},
            {"_CollidedActor", none}, {"_hasDead", no}});
    blocks({"_customBlock_KillPlayer"});
    klass("Design_50_50_PlayerCollide");
    fields({{"_isDied", no}});
    blocks({});
    klass("Design_51_51_Unbreakable");
    fields({{"_timeout", zero}, {"_isBroken", no}});
    // Uses methods and names forwardMessage itself, because blocks would also add a row for init,
    // which this class's list does not contain.
    methods({"_customBlock_onStepBrick", "_customEvent_stepOnBrick", "forwardMessage"});
    klass("Design_45_45_OnGround");
    fields({{"actor", any()}, {"_onGround", no}, {"_gravity", zero}, {"_normalDirection", zero}, {"_HitGround", no},
            {"_OnPlatform", no}, {"_HitPlatform", no}, {"_PlatformActor", none}, {"_platformDeltaX", zero},
            {"_platformDeltaY", zero}, {"_HitHead", no}, {"_OnHead", no}, {"_sideDirection", zero}, {"_HitLeft", no},
            {"_OnLeft", no}, {"_HitRight", no}, {"_OnRight", no}, {"_isKilling", no}, {"_isDangerous", no},
            {"_HitDangerous", no}});
    blocks({});
    klass("Design_27_27_AnimationPlayer");
    fields({{"_animIdle", empty}, {"_animWalkLeft", empty}, {"_animWalkRight", empty}, {"_animFall", empty},
            {"_animDie", empty}, {"_animLand", empty}, {"_animExit", empty}, {"_currentAnimation", is("idle")},
            {"_temp1", empty}, {"_newAnimation", empty}, {"_needToChangeAnimation", yes},
            {"_realAnimationName", empty}, {"_waitingForEnd", no}, {"_animBulk", empty}});
    blocks({"_customBlock_updateAnimationByGravity", "_customBlock_SetAnimationState",
            "_customBlock_GetAnimationName", "_customEvent_UpdateGravity", "_customEvent_ChangeAnimationEvent"});
    klass("Design_43_43_CameraFollow");
    fields({{"_intendedCameraX", zero}, {"_intendedCameraY", zero}, {"_currentCameraX", zero},
            {"_currentCameraY", zero}, {"_ScrollSpeed", zero}, {"_isDied", no}});
    blocks({});

    // Creatures, paths, buttons and receivers of the levels.
    klass("MouseFly");
    fields({{"x", zero}, {"y", zero}, {"xDirection", zero}, {"playerGroup", none}, {"birdGroup", none},
            {"isFlying", no}, {"isLanding", no}});
    methods({"init", "update", "draw", "collide", "flyUp", "flyDown", "onUpdate", "onDraw"});
    klass("Bird");
    // The same members and values as for MouseFly above, written out again because rows belong to
    // one class: an object of this class is made by name and its own starting values are read.
    fields({{"x", zero}, {"y", zero}, {"xDirection", zero}, {"playerGroup", none}, {"birdGroup", none},
            {"isFlying", no}, {"isLanding", no}});
    methods({"init", "update", "draw", "collide", "flyUp", "flyDown", "onUpdate", "onDraw"});
    klass("Design_54_54_FollowPath");
    fields({{"_Coordinates", shown("[]")}, {"_X", zero}, {"_Y", zero}, {"_XY", shown("[]")}, {"_PreviousX", zero},
            {"_PreviousY", zero}, {"_First", no}, {"_Loop", yes}, {"_FirstX", zero}, {"_FirstY", zero},
            {"_DistanceX", zero}, {"_DistanceY", zero}, {"_Distance", zero}, {"_Direction", zero},
            {"_DefaultSpeed", is(10)}, {"_CurrentNode", zero}, {"_CurrentSpeed", zero}, {"_JumptoStart", yes},
            {"_CurrentPause", zero}, {"_CurrentAngle", zero}, {"_isPaused", no}, {"_loopFromFirstPoint", yes},
            {"_StartPause", zero}});
    blocks({"_customBlock_UpdateCurrentNode"});
    klass("Design_103_103_Platform");
    // Repeats the rows of Design_54_54_FollowPath up to _StartPause, with the same starting
    // values, and adds its own from _CoordinatesTiles on. A change to a shared default has to be
    // made in both places if both classes change.
    fields({{"_Coordinates", shown("[]")}, {"_X", zero}, {"_Y", zero}, {"_XY", shown("[]")}, {"_PreviousX", zero},
            {"_PreviousY", zero}, {"_First", no}, {"_Loop", yes}, {"_FirstX", zero}, {"_FirstY", zero},
            {"_DistanceX", zero}, {"_DistanceY", zero}, {"_Distance", zero}, {"_Direction", zero},
            {"_DefaultSpeed", is(10)}, {"_CurrentNode", zero}, {"_CurrentSpeed", zero}, {"_JumptoStart", yes},
            {"_CurrentPause", zero}, {"_CurrentAngle", zero}, {"_isPaused", no}, {"_loopFromFirstPoint", yes},
            {"_StartPause", zero}, {"_CoordinatesTiles", shown("[5,0]")}, {"_listValue", empty}, {"_tempX", zero},
            {"_tempY", zero}, {"_DefaultPause", zero}, {"_tileWidth", is(32)}, {"_tileHeight", is(32)},
            {"_xlist", empty}, {"_ylist", empty}, {"_speedlist", empty}, {"_pauselist", empty}});
    blocks({"_customBlock_InitPlatformCoordinates", "_customBlock_AddFullNode", "_customBlock_UpdateCurrentNode"});
    klass("Design_101_101_MovingPlatform");
    blocks({});
    klass("Trigger");
    fields({{"buttonID", zero}, {"isOneOff", no}, {"offTimer", zero}, {"isOffSignal", no}, {"isInitSignal", no},
            {"hitButton", no}, {"onButton", no}, {"prevOnButton", no}, {"isOn", no}, {"playerGroup", none},
            {"buttonGroup", none}, {"buttonOffGroup", none}});
    methods({"init", "update", "draw", "collide", "On", "Off", "onUpdate", "onDraw"});
    klass("Reciever");
    fields({{"buttonID", zero}, {"onDelay", zero}, {"offDelay", zero}, {"behavior", empty}, {"onEventName", empty},
            {"offEventName", empty}, {"autoOff", no}, {"autoOffTime", zero}, {"byOrder", yes},
            {"initEventName", empty}, {"inversed", no}, {"collisionControl", no}, {"onEnabled", yes},
            {"offEnabled", yes}, {"buttonOffGroup", none}, {"hitButton", no}, {"onButton", no}, {"isOn", no}});
    methods({"init", "collide", "recieverInit", "On", "Off", "testOn", "testOff", "oneTimeOn", "twoSideOn",
             "twoSideOff", "twoInit", "update", "draw", "onUpdate", "onDraw"});
    // The order of the kinds under a class is free, so statics may follow methods. What counts is
    // that these lines stand before the next klass.
    add(Kind::Static, {"recievers"});
    add(Kind::StaticFunction, {"recieversOn", "recieversOff", "initRecievers", "recieversInit"});
    klass("Design_19_19_GravityControl");
    fields({{"_gravityDirection", zero}, {"_gravity", zero}, {"_isDead", no}});
    blocks({"_customBlock_getGravityDirection", "_customBlock_GravityChanged", "_customBlock_IsHorizontal",
            "_customBlock_GravityDown"});
    klass("Design_16_16_doorEvent");
    // 0.5 and 1 may be mixed freely here: numbers are compared by value, so a whole number in the
    // table also matches a field that stores a floating-point 1.
    fields({{"_buttonId", zero}, {"_TimeOut", is(0.5)}, {"_killYourself", yes}, {"_killAfter", is(1)}});
    blocks({"_customEvent_OpenDoor"});
    klass("Design_12_12_buttonEvent");
    fields({{"_buttonId", zero}, {"_isButton", no}, {"_isKey", no}, {"_isTouched", no}});
    blocks({"_customBlock_OnPressButton"});
    klass("BreakingPlatform");
    fields({{"breakingTime", zero}, {"isBroken", no}});
    methods({"breakNow", "init"});
    add(Kind::StaticFunction, {"BreakPlatform"});

    // Presentation: music, comic, fly label, touch controls.
    klass("BackMusic", false);
    fields({{"musicList", any()}, {"currentMusic", empty}});
    add(Kind::Static, {"instance"});
    add(Kind::StaticFunction, {"getInstance"});
    methods({"init", "selectMusic", "onStartLevel"});
    klass("ComixFrame");
    fields({{"Order", zero}, {"ShowTime", zero}, {"DontMove", no}, {"x", zero}, {"y", zero}, {"scale", is(1)}});
    add(Kind::Static, {"frames", "currentFrame", "skipped"});
    add(Kind::StaticFunction, {"initFrames", "next", "skip"});
    methods({"init", "update", "draw", "runFrame", "skipFrame", "onUpdate", "onDraw"});
    klass("Design_174_174_LabelBehavior");
    fields({{"_font", none}, {"_text", empty}, {"_time", is(2)}, {"_type", zero}, {"_image", none}});
    blocks({"_customBlock_FlyLabel", "_customEvent_FlyLabel"});
    klass("Design_107_107_MultitouchVirtualButton");
    fields({{"_pressedDown", no}, {"_control", unsetText}, {"_TouchID", zero},
            {"_AnimationTouched", unsetText}, {"_AnimationReleased", unsetText}, {"_Continues", yes}, {"_anchored", yes}, {"_discreet", no},
            {"_prevPressDown", no}});
    blocks({});
    klass("Design_105_105_TouchControl");
    fields({{"_btLeft", none}, {"_btRight", none}, {"_btUp", none}, {"_btDown", none}, {"_gravityDirection", zero},
            {"_ltX", zero}, {"_ltY", zero}, {"_rbX", zero}, {"_rbY", zero}, {"_deltaSwipe", is(34)},
            {"_deltaTime", is(20)}, {"_TouchID", zero}, {"_TouchX", zero}, {"_TouchY", zero}, {"_isTouched", no},
            {"_currentTime", zero}, {"_leftBound", zero}, {"_btEnterDoor", none}, {"_onLevelDoor", no},
            {"_prevLevelDoor", no}, {"_btPause", none}, {"_btMain", none}, {"_btRestart", none}, {"_btSound", none},
            {"_btUnpause", none}, {"_btSoundOff", none}, {"_isPausedMenu", no}, {"_prevSoundOn", no}});
    blocks({"_customEvent_UpdateGravity", "_customBlock_UpdateJoystickControl", "_customBlock_UpdateCheckBounds",
            "_customBlock_CheckGravityChange", "_customBlock_SwitchButtonState", "_customBlock_ShowMenu",
            "_customBlock_HideMenu"});
    klass("Design_104_104_NativeJoysticks");
    fields({{"_ScreenResolutionX", zero}, {"_ScreenResolutionY", zero}, {"_JoystickSize", is(100)},
            {"_JoystickDelta", is(5)}, {"_LeftJoystickOn", yes}, {"_RightJoystickOn", yes}});
    blocks({});
    for (const char* name : {"Design_25_25_player", "Design_217_217_test11", "Design_261_261_testScene"}) {
        klass(name);
        blocks({});
    }

    // The generated event scripts: one per scene of the scene list, one per
    // listed actor type.
    std::vector<int> sceneIds{4};
    // Yields 4, then 6 to 59 and 61 to 72, which makes 67 scenes. There is no row for 5 or 60, so
    // a class registered under either number would be reported by the test over the registered
    // members.
    for (int id = 6; id <= 72; ++id)
        if (id != 60) sceneIds.push_back(id);
    // Written out because the gaps follow no rule a loop could use. When an actor type gains an
    // event script its number has to be added here, or the class shows up as not in the table; a
    // number without a class fails in the other test.
    const int actorIds[] = {
        2,   8,   14,  16,  18,  20,  26,  36,  38,  40,  42,  47,  51,  53,  55,  57,  59,  61,  66,  68,  70,
        72,  74,  106, 108, 113, 116, 134, 136, 138, 140, 142, 145, 147, 149, 151, 154, 156, 163, 166, 182, 184,
        186, 188, 190, 192, 194, 196, 202, 204, 206, 208, 210, 212, 214, 218, 220, 222, 224, 226, 228, 233, 239,
        241, 243, 245, 247, 250, 252, 254, 256, 258, 260, 264, 267, 272, 279, 281, 283, 289, 291, 293, 295, 297,
        299, 301, 303, 305, 307, 309, 311, 313, 315, 317, 319, 323, 325, 327, 329, 331, 333, 335, 337, 339, 343,
        345, 347, 349, 351, 353, 355, 357, 359, 361, 363, 365, 367, 369, 371, 373, 375, 377, 379, 381, 383, 385,
        387, 389, 391, 393, 395, 397, 399, 401, 403, 405, 407, 409, 412, 414, 416, 418, 420, 422, 424, 426, 428,
        430, 435, 437, 439, 441, 444, 446, 448, 450, 452, 454, 456, 458, 460, 462, 464, 466, 468, 470, 472, 477,
        479, 481, 483, 485, 487, 489, 491, 493, 495, 497, 499, 501, 503, 506, 508};
    // Each id gives three rows: creatable, init and forwardMessage. Id 4, for example, becomes
    // scripts.SceneEvents_4, so the 67 scenes add 201 rows.
    for (int id : sceneIds) {
        klass("SceneEvents_" + std::to_string(id));
        methods({"init", "forwardMessage"});
    }
    for (int id : actorIds) {
        klass("ActorEvents_" + std::to_string(id));
        methods({"init", "forwardMessage"});
    }
    return out;
}

// A new object of the class made by name, as the engine makes behaviours
// (placeholder, no actor, no engine); null for classes made otherwise.
Ref<runtime::Object> madeByName(const ClassInfo& cls) {
    // Must come before create, and the null it returns has a use: check() then tests that the
    // fields are present and leaves their values alone.
    if (!cls.canCreate()) return {};
    const Dynamic args[] = {Dynamic(0), Dynamic(), Dynamic()};
    // The same argument counts as in the behaviour test: three for an actor script, two for a
    // scene script. Any other class is created with no arguments, although the array is there.
    const std::size_t n = cls.isSubclassOf(quarvel::ActorScript::staticClass())   ? 3
                          : cls.isSubclassOf(quarvel::SceneScript::staticClass()) ? 2
                                                                                  : 0;
    return cls.create(runtime::Args(args, n));
}

// Texts are quoted so that a failure message can tell the text "0" from the number 0, and so that
// an empty text is visible at all.
std::string describe(const Dynamic& v) { return v.isString() ? "\"" + v.stringValue() + "\"" : v.toString(); }

// Empty when the registry has the entry as the table says; otherwise what is wrong.
std::string check(const Entry& e, const Ref<runtime::Object>& made) {
    // The label that starts the messages, such as scripts.Steam.init. A Creatable row has no
    // member, so its label is the class name without a trailing dot.
    const std::string where = e.cls + (e.member.empty() ? std::string() : "." + e.member);
    const ClassInfo* cls = ClassRegistry::find(e.cls);
    if (!cls) return where + ": no class " + e.cls + " is registered";
    // Presence comes before the value: a member that is absent or of another kind returns its
    // message here, so getField below is not reached for a field the registry does not have.
    if (std::string missing = testsupport::missingFromContract(*cls, where, e.member, e.kind); !missing.empty())
        return missing;
    // From here on only a field's starting value is left to test. Other kinds, classes without an
    // object and unchecked defaults have passed already, since the presence test above was all
    // they needed.
    if (e.kind != Kind::Field || !made || e.def.how == Default::How::Unchecked) return "";
    const Dynamic v = runtime::reflect::getField(made, e.member);
    if (e.def.how == Default::How::Text)
        return v.toString() == e.def.text ? "" : where + ": starts as " + describe(v) + ", not " + e.def.text;
    // Equality alone is not trusted to tell types apart, so both sides must also agree on being a
    // boolean and on being a text. A field that starts as false thus does not pass for zero. Whole
    // and floating-point numbers are neither, so they still match by value.
    const bool same =
        v == e.def.value && v.isBool() == e.def.value.isBool() && v.isString() == e.def.value.isString();
    return same ? "" : where + ": starts as " + describe(v) + ", not " + describe(e.def.value);
}

}  // namespace

namespace {

// What a game class answers by name beyond its design's tables, each with why.
struct Addition {
    // The tests use cls and member; why is not read by code and is there to tell the next reader
    // what the member is needed for.
    const char* cls;
    const char* member;
    const char* why;
};

// A row here keeps the next test from reporting the member, and nothing more: the test of the
// contract walks contract() alone and does not look for these. A member that must exist, or a
// field with a known starting value, belongs in the table.
const Addition kAdditions[] = {
    {"scripts.Design_48_48_Level", "_customBlock_ReachExit",
     "the player's door contact tells the level scene by name that the exit is reached, so the run is "
     "recorded and the clock stops then, not at the completion 1.5 s later"},
};

}  // namespace

// The other way round: every member a game class registers is in the table or
// a recorded addition, so a member that is there by accident shows.
TEST_F(RunObjects, EveryRegisteredMemberIsInTheContractOrARecordedAddition) {
    scripts::registerGameClasses();
    // Holds pairs of class and member, with an empty member meaning that the class may be created
    // by name. It is filled completely from both tables before the registry is walked.
    std::set<std::pair<std::string, std::string>> known;
    auto note = [&known](const std::string& clsName, const std::string& member) {
        const ClassInfo* cls = ClassRegistry::find(clsName);
        // The table may list a member under a class that inherits it, while the walk below meets
        // it under the class that registers it. So the search climbs from the named class through
        // its bases and notes the member under the first one that answers. A row naming a derived
        // class then also covers the base's registration.
        for (const ClassInfo* c = cls; c && !member.empty(); c = c->base())
            if (c->member(member) || c->findStatic(member)) {
                known.emplace(c->name(), member);
                return;
            }
        // Reached by Creatable rows, whose empty member skips the loop, and by names that no class
        // in the chain answers or whose class is not registered. Those last two are harmless here,
        // since the test of the contract reports them.
        known.emplace(clsName, member);
    };
    for (const Entry& e : contract()) note(e.cls, e.member);
    for (const Addition& a : kAdditions) note(a.cls, a.member);
    for (const std::string& name : ClassRegistry::names()) {
        // rfind with position 0 can match only at the start, so this is a prefix test. Classes of
        // other packages in the same registry are passed over, because the table speaks for the
        // game's classes.
        if (name.rfind("scripts.", 0) != 0) continue;
        // The name was just listed by the registry itself, so the result is dereferenced without a
        // null check.
        const ClassInfo& cls = *ClassRegistry::find(name);
        if (cls.canCreate() && !known.count({name, ""})) ADD_FAILURE() << "not in the table: " << name << " (creatable)";
        // ADD_FAILURE records the problem and goes on, so one run lists the unlisted members of
        // the whole registry, which is what is needed to bring the table up to date.
        for (const runtime::Member& m : cls.members())
            if (!known.count({name, m.name})) ADD_FAILURE() << "not in the table: " << name << "." << m.name;
        for (const runtime::Static& st : cls.statics())
            if (!known.count({name, st.name})) ADD_FAILURE() << "not in the table: " << name << "." << st.name;
    }
}

// Walks the table row by row against the registry, the opposite direction of the test above. Both
// are needed: this one finds what is missing or starts differently, that one finds what is there
// without a row.
TEST_F(RunObjects, EveryClassAndMemberOfTheContractIsThereWithItsDefault) {
    scripts::registerGameClasses();
    std::vector<std::string> wrong;
    std::string lastClass;
    Ref<runtime::Object> made;
    for (const Entry& e : contract()) {
        // Rows of a class stand together, so a change of name is enough to tell when a new object
        // is due. lastClass starts empty, which makes the first row create one. The object is
        // shared by the rows of its class, and that works because check() only reads from it.
        if (e.cls != lastClass) {
            lastClass = e.cls;
            const ClassInfo* cls = ClassRegistry::find(e.cls);
            // An unregistered class leaves made null. check() looks the class up again and returns
            // its message before it touches the object, so every row of that class is reported.
            made = cls ? madeByName(*cls) : nullptr;
        }
        if (std::string why = check(e, made); !why.empty()) wrong.push_back(why);
    }
    // The messages are gathered first and turned into failures after the walk, so a wrong row does
    // not hide the ones behind it.
    for (const std::string& w : wrong) ADD_FAILURE() << w;
}
