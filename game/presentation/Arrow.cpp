/*
 * Shows the animation named by _anim, applied once in init(). No step is registered, so nothing
 * here applies the name again if it changes later.
 */
#include "game/presentation/Arrow.h"

#include "engine/world/Actor.h"
#include "game/support/BehaviorClass.h"

namespace scripts {

const auto& Design_80_80_arrow::attributes() {
    static constexpr auto rows = scripts::attributes(attr("anim", "_anim", &Self::_anim));
    return rows;
}

void Design_80_80_arrow::init() { actor->setAnimation(_anim); }

const runtime::ClassInfo& Design_80_80_arrow::staticClass() {
    return defineBehavior<Self>("scripts.Design_80_80_arrow", [](auto& b) { b.method("init", &Self::init); });
}

}  // namespace scripts
