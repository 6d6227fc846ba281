// The actor's Box2D contacts, kept by the contact listener during the world
// step, and the collision records and events made from them after it.
#include "engine/world/ActorHost.h"
#include "engine/world/Actor.h"
#include "engine/collision/Collision.h"
#include "engine/physics/ContactRecords.h"
#include "engine/physics/PhysicsTypes.h"

namespace quarvel {

using runtime::Dynamic;
using runtime::Ref;

void Actor::addContact(b2Contact* contact, std::int32_t key) {
    if (destroyed) return;
    contacts[key] = contact;
    // A new contact under the key gets a record of its own.
    collisions.erase(key);
}

void Actor::removeContact(b2Contact* contact, std::int32_t key) {
    auto it = contacts.find(key);
    if (it != contacts.end() && it->second == contact) {
        contacts.erase(it);
        collisions.erase(key);
    }
}

void Actor::addRegionContact(b2Contact* contact, std::int32_t key) {
    if (!destroyed) regionContacts[key] = contact;
}

void Actor::removeRegionContact(b2Contact* contact, std::int32_t key) {
    auto it = regionContacts.find(key);
    if (it != regionContacts.end() && it->second == contact) regionContacts.erase(it);
}

void Actor::handleCollisions() {
    for (auto& [key, contact] : contacts) {
        if (!contact) continue;
        auto rec = collisions.find(key);
        if (rec == collisions.end() || !rec->second)
            collisions[key] = makeContactRecord(*contact, this);
        else
            refreshContactPoints(*rec->second, *contact);
    }
    if (collisions.empty()) return;
    // Listeners may end contacts (recycle, kill, switch animations): walk a snapshot.
    std::vector<std::pair<std::int32_t, Ref<Collision>>> records(collisions.begin(), collisions.end());
    Ref<Actor> self(this);
    for (const auto& [key, c] : records) {
        if (destroyed) return;
        auto still = collisions.find(key);
        if (still == collisions.end() || still->second != c) continue;
        auto* me = c->thisActor ? dynamic_cast<Actor*>(c->thisActor->ownerObject()) : nullptr;
        auto* other = c->otherActor ? dynamic_cast<Actor*>(c->otherActor->ownerObject()) : nullptr;
        if (!me || !other || !me->handlesCollisions || !other->handlesCollisions) continue;
        lastCollided = Ref<Actor>(other);
        if (collisionListeners) ActorHost::invokeListeners2(Dynamic(collisionListeners), Dynamic(c));
        // A listener may have ended this contact (a new animation rebuilds the
        // other actor's shapes): its record then names freed shapes.
        if (destroyed) return;
        still = collisions.find(key);
        if (still == collisions.end() || still->second != c) continue;
        if (ActorHost* e = ActorHost::current()) e->handleCollision(self, c);
    }
}

}  // namespace quarvel
