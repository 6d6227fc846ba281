#include "game/GameClasses.h"

#include "game/MyAssets.h"
#include "game/events/EventScripts.h"

namespace scripts {

void registerGameClasses() {
    MyAssets::staticClass();
    registerEventScripts();
}

}  // namespace scripts
