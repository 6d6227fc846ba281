/*
 * Registers the service classes by touching each one's staticClass(), and drops the singletons
 * again for tests.
 */
#include "game/flow/GameServices.h"

#include "game/behaviors/BackMusic.h"
#include "game/behaviors/Gamepad.h"
#include "game/flow/LevelFactory.h"
#include "game/flow/LevelParams.h"
#include "game/flow/OnStartGame.h"
#include "game/services/Achieve.h"
#include "game/services/Analytics.h"
#include "game/services/Steam.h"
#include "platform/store/StoreService.h"

namespace scripts {

void registerServiceClasses() {
    // The returned ClassInfo is ignored: the calls matter for their effect, since a class such as
    // LevelFactory enters the registry when its staticClass() first runs.
    platform::registerStoreClasses();
    LevelParams::staticClass();
    LevelFactory::staticClass();
    Achieve::staticClass();
    Steam::staticClass();
    Analytics::staticClass();
    Scoreboards::staticClass();
    OnStartGame::staticClass();
    MyScripts::staticClass();
    Gamepad::staticClass();
    BackMusic::staticClass();
}

void resetGameServicesForTesting() {
    Steam::resetForTesting();
    LevelFactory::resetForTesting();
    Achieve::resetForTesting();
    Analytics::resetForTesting();
    Gamepad::resetForTesting();
    BackMusic::resetForTesting();
    // Installing null takes away whatever store service a test had put in place.
    platform::StoreService::install(nullptr);
}

}  // namespace scripts
