#include "game/GameClasses.h"

#include "game/MyAssets.h"
#include "game/behaviors/LevelClasses.h"
#include "game/events/EventScripts.h"
#include "game/flow/GameServices.h"

namespace scripts {

void registerGameClasses() {
    MyAssets::staticClass();
    registerEventScripts();
    registerServiceClasses();
    registerLevelClasses();
}

}  // namespace scripts
