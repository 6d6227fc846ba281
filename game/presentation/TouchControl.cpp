/*
 * Turns swipes into gravity controls and decides which on-screen buttons are visible. A touch is
 * followed from start to end against a box around a reference point; crossing an edge of the box
 * taps a control and moves the box. A periodic tick ages that box and watches the level doors,
 * while the menu blocks swap the direction buttons for the menu's. Many of these steps call each
 * other by name through send(), so they depend on the registration in staticClass().
 */
#include "game/presentation/TouchControl.h"

#include "engine/world/TimedTask.h"
#include "engine/graphics/G.h"
#include "engine/run/RunValues.h"
#include "engine/world/Group.h"
#include "game/support/BehaviorClass.h"
#include "game/support/BehaviorSupport.h"
#include "game/support/Names.h"
#include "platform/input/TouchEvent.h"

namespace scripts {

using quarvel::RunValues;
using quarvel::Script;
using runtime::Dynamic;
using runtime::Ref;

namespace {

constexpr const char* kSelf = names::kTouchControl;
// These names are used both by send() and by the registration in staticClass(), so that the two
// sides cannot drift apart.
constexpr const char* kUpdateJoystickControl = "_customBlock_UpdateJoystickControl";
constexpr const char* kUpdateCheckBounds = "_customBlock_UpdateCheckBounds";
constexpr const char* kCheckGravityChange = "_customBlock_CheckGravityChange";
constexpr const char* kSwitchButtonState = "_customBlock_SwitchButtonState";
constexpr const char* kShowMenu = "_customBlock_ShowMenu";
constexpr const char* kHideMenu = "_customBlock_HideMenu";

}  // namespace

const auto& Design_105_105_TouchControl::attributes() {
    // The rows give member pointers, so the button actors and the swipe limits can be filled in by
    // name from outside.
    static constexpr auto rows = scripts::attributes(
        attr("btLeft", "_btLeft", &Self::_btLeft), attr("btRight", "_btRight", &Self::_btRight),
        attr("btUp", "_btUp", &Self::_btUp), attr("btDown", "_btDown", &Self::_btDown),
        attr("gravityDirection", "_gravityDirection", &Self::_gravityDirection), attr("ltX", "_ltX", &Self::_ltX),
        attr("ltY", "_ltY", &Self::_ltY), attr("rbX", "_rbX", &Self::_rbX), attr("rbY", "_rbY", &Self::_rbY),
        attr("deltaSwipe", "_deltaSwipe", &Self::_deltaSwipe), attr("deltaTime", "_deltaTime", &Self::_deltaTime),
        attr("TouchID", "_TouchID", &Self::_TouchID), attr("TouchX", "_TouchX", &Self::_TouchX),
        attr("TouchY", "_TouchY", &Self::_TouchY), attr("isTouched", "_isTouched", &Self::_isTouched),
        attr("currentTime", "_currentTime", &Self::_currentTime), attr("leftBound", "_leftBound", &Self::_leftBound),
        attr("btEnterDoor", "_btEnterDoor", &Self::_btEnterDoor),
        attr("onLevelDoor", "_onLevelDoor", &Self::_onLevelDoor),
        attr("prevLevelDoor", "_prevLevelDoor", &Self::_prevLevelDoor), attr("btPause", "_btPause", &Self::_btPause),
        attr("btMain", "_btMain", &Self::_btMain), attr("btRestart", "_btRestart", &Self::_btRestart),
        attr("btSound", "_btSound", &Self::_btSound), attr("btUnpause", "_btUnpause", &Self::_btUnpause),
        attr("btSoundOff", "_btSoundOff", &Self::_btSoundOff),
        attr("isPausedMenu", "_isPausedMenu", &Self::_isPausedMenu),
        attr("prevSoundOn", "_prevSoundOn", &Self::_prevSoundOn));
    return rows;
}

void Design_105_105_TouchControl::send(const char* block, Ref<runtime::Array> args) {
    // The block is reached through the scene by name, so a block that is sent needs an entry in
    // staticClass().
    Script::sayToScene(kSelf, block, args);
}

void Design_105_105_TouchControl::init() {
    // The scene starts running even if the engine was still paused when it was entered.
    Script::unpause();
    // The behaviour switches itself off here. The listeners below are registered all the same, but
    // they test enabled() and stay idle until it is switched on.
    Script::disableBehaviorForScene(kSelf);
    Self* self = this;
    Script::runPeriodically(kTick, listener([self](runtime::Args) { self->tick(); }));
    const auto touch = [self](void (Self::*handler)(const platform::TouchEvent&)) {
        return listener([self, handler](runtime::Args a) {
            // An argument that is no touch event is dropped before the handler is called.
            if (Ref<platform::TouchEvent> e = runtime::arg(a, 0).as<platform::TouchEvent>()) (self->*handler)(*e);
        });
    };
    addMultiTouchStartListener(touch(&Self::touchStart));
    addMultiTouchMoveListener(touch(&Self::touchMove));
    addMultiTouchEndListener(touch(&Self::touchEnd));
    addKeyStateListener("showPause", listener([self](runtime::Args a) {
                            // The menu flag keeps a repeated "showPause" from opening the menu
                            // twice; "hidePause" has the opposite test.
                            if (self->enabled() && runtime::arg(a, 0).toBool() && !self->_isPausedMenu)
                                self->send(kShowMenu);
                        }));
    addKeyStateListener("hidePause", listener([self](runtime::Args a) {
                            if (self->enabled() && runtime::arg(a, 0).toBool() && self->_isPausedMenu)
                                self->send(kHideMenu);
                        }));
    addKeyStateListener("musicOff", listener([](runtime::Args) {}));
    addWhenDrawingListener(nullptr, listener([self](runtime::Args a) { self->drawOverlay(runtime::arg(a, 0)); }));
}

// Converts stage coordinates to game-screen ones and stores them: with stageX 650, offset 10,
// SCALE 2 and screenScaleX 1, `_TouchX` becomes 320.
void Design_105_105_TouchControl::followTouch(const platform::TouchEvent& e) {
    set(&Self::_TouchX, (e.stageX - RunValues::screenOffsetX) / (RunValues::SCALE * RunValues::screenScaleX));
    set(&Self::_TouchY, (e.stageY - RunValues::screenOffsetY) / (RunValues::screenScaleY * RunValues::SCALE));
}

void Design_105_105_TouchControl::touchStart(const platform::TouchEvent& e) {
    if (!enabled()) return;
    const double x = (e.stageX - RunValues::screenOffsetX) / (RunValues::SCALE * RunValues::screenScaleX);
    // One finger is followed at a time, and a touch at or left of `_leftBound` never starts a
    // swipe.
    if (!(x > _leftBound) || _isTouched) return;
    // The position has to be stored before the box is updated, because the box is centred on it.
    followTouch(e);
    set(&Self::_TouchID, static_cast<double>(e.touchPointID));
    set(&Self::_isTouched, true);
    send(kUpdateCheckBounds);
}

void Design_105_105_TouchControl::touchMove(const platform::TouchEvent& e) {
    if (!enabled() || !_isTouched || e.touchPointID != _TouchID) return;
    followTouch(e);
    send(kCheckGravityChange);
}

void Design_105_105_TouchControl::touchEnd(const platform::TouchEvent& e) {
    if (!enabled() || !_isTouched || e.touchPointID != _TouchID) return;
    followTouch(e);
    // Checked once more at the end, so that a quick swipe counts even when its last stretch
    // brought no move event. It has to happen before the touch is forgotten.
    send(kCheckGravityChange);
    set(&Self::_isTouched, false);
    set(&Self::_TouchID, -1.0);
}

// Centres the box on the touch and restarts its countdown. A touch at (200, 150) with
// `_deltaSwipe` 30 gives left 170, top 120, right 230 and bottom 180.
void Design_105_105_TouchControl::_customBlock_UpdateCheckBounds() {
    set(&Self::_currentTime, _deltaTime);
    set(&Self::_ltX, _TouchX - _deltaSwipe);
    set(&Self::_ltY, _TouchY - _deltaSwipe);
    set(&Self::_rbX, _TouchX + _deltaSwipe);
    set(&Self::_rbY, _TouchY + _deltaSwipe);
}

void Design_105_105_TouchControl::_customBlock_CheckGravityChange() {
    if (gamePaused()) return;
    // Reaching an edge is enough, and the horizontal edges are tested first. With a box from (170,
    // 120) to (230, 180), a touch at (235, 190) is past two edges and gives "gravityRight".
    const char* control = _TouchX <= _ltX   ? "gravityLeft"
                          : _TouchX >= _rbX ? "gravityRight"
                          : _TouchY <= _ltY ? "gravityUp"
                          : _TouchY >= _rbY ? "gravityDown"
                                            : nullptr;
    if (!control) return;
    Script::simulateKeyPress(control);
    const std::string name = control;
    // The release comes later, so that the press lasts long enough to be noticed as a tap of the
    // control.
    Script::runLater(kTap, listener([name](runtime::Args) { Script::simulateKeyRelease(name); }));
    // Moving the box here makes the finger travel the full `_deltaSwipe` again before the next
    // tap; otherwise each further move beyond the edge would tap once more.
    send(kUpdateCheckBounds);
}

void Design_105_105_TouchControl::tick() {
    if (!enabled()) return;
    if (_isTouched) {
        set(&Self::_currentTime, _currentTime - 1);
        // A box that is not crossed in time moves to the finger, so slow drifting does not add up
        // to a swipe. With `_deltaTime` 3 the count goes 2, 1, 0, -1, and the fourth tick moves
        // the box.
        if (_currentTime < 0) send(kUpdateCheckBounds);
    }
    set(&Self::_prevLevelDoor, _onLevelDoor);
    set(&Self::_onLevelDoor, false);
    // A scene without the group has no door.
    if (Ref<quarvel::Group> doors = runtime::cast<quarvel::Group>(Script::getActorGroup(kLevelDoors)); doors && doors->list) {
        // The loop runs over a copy, so a change to the group's own list during the calls does not
        // disturb it.
        const auto list = doors->list->items;
        for (const Dynamic& d : list) {
            Ref<quarvel::Actor> door = d.as<quarvel::Actor>();
            // Actors that are dead or back in their pool can still be in the list and must not
            // count as doors.
            if (!door || door->dead || door->recycled) continue;
            // One unlocked door with the player at it is enough.
            if (door->getValue("LevelDoor", "_playerHere").toBool() && door->getValue("LevelDoor", "_isUnlocked").toBool())
                set(&Self::_onLevelDoor, true);
        }
    }
    // Sent on a change alone. Repeating it at each tick would keep putting the button back to its
    // "released" animation while it is touched.
    if (_onLevelDoor && !_prevLevelDoor) send(kSwitchButtonState, argList({Dynamic(_btEnterDoor), Dynamic(true)}));
    else if (!_onLevelDoor && _prevLevelDoor)
        send(kSwitchButtonState, argList({Dynamic(_btEnterDoor), Dynamic(false)}));
}

void Design_105_105_TouchControl::_customEvent_UpdateGravity() {
    set(&Self::_gravityDirection, Script::asNumber(Script::getValueForScene(names::kGravityControl, "_gravityDirection")));
    send(kUpdateJoystickControl);
}

void Design_105_105_TouchControl::_customBlock_UpdateJoystickControl() {
    // With direction 0 or 1 left and right are shown and up and down hidden; with another value,
    // such as 2, it is the reverse.
    const bool horizontal = _gravityDirection == 0 || _gravityDirection == 1;
    _customBlock_SwitchButtonState(_btUp, !horizontal);
    _customBlock_SwitchButtonState(_btDown, !horizontal);
    _customBlock_SwitchButtonState(_btLeft, horizontal);
    _customBlock_SwitchButtonState(_btRight, horizontal);
}

void Design_105_105_TouchControl::_customBlock_SwitchButtonState(const Ref<quarvel::Actor>& button, bool on) {
    // A scene may leave a button unset; it is skipped, and the callers need no test of their own.
    if (!button) return;
    if (on) {
        button->enableActorDrawing();
        button->enableBehavior(names::kVirtualButton);
        button->setAnimation("released");
        return;
    }
    // Cleared while hiding, so the flag does not still say pressed when the button is shown again.
    button->setValue(names::kVirtualButton, "_pressedDown", Dynamic(false));
    button->setAnimation("released");
    button->disableActorDrawing();
    button->disableBehavior(names::kVirtualButton);
}

void Design_105_105_TouchControl::_customBlock_ShowMenu() {
    _customBlock_SwitchButtonState(_btPause, false);
    for (const Ref<quarvel::Actor>& b : {_btUnpause, _btRestart, _btMain}) _customBlock_SwitchButtonState(b, true);
    const bool soundOn = Script::getGameAttribute("SoundOn").toBool();
    // Exactly one of the two sound buttons is shown, chosen by the current setting; the other is
    // hidden in case it was left visible.
    _customBlock_SwitchButtonState(soundOn ? _btSound : _btSoundOff, true);
    _customBlock_SwitchButtonState(soundOn ? _btSoundOff : _btSound, false);
    for (const Ref<quarvel::Actor>& b : {_btUp, _btDown, _btLeft, _btRight}) _customBlock_SwitchButtonState(b, false);
    // Another listener may already have paused the engine, so the pause is asked for just when it
    // is missing.
    if (!gamePaused()) Script::pause();
    set(&Self::_isPausedMenu, true);
}

void Design_105_105_TouchControl::_customBlock_HideMenu() {
    set(&Self::_isPausedMenu, false);
    _customBlock_SwitchButtonState(_btPause, true);
    // Both sound buttons are hidden, whichever of them the menu had shown.
    for (const Ref<quarvel::Actor>& b : {_btUnpause, _btRestart, _btMain, _btSound, _btSoundOff})
        _customBlock_SwitchButtonState(b, false);
    // Brings back just the pair that fits the stored direction, not all four buttons that the menu
    // hid.
    _customBlock_UpdateJoystickControl();
    if (gamePaused()) Script::unpause();
}

void Design_105_105_TouchControl::drawOverlay(const Dynamic& pen) {
    Ref<quarvel::G> g = pen.as<quarvel::G>();
    // Follows the engine's pause and not `_isPausedMenu`, so a pause made elsewhere is covered too
    // while this behaviour is enabled.
    if (!g || !enabled() || !gamePaused()) return;
    g->fillColor = kOverlayColor;
    g->alpha = kOverlayAlpha;
    g->fillRect(0, 0, Script::getScreenWidth(), Script::getScreenHeight());
}

const runtime::ClassInfo& Design_105_105_TouchControl::staticClass() {
    return defineBehavior<Self>("scripts.Design_105_105_TouchControl", [](auto& b) {
        // The update event is registered beside the blocks, so other scripts can announce a new
        // gravity direction by name.
        b.method(names::kUpdateGravity, &Self::_customEvent_UpdateGravity)
            .method(kUpdateJoystickControl, &Self::_customBlock_UpdateJoystickControl)
            .method(kUpdateCheckBounds, &Self::_customBlock_UpdateCheckBounds)
            .method(kCheckGravityChange, &Self::_customBlock_CheckGravityChange)
            .method(kSwitchButtonState, &Self::_customBlock_SwitchButtonState, {}, runtime::CastMode::Lenient)
            .method(kShowMenu, &Self::_customBlock_ShowMenu)
            .method(kHideMenu, &Self::_customBlock_HideMenu)
            .method("init", &Self::init);
    });
}

}  // namespace scripts
