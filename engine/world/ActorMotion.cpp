// Where the actor is, how it turns and moves, and the forces on it: through
// its Box2D body in physics mode 0, through its own fields otherwise. A mode-0
// actor without a body (destroyed, or made without one) keeps its place in its
// fields; velocity and force calls on it do nothing and read 0.
#include <box2d/box2d.h>

#include <cmath>

#include "engine/run/RunValues.h"
#include "engine/world/ActorHost.h"
#include "engine/world/Actor.h"
#include "engine/physics/PhysicsLimits.h"
#include "runtime/Number.h"

namespace quarvel {

using runtime::Dynamic;
using runtime::Ref;

namespace {

// Both factors agree with pi/180 and 180/pi to about 13 significant digits, not to full double
// precision, so swapping in exact values would shift results in the last places.
constexpr double kToRadians = 0.01745329251994278;
constexpr double kToDegrees = 57.29577951308402;

// Rounds down, so an odd size gives the smaller half: 33 gives 16. Reading and placing an edge
// must both use it, or an odd-sized actor would drift by half a pixel on each read and write.
double half(double size) { return std::floor(size * 0.5); }
// Ties go upwards on both sides of zero: 2.5 gives 3 and -2.5 gives -2, where std::round would
// give -3.
double roundHalfUp(double v) { return std::floor(v + 0.5); }
// currOffset stays null until an origin has been set; null counts as no offset.
double offX(const Actor& a) { return a.currOffset ? a.currOffset->x : 0; }
double offY(const Actor& a) { return a.currOffset ? a.currOffset->y : 0; }

// Takes physical units, not pixels, and keeps the body's angle. SetTransform teleports the body,
// so nothing between the old and the new place is hit.
void placeBody(b2Body& b, double x, double y) {
    b.SetTransform(b2Vec2(static_cast<float>(x), static_cast<float>(y)), b.GetAngle());
}

// (x, y) scaled to unit length; a vanishing direction stays as it is.
void normalise(double& x, double& y) {
    // (3, 4) has length 5 and becomes (0.6, 0.8). The bound below is the smallest normal double,
    // which keeps a zero length out of the divisions.
    const double len = std::sqrt(x * x + y * y);
    if (len < 2.2250738585072014e-308) return;
    x /= len;
    y /= len;
}

}  // namespace

// ---- reading the position ----

namespace {

// The left (x axis) or top edge in scene pixels, unrounded.
double edge(const Actor& a, bool xAxis) {
    const double size = xAxis ? a.cacheWidth : a.cacheHeight;
    const double offset = xAxis ? offX(a) : offY(a);
    b2Body* b = a.modeBody();
    // With NO_PHYSICS set, the fields are read even if the actor has a body.
    if (!RunValues::NO_PHYSICS && b) {
        const double p = xAxis ? b->GetPosition().x : b->GetPosition().y;
        // A region's body sits at its centre: the exact half, no origin offset.
        if (a.isRegionActor || a.isTerrainRegionActor) return RunValues::toPixelUnits(p) - size * 0.5;
        return p * RunValues::physicsScale - half(size) - offset;
    }
    // realX and realY hold the centre plus the origin offset, so both come off again. For width
    // 33, offset 4 and realX 100, the left edge is 100 - 16 - 4 = 80; placeEdge does the reverse
    // sum, 16 + 80 + 4 = 100.
    return (xAxis ? a.realX : a.realY) - half(size) - offset;
}

}  // namespace

// Pass round as false for calculations that need the fraction; with true, an edge at 10.5 reads
// 11.
double Actor::getX(bool round) {
    const double v = edge(*this, true);
    return round ? roundHalfUp(v) : v;
}

double Actor::getY(bool round) {
    const double v = edge(*this, false);
    return round ? roundHalfUp(v) : v;
}

// Uses the body's centre of mass and rounds to whole pixels. The field branch does not round, so
// the result can carry a fraction there.
double Actor::getXCenter() {
    if (b2Body* b = modeBody()) return roundHalfUp(RunValues::toPixelUnits(b->GetWorldCenter().x) - offX(*this));
    return realX - offX(*this);
}

double Actor::getYCenter() {
    if (b2Body* b = modeBody()) return roundHalfUp(RunValues::toPixelUnits(b->GetWorldCenter().y) - offY(*this));
    return realY - offY(*this);
}

// A HUD actor's position is already in screen terms. For the others the camera value is added
// because it falls as the view moves right: with SCALE 2 and cameraX -200, scene x 150 shows at
// 50.
double Actor::getScreenX() { return isHUD ? getX(true) : getX(true) + RunValues::cameraX / RunValues::SCALE; }
double Actor::getScreenY() { return isHUD ? getY(true) : getY(true) + RunValues::cameraY / RunValues::SCALE; }

// ---- placing the actor ----

namespace {

// Places the left (x axis) or top edge at `value` pixels.
void placeEdge(Actor& a, bool xAxis, double value, bool resetSpeed, bool noCollision) {
    // The inverse of edge(): from the wanted edge back to the position that the fields or the body
    // hold.
    double target = half(xAxis ? a.cacheWidth : a.cacheHeight) + value + (xAxis ? offX(a) : offY(a));
    // Mode 1 moves by the remaining distance rather than jumping, so moveActorBy can be given the
    // groups to collide with. It gets a null value instead when continuous collision is off, the
    // caller asked for no collision or there is no group list.
    if (a.physicsMode == 1) {
        Dynamic types = a.continuousCollision && !noCollision && a.groupsToCollideWith ? Dynamic(a.groupsToCollideWith)
                                                                                       : Dynamic();
        if (xAxis)
            a.moveActorBy(target - a.realX, 0, types, false);
        else
            a.moveActorBy(0, target - a.realY, types, false);
    } else if (b2Body* b = a.modeBody()) {
        if (a.isRegionActor || a.isTerrainRegionActor) target = value;
        const double p = RunValues::toPhysicalUnits(target);
        // Only one axis is placed; the other is read back from the body so that it keeps its exact
        // physical value.
        if (xAxis)
            placeBody(*b, p, b->GetPosition().y);
        else
            placeBody(*b, b->GetPosition().x, p);
        // Clears the speed on both axes, although only one of them is being placed.
        if (resetSpeed) b->SetLinearVelocity(b2Vec2(0, 0));
    } else if (xAxis) {
        a.resetReal(target, a.realY);
    } else {
        a.resetReal(a.realX, target);
    }
    a.updateMatrix = true;
    if (a.snapOnSet) {
        a.drawX = a.realX;
        a.drawY = a.realY;
    }
}

}  // namespace

// A value that limits::within refuses leaves the actor as it was.
void Actor::setX(double x, bool resetSpeed, bool noCollision) {
    if (limits::within("setX", x, limits::MAX_POSITION)) placeEdge(*this, true, x, resetSpeed, noCollision);
}

void Actor::setY(double y, bool resetSpeed, bool noCollision) {
    if (limits::within("setY", y, limits::MAX_POSITION)) placeEdge(*this, false, y, resetSpeed, noCollision);
}

// Both coordinates are checked before anything is written, so a bad y cannot leave the actor moved
// in x only.
void Actor::setLocation(double x, double y) {
    if (!limits::within("setLocation x", x, limits::MAX_POSITION) ||
        !limits::within("setLocation y", y, limits::MAX_POSITION))
        return;
    // Set before the edges are placed. In mode 1 placeEdge moves by target - realX, so from here
    // only half the size plus the offset is left to travel: 16 pixels for a width of 32 with no
    // offset.
    realX = x;
    realY = y;
    setX(x, false, true);
    setY(y, false, true);
}

// Puts this actor's position on the other's centre and keeps its own angle. In mode 0 both actors
// need a body; if either lacks one, nothing moves.
void Actor::follow(const Ref<Actor>& other) {
    if (!other) return;
    if (physicsMode > 0) {
        moveActorBy(other->getXCenter() - realX, other->getYCenter() - realY, Dynamic(), false);
    } else if (b2Body* b = modeBody()) {
        // The centre is copied in physical units, which avoids the pixel rounding that getXCenter
        // would bring in.
        if (b2Body* ob = other->modeBody()) b->SetTransform(ob->GetWorldCenter(), b->GetAngle());
    }
}

void Actor::followWithOffset(const Ref<Actor>& other, std::int32_t dx, std::int32_t dy) {
    if (!other) return;
    if (physicsMode > 0) {
        moveActorBy(other->getXCenter() + dx - realX, other->getYCenter() + dy - realY, Dynamic(), false);
    } else if (b2Body* b = modeBody()) {
        if (b2Body* ob = other->modeBody()) {
            b2Vec2 p = ob->GetWorldCenter();
            // dx and dy are pixels, so they must be converted before being added to a body
            // position.
            p.x += static_cast<float>(RunValues::toPhysicalUnits(dx));
            p.y += static_cast<float>(RunValues::toPhysicalUnits(dy));
            b->SetTransform(p, b->GetAngle());
        }
    }
}

// x and y are image pixels from the top-left corner. The offset derived from them is the origin's
// distance from the image's centre. Moving the origin also moves the stored position, so that the
// image itself stays put.
void Actor::setOriginPoint(std::int32_t x, std::int32_t y) {
    if (!currOrigin) currOrigin = runtime::make<platform::Point>();
    if (!currOffset) currOffset = runtime::make<platform::Point>();
    b2Body* b = modeBody();
    // Without a body the fields are converted to physical units as well, so one calculation serves
    // both cases; the end of the method converts back.
    double px = b ? b->GetPosition().x : RunValues::toPhysicalUnits(realX);
    double py = b ? b->GetPosition().y : RunValues::toPhysicalUnits(realY);
    const double oldX = currOffset->x, oldY = currOffset->y;
    const double a = getAngle();
    // Compares whole degrees: a turn of less than one degree either way counts as not turned and
    // gets no correction.
    const bool turned = runtime::truncate(a * kToDegrees) != 0;
    // Truncation goes towards zero: x = 0 on a width of 33 gives -16.5, stored as -16.
    const double nx = runtime::truncate(x - cacheWidth * 0.5), ny = runtime::truncate(y - cacheHeight * 0.5);
    if ((runtime::truncate(oldX) != nx || runtime::truncate(oldY) != ny) && turned) {
        // Keep the image in place while the pivot moves on a turned actor.
        const double oldAngle = std::atan2(-oldY, -oldX) + a, newAngle = std::atan2(-ny, -nx) + a;
        // Finds where the image's centre lands for the old and the new pivot and shifts by the
        // difference. Take a 40 x 40 image turned 90 degrees whose origin goes from (20, 20) to
        // (0, 20): the old centre is (20, 20), the new one (0, 40), so the shift is (20, -20). The
        // offset change added below is (-20, 0), which leaves (0, -20): the old centre-to-pivot
        // vector (-20, 0) turned by 90 degrees.
        const double oldDistance = std::sqrt(oldX * oldX + oldY * oldY), newDistance = std::sqrt(nx * nx + ny * ny);
        const double opx = roundHalfUp(std::cos(oldAngle) * oldDistance + currOrigin->x);
        const double opy = roundHalfUp(std::sin(oldAngle) * oldDistance + currOrigin->y);
        const double npx = roundHalfUp(std::cos(newAngle) * newDistance + x);
        const double npy = roundHalfUp(std::sin(newAngle) * newDistance + y);
        px += RunValues::toPhysicalUnits(opx - npx);
        py += RunValues::toPhysicalUnits(opy - npy);
    }
    // Overwritten only now, because the correction above still needs the old origin.
    currOrigin->x = x;
    currOrigin->y = y;
    currOffset->x = nx;
    currOffset->y = ny;
    originX = nx;
    originY = ny;
    // edge() subtracts the offset, so the position has to grow by the same amount or the image
    // would jump.
    px += RunValues::toPhysicalUnits(nx - oldX);
    py += RunValues::toPhysicalUnits(ny - oldY);
    if (b) {
        placeBody(*b, px, py);
    } else {
        realX = RunValues::toPixelUnits(px);
        realY = RunValues::toPixelUnits(py);
    }
    resetOrigin = true;
}

// ---- velocity ----

double Actor::getXVelocity() {
    // The simple modes return their own speed field; mode 0 returns Box2D's value with no
    // conversion to pixels.
    if (physicsMode > 0) return xSpeed;
    b2Body* b = modeBody();
    return b ? b->GetLinearVelocity().x : 0;
}

double Actor::getYVelocity() {
    if (physicsMode > 0) return ySpeed;
    b2Body* b = modeBody();
    return b ? b->GetLinearVelocity().y : 0;
}

void Actor::setXVelocity(double v) {
    if (!limits::within("setXVelocity", v, limits::MAX_SPEED)) return;
    if (physicsMode > 0) {
        xSpeed = v;
    } else if (b2Body* b = modeBody()) {
        // Keeps the other axis as it is. The explicit wake matters for a speed of 0, since
        // SetLinearVelocity wakes a sleeping body only for a non-zero velocity.
        b->SetLinearVelocity(b2Vec2(static_cast<float>(v), b->GetLinearVelocity().y));
        b->SetAwake(true);
    }
}

void Actor::setYVelocity(double v) {
    if (!limits::within("setYVelocity", v, limits::MAX_SPEED)) return;
    if (physicsMode > 0) {
        ySpeed = v;
    } else if (b2Body* b = modeBody()) {
        b->SetLinearVelocity(b2Vec2(b->GetLinearVelocity().x, static_cast<float>(v)));
        b->SetAwake(true);
    }
}

// The angle is in degrees and y grows downwards, so 90 with speed 5 gives about (0, 5), straight
// down. Both arguments are checked before either axis changes.
void Actor::setVelocity(double angle, double speed) {
    if (!limits::within("setVelocity angle", angle, limits::MAX_ANGLE) ||
        !limits::within("setVelocity speed", speed, limits::MAX_SPEED))
        return;
    const double r = angle * kToRadians;
    setXVelocity(std::cos(r) * speed);
    setYVelocity(std::sin(r) * speed);
}

// Goes through the setter, so the speed limit applies to the sum, not to the amount added.
void Actor::accelerateX(double amount) { setXVelocity(getXVelocity() + amount); }
void Actor::accelerateY(double amount) { setYVelocity(getYVelocity() + amount); }

void Actor::accelerate(double angle, double amount) {
    if (!limits::within("accelerate angle", angle, limits::MAX_ANGLE) ||
        !limits::within("accelerate amount", amount, limits::MAX_SPEED))
        return;
    const double r = angle * kToRadians;
    // Adds to the current speed where setVelocity replaces it. Each setter checks its own sum, so
    // one axis can be refused while the other changes.
    setXVelocity(std::cos(r) * amount + getXVelocity());
    setYVelocity(std::sin(r) * amount + getYVelocity());
}

// ---- angle ----

double Actor::getAngle() {
    // realAngle is in degrees and a body's angle in radians. Unlike the velocity getters, a mode-0
    // actor without a body still reads its field here.
    if (physicsMode > 0) return realAngle * kToRadians;
    b2Body* b = modeBody();
    return b ? b->GetAngle() : realAngle * kToRadians;
}

double Actor::getAngleInDegrees() {
    if (physicsMode > 0) return realAngle;
    b2Body* b = modeBody();
    return b ? b->GetAngle() * kToDegrees : realAngle;
}

// The limit is applied to the number as given, before any conversion between radians and degrees.
void Actor::setAngle(double angle, bool inRadians) {
    if (!limits::within("setAngle", angle, limits::MAX_ANGLE)) return;
    if (physicsMode > 0) {
        realAngle = inRadians ? angle * kToDegrees : angle;
    } else if (b2Body* b = modeBody()) {
        b->SetTransform(b->GetPosition(), static_cast<float>(inRadians ? angle : angle * kToRadians));
    }
    updateMatrix = true;
}

void Actor::rotate(double angle, bool inRadians) {
    if (!limits::within("rotate", angle, limits::MAX_ANGLE)) return;
    if (physicsMode > 0) {
        // The sum is not wrapped: 350 plus 20 is kept as 370.
        realAngle += inRadians ? angle * kToDegrees : angle;
    } else if (b2Body* b = modeBody()) {
        b->SetTransform(b->GetPosition(), b->GetAngle() + static_cast<float>(inRadians ? angle : angle * kToRadians));
    }
}

double Actor::getAngularVelocity() {
    // rSpeed is kept in degrees while this method and its setters speak radians: setting 1 stores
    // about 57.3, and reading converts it back.
    if (physicsMode > 0) return rSpeed * kToRadians;
    b2Body* b = modeBody();
    return b ? b->GetAngularVelocity() : 0;
}

void Actor::setAngularVelocity(double v) {
    if (!limits::within("setAngularVelocity", v, limits::MAX_SPEED)) return;
    if (physicsMode > 0) {
        rSpeed = v * kToDegrees;
    } else if (b2Body* b = modeBody()) {
        b->SetAngularVelocity(static_cast<float>(v));
        b->SetAwake(true);
    }
}

void Actor::changeAngularVelocity(double dv) {
    // The limit covers the change alone; the resulting speed is not checked.
    if (!limits::within("changeAngularVelocity", dv, limits::MAX_SPEED)) return;
    if (physicsMode > 0) {
        rSpeed += dv * kToDegrees;
    } else if (b2Body* b = modeBody()) {
        b->SetAngularVelocity(b->GetAngularVelocity() + static_cast<float>(dv));
        b->SetAwake(true);
    }
}

// ---- forces ----

namespace {

// A force (impulse false) or an impulse along a direction of any length. The
// simple worlds change the speeds instead, a force by a hundredth as much.
void drive(Actor& a, double dirX, double dirY, double magnitude, bool impulse) {
    // Names the call in the limit checks, so pushInDirection and applyImpulseInDirection are
    // reported under these names too.
    const char* what = impulse ? "applyImpulse" : "push";
    if (!limits::within(std::string(what) + " x", dirX, limits::MAX_FORCE) ||
        !limits::within(std::string(what) + " y", dirY, limits::MAX_FORCE) ||
        !limits::within(std::string(what) + " magnitude", magnitude, limits::MAX_FORCE))
        return;
    if (a.physicsMode == 0) {
        b2Body* b = a.modeBody();
        // Leaves before the apply calls, which would otherwise wake a sleeping body for a force of
        // zero.
        if (!b || (dirX == 0 && dirY == 0)) return;
        normalise(dirX, dirY);
        // Only the direction's sense counts, not its length: (3, 4) with magnitude 10 gives (6,
        // 8).
        const b2Vec2 v(static_cast<float>(dirX * magnitude), static_cast<float>(dirY * magnitude));
        // Applied at the centre of mass, so neither adds any spin. An impulse changes the velocity
        // at once; a force acts over the next world step.
        if (impulse)
            b->ApplyLinearImpulse(v, b->GetWorldCenter(), true);
        else
            b->ApplyForce(v, b->GetWorldCenter(), true);
        return;
    }
    normalise(dirX, dirY);
    // For direction (3, 4) and magnitude 10 an impulse adds (6, 8) to the speeds and a force
    // (0.06, 0.08). A zero direction stays zero and adds nothing.
    const double scale = impulse ? magnitude : magnitude * 0.01;
    a.accelerateX(dirX * scale);
    a.accelerateY(dirY * scale);
}

}  // namespace

void Actor::push(double dirX, double dirY, double magnitude) { drive(*this, dirX, dirY, magnitude, false); }

void Actor::applyImpulse(double dirX, double dirY, double magnitude) { drive(*this, dirX, dirY, magnitude, true); }

// The angle is in degrees. Only the angle is checked here; drive() checks the magnitude.
void Actor::pushInDirection(double angle, double magnitude) {
    if (!limits::within("pushInDirection angle", angle, limits::MAX_ANGLE)) return;
    const double r = angle * kToRadians;
    push(std::cos(r), std::sin(r), magnitude);
}

void Actor::applyImpulseInDirection(double angle, double magnitude) {
    if (!limits::within("applyImpulseInDirection angle", angle, limits::MAX_ANGLE)) return;
    const double r = angle * kToRadians;
    applyImpulse(std::cos(r), std::sin(r), magnitude);
}

void Actor::applyTorque(double torque) {
    if (!limits::within("applyTorque", torque, limits::MAX_FORCE)) return;
    if (physicsMode > 0) {
        // fixedRotation has to be tested by hand here; on a body, Box2D itself ignores torque
        // while rotation is fixed.
        if (!fixedRotation) rSpeed -= torque;
    } else if (b2Body* b = modeBody()) {
        b->ApplyTorque(static_cast<float>(torque), true);
        b->SetAwake(true);
    }
}

}  // namespace quarvel
