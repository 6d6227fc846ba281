/*
 * Turns a player's contact with a floor button into signals for the receivers of one channel.
 * collide presses the button through On or notes a touch of the holding zone, update carries that
 * touch over into onButton, and Off waits until the zone is free. Between presses isOn blocks a
 * repeat, and the receivers are reached only through the static calls of Reciever with buttonID.
 */
#include "game/level/Trigger.h"

#include "engine/world/TimedTask.h"
#include "engine/data/Sound.h"
#include "engine/world/Actor.h"
#include "engine/collision/Collision.h"
#include "game/level/ContactGroup.h"
#include "game/level/Reciever.h"
#include "game/support/BehaviorClass.h"
#include "game/support/BehaviorSupport.h"
#include "runtime/Trace.h"

namespace scripts {

using quarvel::Script;
using runtime::Ref;

const auto& Trigger::attributes() {
    static constexpr auto rows = scripts::attributes(
        attr("buttonID", "buttonID", &Self::buttonID), attr("isOneOff", "isOneOff", &Self::isOneOff),
        attr("offTimer", "offTimer", &Self::offTimer), attr("isOffSignal", "isOffSignal", &Self::isOffSignal),
        attr("isInitSignal", "isInitSignal", &Self::isInitSignal), attr("hitButton", "hitButton", &Self::hitButton),
        attr("onButton", "onButton", &Self::onButton), attr("prevOnButton", "prevOnButton", &Self::prevOnButton),
        attr("isOn", "isOn", &Self::isOn), attr("playerGroup", "playerGroup", &Self::playerGroup),
        attr("buttonGroup", "buttonGroup", &Self::buttonGroup),
        attr("buttonOffGroup", "buttonOffGroup", &Self::buttonOffGroup));
    return rows;
}

void Trigger::init() {
    everyStep(&Self::onUpdate);
    prevOnButton = hitButton = onButton = false;
    playerGroup = Script::getGroupByName("Players");
    buttonGroup = Script::getGroupByName("Button");
    buttonOffGroup = Script::getGroupByName("Button_Off");
    // A positive time is raised to at least half a second, so 0.2 becomes 0.5. Zero or less stays
    // as it is and means that On starts no timer.
    if (offTimer > 0 && offTimer < 0.5) offTimer = 0.5;
    Trigger* self = this;
    addCollisionListener(actor, listener([self](runtime::Args a) {
                             self->collide(runtime::arg(a, 0).as<quarvel::Collision>());
                         }));
}

void Trigger::collide(const Ref<quarvel::Collision>& collision) {
    if (!enabled() || !collision) return;
    // A side without a shape (a simple-physics record) is no zone.
    const auto mine = contactGroup(collision->thisShape, collision->thisActor);
    const auto other = contactGroup(collision->otherShape, collision->otherActor);
    // Only players count, for the press as well as for the holding zone.
    if (!mine || !other || other != groupID(playerGroup)) return;
    // The shape touched decides the effect: "Button" presses once until isOn is cleared, while
    // "Button_Off" only marks the zone as occupied and never presses.
    if (mine == groupID(buttonGroup) && !isOn) On();
    if (mine == groupID(buttonOffGroup)) hitButton = true;
}

void Trigger::update() {
    // The old value is saved before it is overwritten, so prevOnButton and onButton describe two
    // successive updates.
    prevOnButton = onButton;
    onButton = hitButton;
    hitButton = false;
}

void Trigger::onUpdate() {
    if (enabled()) update();
}

void Trigger::On() {
    QTRACE("button ON");
    if (isOn) return;
    actor->setAnimation("switch_on");
    Script::playSound(Script::getSoundByName("push_button"));
    Ref<quarvel::Actor> own = actor;
    if (!isOneOff) Script::runLater(150, listener([own](runtime::Args) { own->setAnimation("on"); }), own);
    // The init signal has to go first: it clears isOn in the receivers, so that the on signal
    // after it is not ignored by those already on.
    if (isInitSignal) Reciever::recieversInit(buttonID);
    Reciever::recieversOn(buttonID);
    isOn = true;
    Trigger* self = this;
    // A one-off button starts no timer, and isOn then keeps collide from pressing it again.
    if (offTimer > 0 && !isOneOff) Script::runLater(offTimer * 1000, listener([self](runtime::Args) { self->Off(); }), own);
}

void Trigger::Off() {
    Trigger* self = this;
    Ref<quarvel::Actor> own = actor;
    if (onButton) {
        // The check repeats every 500 ms while the zone is occupied. With offTimer 2 and a player
        // who leaves after 2.3 seconds, the tries come at 2 and 2.5 seconds, and the second one
        // releases the button.
        Script::runLater(500, listener([self](runtime::Args) { self->Off(); }), own);
        return;
    }
    QTRACE("button OFF");
    // From here on a new contact can press the button again, even while the release animation is
    // still running.
    isOn = false;
    Reciever::recieversOff(buttonID);
    actor->setAnimation("switch_off");
    Script::playSound(Script::getSoundByName("release_button"));
    Script::runLater(150, listener([own](runtime::Args) { own->setAnimation("off"); }), own);
}

const runtime::ClassInfo& Trigger::staticClass() {
    return defineBehavior<Self>("scripts.Trigger", [](auto& b) {
        b.method("init", &Self::init).method("update", &Self::update);
        emptyHooks(b, Hooks::Draw);
        b.method("collide", &Self::collide, {}, runtime::CastMode::Lenient)
            .method("On", &Self::On)
            .method("Off", &Self::Off)
            .method("onUpdate", &Self::onUpdate);
        emptyHooks(b, Hooks::OnDraw);
    });
}

}  // namespace scripts
