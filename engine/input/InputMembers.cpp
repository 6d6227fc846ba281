// The by-name table of Input; and the registration call.
#include "engine/input/Input.h"

#include <type_traits>
#include <vector>

#include "engine/input/JoystickButton.h"
#include "engine/input/Key.h"
#include "platform/gesture/SwipeDetector.h"
#include "platform/input/InputEvents.h"
#include "runtime/ClassBuilder.h"
#include "runtime/LiveTable.h"
#include "runtime/Number.h"
#include "runtime/Trace.h"

namespace quarvel {

using runtime::Array;
using runtime::Dynamic;
using runtime::Ref;

namespace {

// A key code as the control lists hold it (a number; anything else is 0).
std::int32_t listedKeyCode(const Dynamic& v) { return v.isNumber() ? runtime::truncate(v.toFloat()) : 0; }

// Turns one of Input's typed event handlers into a function that the by-name table can store. E is
// named at each registration, since the table passes loose arguments while the handler wants a
// reference to one particular event class.
template <class E>
std::function<Dynamic(runtime::Args)> eventHandler(void (*handler)(const E&)) {
    // Only the plain function pointer is captured, by value, so the stored function depends on
    // nothing that can go out of scope.
    return [handler](runtime::Args a) {
        // A first argument that does not convert to E gives null, and the call is traced and
        // dropped instead of dereferencing it. A MouseEvent handed to onKeyDown ends up here.
        if (auto e = runtime::arg(a, 0).as<E>()) handler(*e);
        else QTRACE("Input: handler called without its event");
        // The handlers return nothing, so the caller gets an empty value whether or not the event
        // was accepted.
        return Dynamic();
    };
}

// A list of Input's as a read-only view by index.
template <class List>
Dynamic listView(List* list) {
    // The list is reached through its address and not copied. That address must outlive the view,
    // which holds for the static vectors this is used with.
    return Dynamic(runtime::liveList<List>([list] { return list; }, [](auto v) { return Dynamic(v); }));
}

// A gamepad table (device id to one value, or to a list) as a read-only view;
// a list entry reads as a view of that device's list, found again at each use.
template <class Table>
Dynamic deviceView(Table* table) {
    using Value = typename Table::mapped_type;
    // The tables are keyed by integer device id, so the key a script gives has to become an
    // integer before the lookup.
    auto toKey = [](const Dynamic& k) { return k.toInt(); };
    // The choice is made at compile time, because a plain bool entry can be wrapped directly while
    // a vector entry needs a view of its own. Of the tables passed in, only _joyControllerReady
    // holds bools.
    if constexpr (std::is_same_v<Value, bool>) {
        return Dynamic(runtime::liveTable<Table>([table] { return table; }, toKey, [](bool v) { return Dynamic(v); },
                                                 nullptr));
    } else {
        // This table is put together by hand because reading an entry must build a second view
        // that knows both the table and the device id.
        auto t = runtime::make<runtime::LiveTable>();
        t->get = [table](const Dynamic& key) {
            const std::int32_t id = key.toInt();
            // A key that is not a number, or a device without an entry, reads as an empty value.
            // count() is used because operator[] would add the device to the table just by looking
            // at it.
            if (!key.isNumber() || !table->count(id)) return Dynamic();
            // The inner view keeps the table and the id, not the address of the vector found now.
            // A script may hold the view after the device's entry is erased, and a stored address
            // would then dangle.
            return Dynamic(runtime::liveList<Value>(
                [table, id] {
                    // When the device is gone the finder answers null. If the same id gets an
                    // entry again later, the same view finds the new list.
                    auto it = table->find(id);
                    return it == table->end() ? nullptr : &it->second;
                },
                [](auto v) { return Dynamic(v); }));
        };
        // The ids are copied out when asked for, so the result is a snapshot. Their order is that
        // of an unordered_map and must not be relied on.
        t->keys = [table] {
            std::vector<Dynamic> out;
            for (const auto& entry : *table) out.emplace_back(entry.first);
            return out;
        };
        return Dynamic(t);
    }
}

}  // namespace

// Builds the table through which Input's members are found by name. It has to be a member function
// of Input, since the table takes the addresses of private fields such as _key and _control. A new
// member that scripts should reach by name needs its own entry here.
const runtime::ClassInfo& Input::staticClass() {
    using B = runtime::ClassBuilder<Input>;
    // A function-local static is initialised once, on the first call, so the builder below runs a
    // single time and later calls return the same ClassInfo.
    static const runtime::ClassInfo& info = runtime::define<Input>("com.quarvel.Input", &Object::staticClass(), [](B& b) {
        // Plain fields are bound by address. mouseX and mouseY are references, so their addresses
        // are those of the run values themselves and no second copy can drift apart. Maps, lists
        // and device tables go through small functions instead, which fetch the current object at
        // each read and so still work after a map has been replaced. Event handlers go through
        // eventHandler(), because their parameter is a C++ event reference.
        b.staticVar("keyString", &Input::keyString, false)
            .staticVar("lastKey", &Input::lastKey, false)
            .staticVar("mouseX", &Input::mouseX, false)
            .staticVar("mouseY", &Input::mouseY, false)
            .staticVar("mouseDown", &Input::mouseDown, false)
            .staticVar("mouseUp", &Input::mouseUp, false)
            .staticVar("mousePressed", &Input::mousePressed, false)
            .staticVar("mouseReleased", &Input::mouseReleased, false)
            .staticVar("mouseWheel", &Input::mouseWheel, false)
            .staticVar("rightMouseDown", &Input::rightMouseDown, false)
            .staticVar("rightMouseUp", &Input::rightMouseUp, false)
            .staticVar("rightMousePressed", &Input::rightMousePressed, false)
            .staticVar("rightMouseReleased", &Input::rightMouseReleased, false)
            .staticVar("middleMouseDown", &Input::middleMouseDown, false)
            .staticVar("middleMouseUp", &Input::middleMouseUp, false)
            .staticVar("middleMousePressed", &Input::middleMousePressed, false)
            .staticVar("middleMouseReleased", &Input::middleMouseReleased, false)
            .staticVar("mouseWheelDelta", &Input::mouseWheelDelta, false)
            .staticVar("accelX", &Input::accelX, false)
            .staticVar("accelY", &Input::accelY, false)
            .staticVar("accelZ", &Input::accelZ, false)
            .staticVar("joySensitivity", &Input::joySensitivity, false)
            .staticVar("multiTouchEnabled", &Input::multiTouchEnabled, false)
            .staticValue("multiTouchPoints", [] { return Dynamic(multiTouchPoints); })
            .staticVar("numTouches", &Input::numTouches, false)
            .staticVar("swipeDirection", &Input::swipeDirection, false)
            .staticVar("swipedUp", &Input::swipedUp, false)
            .staticVar("swipedDown", &Input::swipedDown, false)
            .staticVar("swipedLeft", &Input::swipedLeft, false)
            .staticVar("swipedRight", &Input::swipedRight, false)
            .staticValue("joyData", [] { return Dynamic(joyData); })
            .staticValue("kKeyStringMax", [] { return Dynamic(kKeyStringMax); })
            .staticVar("_joystickEnabled", &Input::_joystickEnabled, false)
            .staticVar("_enabled", &Input::_enabled, false)
            .staticValue("_key", [] { return listView(&_key); })
            .staticVar("_keyNum", &Input::_keyNum, false)
            .staticValue("_press", [] { return listView(&_press); })
            .staticVar("_pressNum", &Input::_pressNum, false)
            .staticValue("_release", [] { return listView(&_release); })
            .staticVar("_releaseNum", &Input::_releaseNum, false)
            .staticValue("_joyControllerReady", [] { return deviceView(&_joyControllerReady); })
            .staticValue("_joyHatState", [] { return deviceView(&_joyHatState); })
            .staticValue("_joyAxisState", [] { return deviceView(&_joyAxisState); })
            .staticValue("_joyAxisPressure", [] { return deviceView(&_joyAxisPressure); })
            .staticValue("_joyButtonState", [] { return deviceView(&_joyButtonState); })
            .staticValue("_joyControlMap", [] { return Dynamic(_joyControlMap); })
            .staticValue("_controlButtonMap", [] { return Dynamic(_controlButtonMap); })
            .staticValue("_control", [] { return Dynamic(_control); })
            .staticFunction("enable", &Input::enable)
            .staticFunction("define", &Input::define)
            .staticFunction("getControlMap", &Input::getControlMap)
            .staticFunction("check", &Input::check)
            .staticFunction("pressed", &Input::pressed)
            .staticFunction("released", &Input::released)
            .staticFunction("indexOf", 2,
                            [](runtime::Args a) {
                                // indexOf() wants a vector of codes, so the script's array is
                                // converted first. An array of 65, "x", 90 is searched as 65, 0,
                                // 90, which keeps the positions unchanged.
                                std::vector<std::int32_t> list;
                                // A first argument that is not an array leaves the list empty, and
                                // the search then runs over no entries.
                                if (Ref<Array> arr = runtime::arg(a, 0).asArray())
                                    for (const Dynamic& v : arr->items) list.push_back(listedKeyCode(v));
                                // The value searched for goes through the same conversion as the
                                // entries, so text is looked up as 0 and matches an entry that was
                                // not a number.
                                return Dynamic(indexOf(list, listedKeyCode(runtime::arg(a, 1))));
                            })
            .staticFunction("update", &Input::update)
            .staticFunction("simulateKeyPress", &Input::simulateKeyPress)
            .staticFunction("simulateKeyRelease", &Input::simulateKeyRelease)
            .staticFunction("onKeyDown", 1, eventHandler<platform::KeyboardEvent>(&Input::onKeyDown))
            .staticFunction("onKeyUp", 1, eventHandler<platform::KeyboardEvent>(&Input::onKeyUp))
            .staticFunction("onMouseDown", 1, eventHandler<platform::MouseEvent>(&Input::onMouseDown))
            .staticFunction("onMouseUp", 1, eventHandler<platform::MouseEvent>(&Input::onMouseUp))
            .staticFunction("onRightMouseDown", 1, eventHandler<platform::MouseEvent>(&Input::onRightMouseDown))
            .staticFunction("onRightMouseUp", 1, eventHandler<platform::MouseEvent>(&Input::onRightMouseUp))
            .staticFunction("onMiddleMouseDown", 1, eventHandler<platform::MouseEvent>(&Input::onMiddleMouseDown))
            .staticFunction("onMiddleMouseUp", 1, eventHandler<platform::MouseEvent>(&Input::onMiddleMouseUp))
            .staticFunction("onMouseWheel", 1, eventHandler<platform::MouseEvent>(&Input::onMouseWheel))
            .staticFunction("onTouchBegin", 1, eventHandler<platform::TouchEvent>(&Input::onTouchBegin))
            .staticFunction("onTouchMove", 1, eventHandler<platform::TouchEvent>(&Input::onTouchMove))
            .staticFunction("onTouchEnd", 1, eventHandler<platform::TouchEvent>(&Input::onTouchEnd))
            .staticFunction("onSwipe", 1, eventHandler<platform::SwipeEvent>(&Input::onSwipe))
            .staticFunction("enableSwipeDetection", &Input::enableSwipeDetection)
            .staticFunction("disableSwipeDetection", &Input::disableSwipeDetection)
            .staticFunction("enableJoystick", &Input::enableJoystick)
            .staticFunction("onJoyAxisMove", 1, eventHandler<platform::JoystickEvent>(&Input::onJoyAxisMove))
            .staticFunction("onJoyBallMove", 1, eventHandler<platform::JoystickEvent>(&Input::onJoyBallMove))
            .staticFunction("onJoyHatMove", 1, eventHandler<platform::JoystickEvent>(&Input::onJoyHatMove))
            .staticFunction("onJoyButtonDown", 1, eventHandler<platform::JoystickEvent>(&Input::onJoyButtonDown))
            .staticFunction("onJoyButtonUp", 1, eventHandler<platform::JoystickEvent>(&Input::onJoyButtonUp))
            .staticFunction("initJoyController", 1,
                            eventHandler<platform::JoystickEvent>(&Input::initJoyController))
            .staticFunction("joyPress", &Input::joyPress)
            .staticFunction("joyRelease", &Input::joyRelease)
            .staticFunction("mapJoystickButton", &Input::mapJoystickButton)
            .staticFunction("getButtonPressure", &Input::getButtonPressure)
            .staticFunction("setJoySensitivity", &Input::setJoySensitivity)
            .staticFunction("saveJoystickConfig", &Input::saveJoystickConfig)
            .staticFunction("loadJoystickConfig", &Input::loadJoystickConfig)
            .staticFunction("clearJoystickConfig", &Input::clearJoystickConfig);
    });
    return info;
}

// Input is registered by the first call of its staticClass(), not at program start. Calling this
// before scripts look the classes up by name makes sure the entry is there.
void registerInputClasses() {
    Input::staticClass();
    Key::staticClass();
    JoystickButton::staticClass();
}

}  // namespace quarvel
