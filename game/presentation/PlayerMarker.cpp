/*
 * Registers the class under its name with an empty attribute table, adding no state, listener or
 * step of its own.
 */
#include "game/presentation/PlayerMarker.h"

#include "game/support/BehaviorClass.h"

namespace scripts {

const auto& Design_25_25_player::attributes() {
    static constexpr auto rows = scripts::attributes();
    return rows;
}

const runtime::ClassInfo& Design_25_25_player::staticClass() {
    return defineBehavior<Self>("scripts.Design_25_25_player", [](auto& b) { b.method("init", &Self::init); });
}

}  // namespace scripts
