/*
 * Holds the direction of the world's gravity as a number from 0 to 3 and changes it when one of
 * four controls is pressed. A change is stored, applied to the world and then announced to the
 * player actors and the scene. Listeners answer the announcement by asking for the direction, so
 * it must be stored before it is announced. A death forces gravity down and blocks the controls
 * from then on.
 */
#include "game/behaviors/GravityControl.h"

#include "engine/models/Sound.h"
#include "engine/models/actor/Actor.h"
#include "engine/models/actor/ActorType.h"
#include "engine/models/actor/Group.h"
#include "game/behaviors/BehaviorSupport.h"
#include "game/behaviors/Gamepad.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Trace.h"

namespace scripts {

using quarvel::Actor;
using quarvel::Script;
using runtime::Dynamic;
using runtime::Ref;

namespace {

// A row's place in the table is its direction number: 0 down, 1 up, 2 left, 3 right. The key
// listeners, _customBlock_IsHorizontal and _customBlock_GravityDown depend on that order.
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
    for (int d = 0; d < 4; ++d)
        if (direction == d) return &kGravityRows[d];
    return nullptr;
}

}  // namespace

Design_19_19_GravityControl::Design_19_19_GravityControl() {
    nameMap->set("gravityDirection", Dynamic("_gravityDirection"));
    nameMap->set("gravity", Dynamic("_gravity"));
    nameMap->set("isDead", Dynamic("_isDead"));
}

void Design_19_19_GravityControl::init() {
    Gamepad::getInstance()->make_mapping();
    propertyChanged("_gravityDirection", Dynamic(_gravityDirection));
    // A starting direction outside the table, such as 1.5, leaves the world's gravity as it is;
    // the announcement below is still sent.
    if (const GravityRow* row = gravityRowOf(_gravityDirection)) Script::setGravity(row->x, row->y);
    Script::sayToScene("GravityControl", "_customBlock_GravityChanged", nullptr);
    Design_19_19_GravityControl* self = this;
    // The direction is captured by value, so each of the four listeners keeps its own number after
    // the loop moves on.
    for (std::int32_t d = 0; d < 4; ++d)
        addKeyStateListener(kGravityRows[d].control,
                            listener([self, d](runtime::Args a) { self->onGravityControl(runtime::arg(a, 0).toBool(), d); }));
    // Takes argument 1 where the gravity controls take argument 0, so this one acts on release,
    // not on press.
    addKeyStateListener("Test", listener([self](runtime::Args a) { self->onTest(runtime::arg(a, 1).toBool()); }));
}

// A press towards the direction already in force is ignored, so it causes neither a sound nor an
// announcement.
void Design_19_19_GravityControl::onGravityControl(bool pressed, std::int32_t target) {
    if (!behaviorEnabled(*this) || !pressed || _gravityDirection == target || _isDead) return;
    _gravityDirection = target;
    propertyChanged("_gravityDirection", Dynamic(_gravityDirection));
    Script::setGravity(kGravityRows[target].x, kGravityRows[target].y);
    Script::playSound(Script::getSound(kSwitchSound));
    Script::sayToScene("GravityControl", "_customBlock_GravityChanged", nullptr);
}

void Design_19_19_GravityControl::onTest(bool released) {
    if (!behaviorEnabled(*this) || !released) return;
    QTRACE("Test button");
    // Without the label's actor type there is nothing to show.
    Ref<quarvel::ActorType> type = Script::getActorType(kLabelType);
    if (!type) return;
    Ref<Actor> label = Script::createRecycledActor(type, 100, 100, Script::FRONT);
    if (!label) return;
    label = Script::getLastCreatedActor();
    if (!label) return;
    // The label's fields are filled in before the fly event is sent, so its handler can read them.
    label->setValue("LabelBehavior", "_type", Dynamic(Script::randomInt(0, 2)));
    label->setValue("LabelBehavior", "_text", Dynamic("test label"));
    label->setValue("LabelBehavior", "_time", Dynamic(1));
    label->say("LabelBehavior", "_customEvent_FlyLabel", nullptr);
    QTRACE(Dynamic(label->getGroup()).toString());
    QTRACE(Dynamic(label->getType()).toString());
}

// Reached by name through the scene; AnimationPlayer uses the answer as the suffix of its
// animation names.
double Design_19_19_GravityControl::_customBlock_getGravityDirection() { return _gravityDirection; }

// Actor group 0 is treated as the players. Each living one that isn't recycled has its
// AnimationPlayer told directly, and then the event is shouted to the scene even if the group is
// absent.
void Design_19_19_GravityControl::_customBlock_GravityChanged() {
    Ref<quarvel::Group> players = runtime::cast<quarvel::Group>(Script::getActorGroup(0));
    if (players && players->list) {
        // The length is read again on each pass, so the loop stays within the list if a handler
        // changes its size.
        for (std::int32_t i = 0; i < players->list->length(); ++i) {
            Ref<Actor> a = players->list->get(i).as<Actor>();
            if (a && !a->dead && !a->recycled) a->say("AnimationPlayer", "_customEvent_UpdateGravity", nullptr);
        }
    }
    Script::shoutToScene("_customEvent_UpdateGravity", nullptr);
}

// True for gravity down or up and false for left or right, so it doesn't describe the axis of the
// gravity itself. A value other than 2 or 3 also counts as true.
bool Design_19_19_GravityControl::_customBlock_IsHorizontal() {
    return !(_gravityDirection == 2 || _gravityDirection == 3);
}

// Called on the player's death. Unlike a key press it checks neither the present direction nor
// _isDead, and it plays no sound, so the announcement goes out even if gravity was already down.
void Design_19_19_GravityControl::_customBlock_GravityDown() {
    _gravityDirection = 0;
    propertyChanged("_gravityDirection", Dynamic(_gravityDirection));
    Script::setGravity(0, kGravity);
    Script::sayToScene("GravityControl", "_customBlock_GravityChanged", nullptr);
    // From here onGravityControl returns early, so the keys can't turn gravity during the death
    // sequence.
    _isDead = true;
    propertyChanged("_isDead", Dynamic(_isDead));
}

const runtime::ClassInfo& Design_19_19_GravityControl::staticClass() {
    using C = Design_19_19_GravityControl;
    using B = runtime::ClassBuilder<C>;
    static const runtime::ClassInfo& info = runtime::define<C>(
        "scripts.Design_19_19_GravityControl", &quarvel::SceneScript::staticClass(), [](B& b) {
            // Takes no actor from the arguments because this behavior belongs to the scene. The
            // names below are the ones used with sayToScene, here and in the actor behaviors.
            b.factory([](runtime::Args) -> Ref<runtime::Object> { return runtime::make<C>(); })
                .field("_gravityDirection", &C::_gravityDirection)
                .field("_gravity", &C::_gravity)
                .field("_isDead", &C::_isDead)
                .method("_customBlock_getGravityDirection", &C::_customBlock_getGravityDirection)
                .method("_customBlock_GravityChanged", &C::_customBlock_GravityChanged)
                .method("_customBlock_IsHorizontal", &C::_customBlock_IsHorizontal)
                .method("_customBlock_GravityDown", &C::_customBlock_GravityDown)
                .method("init", &C::init)
                .method("forwardMessage", &C::forwardMessage);
        });
    return info;
}

}  // namespace scripts
