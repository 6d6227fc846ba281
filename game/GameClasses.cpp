#include "game/GameClasses.h"

#include "game/MyAssets.h"

namespace scripts {

void registerGameClasses() { MyAssets::staticClass(); }

}  // namespace scripts
