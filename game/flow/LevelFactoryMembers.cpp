// The level table's by-name table: its fields, its methods and the factory's
// statics.
#include "game/flow/LevelFactory.h"

#include "engine/world/Actor.h"
#include "runtime/ClassBuilder.h"

namespace scripts {

using runtime::Dynamic;

// Returns the one ClassInfo of the table, defining it on the first call. The strings are the names
// by which members are reached at run time, so renaming a C++ member leaves them valid, while
// changing a string breaks lookups by the old name. The data fields of the class are all listed;
// applySoundSettings, linkProgress, levelName and the private counts are not, and stay reachable
// from C++ only.
const runtime::ClassInfo& LevelFactory::staticClass() {
    using B = runtime::ClassBuilder<LevelFactory>;
    using F = LevelFactory;
    // A local static reference: define runs once, and later calls return the same object. Object
    // is the parent class, so that its ClassInfo is obtained here first.
    static const runtime::ClassInfo& info =
        runtime::define<LevelFactory>("scripts.LevelFactory", &Object::staticClass(), [](B& b) {
            // The constructor takes no arguments and does not call init, so an object made by name
            // starts without its maps. Of the methods, only setPlayer is given a lenient cast
            // mode. The static value "factory" is a function that reads instance whenever it is
            // asked and creates nothing, so it may be null; "getFactory" goes through getInstance
            // and makes the table on first use.
            b.constructor<>()
                .field("levelMap", &F::levelMap)
                .field("loadPointsMap", &F::loadPointsMap)
                .field("levelParamsMap", &F::levelParamsMap)
                .field("currentLevelNumber", &F::currentLevelNumber)
                .field("currentLevelName", &F::currentLevelName)
                .field("prevPoints", &F::prevPoints)
                .field("prevTime", &F::prevTime)
                .field("prevStars", &F::prevStars)
                .field("deltaPoints", &F::deltaPoints)
                .field("deltaTime", &F::deltaTime)
                .field("deltaStars", &F::deltaStars)
                .field("musicOff", &F::musicOff)
                .field("soundOff", &F::soundOff)
                .field("musicVolume", &F::musicVolume)
                .field("soundVolume", &F::soundVolume)
                .field("lastWithoutHands", &F::lastWithoutHands)
                .field("lastWasCompleted", &F::lastWasCompleted)
                .field("userPrefix", &F::userPrefix)
                .field("playerActor", &F::playerActor)
                .method("setUserPrefix", &F::setUserPrefix)
                .method("init", &F::init)
                .method("setPlayer", &F::setPlayer, {}, runtime::CastMode::Lenient)
                .method("initLevelParams", &F::initLevelParams)
                .method("md", &F::md)
                .method("getID", &F::getID)
                .method("getBackScene", &F::getBackScene)
                .method("getNameByID", &F::getNameByID)
                .method("saveLoadPoint", &F::saveLoadPoint)
                .method("hasLoadPoint", &F::hasLoadPoint)
                .method("getLoadPointX", &F::getLoadPointX)
                .method("getLoadPointY", &F::getLoadPointY)
                .method("saveLevels", &F::saveLevels)
                .method("loadLevels", &F::loadLevels)
                .method("saveParams", &F::saveParams)
                .method("loadParams", &F::loadParams)
                .method("savePoints", &F::savePoints)
                .method("loadPoints", &F::loadPoints)
                .method("getParamsByID", &F::getParamsByID)
                .method("getStarsByID", &F::getStarsByID)
                .method("getCompletedByID", &F::getCompletedByID)
                .method("getHandsByID", &F::getHandsByID)
                .method("getParams", &F::getParams)
                .method("levelComplete", &F::levelComplete)
                .method("calcScore", &F::calcScore)
                .method("getStars", &F::getStars)
                .method("isUnlock", &F::isUnlock)
                .method("startLevel", &F::startLevel)
                .method("endLevel", &F::endLevel)
                .method("clearLevelData", &F::clearLevelData)
                .staticValue("factory", [] { return Dynamic(instance); })
                .staticFunction("getFactory", &F::getFactory)
                .staticFunction("getFactoryPrefix", &F::getFactoryPrefix);
        });
    return info;
}

}  // namespace scripts
