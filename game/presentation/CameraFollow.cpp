#include "game/presentation/CameraFollow.h"

#include <algorithm>
#include <cmath>

#include "engine/data/Sound.h"
#include "engine/run/RunValues.h"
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
    // The camera follows this actor: it has to move while the view has not
    // caught up with it, so it is simulated (its body kept active) off screen too.
    actor->makeAlwaysSimulate(true);
    moveEngineCamera(actor->getXCenter(), actor->getYCenter());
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

double Design_43_43_CameraFollow::keptInView(double point, double target, double reach) {
    reach = std::max(reach, 0.0);
    if (point < target - reach) return target - reach;
    if (point > target + reach) return target + reach;
    return point;
}

void Design_43_43_CameraFollow::step() {
    if (!enabled() || _isDied) return;
    set(&Self::_intendedCameraX, actor->getXCenter());
    set(&Self::_intendedCameraY, actor->getYCenter());
    // The eased point, but never so far behind that the actor comes nearer
    // than a quarter of the view to any of its edges: a fast actor is
    // followed at its own pace, with what lies ahead of it in view.
    const double reachX = quarvel::RunValues::screenWidthHalf * 0.5 - actor->getWidth() * 0.5;
    const double reachY = quarvel::RunValues::screenHeightHalf * 0.5 - actor->getHeight() * 0.5;
    if (_currentCameraX != _intendedCameraX)
        set(&Self::_currentCameraX,
            keptInView(eased(_currentCameraX, _intendedCameraX, _ScrollSpeed), _intendedCameraX, reachX));
    if (_currentCameraY != _intendedCameraY)
        set(&Self::_currentCameraY,
            keptInView(eased(_currentCameraY, _intendedCameraY, _ScrollSpeed), _intendedCameraY, reachY));
    moveEngineCamera(_currentCameraX, _currentCameraY);
}

const runtime::ClassInfo& Design_43_43_CameraFollow::staticClass() {
    return defineBehavior<Self>("scripts.Design_43_43_CameraFollow", [](auto& b) {
        b.method("init", &Self::init);
    });
}

}  // namespace scripts
