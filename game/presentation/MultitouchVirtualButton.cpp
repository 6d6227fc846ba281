/*
 * Turns touches on the actor's rectangle into presses of one named control. The touch handlers
 * simulate no key: they write `_pressedDown`, the ID of the followed touch and the animation, and
 * step() compares that flag with the state it last acted on and works the key. The two sides meet
 * in the flag, which can also be written from outside by its attribute name. init() registers both
 * the handlers and the step, so nothing happens before it has run.
 */
#include "game/presentation/MultitouchVirtualButton.h"

#include "engine/run/RunValues.h"
#include "engine/world/TimedTask.h"
#include "game/support/BehaviorClass.h"
#include "game/support/BehaviorSupport.h"
#include "platform/input/TouchEvent.h"
#include "runtime/Trace.h"

namespace scripts {

using quarvel::RunValues;
using quarvel::Script;
using runtime::Dynamic;
using runtime::Ref;

const auto& Design_107_107_MultitouchVirtualButton::attributes() {
    static constexpr auto rows = scripts::attributes(
        attr("pressedDown", "_pressedDown", &Self::_pressedDown), attr("control", "_control", &Self::_control),
        attr("TouchID", "_TouchID", &Self::_TouchID),
        attr("AnimationTouched", "_AnimationTouched", &Self::_AnimationTouched),
        attr("AnimationReleased", "_AnimationReleased", &Self::_AnimationReleased),
        attr("Continues", "_Continues", &Self::_Continues), attr("anchored", "_anchored", &Self::_anchored),
        attr("discreet", "_discreet", &Self::_discreet), attr("prevPressDown", "_prevPressDown", &Self::_prevPressDown));
    return rows;
}

void Design_107_107_MultitouchVirtualButton::init() {
    if (_anchored) actor->anchorToScreen();
    set(&Self::_pressedDown, false);
    actor->bringToFront();
    // Starts with the control up, so that `held_ = false` below agrees with the key.
    if (!_control.empty()) Script::simulateKeyRelease(_control);
    held_ = false;
    everyStep(&Self::step);
    Self* self = this;
    const auto touch = [self](void (Self::*handler)(const platform::TouchEvent&)) {
        return listener([self, handler](runtime::Args a) {
            if (Ref<platform::TouchEvent> e = runtime::arg(a, 0).as<platform::TouchEvent>()) (self->*handler)(*e);
        });
    };
    addMultiTouchStartListener(touch(&Self::touchStart));
    addMultiTouchEndListener(touch(&Self::touchEnd));
    addMultiTouchMoveListener(touch(&Self::touchMove));
}

void Design_107_107_MultitouchVirtualButton::step() {
    if (!enabled() || _control.empty()) return;
    if (_discreet) {
        // One tap for each change from false to true: a press that lasts ten steps gives a single
        // tap.
        if (_pressedDown && !_prevPressDown) {
            Script::simulateKeyPress(_control);
            // The name is copied, so the release goes to the key that was pressed even if
            // `_control` changes during the delay.
            const std::string control = _control;
            Script::runLater(kTapLength, listener([control](runtime::Args) { Script::simulateKeyRelease(control); }),
                             actor);
        }
        set(&Self::_prevPressDown, _pressedDown);
        return;
    }
    // Held mode acts on a change alone; a flag that is true for three steps gives one press and,
    // afterwards, one release.
    if (_pressedDown == held_) return;
    held_ = _pressedDown;
    if (held_) Script::simulateKeyPress(_control);
    else Script::simulateKeyRelease(_control);
}

bool Design_107_107_MultitouchVirtualButton::inside(const platform::TouchEvent& e) {
    const double scale = RunValues::SCALE;
    // Takes off the screen offset, then the scaling. With stageX 340, offset 20, SCALE 2 and
    // screenScaleX 1, x is 160; an actor at 100 that is 60 wide does not contain it, because the
    // edges count as outside.
    const double x = (e.stageX - RunValues::screenOffsetX) / (scale * RunValues::screenScaleX);
    const double y = (e.stageY - RunValues::screenOffsetY) / (RunValues::screenScaleY * scale);
    const double ax = actor->getX(), ay = actor->getY();
    return ax < x && x < ax + actor->getWidth() && ay < y && y < ay + actor->getHeight();
}

void Design_107_107_MultitouchVirtualButton::press(const std::string& animation, double id) {
    set(&Self::_pressedDown, true);
    actor->setAnimation(animation);
    set(&Self::_TouchID, id);
}

void Design_107_107_MultitouchVirtualButton::touchStart(const platform::TouchEvent& e) {
    if (!enabled()) return;
    // A new touch inside replaces the followed ID, and the end of the earlier finger is then
    // ignored by touchEnd().
    if (inside(e)) press(_AnimationTouched, e.touchPointID);
}

void Design_107_107_MultitouchVirtualButton::touchEnd(const platform::TouchEvent& e) {
    if (!enabled() || e.touchPointID != _TouchID) return;
    actor->setAnimation(_AnimationReleased);
    set(&Self::_pressedDown, false);
    set(&Self::_TouchID, -1.0);
}

void Design_107_107_MultitouchVirtualButton::touchMove(const platform::TouchEvent& e) {
    if (!enabled()) return;
    if (e.touchPointID == _TouchID) {
        const bool in = inside(e);
        // Sliding off releases the button but keeps the ID, so the same finger presses it again
        // when it slides back.
        if (!in) {
            set(&Self::_pressedDown, false);
            actor->setAnimation(_AnimationReleased);
        } else if (!_pressedDown) {
            press(_AnimationTouched, _TouchID);
        }
        return;
    }
    // With `_Continues`, a finger that went down elsewhere takes the button over by sliding onto
    // it.
    if (_Continues && inside(e)) {
        set(&Self::_pressedDown, true);
        actor->setAnimation(_AnimationTouched);
        QTRACE("... and save the ID of the touch in the attribute");
        set(&Self::_TouchID, static_cast<double>(e.touchPointID));
    }
}

const runtime::ClassInfo& Design_107_107_MultitouchVirtualButton::staticClass() {
    return defineBehavior<Self>("scripts.Design_107_107_MultitouchVirtualButton",
                                [](auto& b) { b.method("init", &Self::init); });
}

}  // namespace scripts
