// Registry tables of the input events: scripts read their fields by name.
#include "platform/input/InputEvents.h"

#include "runtime/ClassBuilder.h"
#include "runtime/Dynamic.h"

namespace platform {

using runtime::ClassBuilder;
using runtime::Dynamic;
using runtime::Object;

namespace {

// The members every event shares.
template <class E>
void eventMembers(ClassBuilder<E>& b) {
    // Scripts can read these three but not assign them; for a script-made event the factory
    // settles their values.
    b.readOnlyField("type", &E::type)
        .readOnlyField("bubbles", &E::bubbles)
        .readOnlyField("cancelable", &E::cancelable)
        .method("stopPropagation", &E::stopPropagation)
        .method("stopImmediatePropagation", &E::stopImmediatePropagation)
        .method("preventDefault", &E::preventDefault)
        .method("isDefaultPrevented", &E::isDefaultPrevented);
}

}  // namespace

// The static local makes the first call run define and later calls return the same ClassInfo, so a
// call serves both to register the class and to look it up.
const runtime::ClassInfo& KeyboardEvent::staticClass() {
    // The parent passed is Object, not Event, so the shared event members come from the
    // eventMembers call below; each event class in this file has to repeat it.
    static const runtime::ClassInfo& info = runtime::define<KeyboardEvent>(
        "platform.events.KeyboardEvent", &Object::staticClass(), [](ClassBuilder<KeyboardEvent>& b) {
            // Script arguments are taken in the order type, bubbles, cancelable, charCode,
            // keyCode. The key location and the modifier keys stay at their constructor defaults
            // until the script assigns those fields.
            b.factory([](runtime::Args a) -> runtime::Ref<Object> {
                auto e = runtime::make<KeyboardEvent>(runtime::arg(a, 0).toString());
                // A null argument keeps the constructor's default, here true for bubbles and false
                // for cancelable, instead of being converted to a bool.
                if (!runtime::arg(a, 1).isNull()) e->bubbles = runtime::arg(a, 1).toBool();
                if (!runtime::arg(a, 2).isNull()) e->cancelable = runtime::arg(a, 2).toBool();
                e->charCode = runtime::fromDynamic<std::int32_t>(runtime::arg(a, 3), runtime::CastMode::Lenient);
                e->keyCode = runtime::fromDynamic<std::int32_t>(runtime::arg(a, 4), runtime::CastMode::Lenient);
                return e;
            });
            eventMembers(b);
            b.field("charCode", &KeyboardEvent::charCode)
                .field("keyCode", &KeyboardEvent::keyCode)
                .computedField(
                    "keyLocation", [](KeyboardEvent& e) { return Dynamic(static_cast<std::int32_t>(e.keyLocation)); },
                    [](KeyboardEvent& e, const Dynamic& v) {
                        // The enum is stored as an int32, so a script writing 2 gets RIGHT, and a
                        // number outside 0..3 is kept and read back unchanged.
                        e.keyLocation = static_cast<KeyLocation>(
                            runtime::fromDynamic<std::int32_t>(v, runtime::CastMode::Lenient));
                    })
                .field("ctrlKey", &KeyboardEvent::ctrlKey)
                .field("altKey", &KeyboardEvent::altKey)
                .field("shiftKey", &KeyboardEvent::shiftKey);
        });
    return info;
}

const runtime::ClassInfo& MouseEvent::staticClass() {
    static const runtime::ClassInfo& info = runtime::define<MouseEvent>(
        "platform.events.MouseEvent", &Object::staticClass(), [](ClassBuilder<MouseEvent>& b) {
            // Takes the type alone: the event bubbles, is not cancelable, and has zero coordinates
            // and delta until the script fills the fields. The two flags cannot be changed from a
            // script afterwards.
            b.factory([](runtime::Args a) -> runtime::Ref<Object> {
                return runtime::make<MouseEvent>(runtime::arg(a, 0).toString());
            });
            eventMembers(b);
            // The constructor copies the local position into the stage position once; after that
            // the pairs are independent, so writing localX leaves stageX as it was.
            b.field("localX", &MouseEvent::localX)
                .field("localY", &MouseEvent::localY)
                .field("stageX", &MouseEvent::stageX)
                .field("stageY", &MouseEvent::stageY)
                .field("ctrlKey", &MouseEvent::ctrlKey)
                .field("altKey", &MouseEvent::altKey)
                .field("shiftKey", &MouseEvent::shiftKey)
                .field("buttonDown", &MouseEvent::buttonDown)
                .field("delta", &MouseEvent::delta);
        });
    return info;
}

const runtime::ClassInfo& TouchEvent::staticClass() {
    static const runtime::ClassInfo& info = runtime::define<TouchEvent>(
        "platform.events.TouchEvent", &Object::staticClass(), [](ClassBuilder<TouchEvent>& b) {
            // The defaults differ from zero in one field: pressure starts at 1. The point id is 0
            // and the primary flag false.
            b.factory([](runtime::Args a) -> runtime::Ref<Object> {
                return runtime::make<TouchEvent>(runtime::arg(a, 0).toString());
            });
            eventMembers(b);
            b.field("touchPointID", &TouchEvent::touchPointID)
                .field("isPrimaryTouchPoint", &TouchEvent::isPrimaryTouchPoint)
                .field("localX", &TouchEvent::localX)
                .field("localY", &TouchEvent::localY)
                .field("stageX", &TouchEvent::stageX)
                .field("stageY", &TouchEvent::stageY)
                .field("pressure", &TouchEvent::pressure);
        });
    return info;
}

const runtime::ClassInfo& JoystickEvent::staticClass() {
    static const runtime::ClassInfo& info = runtime::define<JoystickEvent>(
        "platform.events.JoystickEvent", &Object::staticClass(), [](ClassBuilder<JoystickEvent>& b) {
            // Unlike the other input events, one made here does not bubble, since JoystickEvent's
            // constructor defaults bubbles to false.
            b.factory([](runtime::Args a) -> runtime::Ref<Object> {
                return runtime::make<JoystickEvent>(runtime::arg(a, 0).toString());
            });
            eventMembers(b);
            b.field("device", &JoystickEvent::device)
                .field("id", &JoystickEvent::id)
                // A new list on each read: the event's own values stay as delivered.
                .computedField("axis",
                               [](JoystickEvent& e) {
                                   // Values are added in axis order, so axis index 2 of the device
                                   // is item 2 of the list; an event without axes gives an empty
                                   // list, not null. No setter is passed with this getter.
                                   auto list = runtime::make<runtime::Array>();
                                   for (double v : e.axis) list->items.emplace_back(v);
                                   return Dynamic(list);
                               })
                .field("x", &JoystickEvent::x)
                .field("y", &JoystickEvent::y)
                .field("z", &JoystickEvent::z);
        });
    return info;
}

// The returned references are ignored: the calls matter for running each define, and repeating
// them has no further effect. A new input event class needs its line here to be registered by name
// before other code first asks for its staticClass.
void registerInputClasses() {
    KeyboardEvent::staticClass();
    MouseEvent::staticClass();
    TouchEvent::staticClass();
    JoystickEvent::staticClass();
}

}  // namespace platform
