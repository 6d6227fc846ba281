#include "game/GameClasses.h"

#include "game/MyAssets.h"
#include "game/flow/GameServices.h"

namespace scripts {

void registerGameClasses() {
    MyAssets::staticClass();
    registerServiceClasses();
}

}  // namespace scripts
