#include "game/presentation/CameraFollow.h"

#include <cmath>

#include "engine/Engine.h"
#include "engine/data/Sound.h"
#include "engine/world/Actor.h"
#include "engine/data/ActorType.h"
#include "game/support/BehaviorClass.h"
#include "game/support/BehaviorSupport.h"
#include "game/support/Names.h"

namespace scripts {

using runtime::Dynamic;
using runtime::Ref;

const auto& Design_43_43_CameraFollow::attributes() {
    static constexpr auto rows = scripts::attributes(
        attr("intendedCameraX", "_intendedCameraX", &Self::_intendedCameraX),
        attr("intendedCameraY", "_intendedCameraY", &Self::_intendedCameraY),
        attr("currentCameraX", "_currentCameraX", &Self::_currentCameraX),
        attr("currentCameraY", "_currentCameraY", &Self::_currentCameraY),
        attr("Scroll Speed", "_ScrollSpeed", &Self::_ScrollSpeed),
        attr("isDied", "_isDied", &Self::_isDied));
    return rows;
}

void Design_43_43_CameraFollow::init() {
    if (Ref<quarvel::Engine> e = quarvel::Engine::engine) e->moveCamera(actor->getXCenter(), actor->getYCenter());
    set(&Self::_intendedCameraX, actor->getXCenter());
    set(&Self::_intendedCameraY, actor->getYCenter());
    set(&Self::_currentCameraX, _intendedCameraX);
    set(&Self::_currentCameraY, _intendedCameraY);
    everyStep(&Self::step);
}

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
    if (!enabled() || _isDied) return;
    set(&Self::_intendedCameraX, actor->getXCenter());
    set(&Self::_intendedCameraY, actor->getYCenter());
    if (_currentCameraX != _intendedCameraX)
        set(&Self::_currentCameraX, eased(_currentCameraX, _intendedCameraX, _ScrollSpeed));
    if (_currentCameraY != _intendedCameraY)
        set(&Self::_currentCameraY, eased(_currentCameraY, _intendedCameraY, _ScrollSpeed));
    if (Ref<quarvel::Engine> e = quarvel::Engine::engine) e->moveCamera(_currentCameraX, _currentCameraY);
}

const runtime::ClassInfo& Design_43_43_CameraFollow::staticClass() {
    return defineBehavior<Self>("scripts.Design_43_43_CameraFollow", [](auto& b) {
        b.method("init", &Self::init);
    });
}

}  // namespace scripts
