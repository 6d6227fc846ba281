/*
 * Keeps one direction number for the scene and turns it into world gravity through a table. An
 * accepted key press stores the direction, sets the gravity, plays a sound and sends a scene
 * message, which this behaviour answers itself: _customBlock_GravityChanged passes the news to the
 * players and then to the whole scene. init and the death call send the same message without the
 * sound. The direction is stored before the message goes out, so a receiver that asks for it gets
 * the new one.
 */
#include "game/level/GravityControl.h"

#include "engine/data/Sound.h"
#include "engine/world/Actor.h"
#include "engine/data/ActorType.h"
#include "engine/world/Group.h"
#include "game/support/BehaviorClass.h"
#include "game/support/BehaviorSupport.h"
#include "game/support/Names.h"
#include "game/services/Gamepad.h"
#include "runtime/Trace.h"

namespace scripts {

using quarvel::Actor;
using quarvel::Script;
using runtime::Dynamic;
using runtime::Ref;

namespace {

// A row's place in the table is its direction number. The listeners and onGravityControl index by
// it, so the rows must keep their order.
struct GravityRow {
    const char* control;
    double x, y;
};
// By direction: its control and the world gravity it sets.
constexpr GravityRow kGravityRows[4] = {
    {"gravityDown", 0, Design_19_19_GravityControl::kGravity},
    {"gravityUp", 0, -Design_19_19_GravityControl::kGravity},
    {"gravityLeft", -Design_19_19_GravityControl::kGravity, 0},
    {"gravityRight", Design_19_19_GravityControl::kGravity, 0},
};

// The row of a direction that is exactly 0, 1, 2 or 3.
const GravityRow* gravityRowOf(double direction) {
    // The direction is a double and has to match exactly: 2 finds "gravityLeft", while 1.5 or -1
    // finds no row and gives null.
    for (int d = 0; d < 4; ++d)
        if (direction == d) return &kGravityRows[d];
    return nullptr;
}

}  // namespace

const auto& Design_19_19_GravityControl::attributes() {
    static constexpr auto rows = scripts::attributes(
        attr("gravityDirection", "_gravityDirection", &Self::_gravityDirection),
        attr("gravity", "_gravity", &Self::_gravity),
        attr("isDead", "_isDead", &Self::_isDead));
    return rows;
}

void Design_19_19_GravityControl::init() {
    Gamepad::getInstance()->make_mapping();
    changed(&Self::_gravityDirection);
    // A direction without a row leaves the world's gravity as it is; the message below is sent all
    // the same.
    if (const GravityRow* row = gravityRowOf(_gravityDirection)) Script::setGravity(row->x, row->y);
    Script::sayToScene(names::kGravityControl, names::kGravityChanged, nullptr);
    Design_19_19_GravityControl* self = this;
    // Each listener captures its own copy of d, so the control's name and the direction it asks
    // for come from the same row.
    for (std::int32_t d = 0; d < 4; ++d)
        addKeyStateListener(kGravityRows[d].control,
                            listener([self, d](runtime::Args a) { self->onGravityControl(runtime::arg(a, 0).toBool(), d); }));
    // The gravity controls read argument 0, the press; this one reads argument 1 and acts on the
    // release.
    addKeyStateListener("Test", listener([self](runtime::Args a) { self->onTest(runtime::arg(a, 1).toBool()); }));
}

void Design_19_19_GravityControl::onGravityControl(bool pressed, std::int32_t target) {
    // Asking for the direction already in force is dropped here, so it causes neither a sound nor
    // a message.
    if (!enabled() || gamePaused() || !pressed || _gravityDirection == target || _isDead) return;
    set(&Self::_gravityDirection, target);
    // target needs no range check: it comes only from the listeners of init, which pass 0 to 3.
    Script::setGravity(kGravityRows[target].x, kGravityRows[target].y);
    Script::playSound(Script::getSound(kSwitchSound));
    Script::sayToScene(names::kGravityControl, names::kGravityChanged, nullptr);
}

void Design_19_19_GravityControl::onTest(bool released) {
    if (!enabled() || gamePaused() || !released) return;
    QTRACE("Test button");
    // Without the label's actor type there is nothing to show.
    Ref<quarvel::ActorType> type = Script::getActorType(kLabelType);
    if (!type) return;
    Ref<Actor> label = Script::createRecycledActor(type, 100, 100, Script::FRONT);
    if (!label) return;
    label = Script::getLastCreatedActor();
    if (!label) return;
    // The label's values are set before it is told to fly, so they are in place when it handles
    // that message.
    label->setValue(names::kLabelBehavior, "_type", Dynamic(Script::randomInt(0, 2)));
    label->setValue(names::kLabelBehavior, "_text", Dynamic("test label"));
    label->setValue(names::kLabelBehavior, "_time", Dynamic(1));
    label->say(names::kLabelBehavior, names::kFlyLabel, nullptr);
    QTRACE(Dynamic(label->getGroup()).toString());
    QTRACE(Dynamic(label->getType()).toString());
}

double Design_19_19_GravityControl::_customBlock_getGravityDirection() { return _gravityDirection; }

void Design_19_19_GravityControl::_customBlock_GravityChanged() {
    Ref<quarvel::Group> players = runtime::cast<quarvel::Group>(Script::getActorGroup(0));
    if (players && players->list) {
        // The length is read again on each pass, because a message sent inside the loop may change
        // the list.
        for (std::int32_t i = 0; i < players->list->length(); ++i) {
            Ref<Actor> a = players->list->get(i).as<Actor>();
            // The list may still hold dead or recycled actors; they are passed over.
            if (a && !a->dead && !a->recycled) a->say(names::kAnimationPlayer, names::kUpdateGravity, nullptr);
        }
    }
    Script::shoutToScene(names::kUpdateGravity, nullptr);
}

bool Design_19_19_GravityControl::_customBlock_IsHorizontal() {
    // True while gravity pulls down or up, and also for a value that is none of the four
    // directions; false only for 2 and 3.
    return !(_gravityDirection == 2 || _gravityDirection == 3);
}

// Used at the player's death. It does not compare with the current direction, so the message goes
// out even when gravity already points down. _isDead then makes onGravityControl return early, and
// nothing in this class clears it again.
void Design_19_19_GravityControl::_customBlock_GravityDown() {
    set(&Self::_gravityDirection, 0);
    Script::setGravity(0, kGravity);
    Script::sayToScene(names::kGravityControl, names::kGravityChanged, nullptr);
    set(&Self::_isDead, true);
}

const runtime::ClassInfo& Design_19_19_GravityControl::staticClass() {
    return defineBehavior<Self>("scripts.Design_19_19_GravityControl", [](auto& b) {
        b.method(names::kGetGravityDirection, &Self::_customBlock_getGravityDirection)
            .method(names::kGravityChanged, &Self::_customBlock_GravityChanged)
            .method(names::kIsHorizontal, &Self::_customBlock_IsHorizontal)
            .method(names::kGravityDown, &Self::_customBlock_GravityDown)
            .method("init", &Self::init);
    });
}

}  // namespace scripts
