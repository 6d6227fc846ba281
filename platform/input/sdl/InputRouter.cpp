/*
 * Turns SDL input events into key, mouse and touch events and dispatches them on the given target;
 * other kinds go to the joystick handler, whose answer is returned. Positions are scaled to stage
 * pixels with the values from setViewport, which must therefore be current before events are
 * handled. The last mouse position, the left button state and the finger table persist between
 * calls, because later events build on them.
 */
#include "platform/input/sdl/InputRouter.h"

#include "platform/input/sdl/KeyMapping.h"
#include "platform/input/MouseEvent.h"
#include "platform/input/TouchEvent.h"

namespace platform {

void InputRouter::setViewport(int windowWidth, int windowHeight, int stageWidth, int stageHeight) {
    stageWidth_ = stageWidth;
    stageHeight_ = stageHeight;
    // A window 800 wide with a stage 1600 wide gives 2, so a mouse x of 100 becomes 200. A window
    // size of zero gives 1 and avoids the division.
    scaleX_ = windowWidth > 0 ? static_cast<double>(stageWidth) / windowWidth : 1.0;
    scaleY_ = windowHeight > 0 ? static_cast<double>(stageHeight) / windowHeight : 1.0;
}

// Gives -1 for an unknown finger unless create is set. The primary flag is written only when a new
// id is made, so for a known finger the caller's value stays.
std::int32_t InputRouter::touchPointFor(SDL_FingerID finger, bool create, bool* primary) {
    if (auto it = touches_.find(finger); it != touches_.end()) return it->second;
    if (!create) return -1;
    std::int32_t id = nextTouchPoint_++;
    // Must be tested before the insertion below. Only a finger landing when no other is down
    // becomes primary: if the first of two lifts, neither the second nor a third joining it takes
    // over.
    if (touches_.empty()) primaryPoint_ = id;
    if (primary) *primary = id == primaryPoint_;
    touches_[finger] = id;
    return id;
}

namespace {

const char* buttonEventType(std::uint8_t button, bool down) {
    switch (button) {
        case SDL_BUTTON_LEFT:
            return down ? MouseEvent::MOUSE_DOWN : MouseEvent::MOUSE_UP;
        case SDL_BUTTON_RIGHT:
            return down ? MouseEvent::RIGHT_MOUSE_DOWN : MouseEvent::RIGHT_MOUSE_UP;
        case SDL_BUTTON_MIDDLE:
            return down ? MouseEvent::MIDDLE_MOUSE_DOWN : MouseEvent::MIDDLE_MOUSE_UP;
        default:
            return nullptr;
    }
}

void setModifiers(MouseEvent& ev) {
    // SDL's mouse events carry no modifier keys, so the current state is asked for; each mask
    // covers the left and right key.
    SDL_Keymod mod = SDL_GetModState();
    ev.ctrlKey = (mod & KMOD_CTRL) != 0;
    ev.altKey = (mod & KMOD_ALT) != 0;
    ev.shiftKey = (mod & KMOD_SHIFT) != 0;
}

}  // namespace

bool InputRouter::handle(const SDL_Event& e, EventDispatcher& target) {
    switch (e.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            KeyboardEvent ev = keyboardEventFrom(e.key);
            if (ev.keyCode != keycode::UNKNOWN) target.dispatchEvent(ev);
            return true;
        }
        case SDL_MOUSEMOTION: {
            mouseX_ = e.motion.x * scaleX_;
            mouseY_ = e.motion.y * scaleY_;
            MouseEvent ev(MouseEvent::MOUSE_MOVE, true, false, mouseX_, mouseY_);
            ev.buttonDown = (e.motion.state & SDL_BUTTON_LMASK) != 0;
            setModifiers(ev);
            target.dispatchEvent(ev);
            return true;
        }
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            bool down = e.type == SDL_MOUSEBUTTONDOWN;
            const char* type = buttonEventType(e.button.button, down);
            if (!type) return true;
            mouseX_ = e.button.x * scaleX_;
            mouseY_ = e.button.y * scaleY_;
            // Updated before the event is built, so a left press reports buttonDown true and its
            // release false, while a right press during a left drag still reports true.
            if (e.button.button == SDL_BUTTON_LEFT) leftDown_ = down;
            MouseEvent ev(type, true, false, mouseX_, mouseY_);
            ev.buttonDown = leftDown_;
            setModifiers(ev);
            target.dispatchEvent(ev);
            if (!down && e.button.button == SDL_BUTTON_LEFT) {
                MouseEvent click(MouseEvent::CLICK, true, false, mouseX_, mouseY_);
                setModifiers(click);
                target.dispatchEvent(click);
            }
            return true;
        }
        case SDL_MOUSEWHEEL: {
            std::int32_t delta = e.wheel.y;
            // SDL negates the wheel values when it reports a flipped direction, so a y of -1
            // becomes 1 here. A purely horizontal scroll has y 0 and dispatches nothing.
            if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) delta = -delta;
            if (delta == 0) return true;
            MouseEvent ev(MouseEvent::MOUSE_WHEEL, true, false, mouseX_, mouseY_);
            ev.delta = delta;
            ev.buttonDown = leftDown_;
            setModifiers(ev);
            target.dispatchEvent(ev);
            return true;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            bool primary = false;
            std::int32_t id = touchPointFor(e.tfinger.fingerId, e.type == SDL_FINGERDOWN, &primary);
            if (id < 0) {
                // A motion or lift of a finger we never saw go down: start it now.
                if (e.type == SDL_FINGERUP) return true;
                id = touchPointFor(e.tfinger.fingerId, true, &primary);
            }
            const char* type = e.type == SDL_FINGERDOWN   ? TouchEvent::TOUCH_BEGIN
                               : e.type == SDL_FINGERUP   ? TouchEvent::TOUCH_END
                                                          : TouchEvent::TOUCH_MOVE;
            // Finger positions are 0..1 over the window.
            double x = e.tfinger.x * stageWidth_, y = e.tfinger.y * stageHeight_;
            TouchEvent ev(type, true, false, id, primary, x, y, e.tfinger.pressure);
            // The id is already copied into the event, so the entry can go before dispatch; the
            // same finger pressed again gets a new id.
            if (e.type == SDL_FINGERUP) touches_.erase(e.tfinger.fingerId);
            // Set for known fingers too, which touchPointFor does not flag. It has to precede the
            // reset below, or the primary finger's TOUCH_END would lose its flag.
            ev.isPrimaryTouchPoint = id == primaryPoint_;
            if (e.type == SDL_FINGERUP && id == primaryPoint_) primaryPoint_ = -1;
            target.dispatchEvent(ev);
            return true;
        }
        default:
            return joysticks_.handle(e, target);
    }
}

}  // namespace platform
