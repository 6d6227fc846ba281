/*
 * Builds the level table and answers lookups in it by scene name or by id. init fills levelMap
 * from the fixed name list, derives one LevelParams per name from it and only then loads the
 * stored records. Queries by id first turn the id into a name and then go through getParams, so
 * both routes end at the same record. linkProgress hands a few of these queries to the services as
 * callbacks, which fetch the table at the time of the call.
 */
#include "game/flow/LevelFactory.h"

#include <optional>
#include <vector>

#include "engine/world/Actor.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Number.h"
#include "runtime/Trace.h"

namespace scripts {

using runtime::Array;
using runtime::Dynamic;
using runtime::Map;
using runtime::Ref;


namespace {

// Ids 0 to 30: the normal levels; 31 to 49: the hardcore variants.
constexpr const char* kLevelNames[LevelFactory::kLevelCount] = {
    "first tutorial", "second tutorial", "easy", "just level", "just go", "third tutorial", "upside down",
    "flappy bird", "first run", "platforms", "down to depth", "labyrinth", "hard level", "fly away", "open air",
    "tetris", "i like to fly", "follow the arrows", "run baby run", "blood much blood", "christmas tree",
    "the hardest", "fire river", "islands", "crocodiles jaws", "hedgehogs", "fast and furious", "danger place",
    "another run", "deep hole", "pan",
    "easy hardcore", "just level hardcore", "just go hardcore", "upside down hardcore", "first run hardcore",
    "platforms hardcore", "down to depth hardcore", "hard level hardcore", "fly away hardcore",
    "open air hardcore", "i like to fly hardcore", "run baby run hardcore", "blood much blood hardcore",
    "christmas tree hardcore", "fire river hardcore", "islands hardcore", "crocodiles jaws hardcore",
    "hedgehogs hardcore", "fast and furious hardcore"};

// The id of a table entry: its first element read as an integer.
std::optional<std::int32_t> levelEntryId(const Dynamic& entry) {
    // The table stores ids as text, so "30" is parsed to 30; an element that is already a number
    // is taken directly. An entry that is no array has no id.
    Ref<Array> list = entry.asArray();
    if (!list) return std::nullopt;
    Dynamic first = list->get(0);
    if (first.isNumber()) return first.toInt();
    return runtime::parseInt(first.isNull() ? std::string() : first.toString());
}

}  // namespace

const char* LevelFactory::levelName(std::int32_t id) {
    return id >= 0 && id < kLevelCount ? kLevelNames[id] : "";
}

LevelFactory::LevelFactory() = default;
LevelFactory::~LevelFactory() = default;

Ref<LevelFactory> LevelFactory::getFactoryPrefix(const std::string& prefix) {
    QTRACE("prefix user = " + prefix);
    // An existing table is returned as it is, and the prefix passed in is then ignored.
    if (!instance) {
        instance = runtime::make<LevelFactory>();
        // Must come before init, which loads records whose names end in this prefix.
        instance->userPrefix = prefix;
        instance->init();
    }
    return instance;
}

void LevelFactory::linkProgress() {
    Progress& p = Progress::link();
    // Opening means creating the table if needed; the returned reference is dropped because the
    // singleton keeps the object.
    p.open = [] { getFactory(); };
    p.openAs = [](const std::string& prefix) { getFactoryPrefix(prefix); };
    p.starsOf = [](std::int32_t id) { return getFactory()->getStarsByID(id); };
    p.completedOf = [](std::int32_t id) { return getFactory()->getCompletedByID(id); };
    p.handsOf = [](std::int32_t id) { return getFactory()->getHandsByID(id); };
    p.saveParams = [] { getFactory()->saveParams(); };
}

void LevelFactory::setUserPrefix(const std::string& prefix) { userPrefix = prefix; }

void LevelFactory::init() {
    QTRACE("getFactory.init");
    loadPointsMap = runtime::make<Map>();
    levelMap = runtime::make<Map>();
    for (std::int32_t id = 0; id < kLevelCount; ++id)
        levelMap->set(kLevelNames[id], Dynamic(runtime::make<Array>(
                                           std::vector<Dynamic>{Dynamic(runtime::numberToString(id)), Dynamic(kHubScene)})));
    // Reads the names from levelMap, so the loop above has to run first; loadLevels comes after it
    // so that the records already exist.
    initLevelParams();
    loadParams();
    // The stored settings hold from the start, whichever scene reads them first.
    applySoundSettings();
    loadLevels();
}

void LevelFactory::setPlayer(const Ref<quarvel::Actor>& actor) { playerActor = actor; }

void LevelFactory::initLevelParams() {
    auto map = runtime::make<Map>();
    if (levelMap) {
        for (const auto& [key, entry] : levelMap->entries) {
            auto p = runtime::make<LevelParams>();
            p->name = Dynamic(key);
            map->set(key, Dynamic(p));
        }
    }
    // Replaces the whole map, so progress held in the former records is gone from the table until
    // it is loaded again.
    levelParamsMap = map;
}

std::int32_t LevelFactory::getID(const std::string& name) {
    // An unknown name gives 0, which is also the id of "first tutorial"; callers cannot tell the
    // two apart.
    if (!levelMap) return 0;
    return levelEntryId(levelMap->get(name)).value_or(0);
}

Dynamic LevelFactory::getBackScene(const std::string& name) {
    Ref<Array> entry = levelMap ? levelMap->get(name).asArray() : Ref<Array>();
    if (!entry || entry->length() < 2) return {};
    return entry->get(1);
}

std::string LevelFactory::getNameByID(std::int32_t id) {
    if (!levelMap) return {};
    // A linear search, as the map is keyed by name. It returns the first entry whose id matches,
    // or an empty name if none does.
    for (const auto& [key, entry] : levelMap->entries) {
        if (std::optional<std::int32_t> n = levelEntryId(entry); n && *n == id) return key;
    }
    return {};
}

Ref<LevelParams> LevelFactory::getParams(const std::string& name) {
    if (levelParamsMap) {
        if (Ref<LevelParams> p = levelParamsMap->get(name).as<LevelParams>()) return p;
    }
    // Never null, so the ById getters can dereference the result unchecked. This new record is not
    // put into the map: changes made to it are lost.
    return runtime::make<LevelParams>();
}

Ref<LevelParams> LevelFactory::getParamsByID(std::int32_t id) { return getParams(getNameByID(id)); }
std::int32_t LevelFactory::getStarsByID(std::int32_t id) { return getParamsByID(id)->stars; }
bool LevelFactory::getCompletedByID(std::int32_t id) { return getParamsByID(id)->completed; }
bool LevelFactory::getHandsByID(std::int32_t id) { return getParamsByID(id)->withoutHands; }

void LevelFactory::clearLevelData() {
    // -1 stands for no level, since 0 is a valid id. The progress records are not touched.
    currentLevelNumber = -1;
    currentLevelName.clear();
    prevPoints = prevTime = prevStars = 0;
    deltaPoints = deltaTime = deltaStars = 0;
}

}  // namespace scripts
