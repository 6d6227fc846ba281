// The actor's size, the properties of its Box2D body and the shapes scripts
// add to it. Without a body every getter reads 0 and every setter does nothing.
#include <cmath>

#include "engine/run/RunValues.h"
#include "engine/world/ActorHost.h"
#include "engine/world/Actor.h"
#include "engine/collision/CollisionGroups.h"
#include "engine/physics/Body.h"
#include "engine/physics/PhysicsLimits.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/physics/PhysicsWorld.h"
#include "runtime/Number.h"
#include "runtime/Trace.h"

namespace quarvel {

namespace {

// An image point (pixels from the top-left corner) as a body-local point.
b2Vec2 bodyLocal(const Actor& a, double x, double y) {
    // Halves round down as in the position code, so shapes line up with the image: for width 33
    // and no offset, x = 0 becomes -16 pixels before conversion.
    const double ox = a.currOffset ? a.currOffset->x : 0, oy = a.currOffset ? a.currOffset->y : 0;
    return b2Vec2(static_cast<float>(RunValues::toPhysicalUnits(x - std::floor(a.cacheWidth * 0.5) - ox)),
                  static_cast<float>(RunValues::toPhysicalUnits(y - std::floor(a.cacheHeight * 0.5) - oy)));
}

// One fixture of density 1 with the engine's defaults, colliding as group 3.
void addFixture(Actor& a, const b2Shape& shape) {
    b2Body* b = a.modeBody();
    ActorHost* e = ActorHost::current();
    // Without a body, a current host or a world the shape is dropped silently.
    if (!b || !e || !e->state().world) return;
    FixtureDef fd;
    fd.shape = &shape;
    fd.density = 1;
    fd.groupID = CollisionGroups::ACTORS_ID;  // whatever the actor's own group
    fd.owner = &a;
    e->state().world->createFixture(*b, fd);
}

}  // namespace

// physicsScale is the number of pixels to one physical unit: at a scale of 10, a width of 320
// gives 32.
double Actor::getPhysicsWidth() { return cacheWidth / RunValues::physicsScale; }
double Actor::getPhysicsHeight() { return cacheHeight / RunValues::physicsScale; }

void Actor::enableRotation() {
    // The simple modes have no body to hold this setting, so it lives in fixedRotation, which
    // applyTorque reads.
    if (physicsMode > 0)
        fixedRotation = false;
    else if (b2Body* b = modeBody())
        b->SetFixedRotation(false);
}

void Actor::disableRotation() {
    if (physicsMode > 0)
        fixedRotation = true;
    else if (b2Body* b = modeBody())
        b->SetFixedRotation(true);
}

void Actor::setIgnoreGravity(bool value) {
    // The field is written in every mode, so the choice is kept even when there is no body to pass
    // it to. The qualified name below is needed: inside the class the member hides the free
    // function that takes a body.
    ignoreGravity = value;
    if (b2Body* b = modeBody()) quarvel::setIgnoreGravity(*b, value);
}

bool Actor::ignoresGravity() {
    if (physicsMode > 0) return ignoreGravity;
    b2Body* b = modeBody();
    // In mode 0 the body's own flag wins over the field.
    return b ? isIgnoringGravity(*b) : ignoreGravity;
}

// Reads only the first fixture in the body's list. Box2D puts new fixtures at the front, so after
// a shape is added this reads that shape's value. A body without fixtures reads 0.
double Actor::getFriction() {
    b2Body* b = modeBody();
    return b && b->GetFixtureList() ? b->GetFixtureList()->GetFriction() : 0;
}

double Actor::getBounciness() {
    b2Body* b = modeBody();
    return b && b->GetFixtureList() ? b->GetFixtureList()->GetRestitution() : 0;
}

void Actor::setFriction(double value) {
    // Negative values are refused, not clamped: the old friction stays.
    if (!limits::inRange("setFriction", value, 0, limits::MAX_FRICTION)) return;
    if (b2Body* b = modeBody()) quarvel::setFriction(*b, static_cast<float>(value));
}

void Actor::setBounciness(double value) {
    // Shares its upper bound with friction and the damping setters.
    if (!limits::inRange("setBounciness", value, 0, limits::MAX_FRICTION)) return;
    if (b2Body* b = modeBody()) quarvel::setBounciness(*b, static_cast<float>(value));
}

double Actor::getLinearDamping() {
    b2Body* b = modeBody();
    return b ? b->GetLinearDamping() : 0;
}

double Actor::getAngularDamping() {
    b2Body* b = modeBody();
    return b ? b->GetAngularDamping() : 0;
}

void Actor::setLinearDamping(double value) {
    if (!limits::inRange("setLinearDamping", value, 0, limits::MAX_FRICTION)) return;
    if (b2Body* b = modeBody()) b->SetLinearDamping(static_cast<float>(value));
}

void Actor::setAngularDamping(double value) {
    if (!limits::inRange("setAngularDamping", value, 0, limits::MAX_FRICTION)) return;
    if (b2Body* b = modeBody()) b->SetAngularDamping(static_cast<float>(value));
}

// x and y give the top-left corner in image pixels and the size is in pixels too.
void Actor::addRectangularShape(double x, double y, double width, double height) {
    if (!modeBody()) return;
    const b2Vec2 p = bodyLocal(*this, x, y);
    const float w = static_cast<float>(RunValues::toPhysicalUnits(width));
    const float h = static_cast<float>(RunValues::toPhysicalUnits(height));
    // The corners go round the outline from p, with y growing downwards.
    const b2Vec2 v[4] = {p, b2Vec2(p.x + w, p.y), b2Vec2(p.x + w, p.y + h), b2Vec2(p.x, p.y + h)};
    b2PolygonShape shape;
    // The check comes before addFixture, so a refused rectangle leaves the body unchanged and only
    // writes a trace line.
    if (!limits::setPolygon(shape, v, 4)) {
        QTRACE("addRectangularShape: a rectangle of " + runtime::numberToString(width) + " x " +
               runtime::numberToString(height) + " at (" + runtime::numberToString(x) + ", " +
               runtime::numberToString(y) + ") is not a usable shape: ignored");
        return;
    }
    addFixture(*this, shape);
}

// Unlike the rectangle's corner, the centre does not go through bodyLocal: x and y are pixels from
// the body's own position, so (0, 0) centres the circle on it.
void Actor::addCircularShape(double x, double y, double radius) {
    if (!modeBody()) return;
    // The radius must be at least 0.001 pixels, which rules out zero and negative circles.
    if (!limits::inRange("addCircularShape radius", radius, 1e-3, limits::MAX_POSITION) ||
        !limits::within("addCircularShape x", x, limits::MAX_POSITION) ||
        !limits::within("addCircularShape y", y, limits::MAX_POSITION))
        return;
    b2CircleShape shape;
    shape.m_radius = static_cast<float>(RunValues::toPhysicalUnits(radius));
    shape.m_p.Set(static_cast<float>(RunValues::toPhysicalUnits(x)), static_cast<float>(RunValues::toPhysicalUnits(y)));
    addFixture(*this, shape);
}

// Converts image pixels to body-local units on the way in. Collect the corners with this call,
// then hand the same list to addPolygonalShape, which converts nothing.
void Actor::addVertex(std::vector<b2Vec2>& vertices, double x, double y) { vertices.push_back(bodyLocal(*this, x, y)); }

void Actor::addPolygonalShape(const std::vector<b2Vec2>& vertices) {
    // Box2D takes 3 to 8 points.
    if (!modeBody() || vertices.size() < 3 || vertices.size() > b2_maxPolygonVertices) return;
    b2PolygonShape shape;
    if (!limits::setPolygon(shape, vertices.data(), static_cast<std::int32_t>(vertices.size()))) {
        QTRACE("addPolygonalShape: " + std::to_string(vertices.size()) + " points are not a usable polygon: ignored");
        return;
    }
    addFixture(*this, shape);
}

// Changes the given shape in place. For a circle only the radius is scaled; its centre point stays
// and the centre argument is not used.
void Actor::scaleShape(b2Shape* shape, const b2Vec2& centre, double factor) {
    if (!shape) return;
    const float f = static_cast<float>(factor);
    if (shape->GetType() == b2Shape::e_circle) {
        shape->m_radius *= f;
    } else if (shape->GetType() == b2Shape::e_polygon) {
        auto* poly = static_cast<b2PolygonShape*>(shape);
        b2Vec2 v[b2_maxPolygonVertices];
        const std::int32_t n = poly->m_count;
        for (std::int32_t i = 0; i < n; ++i) {
            // Scales each corner's distance from the centre: a coordinate of 3 with centre 1 and
            // factor 2 becomes (3 - 1) * 2 + 1 = 5.
            v[i] = poly->m_vertices[i];
            v[i] -= centre;
            v[i] *= f;
            v[i] += centre;
        }
        // Set works out the normals and the centroid again. Writing m_vertices directly would
        // leave both belonging to the old outline.
        poly->Set(v, n);
    }
}

}  // namespace quarvel
