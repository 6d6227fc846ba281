/*
 * Asks for the Steam instance when the scene starts and ignores the result, so the call matters
 * only for its side effect.
 */
#include "game/menus/TestScene.h"

#include "game/services/Steam.h"
#include "game/support/BehaviorClass.h"

namespace scripts {

const auto& TestScene::attributes() {
    static constexpr auto rows = scripts::attributes();
    return rows;
}

void TestScene::init() { Steam::getInstance(); }

const runtime::ClassInfo& TestScene::staticClass() {
    return defineBehavior<Self>("scripts.TestScene", [](auto& b) { b.method("init", &Self::init); });
}

}  // namespace scripts
