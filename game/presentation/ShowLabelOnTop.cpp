/*
 * Draws a text while an actor of the player's group touches this one. Collisions arrive separately
 * from steps and drawing, so touched() gathers them in one flag, step() hands the result to a
 * second flag, and draw() reads that second one. The text therefore does not flicker with the
 * order of contacts and drawing inside a step.
 */
#include "game/presentation/ShowLabelOnTop.h"

#include "engine/graphics/G.h"
#include "engine/data/Font.h"
#include "engine/world/Actor.h"
#include "engine/collision/Collision.h"
#include "game/support/BehaviorClass.h"
#include "game/support/BehaviorSupport.h"

namespace scripts {

using runtime::Dynamic;

namespace {
// The group whose actors count as the player in touched().
constexpr std::int32_t kPlayersGroup = 0;
}

const auto& Design_98_98_showLabelOnTop::attributes() {
    static constexpr auto rows = scripts::attributes(
        attr("recordTime", "_recordTime", &Self::_recordTime), attr("playerHere", "_playerHere", &Self::_playerHere),
        attr("Label", "_Label", &Self::_Label), attr("X", "_X", &Self::_X), attr("Y", "_Y", &Self::_Y),
        attr("font", "_font", &Self::_font), attr("playerWasHere", "_playerWasHere", &Self::_playerWasHere));
    return rows;
}

void Design_98_98_showLabelOnTop::init() {
    set(&Self::_playerWasHere, false);
    // `_playerHere` needs no reset in init(), since the first enabled step overwrites it.
    everyStep(&Self::step);
    Design_98_98_showLabelOnTop* self = this;
    addCollisionListener(actor, listener([self](runtime::Args a) { self->touched(runtime::arg(a, 0)); }));
    addWhenDrawingListener(nullptr, listener([self](runtime::Args a) { self->draw(runtime::arg(a, 0)); }));
}

void Design_98_98_showLabelOnTop::step() {
    // The copy has to come before the clearing; the other way round `_playerHere` would always
    // become false.
    if (!enabled()) return;
    set(&Self::_playerHere, _playerWasHere);
    set(&Self::_playerWasHere, false);
}

void Design_98_98_showLabelOnTop::touched(const Dynamic& collision) {
    if (!enabled()) return;
    // A record without another actor (or the terrain's) is no player.
    if (actorInGroup(otherActorOf(collision.as<quarvel::Collision>()), kPlayersGroup)) set(&Self::_playerWasHere, true);
}

void Design_98_98_showLabelOnTop::draw(const Dynamic& pen) {
    runtime::Ref<quarvel::G> g = pen.as<quarvel::G>();
    if (!g || !enabled() || !_playerHere) return;
    // Without a font of its own the text uses whichever font the pen has at that moment.
    if (_font) g->setFont(_font);
    drawBandedString(*g, _Label, _X, _Y);
}

const runtime::ClassInfo& Design_98_98_showLabelOnTop::staticClass() {
    return defineBehavior<Self>("scripts.Design_98_98_showLabelOnTop", [](auto& b) { b.method("init", &Self::init); });
}

}  // namespace scripts
