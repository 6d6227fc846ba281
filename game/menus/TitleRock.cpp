/*
 * Collects the title's rocks in one static list that TitleScript reads. The list outlives a scene,
 * so clearRocks has to run before the new scene's rocks start, or they would join the old ones.
 */
#include "game/menus/TitleRock.h"

#include <cmath>

#include "game/support/BehaviorClass.h"
#include "runtime/Trace.h"

namespace scripts {

runtime::Ref<runtime::Array> TitleRock::rocks = runtime::make<runtime::Array>();

const auto& TitleRock::attributes() {
    static constexpr auto rows = scripts::attributes(attr("deep", "deep", &Self::deep), attr("x", "x", &Self::x),
                                                     attr("y", "y", &Self::y));
    return rows;
}

void TitleRock::clearRocks() {
    QTRACE("clear old rocks");
    rocks = runtime::make<runtime::Array>();
}

void TitleRock::init() {
    QTRACE("add rock to array " + (actor ? actor->toString() : std::string("null")));
    rocks->push(runtime::Dynamic(runtime::Ref<TitleRock>(this)));
    // The rock is already listed here, so one without an actor stays in the list with x and y
    // untouched; TitleScript::swing skips it.
    if (!actor) return;
    set(&Self::x, std::round(actor->getX()));
    set(&Self::y, std::round(actor->getY()));
    actor->makeAlwaysSimulate();
}

const runtime::ClassInfo& TitleRock::staticClass() {
    return defineBehavior<Self>("scripts.TitleRock", [](auto& b) {
        b.method("init", &Self::init)
            .staticVar("rocks", &Self::rocks)
            .staticFunction("clearRocks", &Self::clearRocks);
        emptyHooks(b, Hooks::All);
    });
}

}  // namespace scripts
