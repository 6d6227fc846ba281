/*
 * Decides whether a hub door or blocker is open from level completion, or from LevelFactory's rule
 * for lists and stars.
 */
#include "game/hub/Unlock.h"

#include "engine/script/Script.h"
#include "game/flow/LevelFactory.h"
#include "game/flow/LevelParams.h"
#include "runtime/Number.h"

namespace scripts::hub {

bool isUnlocked(double unlockLevel, const std::string& unlockLevels, double unlockStars) {
    runtime::Ref<LevelFactory> f = LevelFactory::getFactory();
    // A negative level skips the lookup altogether; 3.7 is looked up as level 3.
    bool open = unlockLevel < 0 || f->getParams(f->getNameByID(runtime::truncate(unlockLevel)))->completed;
    if (!unlockLevels.empty() || unlockStars > 0)
        open = f->isUnlock(quarvel::Script::getCurrentSceneName(), unlockLevels, runtime::Dynamic(unlockStars));
    return open;
}

}  // namespace scripts::hub
