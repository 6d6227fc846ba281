/*
 * Keeps the camera on the actor by moving it a fixed step per update towards the actor's centre,
 * on each axis separately. The first placement is immediate; after that an update listener reads
 * the centre as the intended position, eases the current position towards it and passes the result
 * to the engine. Following stops once _isDied is set, which leaves the camera where it last was.
 */
#include "game/behaviors/CameraFollow.h"

#include <cmath>

#include "engine/Engine.h"
#include "engine/models/Sound.h"
#include "engine/models/actor/Actor.h"
#include "engine/models/actor/ActorType.h"
#include "game/behaviors/BehaviorSupport.h"
#include "runtime/ClassBuilder.h"

namespace scripts {

using runtime::Dynamic;
using runtime::Ref;

// The pairs are written out because "Scroll Speed" has a space that its field name lacks.
Design_43_43_CameraFollow::Design_43_43_CameraFollow(Ref<quarvel::Actor> a) : ActorScript(std::move(a)) {
    static const char* const names[][2] = {
        {"Actor", "actor"},
        {"intendedCameraX", "_intendedCameraX"},
        {"intendedCameraY", "_intendedCameraY"},
        {"currentCameraX", "_currentCameraX"},
        {"currentCameraY", "_currentCameraY"},
        {"Scroll Speed", "_ScrollSpeed"},
        {"isDied", "_isDied"},
    };
    for (const auto& n : names) nameMap->set(n[0], Dynamic(n[1]));
}

void Design_43_43_CameraFollow::setNumber(const char* field, double& slot, double value) {
    slot = value;
    propertyChanged(field, Dynamic(value));
}

// Jumps straight to the actor and starts the current position equal to the intended one; otherwise
// the first updates would slide the view in from the fields' starting values.
void Design_43_43_CameraFollow::init() {
    if (Ref<quarvel::Engine> e = quarvel::Engine::engine) e->moveCamera(actor->getXCenter(), actor->getYCenter());
    setNumber("_intendedCameraX", _intendedCameraX, actor->getXCenter());
    setNumber("_intendedCameraY", _intendedCameraY, actor->getYCenter());
    setNumber("_currentCameraX", _currentCameraX, _intendedCameraX);
    setNumber("_currentCameraY", _currentCameraY, _intendedCameraY);
    Design_43_43_CameraFollow* self = this;
    addWhenUpdatedListener(nullptr, listener([self](runtime::Args) { self->step(); }));
}

// Moves by at most the speed and returns the target itself once it is within reach, so the camera
// neither overshoots nor trembles. From 100 to 110 at speed 4 the results are 104, 108, 110. A
// speed of 0 means no easing: the target is returned at once.
double Design_43_43_CameraFollow::eased(double current, double target, double speed) {
    if (speed == 0) return target;
    // A negative speed compared with its sign would overshoot both ways and
    // swing round the target for ever.
    const double s = std::fabs(speed);
    if (current < target - s) return current + s;
    if (current > target + s) return current - s;
    return target;
}

void Design_43_43_CameraFollow::step() {
    // Leaves before the actor's centre is read, so a body flung away after death doesn't drag the
    // view along.
    if (!behaviorEnabled(*this) || _isDied) return;
    setNumber("_intendedCameraX", _intendedCameraX, actor->getXCenter());
    setNumber("_intendedCameraY", _intendedCameraY, actor->getYCenter());
    // Exact comparison of doubles works here because eased ends on the target value itself; an
    // axis that has arrived reports no further change. Both axes may take a full step in one
    // update, so a diagonal move at speed 4 covers about 5.7.
    if (_currentCameraX != _intendedCameraX)
        setNumber("_currentCameraX", _currentCameraX, eased(_currentCameraX, _intendedCameraX, _ScrollSpeed));
    if (_currentCameraY != _intendedCameraY)
        setNumber("_currentCameraY", _currentCameraY, eased(_currentCameraY, _intendedCameraY, _ScrollSpeed));
    if (Ref<quarvel::Engine> e = quarvel::Engine::engine) e->moveCamera(_currentCameraX, _currentCameraY);
}

const runtime::ClassInfo& Design_43_43_CameraFollow::staticClass() {
    using C = Design_43_43_CameraFollow;
    using B = runtime::ClassBuilder<C>;
    static const runtime::ClassInfo& info = runtime::define<C>(
        "scripts.Design_43_43_CameraFollow", &quarvel::ActorScript::staticClass(), [](B& b) {
            // _isDied is registered below so that it can be set by name from outside; nothing in
            // the methods above sets it.
            b.factory([](runtime::Args a) -> Ref<runtime::Object> {
                 return runtime::make<C>(runtime::arg(a, 1).as<quarvel::Actor>());
             })
                .field("_intendedCameraX", &C::_intendedCameraX)
                .field("_intendedCameraY", &C::_intendedCameraY)
                .field("_currentCameraX", &C::_currentCameraX)
                .field("_currentCameraY", &C::_currentCameraY)
                .field("_ScrollSpeed", &C::_ScrollSpeed)
                .field("_isDied", &C::_isDied)
                .method("init", &C::init)
                .method("forwardMessage", &C::forwardMessage);
        });
    return info;
}

}  // namespace scripts
