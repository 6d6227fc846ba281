// Engine: its by-name listener calls (the convention itself is in
// event/ListenerCalls) and the dispatch of collisions to the scene's type and
// group listeners.
#include <algorithm>
#include <vector>

#include "engine/Engine.h"
#include "engine/event/ListenerCalls.h"
#include "engine/event/ListenerMap.h"
#include "engine/world/Actor.h"
#include "engine/collision/Collision.h"
#include "engine/physics/PhysicsTypes.h"
#include "runtime/ClassInfo.h"

namespace quarvel {

using runtime::Array;
using runtime::Dynamic;
using runtime::Ref;

void Engine::invokeListeners(const Dynamic& listeners) { callListeners(listeners, {}, TraceSite{__FILE__, __LINE__}); }

void Engine::invokeListeners2(const Dynamic& listeners, const Dynamic& a) {
    callListeners(listeners, {a}, TraceSite{__FILE__, __LINE__});
}

void Engine::invokeListeners3(const Dynamic& listeners, const Dynamic& a, const Dynamic& b) {
    callListeners(listeners, {a, b}, TraceSite{__FILE__, __LINE__});
}

void Engine::invokeListeners4(const Dynamic& listeners, const Dynamic& a, const Dynamic& b, const Dynamic& c) {
    callListeners(listeners, {a, b, c}, TraceSite{__FILE__, __LINE__});
}

void Engine::invokeListeners5(const Dynamic& listeners, const Dynamic& a, const Dynamic& b, const Dynamic& c,
                              const Dynamic& d) {
    callListeners(listeners, {a, b, c, d}, TraceSite{__FILE__, __LINE__});
}

void Engine::invokeListeners6(const Dynamic& listeners, const Dynamic& a, const Dynamic& b, const Dynamic& c,
                              const Dynamic& d, const Dynamic& e) {
    callListeners(listeners, {a, b, c, d, e}, TraceSite{__FILE__, __LINE__});
}

namespace {

Actor* actorOf(CollisionOwner* owner) {
    return owner ? dynamic_cast<Actor*>(owner->ownerObject()) : nullptr;
}

// The group of one side of a collision: the fixture's group, the body
// owner's when the fixture inherits it, the actor's own without a fixture.
std::int32_t sideGroup(b2Fixture* shape, CollisionOwner* owner) {
    if (!shape) return owner ? owner->collisionGroup() : 0;
    const FixtureData* fd = fixtureData(shape);
    std::int32_t g = fd ? fd->groupID : 3;
    if (g != -1000) return g;
    b2Body* body = shape->GetBody();
    if (!body) return g;
    const BodyData* bd = bodyData(body);
    CollisionOwner* bodyOwner = bd ? bd->owner : nullptr;
    if (!bodyOwner) return 0;
    return runtime::reflect::getField(Ref<runtime::Object>(bodyOwner->ownerObject()), "groupID").toInt();
}

// Out of line: GCC 12 misreads the variant's state when this is inlined.
[[gnu::noinline]] Dynamic boxed(const Ref<Collision>& record) { return Dynamic(record); }

bool holdsId(const std::vector<std::int32_t>* ids, std::int32_t id) {
    return ids && std::find(ids->begin(), ids->end(), id) != ids->end();
}

}  // namespace

void Engine::dispatchPair(const Ref<Collision>& event, std::int32_t k1, std::int32_t k2, bool forward) {
    if (!collisionListeners) return;
    const Dynamic key1(k1), key2(k2);
    Ref<ListenerMap> inner = collisionListeners->get(key1).as<ListenerMap>();
    if (!inner || !inner->exists(key2)) return;
    Dynamic listeners = inner->get(key2);
    Ref<Collision> record = forward ? event : event->switchData(Collision::get());
    invokeListeners2(listeners, boxed(record));
    Ref<Array> list = listeners.asArray();
    if (list && list->length() == 0) inner->remove(key2);
}

void Engine::handleCollision(const Ref<Actor>& a, const Ref<Collision>& event) {
    if (!a || !event) return;
    Ref<Actor> other(actorOf(event->otherActor));
    if (!other) return;
    std::int32_t type1 = a->typeID;
    std::int32_t type2 = other->typeID;
    std::int32_t group1, group2;
    if (NO_PHYSICS) {
        group1 = Actor::GROUP_OFFSET + event->groupA;
        group2 = Actor::GROUP_OFFSET + event->groupB;
    } else {
        group1 = Actor::GROUP_OFFSET + sideGroup(event->thisShape, event->thisActor);
        group2 = Actor::GROUP_OFFSET + sideGroup(event->otherShape, event->otherActor);
    }

    // Once per pair and step, whichever of the two reports it first.
    const std::int32_t id1 = a->ID, id2 = other->ID;
    collisionPairs[id1];
    collisionPairs[id2];
    if (holdsId(collisionPairs.get(id1), id2) || holdsId(collisionPairs.get(id2), id1)) return;

    if (type1 > -1 || type2 > -1) {
        if (!event->otherCollidedWithTerrain) dispatchPair(event, type1, type2, true);
        if (type1 != type2) dispatchPair(event, type2, type1, false);
    }
    if (group1 > 0 && group2 > 0) {
        dispatchPair(event, group1, group2, true);
        if (group1 != group2) dispatchPair(event, group2, group1, false);
    }

    // A listener may have emptied the table (a scene change): look again.
    collisionPairs[id1].push_back(id2);
    collisionPairs[id2].push_back(id1);
}

}  // namespace quarvel
