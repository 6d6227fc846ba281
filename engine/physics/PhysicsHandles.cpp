/*
 * Makes handles that look for their object again at each use instead of trusting a stored pointer.
 * The searches nest: a fixture or contact handle first asks its body handle, and one made by
 * inWorld checks that the world is live and walks its body list, so destroying a body also ends
 * the handles reached through it. Shape handles either own a polygon or circle, or run a caller's
 * search and check the kind of what it finds.
 */
#include "engine/physics/PhysicsHandles.h"

#include "engine/physics/PhysicsWorld.h"

namespace quarvel {

using runtime::Ref;

// body is only compared with the list's entries, never read, so it may already be destroyed.
// isLive comes first because walking the list reads world.
Ref<BodyRef> BodyRef::inWorld(b2World* world, b2Body* body) {
    return runtime::make<BodyRef>([world, body]() -> b2Body* {
        if (!PhysicsWorld::isLive(world)) return nullptr;
        for (b2Body* b = world->GetBodyList(); b; b = b->GetNext())
            if (b == body) return b;
        return nullptr;
    });
}

Ref<FixtureRef> FixtureRef::of(Ref<BodyRef> body, b2Fixture* fixture) {
    return runtime::make<FixtureRef>([body = std::move(body), fixture]() -> b2Fixture* {
        b2Body* b = body->body();
        for (b2Fixture* f = b ? b->GetFixtureList() : nullptr; f; f = f->GetNext())
            if (f == fixture) return f;
        return nullptr;
    });
}

Ref<ContactRef> ContactRef::of(Ref<BodyRef> body, b2Contact* contact) {
    // A contact freed and its memory given to another keeps the handle away
    // unless it joins the same two fixtures.
    return runtime::make<ContactRef>([body = std::move(body), contact, a = contact->GetFixtureA(),
                                      b = contact->GetFixtureB()]() -> b2Contact* {
        b2Body* owner = body->body();
        for (b2ContactEdge* e = owner ? owner->GetContactList() : nullptr; e; e = e->next)
            if (e->contact == contact) return a == contact->GetFixtureA() && b == contact->GetFixtureB() ? contact : nullptr;
        return nullptr;
    });
}

BodyDefRef::BodyDefRef(const BodyDef& def)
    : Handle([own = std::make_shared<BodyDef>(def)] { return own.get(); }) {}

// own_ is constructed after the Handle base, so the search captures this and reads own_ only when
// it runs.
ShapeRef::ShapeRef(Own own)
    : Handle([this]() -> const b2Shape* {
          return std::visit([](const auto& s) -> const b2Shape* { return &s; }, *own_);
      }),
      own_(std::move(own)) {}

Ref<ShapeRef> ShapeRef::make(Own own) {
    if (std::holds_alternative<b2CircleShape>(own)) return runtime::make<CircleShapeRef>(std::move(own));
    return runtime::make<PolygonShapeRef>(std::move(own));
}

Ref<ShapeRef> ShapeRef::view(b2Shape::Type type, Find find) {
    // A shape replaced by one of another kind is gone for the handle.
    find = [type, find = std::move(find)]() -> const b2Shape* {
        const b2Shape* s = find();
        return s && s->GetType() == type ? s : nullptr;
    };
    switch (type) {
        case b2Shape::e_circle: return runtime::make<CircleShapeRef>(std::move(find));
        case b2Shape::e_polygon: return runtime::make<PolygonShapeRef>(std::move(find));
        default: return runtime::make<ShapeRef>(std::move(find));
    }
}

b2Shape* ShapeRef::ownShape() {
    if (!own_) return nullptr;
    return std::visit([](auto& s) -> b2Shape* { return &s; }, *own_);
}

// An edge or chain gives nullopt just as a missing shape does; a caller that must tell them apart
// asks shape() as well.
std::optional<ShapeRef::Own> ShapeRef::copy() const {
    const b2Shape* s = shape();
    if (!s) return std::nullopt;
    if (s->GetType() == b2Shape::e_circle) return Own(*static_cast<const b2CircleShape*>(s));
    if (s->GetType() == b2Shape::e_polygon) return Own(*static_cast<const b2PolygonShape*>(s));
    return std::nullopt;
}

}  // namespace quarvel
