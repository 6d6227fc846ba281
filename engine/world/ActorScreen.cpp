// The actor's mouse state and hit test, its place relative to the screen and
// the scene with the events raised when that changes, anchoring to the screen,
// always-simulating and pausing.
#include <box2d/box2d.h>

#include <cmath>

#include "engine/run/RunValues.h"
#include "engine/world/ActorHost.h"
#include "engine/world/ActorTable.h"
#include "engine/world/LayerStack.h"
#include "engine/input/Input.h"
#include "engine/event/ListenerMap.h"
#include "engine/world/Actor.h"
#include "engine/physics/Body.h"
#include "engine/physics/PhysicsWorld.h"
#include "platform/display/Sprite.h"

namespace quarvel {

using runtime::Dynamic;
using runtime::Ref;

// Advances the mouse state by one step per call and reports it: 1 just entered, 2 over, 3 pressed,
// 4 held, 5 released, -1 just left, 0 away. Without listeners the state stands still.
void Actor::updateMouseState() {
    if (!mouseOverListeners || mouseOverListeners->length() == 0) return;
    bool over = isMouseOver();
    // Also taken from -1, so coming straight back reports 1 again without passing through 0. The
    // buttons are not looked at on this step.
    if (mouseState <= 0 && over) {
        mouseState = 1;
    } else if (mouseState >= 1 && over) {
        mouseState = 2;
        // A press outranks a held button, and a release, tested last, outranks both.
        if (Input::mousePressed) mouseState = 3;
        else if (Input::mouseDown) mouseState = 4;
        if (Input::mouseReleased) mouseState = 5;
    } else if (mouseState >= 1) {
        mouseState = -1;
    } else if (mouseState == -1) {
        mouseState = 0;
    }
    // Runs on every call, not only on a change, so listeners also hear repeated 2s and 0s.
    ActorHost::invokeListeners2(mouseOverListeners, Dynamic(mouseState));
}

// Looks at the actor's own listeners first, then at those for its type and its group. Types and
// groups share one map; GROUP_OFFSET keeps their keys apart.
bool Actor::hasPositionListeners() const {
    if (positionListenerCount > 0) return true;
    ActorHost* e = ActorHost::current();
    if (!e || !e->state().typeGroupPositionListeners) return false;
    if (!e->state().typeGroupPositionListeners->get(Dynamic(typeID)).isNull()) return true;
    return !e->state().typeGroupPositionListeners->get(Dynamic(groupID + GROUP_OFFSET)).isNull();
}

bool Actor::isMouseOver() {
    const double S = RunValues::SCALE;
    double mx = Input::mouseX / S, my = Input::mouseY / S;
    // A HUD actor does not move with the camera, so the camera is taken off only for the others.
    if (!isHUD) {
        mx = (Input::mouseX - RunValues::cameraX) / S;
        my = (Input::mouseY - RunValues::cameraY) / S;
    }
    const double hw = std::floor(cacheWidth * 0.5), hh = std::floor(cacheHeight * 0.5);
    // Scaling grows the box evenly on both sides: width 40 at scale 1.5 gives dx = 10, so left
    // moves out by 10 and the box is 60 wide.
    const double dx = hw * (scaleX() - 1), dy = hh * (scaleY() - 1);
    const double left = colX - dx, top = colY - dy;
    const double right = left + cacheWidth + 2 * dx, bottom = top + cacheHeight + 2 * dy;
    const double r = rotation();
    if (r != 0) {
        // Turns the mouse point back by the actor's angle around its origin instead of turning the
        // box, so the plain edge test below still works. At 90 degrees a point 10 below the pivot
        // becomes one 10 to its right.
        double px = left + (currOrigin ? currOrigin->x : 0), py = top + (currOrigin ? currOrigin->y : 0);
        double D = mx - px, E = my - py, t = r * 0.01745329251994278;
        mx = px + D * std::cos(t) + E * std::sin(t);
        my = py - D * std::sin(t) + E * std::cos(t);
    }
    // Left and top edges count as inside, right and bottom do not, so two boxes that touch never
    // both claim the shared edge.
    return left <= mx && mx < right && top <= my && my < bottom;
}

bool Actor::isMouseHover() { return isMouseOver() && Input::mouseUp; }
bool Actor::isMouseDown() { return isMouseOver() && Input::mouseDown; }
bool Actor::isMousePressed() { return isMouseOver() && Input::mousePressed; }
bool Actor::isMouseReleased() { return isMouseOver() && Input::mouseReleased; }

bool Actor::isOnScreen() {
    // A disabled body counts as off screen wherever it is.
    if (physicsMode == 0 && body && !body->IsEnabled()) return false;
    const double L = -RunValues::cameraX / RunValues::SCALE, T = -RunValues::cameraY / RunValues::SCALE;
    const double x = getX(true), y = getY(true);
    // Tests only the rounded top-left corner, against the view widened by the paddings. With L =
    // 100 and paddingLeft = 50, x = 50 passes and x = 49 does not.
    return x >= L - RunValues::paddingLeft && y >= T - RunValues::paddingTop &&
           x < L + RunValues::screenWidth + RunValues::paddingRight && y < T + RunValues::screenHeight + RunValues::paddingBottom;
}

bool Actor::isInScene() {
    if (physicsMode == 0 && body && !body->IsEnabled()) return false;
    const double x = getX(true), y = getY(true);
    return x >= 0 && y >= 0 && x < RunValues::sceneWidth && y < RunValues::sceneHeight;
}

void Actor::checkScreenState() {
    const bool onScreen = isOnScreen();
    // On screen implies in scene, so an actor within the screen's padding but past the scene's
    // border has not left the scene.
    const bool inScene = onScreen || isInScene();
    const Dynamic enteredScreen(onScreen && !lastScreenState), exitedScreen(lastScreenState && !onScreen);
    const Dynamic enteredScene(inScene && !lastSceneState), exitedScene(lastSceneState && !inScene);
    // Called on every check, even when all four flags are false; listeners must look at the flags.
    ActorHost::invokeListeners5(positionListeners, enteredScreen, exitedScreen, enteredScene, exitedScene);
    if (ActorHost* e = ActorHost::current(); e && e->state().typeGroupPositionListeners) {
        Ref<Actor> self(this);
        // Group listeners run before type listeners, and both get the actor as an extra first
        // argument.
        for (std::int32_t key : {groupID + GROUP_OFFSET, typeID}) {
            Dynamic list = e->state().typeGroupPositionListeners->get(Dynamic(key));
            if (!list.isNull())
                ActorHost::invokeListeners6(list, Dynamic(self), enteredScreen, exitedScreen, enteredScene, exitedScene);
        }
    }
    // Stored after the listeners have run, so during the calls these fields still hold the
    // previous state.
    lastScreenState = onScreen;
    lastSceneState = inScene;
}

void Actor::anchorToScreen() {
    if (physicsMode == 0 && body) setAlwaysActive(*body, true);
    // From here on getScreenX and the mouse test leave the camera out. layerID is not touched, so
    // unanchorFromScreen can put the actor back on the same layer.
    isHUD = true;
    Ref<Actor> self(this);
    if (ActorHost* e = ActorHost::current()) {
        e->layers().removeActorFromLayer(self, layerID);
        e->actors().addHUDActor(self);
        if (e->hud()) e->hud()->addChild(self);
    }
    updateMatrix = true;
}

void Actor::unanchorFromScreen() {
    // Falls back to the actor's own setting rather than to false, so one made to always simulate
    // stays that way.
    if (physicsMode == 0 && body) setAlwaysActive(*body, alwaysSimulate);
    isHUD = false;
    Ref<Actor> self(this);
    if (ActorHost* e = ActorHost::current()) {
        e->actors().removeHUDActor(self);
        // Removed only if the HUD is still its parent.
        if (e->hud() && parent() == e->hud()) e->hud()->removeChild(self);
        e->layers().moveActorToLayer(self, layerID);
    }
    updateMatrix = true;
}

void Actor::makeAlwaysSimulate(bool alterBody) {
    if (alwaysSimulate) return;
    if (physicsMode == 0 && body && alterBody) {
        setAlwaysActive(*body, true);
        // The screen rule may have taken the body out while it was off screen.
        ActorHost* e = ActorHost::current();
        // Marking the body always active does not enable it, so that is done here, through the
        // world, and only for a living actor.
        if (!body->IsEnabled() && isAlive() && e && e->state().world) {
            e->state().world->setEnabled(body, true);
            body->SetAwake(true);
        }
    }
    alwaysSimulate = true;
    if (ActorHost* e = ActorHost::current()) e->actors().addHUDActor(Ref<Actor>(this));
}

void Actor::makeSometimesSimulate(bool alterBody) {
    // A repeated call does nothing; the table entry is removed once.
    if (!alwaysSimulate) return;
    if (physicsMode == 0 && body && alterBody) setAlwaysActive(*body, false);
    alwaysSimulate = false;
    if (ActorHost* e = ActorHost::current()) e->actors().removeHUDActor(Ref<Actor>(this));
}

void Actor::pause() {
    // An actor that cannot be paused ignores both calls, so its flag and its body's flag stay as
    // they are.
    if (!isPausable()) return;
    paused = true;
    if (physicsMode == 0 && body) setPaused(*body, true);
}

void Actor::unpause() {
    if (!isPausable()) return;
    paused = false;
    if (physicsMode == 0 && body) setPaused(*body, false);
}

}  // namespace quarvel
