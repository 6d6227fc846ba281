/*
 * Turns a player's first touch into open requests for matching doors. collide filters the contacts
 * and latches _isTouched, then _customBlock_OnPressButton searches the door groups and messages
 * each live door whose id equals this button's. The sound follows once the doors have been asked.
 */
#include "game/level/ButtonEvent.h"

#include "engine/data/Sound.h"
#include "engine/world/Actor.h"
#include "engine/world/Group.h"
#include "engine/collision/Collision.h"
#include "engine/collision/CollisionGroups.h"
#include "game/support/BehaviorClass.h"
#include "game/support/BehaviorSupport.h"
#include "game/support/Names.h"

namespace scripts {

using quarvel::Script;
using runtime::Dynamic;
using runtime::Ref;

const auto& Design_12_12_buttonEvent::attributes() {
    static constexpr auto rows = scripts::attributes(
        attr("buttonId", "_buttonId", &Self::_buttonId), attr("isButton", "_isButton", &Self::_isButton),
        attr("isKey", "_isKey", &Self::_isKey), attr("isTouched", "_isTouched", &Self::_isTouched));
    return rows;
}

void Design_12_12_buttonEvent::init() {
    Design_12_12_buttonEvent* self = this;
    addCollisionListener(actor, listener([self](runtime::Args a) {
                             self->collide(runtime::arg(a, 0).as<quarvel::Collision>());
                         }));
}

void Design_12_12_buttonEvent::collide(const Ref<quarvel::Collision>& collision) {
    if (!enabled()) return;
    // A record without an other actor (or with the terrain's) is no player.
    Ref<quarvel::Actor> other = otherActorOf(collision);
    if (!other) return;
    Ref<runtime::Object> players = Script::getActorGroup(quarvel::CollisionGroups::PLAYERS_ID);
    // Compares group objects, not IDs, so the other actor has to belong to the very group the
    // scene returns for players.
    if (!players || other->getGroup() != players) return;
    // The latch is set before any door is asked, so a contact arriving during that work finds it
    // set. Nothing in this class clears it again.
    if (_isTouched) return;
    set(&Self::_isTouched, true);
    Ref<quarvel::Actor> button(dynamic_cast<quarvel::Actor*>(collision->thisActor));
    ownBlock([&] { _customBlock_OnPressButton(Dynamic(button), Dynamic(players)); });
    // With both flags set the button's sound wins; with neither the press is silent.
    if (_isButton) Script::playSound(Script::getSound(kButtonSound));
    else if (_isKey) Script::playSound(Script::getSound(kKeySound));
}

void Design_12_12_buttonEvent::_customBlock_OnPressButton(const Dynamic&, const Dynamic&) {
    actor->setAnimation("down");
    for (std::int32_t id : kDoorGroups) {
        // A group the data lacks has no doors.
        Ref<quarvel::Group> group = runtime::cast<quarvel::Group>(Script::getActorGroup(id));
        if (!group || !group->list) continue;
        // The list is copied: a door may change the group while it is asked.
        const std::vector<Dynamic> members = group->list->items;
        for (const Dynamic& m : members) {
            Ref<quarvel::Actor> door = m.as<quarvel::Actor>();
            // Dead and recycled members can still be in the copied list, and getValue below needs
            // an actor that has the door behaviour.
            if (!door || door->dead || door->recycled || !door->hasBehavior(names::kDoorEvent)) continue;
            // This id is the door's and hides the group id of the outer loop.
            const Dynamic id = door->getValue(names::kDoorEvent, names::kDoorButtonId);
            // The search goes on after a match: button 3 opens every live door with id 3 in both
            // groups. A door whose id is not a number is passed over.
            if (id.isNumber() && id.toFloat() == _buttonId) door->say(names::kDoorEvent, names::kOpenDoor, nullptr);
        }
    }
}

const runtime::ClassInfo& Design_12_12_buttonEvent::staticClass() {
    return defineBehavior<Self>("scripts.Design_12_12_buttonEvent", [](auto& b) {
        b.method("_customBlock_OnPressButton", &Self::_customBlock_OnPressButton, {}, runtime::CastMode::Lenient)
            .method("init", &Self::init);
    });
}

}  // namespace scripts
