// Tweens of an actor's opacity, scale, angle and position. Opacity and scale
// are tweened on the actor itself; angle and position on two holders whose
// values the step update copies into the body or the simple-physics pose.
#include <box2d/box2d.h>

#include <cmath>

#include "engine/run/RunValues.h"
#include "engine/world/ActorHost.h"
#include "engine/world/Actor.h"
#include "engine/physics/PhysicsLimits.h"
#include "engine/physics/PhysicsTypes.h"
#include "platform/tween/Actuate.h"

namespace quarvel {

using platform::Actuate;
using runtime::Dynamic;
using runtime::Ref;

// The tween runs on the actor's own field and is not counted, so cancelTweens has to name this
// property to stop it.
void Actor::fadeTo(double value, double duration, const platform::EaseRef& easing) {
    Actuate::tween(Ref<runtime::Object>(this), duration, {{"alpha", value}})->ease(easing);
}

void Actor::growTo(double scaleX, double scaleY, double duration, const platform::EaseRef& easing) {
    // Both factors are checked before anything starts, so a rejected y does not leave x growing
    // alone.
    if (!limits::scale("growTo x", scaleX) || !limits::scale("growTo y", scaleY)) return;
    Actuate::tween(Ref<runtime::Object>(this), duration, {{"realScaleX", scaleX}, {"realScaleY", scaleY}})
        ->ease(easing);
}

namespace {

// A running tween of the holder that the new one took over has ended without
// its completion handler: it leaves the count here.
void countTakenOver(const platform::TweenRef& before, std::int32_t& counter) {
    // Must run after the new tween is made, because that is what may end the old one. A second
    // spinTo during a running one takes the count from 1 to 2, and this brings it back to 1;
    // without it updateTweenProperties would keep copying the holder after the last tween ended.
    if (before && !before->active() && counter > 0) --counter;
}

}  // namespace

void Actor::spinTo(double angle, double duration, const platform::EaseRef& easing) {
    if (!limits::within("spinTo", angle, limits::MAX_ANGLE)) return;
    // The holder may still carry the end value of an earlier tween, so it is set to the present
    // angle for the new tween to start from.
    tweenAngle->angle = realAngle;
    ++activeAngleTweens;
    // The handler's reference keeps the actor alive while the tween runs. Actor, tween and handler
    // then hold each other in a ring, which clearing angleTween on completion breaks.
    Ref<Actor> self(this);
    // A tween that already finished has lowered the count in its own handler, so it is not
    // remembered here; otherwise it would be subtracted twice.
    platform::TweenRef before = angleTween && angleTween->active() ? angleTween : nullptr;
    angleTween = Actuate::tween(tweenAngle, duration, {{"angle", angle}});
    angleTween->ease(easing).onComplete([self] {
        // The finished tween lets go of the actor it holds.
        if (self->angleTween && !self->angleTween->active()) self->angleTween = nullptr;
        self->onTweenAngleComplete();
    });
    countTakenOver(before, activeAngleTweens);
}

void Actor::spinBy(double angle, double duration, const platform::EaseRef& easing) {
    // Relative to the angle at the moment of the call, not to a running tween's target: halfway
    // through a spin to 90, at 50 degrees, spinBy(30) ends at 80.
    spinTo(realAngle + angle, duration, easing);
}

void Actor::moveTo(double x, double y, double duration, const platform::EaseRef& easing) {
    if (!limits::within("moveTo x", x, limits::MAX_POSITION) || !limits::within("moveTo y", y, limits::MAX_POSITION))
        return;
    // Seeded with the same reading that updateTweenProperties later subtracts from the holder, so
    // the first step does not jump.
    tweenLoc->x = getX(false);
    tweenLoc->y = getY(false);
    ++activePositionTweens;
    Ref<Actor> self(this);
    platform::TweenRef before = positionTween && positionTween->active() ? positionTween : nullptr;
    positionTween = Actuate::tween(tweenLoc, duration, {{"x", x}, {"y", y}});
    positionTween->ease(easing).onComplete([self] {
        if (self->positionTween && !self->positionTween->active()) self->positionTween = nullptr;
        self->onTweenPositionComplete();
    });
    countTakenOver(before, activePositionTweens);
}

void Actor::moveBy(double dx, double dy, double duration, const platform::EaseRef& easing) {
    moveTo(getX(false) + dx, getY(false) + dy, duration, easing);
}

void Actor::cancelTweens() {
    Ref<runtime::Object> self(this);
    static const std::vector<std::string> ownProperties{"alpha", "realScaleX", "realScaleY"};
    Actuate::stop(self, ownProperties, false, false);
    Actuate::stop(tweenAngle, std::vector<std::string>{}, false, false);
    Actuate::stop(tweenLoc, std::vector<std::string>{}, false, false);
    // The counts are cleared by hand instead of through the completion handlers. Left above zero,
    // they would make updateTweenProperties write the holders' stale values back over later
    // movement.
    activePositionTweens = 0;
    activeAngleTweens = 0;
    angleTween = positionTween = nullptr;
    Actuate::unload(self);
    Actuate::unload(tweenAngle);
    Actuate::unload(tweenLoc);
}

void Actor::onTweenAngleComplete() {
    // The copy comes before the decrement: at a count of zero updateTweenProperties skips the
    // holder, and the tween's final value would never reach the actor.
    updateTweenProperties();
    --activeAngleTweens;
}

void Actor::onTweenPositionComplete() {
    updateTweenProperties();
    --activePositionTweens;
    if (currOffset) resetReal(realX, realY);
}

void Actor::updateTweenProperties() {
    const bool pos = activePositionTweens > 0;
    const bool ang = activeAngleTweens > 0;

    // Scale tweens have no counter, so this comparison runs before the early return below. A zero
    // scale in either direction leaves the body at its last size.
    if (autoScale && physicsMode == 0 && body && bodyScale && body->GetType() != b2_staticBody) {
        if ((bodyScale->x != realScaleX || bodyScale->y != realScaleY) && realScaleX != 0 && realScaleY != 0)
            scaleBody(realScaleX, realScaleY);
    }
    if (!pos && !ang) return;

    const Dynamic types = groupsToCollideWith ? Dynamic(groupsToCollideWith) : Dynamic();
    if (pos && ang) {
        // With both tweens running, the body gets position and angle in one transform. The pose is
        // the actor's top left corner while the body sits at its middle: a cached width of 33 and
        // realX of 100 give floor(16.5) + 100 = 116 pixels before the offset and the conversion.
        if (physicsMode == 0) {
            realX = tweenLoc->x;
            realY = tweenLoc->y;
            realAngle = tweenAngle->angle;
            if (body) {
                const double ox = currOffset ? currOffset->x : 0, oy = currOffset ? currOffset->y : 0;
                dummy->x = RunValues::toPhysicalUnits(std::floor(cacheWidth / 2) + realX + ox);
                dummy->y = RunValues::toPhysicalUnits(std::floor(cacheHeight / 2) + realY + oy);
                // Bodies are not moved while the world steps.
                if (!body->GetWorld()->IsLocked())
                    body->SetTransform(b2Vec2(static_cast<float>(dummy->x), static_cast<float>(dummy->y)),
                                       static_cast<float>(realAngle * 0.01745329251994278));
            }
        } else {
            // moveActorBy takes a distance, so the holder's position is turned into the step still
            // to go: an actor at 40 with the holder at 46 is moved by 6.
            moveActorBy(tweenLoc->x - getX(false), tweenLoc->y - getY(false), types);
            setAngle(tweenAngle->angle, false);
        }
        updateMatrix = true;
    } else if (pos) {
        if (physicsMode == 0) {
            setX(tweenLoc->x);
            setY(tweenLoc->y);
        } else {
            moveActorBy(tweenLoc->x - getX(false), tweenLoc->y - getY(false), types);
            updateMatrix = true;
        }
    } else {
        setAngle(tweenAngle->angle, false);
    }
}

}  // namespace quarvel
