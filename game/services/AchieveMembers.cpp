// The achievements' by-name table: the achievement and statistic calls and the
// instance.
#include "game/services/Achieve.h"

#include "runtime/ClassBuilder.h"

namespace scripts {

using runtime::Dynamic;

// Describes the class to code that reaches members by name. The strings are the contract: renaming
// a C++ member leaves its string as it was, and changing a string breaks whoever looks it up. A
// new member stays unknown to this table until it is added here.
const runtime::ClassInfo& Achieve::staticClass() {
    using B = runtime::ClassBuilder<Achieve>;
    using A = Achieve;
    // A function-local static, so the class is defined on the first call and later calls reuse the
    // same description. C++ also makes this initialisation run once when several threads arrive
    // together. The base description is passed along to link the class to Object.
    static const runtime::ClassInfo& info = runtime::define<Achieve>("scripts.Achieve", &Object::staticClass(), [](B& b) {
        // init, zone and saveCounters are not listed, so a lookup in this table does not find
        // them; InitLists, which is all that init calls, is listed. The value "instance" is
        // supplied by a lambda that reads the static pointer itself, without going through
        // getInstance.
        b.constructor<>()
            .field("ravensCount", &A::ravensCount)
            .field("deathCount", &A::deathCount)
            .field("HardCoreZonesMap", &A::HardCoreZonesMap)
            .field("NormalList", &A::NormalList)
            .field("HardcoreList", &A::HardcoreList)
            .method("OnCompleteLevelAchieve", &A::OnCompleteLevelAchieve)
            .method("isNormal", &A::isNormal)
            .method("isHardcore", &A::isHardcore)
            .method("getHardcoreZone", &A::getHardcoreZone)
            .method("getStars", &A::getStars)
            .method("getCompleted", &A::getCompleted)
            .method("getHands", &A::getHands)
            .method("calcNormalStars", &A::calcNormalStars)
            .method("calcHardcoreStars", &A::calcHardcoreStars)
            .method("calcHardcoreZoneStars", &A::calcHardcoreZoneStars)
            .method("maxHardcoreStars", &A::maxHardcoreStars)
            .method("maxNormalStars", &A::maxNormalStars)
            .method("maxHardcoreZoneStars", &A::maxHardcoreZoneStars)
            .method("maxHardcoreCompleted", &A::maxHardcoreCompleted)
            .method("maxNormalCompleted", &A::maxNormalCompleted)
            .method("maxHardcoreZoneCompleted", &A::maxHardcoreZoneCompleted)
            .method("isHardcoreFullStars", &A::isHardcoreFullStars)
            .method("isNormalFullStars", &A::isNormalFullStars)
            .method("isHardcoreZoneFullStars", &A::isHardcoreZoneFullStars)
            .method("calcNormalCompleted", &A::calcNormalCompleted)
            .method("calcHardcoreCompleted", &A::calcHardcoreCompleted)
            .method("calcHardcoreZoneCompleted", &A::calcHardcoreZoneCompleted)
            .method("isHardcoreFullCompleted", &A::isHardcoreFullCompleted)
            .method("isNormalFullCompleted", &A::isNormalFullCompleted)
            .method("isHardcoreZoneFullCompleted", &A::isHardcoreZoneFullCompleted)
            .method("calcNormalHands", &A::calcNormalHands)
            .method("calcHardcoreHands", &A::calcHardcoreHands)
            .method("isNormalHands", &A::isNormalHands)
            .method("isHardcoreHands", &A::isHardcoreHands)
            .method("SetAchieve", &A::SetAchieve)
            .method("InitLists", &A::InitLists)
            .method("AddRavenCount", &A::AddRavenCount)
            .method("AddDeathCount", &A::AddDeathCount)
            .method("OnStarsIncreased", &A::OnStarsIncreased)
            .method("load", &A::load)
            .method("save", &A::save)
            .staticValue("instance", [] { return Dynamic(instance); })
            .staticFunction("getInstance", &A::getInstance);
    });
    // The reference stays valid after the return, since the static it names outlives the call.
    return info;
}

}  // namespace scripts
