/*
 * Keeps the scene's receivers in one list and passes the signals of a button channel on to them.
 * init registers a receiver, and the static calls then walk the list through forChannel and reach
 * those with the given buttonID. On and Off send a named message to a behaviour of the same actor
 * after a delay, and that message may name one of the reactions here. isOn links the two: On is
 * ignored while it is true, Off while it is false.
 */
#include "game/level/Reciever.h"

#include <algorithm>

#include "engine/world/TimedTask.h"
#include "engine/world/Actor.h"
#include "engine/collision/Collision.h"
#include "game/level/ContactGroup.h"
#include "game/support/BehaviorClass.h"
#include "game/support/BehaviorSupport.h"
#include "runtime/Trace.h"

namespace scripts {

using quarvel::Script;
using runtime::Dynamic;
using runtime::Ref;

namespace {

// One entry per actor, in registration order. The registry does not own its
// receivers: a receiver leaves it when it goes (~Reciever), so nothing of an
// ended scene is kept.
struct Entry {
    const quarvel::Actor* actor;
    Reciever* reciever;
};
std::vector<Entry>& registry() {
    // Never freed: a receiver may go after the statics at exit.
    static auto* entries = new std::vector<Entry>;
    return *entries;
}

}  // namespace

Reciever::~Reciever() { unregister(); }

void Reciever::unregister() {
    auto& r = registry();
    // The match is by receiver, not by actor, so one whose entry a second receiver has taken over
    // removes nothing here.
    r.erase(std::remove_if(r.begin(), r.end(), [this](const Entry& e) { return e.reciever == this; }), r.end());
}

void Reciever::init() {
    everyStep(&Self::onUpdate);
    onEnabled = offEnabled = isOn = hitButton = onButton = false;
    buttonOffGroup = Script::getGroupByName("Button_Off");
    // The swap must precede the two flags, which describe the messages as On and Off will send
    // them: with only an off name given, inversed makes onEnabled true and offEnabled false.
    if (inversed) std::swap(onEventName, offEventName);
    onEnabled = !behavior.empty() && !onEventName.empty();
    offEnabled = !behavior.empty() && !offEventName.empty();
    recieverInit();
    Reciever* self = this;
    addCollisionListener(actor, listener([self](runtime::Args a) {
                             self->collide(runtime::arg(a, 0).as<quarvel::Collision>());
                         }));
    // A second receiver of the same actor takes the first one's place.
    auto& r = registry();
    auto same = std::find_if(r.begin(), r.end(), [this](const Entry& e) { return e.actor == actor.get(); });
    // Only the pointer changes, so the actor keeps its place in the visiting order.
    if (same != r.end()) same->reciever = this;
    else r.push_back({actor.get(), this});
}

void Reciever::collide(const Ref<quarvel::Collision>& collision) {
    if (!enabled() || !collision) return;
    const auto mine = contactGroup(collision->thisShape, collision->thisActor);
    if (mine && mine == groupID(buttonOffGroup)) hitButton = true;
}

void Reciever::update() {
    // A contact counts for one update: onButton turns false at the next one unless collide has set
    // hitButton again.
    onButton = hitButton;
    hitButton = false;
}

void Reciever::onUpdate() {
    if (enabled()) update();
}

bool Reciever::send(const std::string& message) {
    if (!actor->hasBehavior(behavior)) return false;
    actor->say(behavior, message, nullptr);
    return true;
}

void Reciever::recieverInit() {
    isOn = false;
    if (behavior.empty() || initEventName.empty()) return;
    send(initEventName);
}

void Reciever::On() {
    if (isOn || !onEnabled) return;
    Reciever* self = this;
    Ref<quarvel::Actor> own = actor;
    Script::runLater(onDelay * 1000, listener([self, own](runtime::Args) {
                         // The waits are in seconds and add up: with onDelay 1, autoOffTime 2 and
                         // offDelay 0.5, the off message goes out 3.5 seconds after the signal. A
                         // failed send leaves isOn as it was.
                         if (self->send(self->onEventName)) self->isOn = true;
                         if (self->autoOff)
                             Script::runLater(self->autoOffTime * 1000, listener([self](runtime::Args) { self->Off(); }),
                                              own);
                     }),
                     own);
}

void Reciever::Off() {
    if (!isOn || !offEnabled) return;
    Reciever* self = this;
    Script::runLater(offDelay * 1000, listener([self](runtime::Args) {
                         if (self->send(self->offEventName)) self->isOn = false;
                     }),
                     actor);
}

void Reciever::testOn() { QTRACE("TEST On event from " + actor->toString()); }

void Reciever::testOff() { QTRACE("TEST Off event from " + actor->toString()); }

void Reciever::oneTimeOn() {
    actor->setAnimation("switch_off");
    Reciever* self = this;
    Ref<quarvel::Actor> own = actor;
    Script::runLater(300, listener([self, own](runtime::Args) {
                         // Leaving the registry first keeps later channel signals from reaching a
                         // recycled actor.
                         self->unregister();
                         Script::recycleActor(own);
                     }),
                     own);
}

void Reciever::twoSideOn() {
    actor->setAnimation("switch_off");
    Ref<quarvel::Actor> own = actor;
    Script::runLater(300, listener([own](runtime::Args) { own->setAnimation("off"); }), own);
}

void Reciever::twoSideOff() {
    Reciever* self = this;
    Ref<quarvel::Actor> own = actor;
    if (onButton) {
        // While the zone is touched, this repeats every 500 ms and isOn holds the value opposite
        // to the final one: true normally, false when inversed.
        isOn = !inversed;
        Script::runLater(500, listener([self](runtime::Args) { self->twoSideOff(); }), own);
        return;
    }
    actor->setAnimation("switch_on");
    isOn = inversed;
    Script::runLater(300, listener([own](runtime::Args) { own->setAnimation("on"); }), own);
}

// The actor starts in the animation twoSideOff ends with, or in that of twoSideOn when inversed.
void Reciever::twoInit() { actor->setAnimation(inversed ? "off" : "on"); }

void Reciever::initRecievers() { registry().clear(); }

template <class F>
void Reciever::forChannel(std::int32_t id, F&& f) {
    // A copy: an action may change the registry.
    const std::vector<Entry> entries = registry();
    for (const Entry& e : entries) {
        const auto& now = registry();
        const bool still = std::any_of(now.begin(), now.end(), [&](const Entry& x) { return x.reciever == e.reciever; });
        // The registry test must come first, because the pointer of a receiver removed by an
        // earlier action may no longer be read.
        if (still && e.reciever->buttonID == id) f(*e.reciever);
    }
}

void Reciever::recieversOn(std::int32_t id) {
    forChannel(id, [](Reciever& r) { r.On(); });
}

void Reciever::recieversOff(std::int32_t id) {
    forChannel(id, [](Reciever& r) {
        // A receiver with autoOff is switched off by the timer its On started, so the channel's
        // off signal passes it by.
        if (!r.autoOff) r.Off();
    });
}

void Reciever::recieversInit(std::int32_t id) {
    forChannel(id, [](Reciever& r) { r.recieverInit(); });
}

std::vector<Reciever*> Reciever::registered() {
    std::vector<Reciever*> out;
    for (const Entry& e : registry()) out.push_back(e.reciever);
    return out;
}

}  // namespace scripts
