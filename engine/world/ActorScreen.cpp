// The actor's mouse state and hit test, its place relative to the screen and
// the scene with the events raised when that changes, anchoring to the screen,
// always-simulating and pausing.
#include <box2d/box2d.h>

#include <cmath>

#include "engine/Engine.h"
#include "engine/input/Input.h"
#include "engine/event/ListenerMap.h"
#include "engine/world/Actor.h"
#include "engine/physics/Body.h"
#include "platform/display/Sprite.h"

namespace quarvel {

using runtime::Dynamic;
using runtime::Ref;

void Actor::updateMouseState() {
    if (!mouseOverListeners || mouseOverListeners->length() == 0) return;
    bool over = isMouseOver();
    if (mouseState <= 0 && over) {
        mouseState = 1;
    } else if (mouseState >= 1 && over) {
        mouseState = 2;
        if (Input::mousePressed) mouseState = 3;
        else if (Input::mouseDown) mouseState = 4;
        if (Input::mouseReleased) mouseState = 5;
    } else if (mouseState >= 1) {
        mouseState = -1;
    } else if (mouseState == -1) {
        mouseState = 0;
    }
    Engine::invokeListeners2(mouseOverListeners, Dynamic(mouseState));
}

bool Actor::hasPositionListeners() const {
    if (positionListenerCount > 0) return true;
    Engine* e = Engine::engine.get();
    if (!e || !e->typeGroupPositionListeners) return false;
    if (!e->typeGroupPositionListeners->get(Dynamic(typeID)).isNull()) return true;
    return !e->typeGroupPositionListeners->get(Dynamic(groupID + GROUP_OFFSET)).isNull();
}

bool Actor::isMouseOver() {
    const double S = Engine::SCALE;
    double mx = Input::mouseX / S, my = Input::mouseY / S;
    if (!isHUD) {
        mx = (Input::mouseX - Engine::cameraX) / S;
        my = (Input::mouseY - Engine::cameraY) / S;
    }
    const double hw = std::floor(cacheWidth * 0.5), hh = std::floor(cacheHeight * 0.5);
    const double dx = hw * (scaleX() - 1), dy = hh * (scaleY() - 1);
    const double left = colX - dx, top = colY - dy;
    const double right = left + cacheWidth + 2 * dx, bottom = top + cacheHeight + 2 * dy;
    const double r = rotation();
    if (r != 0) {
        double px = left + (currOrigin ? currOrigin->x : 0), py = top + (currOrigin ? currOrigin->y : 0);
        double D = mx - px, E = my - py, t = r * 0.01745329251994278;
        mx = px + D * std::cos(t) + E * std::sin(t);
        my = py - D * std::sin(t) + E * std::cos(t);
    }
    return left <= mx && mx < right && top <= my && my < bottom;
}

bool Actor::isMouseHover() { return isMouseOver() && Input::mouseUp; }
bool Actor::isMouseDown() { return isMouseOver() && Input::mouseDown; }
bool Actor::isMousePressed() { return isMouseOver() && Input::mousePressed; }
bool Actor::isMouseReleased() { return isMouseOver() && Input::mouseReleased; }

bool Actor::isOnScreen() {
    if (physicsMode == 0 && body && !body->IsEnabled()) return false;
    const double L = -Engine::cameraX / Engine::SCALE, T = -Engine::cameraY / Engine::SCALE;
    const double x = getX(true), y = getY(true);
    return x >= L - Engine::paddingLeft && y >= T - Engine::paddingTop &&
           x < L + Engine::screenWidth + Engine::paddingRight && y < T + Engine::screenHeight + Engine::paddingBottom;
}

bool Actor::isInScene() {
    if (physicsMode == 0 && body && !body->IsEnabled()) return false;
    const double x = getX(true), y = getY(true);
    return x >= 0 && y >= 0 && x < Engine::sceneWidth && y < Engine::sceneHeight;
}

void Actor::checkScreenState() {
    const bool onScreen = isOnScreen();
    const bool inScene = onScreen || isInScene();
    const Dynamic enteredScreen(onScreen && !lastScreenState), exitedScreen(lastScreenState && !onScreen);
    const Dynamic enteredScene(inScene && !lastSceneState), exitedScene(lastSceneState && !inScene);
    Engine::invokeListeners5(positionListeners, enteredScreen, exitedScreen, enteredScene, exitedScene);
    if (Engine* e = Engine::engine.get(); e && e->typeGroupPositionListeners) {
        Ref<Actor> self(this);
        for (std::int32_t key : {groupID + GROUP_OFFSET, typeID}) {
            Dynamic list = e->typeGroupPositionListeners->get(Dynamic(key));
            if (!list.isNull())
                Engine::invokeListeners6(list, Dynamic(self), enteredScreen, exitedScreen, enteredScene, exitedScene);
        }
    }
    lastScreenState = onScreen;
    lastSceneState = inScene;
}

void Actor::anchorToScreen() {
    if (physicsMode == 0 && body) setAlwaysActive(*body, true);
    isHUD = true;
    Ref<Actor> self(this);
    if (Engine* e = Engine::engine.get()) {
        e->removeActorFromLayer(self, layerID);
        e->addHUDActor(self);
        if (e->hudLayer) e->hudLayer->addChild(self);
    }
    updateMatrix = true;
}

void Actor::unanchorFromScreen() {
    if (physicsMode == 0 && body) setAlwaysActive(*body, alwaysSimulate);
    isHUD = false;
    Ref<Actor> self(this);
    if (Engine* e = Engine::engine.get()) {
        e->removeHUDActor(self);
        if (e->hudLayer && parent() == e->hudLayer.get()) e->hudLayer->removeChild(self);
        e->moveActorToLayer(self, layerID);
    }
    updateMatrix = true;
}

void Actor::makeAlwaysSimulate(bool alterBody) {
    if (alwaysSimulate) return;
    if (physicsMode == 0 && body && alterBody) setAlwaysActive(*body, true);
    alwaysSimulate = true;
    if (Engine* e = Engine::engine.get()) e->addHUDActor(Ref<Actor>(this));
}

void Actor::makeSometimesSimulate(bool alterBody) {
    if (!alwaysSimulate) return;
    if (physicsMode == 0 && body && alterBody) setAlwaysActive(*body, false);
    alwaysSimulate = false;
    if (Engine* e = Engine::engine.get()) e->removeHUDActor(Ref<Actor>(this));
}

void Actor::pause() {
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
