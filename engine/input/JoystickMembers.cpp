// The by-name table of Joystick; and the registration call.
#include "engine/input/Joystick.h"

#include <cstddef>
#include <functional>

#include "platform/input/MouseEvent.h"
#include "platform/input/TouchEvent.h"
#include "runtime/ClassBuilder.h"

namespace quarvel {

using runtime::Dynamic;
using runtime::Ref;

namespace {

// Unpacks the first argument as an event of type E and passes it on. A null or an object of
// another type yields a null Ref, and the handler is then skipped. The local Ref holds the event
// for the duration of the call, so the reference given to the handler stays valid.
template <class E>
void withEvent(runtime::Args a, const std::function<void(const E&)>& call) {
    if (Ref<E> e = runtime::arg(a, 0).as<E>()) call(*e);
}

// Only null selects the fallback. An explicit false is not null, so it goes through toBool and
// stays false even when the fallback is true.
bool boolOr(runtime::Args a, std::size_t i, bool fallback) {
    const Dynamic& v = runtime::arg(a, i);
    return v.isNull() ? fallback : v.toBool();
}

}  // namespace

// Lists what can be reached by name on a stick; get and imagePath are not in it. Default arguments
// are not part of a C++ function pointer, so they are repeated here as lists that fill the
// trailing parameters and must be kept in step with the header. For addJoystick the six values
// stand for type, rx, ry, rw, rh and hide, which leaves id, x and y required.
const runtime::ClassInfo& Joystick::staticClass() {
    using B = runtime::ClassBuilder<Joystick>;
    using J = Joystick;
    // A function-local static runs its initializer once, even with several threads calling, so the
    // table is built a single time. Sprite's description is requested first, as the parent that
    // this class extends. joystickMap is given as a lambda that reads the static when called,
    // because the map is null before the first stick starts and again after stop().
    static const runtime::ClassInfo& info =
        runtime::define<Joystick>("com.quarvel.models.Joystick", &platform::Sprite::staticClass(), [](B& b) {
            // The fields are bound directly to the members, so access by name does not pass
            // through the static operations. A position written to center this way must already be
            // in root coordinates, whereas setJoystickCenter takes game pixels.
            b.constructor<>()
                .field("center", &J::center)
                .field("outerRadius", &J::outerRadius)
                .field("innerRadius", &J::innerRadius)
                .field("joystickBounds", &J::joystickBounds)
                .field("joystickTouchID", &J::joystickTouchID)
                .field("id", &J::id)
                .field("joystickDistance", &J::joystickDistance)
                .field("joystickDirection", &J::joystickDirection)
                .field("joystickDefaultDirection", &J::joystickDefaultDirection)
                .field("joystickType", &J::joystickType)
                .field("hideWhenReleased", &J::hideWhenReleased)
                .field("outerImage", &J::outerImage)
                .field("innerImage", &J::innerImage)
                .field("outerAlphaWhenReleased", &J::outerAlphaWhenReleased)
                .field("outerAlphaWhenPressed", &J::outerAlphaWhenPressed)
                .field("innerAlphaWhenReleased", &J::innerAlphaWhenReleased)
                .field("innerAlphaWhenPressed", &J::innerAlphaWhenPressed)
                .field("isPressed", &J::isPressed)
                .method("start", &J::start)
                .method("stop", &J::stop)
                .method("onTouchBegin", 1,
                        [](J& j, runtime::Args a) {
                            // The event handlers take a reference to a concrete event type, so
                            // each needs a wrapper that checks the argument first. Capturing j by
                            // reference is fine because withEvent calls the lambda before it
                            // returns. The handlers are virtual, so an override in a subclass is
                            // the one that runs.
                            withEvent<platform::TouchEvent>(a, [&](const auto& e) { j.onTouchBegin(e); });
                            // The handler returns nothing, so the caller gets a null Dynamic,
                            // whether or not the event was accepted.
                            return Dynamic();
                        })
                .method("onTouchMove", 1,
                        [](J& j, runtime::Args a) {
                            withEvent<platform::TouchEvent>(a, [&](const auto& e) { j.onTouchMove(e); });
                            return Dynamic();
                        })
                .method("onTouchEnd", 1,
                        [](J& j, runtime::Args a) {
                            withEvent<platform::TouchEvent>(a, [&](const auto& e) { j.onTouchEnd(e); });
                            return Dynamic();
                        })
                .method("onMouseDown", 1,
                        [](J& j, runtime::Args a) {
                            // The mouse handlers expect a MouseEvent; passing a TouchEvent here
                            // does nothing, unless that type were derived from it.
                            withEvent<platform::MouseEvent>(a, [&](const auto& e) { j.onMouseDown(e); });
                            return Dynamic();
                        })
                .method("onMouseMove", 1,
                        [](J& j, runtime::Args a) {
                            withEvent<platform::MouseEvent>(a, [&](const auto& e) { j.onMouseMove(e); });
                            return Dynamic();
                        })
                .method("onMouseUp", 1,
                        [](J& j, runtime::Args a) {
                            withEvent<platform::MouseEvent>(a, [&](const auto& e) { j.onMouseUp(e); });
                            return Dynamic();
                        })
                .method("onBegin", &J::onBegin, {}, runtime::CastMode::Lenient)
                .method("onMove", &J::onMove, {}, runtime::CastMode::Lenient)
                .method("onEnd", &J::onEnd, {}, runtime::CastMode::Lenient)
                .staticValue("joystickMap", [] { return Dynamic(joystickMap); })
                .staticValue("fixedCenter", [] { return Dynamic(fixedCenter); })
                .staticValue("showWherePressed", [] { return Dynamic(showWherePressed); })
                .staticVar("viewOffsetX", &J::viewOffsetX)
                .staticVar("viewOffsetY", &J::viewOffsetY)
                .staticVar("initialized", &J::initialized)
                .staticFunction("addJoystick", &J::addJoystick,
                                {Dynamic(0), Dynamic(0.0), Dynamic(0.0), Dynamic(0.0), Dynamic(0.0), Dynamic(false)})
                .staticFunction("removeJoystick", &J::removeJoystick)
                .staticFunction("getJoystickDisDir", &J::getJoystickDisDir, {Dynamic(true)})
                .staticFunction("setJoystickCenter", &J::setJoystickCenter)
                .staticFunction("getJoystickCenter", &J::getJoystickCenter, {Dynamic(true)})
                // The flag in the middle has a default: (id, outer = true, radius).
                .staticFunction("setJoystickRadius", 3,
                                [](runtime::Args a) {
                                    // A default in the middle can't be expressed as a trailing
                                    // list, so the arguments are unpacked by hand. A call with (3,
                                    // null, 40) becomes setJoystickRadius(3, true, 40), while (3,
                                    // false, 40) sets the inner radius.
                                    setJoystickRadius(runtime::arg(a, 0).toInt(), boolOr(a, 1, true),
                                                      runtime::arg(a, 2).toFloat());
                                    return Dynamic();
                                })
                .staticFunction("getJoystickRadius", &J::getJoystickRadius, {Dynamic(true)})
                .staticFunction("alwaysHideRJ", &J::alwaysHideRJ)
                .staticFunction("setDefaultDirection", &J::setDefaultDirection)
                .staticFunction("isJoystickPressed", &J::isJoystickPressed)
                .staticFunction("setTouchRegionForRJ", &J::setTouchRegionForRJ,
                                {Dynamic(0.0), Dynamic(0.0), Dynamic(0.0), Dynamic(0.0)})
                .staticFunction("getTouchRegionPropertyForRJ", &J::getTouchRegionPropertyForRJ)
                .staticFunction("setJoystickImage", &J::setJoystickImage)
                .staticFunction("setJoystickAlpha", &J::setJoystickAlpha,
                                {Dynamic(true), Dynamic(1.0), Dynamic(true)});
        });
    return info;
}

// Calling staticClass is enough: the first call runs the static initializer that defines the
// class, and later calls just return the existing description, which is discarded here.
void registerJoystickClass() { Joystick::staticClass(); }

}  // namespace quarvel
