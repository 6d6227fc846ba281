/*
 * Draws one text on its actor through a drawing listener that init() registers. The text and its
 * position are read anew at each call, so a change to an attribute shows at the next drawing.
 */
#include "game/presentation/Plate.h"

#include "engine/graphics/G.h"
#include "engine/data/Font.h"
#include "engine/world/Actor.h"
#include "game/support/BehaviorClass.h"
#include "game/support/BehaviorSupport.h"

namespace scripts {

namespace {
constexpr std::int32_t kPlateFont = 144;
}

const auto& Design_75_75_Plate::attributes() {
    static constexpr auto rows = scripts::attributes(attr("text", "_text", &Self::_text),
                                                     attr("alignLeft", "_alignLeft", &Self::_alignLeft),
                                                     attr("alignTop", "_alignTop", &Self::_alignTop));
    return rows;
}

void Design_75_75_Plate::init() {
    Design_75_75_Plate* self = this;
    addWhenDrawingListener(nullptr, listener([self](runtime::Args a) { self->draw(runtime::arg(a, 0)); }));
}

void Design_75_75_Plate::draw(const runtime::Dynamic& pen) {
    runtime::Ref<quarvel::G> g = pen.as<quarvel::G>();
    // Without a usable pen, or while the behaviour is disabled, nothing is drawn.
    if (!g || !enabled()) return;
    // Set on each call, so the text does not depend on the font the pen had before.
    g->setFont(quarvel::Script::getFont(kPlateFont));
    g->drawString(_text, _alignLeft, _alignTop);
}

const runtime::ClassInfo& Design_75_75_Plate::staticClass() {
    return defineBehavior<Self>("scripts.Design_75_75_Plate", [](auto& b) { b.method("init", &Self::init); });
}

}  // namespace scripts
