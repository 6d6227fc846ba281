#pragma once
// The Box2D objects as scripts hold them: handles of a world, a body, a
// fixture, a contact, a body definition and the debug view that find their
// object again at each use (see engine/utils/Handle.h), and shapes, which are
// values a handle owns or views of a shape held elsewhere. Nothing here is
// made unless by-name code asks for it.

#include <box2d/box2d.h>

#include <functional>
#include <memory>
#include <optional>
#include <variant>

#include "engine/physics/PhysicsTypes.h"
#include "engine/utils/Handle.h"
#include "runtime/ClassInfo.h"

namespace quarvel {

class PhysicsDebugDraw;
class PhysicsWorld;

class WorldRef : public Handle<PhysicsWorld> {
    RUNTIME_CLASS()
public:
    using Handle::Handle;
};

// An actor's `body`; also the class that carries the body flags.
class BodyRef : public Handle<b2Body> {
    RUNTIME_CLASS()
public:
    using Handle::Handle;
    b2Body* body() const { return get(); }
    // A handle of a body met through Box2D (a fixture's, a contact's): found
    // while the body is still in its world's list.
    static runtime::Ref<BodyRef> inWorld(b2World* world, b2Body* body);
};

class FixtureRef : public Handle<b2Fixture> {
    RUNTIME_CLASS()
public:
    using Handle::Handle;
    // The fixture while its body (found through the handle) still has it.
    static runtime::Ref<FixtureRef> of(runtime::Ref<BodyRef> body, b2Fixture* fixture);
};

class ContactRef : public Handle<b2Contact> {
    RUNTIME_CLASS()
public:
    using Handle::Handle;
    // The contact while the body (found through the handle) still has it
    // between the same two fixtures.
    static runtime::Ref<ContactRef> of(runtime::Ref<BodyRef> body, b2Contact* contact);
};

// An actor type's or an actor's body definition, or one made by name.
class BodyDefRef : public Handle<BodyDef> {
    RUNTIME_CLASS()
public:
    using Handle::Handle;
    // A definition of its own (made by name, or a copy).
    explicit BodyDefRef(const BodyDef& def = {});
};

// The engine's physics debug view.
class DebugDrawRef : public Handle<PhysicsDebugDraw> {
    RUNTIME_CLASS()
public:
    using Handle::Handle;
};

// A Box2D shape in physics units. One made by name owns its shape and is
// changed through its handle; a view of a shape held elsewhere (a fixture's,
// the game model's, a placement's) finds it at each use and is read only.
class ShapeRef : public Handle<const b2Shape> {
    RUNTIME_CLASS()
public:
    using Own = std::variant<b2PolygonShape, b2CircleShape>;

    explicit ShapeRef(Own own);
    explicit ShapeRef(Find find) : Handle(std::move(find)) {}

    // A handle of the class of the shape's kind (polygon, circle, or the base).
    static runtime::Ref<ShapeRef> make(Own own);
    static runtime::Ref<ShapeRef> view(b2Shape::Type type, Find find);

    // Null once a viewed shape is gone.
    const b2Shape* shape() const { return get(); }
    // The shape when the handle owns it; null for a view.
    b2Shape* ownShape();
    // A copy of a polygon or circle, for the operations that take shapes.
    std::optional<Own> copy() const;

private:
    std::optional<Own> own_;
};

class PolygonShapeRef : public ShapeRef {
    RUNTIME_CLASS()
public:
    using ShapeRef::ShapeRef;
};

class CircleShapeRef : public ShapeRef {
    RUNTIME_CLASS()
public:
    using ShapeRef::ShapeRef;
};

}  // namespace quarvel
