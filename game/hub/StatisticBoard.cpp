/*
 * Lets a player open a statistics board by holding the door key while touching it. init registers
 * collide as the contact listener, and collide sets _isOpened, which blocks further openings until
 * a delayed task clears it. The opening itself is a trace line chosen by _isTimeRecord.
 */
#include "game/hub/StatisticBoard.h"

#include "engine/world/TimedTask.h"
#include "engine/data/Sound.h"
#include "engine/data/ActorType.h"
#include "engine/collision/Collision.h"
#include "engine/collision/CollisionGroups.h"
#include "game/support/BehaviorClass.h"
#include "game/support/BehaviorSupport.h"
#include "game/support/Names.h"
#include "runtime/Trace.h"

namespace scripts {

using quarvel::Script;

const auto& Design_97_97_statisticBehavior::attributes() {
    static constexpr auto rows = scripts::attributes(attr("TableName", "_TableName", &Self::_TableName),
                                                     attr("isOpened", "_isOpened", &Self::_isOpened),
                                                     attr("isTimeRecord", "_isTimeRecord", &Self::_isTimeRecord));
    return rows;
}

void Design_97_97_statisticBehavior::init() {
    set(&Self::_isOpened, false);
    // The play time's board shows a clock, the scores' a chart.
    if (_isTimeRecord) actor->setAnimation("time");
    Design_97_97_statisticBehavior* self = this;
    addCollisionListener(actor, listener([self](runtime::Args a) {
                             self->collide(runtime::arg(a, 0).as<quarvel::Collision>());
                         }));
}

void Design_97_97_statisticBehavior::collide(const runtime::Ref<quarvel::Collision>& collision) {
    if (!enabled() || gamePaused()) return;
    if (!actorInGroup(otherActorOf(collision), quarvel::CollisionGroups::PLAYERS_ID)) return;
    // The key is tested on each contact, not on a fresh press, so holding it reopens the board
    // once the flag is cleared.
    if (!Script::isKeyDown(names::kDoorEnterKey) || _isOpened) return;
    set(&Self::_isOpened, true);
    Design_97_97_statisticBehavior* self = this;
    // If the board opens at 0 ms, contacts at 200 and 900 ms do nothing; one after the task has
    // run at about 1000 ms can open it again.
    Script::runLater(kOpenMs, listener([self](runtime::Args) { self->set(&Self::_isOpened, false); }), actor);
    QTRACE(_isTimeRecord ? "Play Time" : "Scores");
}

const runtime::ClassInfo& Design_97_97_statisticBehavior::staticClass() {
    return defineBehavior<Self>("scripts.Design_97_97_statisticBehavior",
                                [](auto& b) { b.method("init", &Self::init); });
}

}  // namespace scripts
