/*
 * Tracks each live contact from begin to end under a numeric key and tells the owners of its
 * fixtures about both events. Beginning a contact takes a key, classifies the two owners and
 * stores both results in live_; ending it works from that stored entry. Region and actor pairs are
 * also counted, because one pair can touch through several fixtures. World teardown clears the
 * same tables without calling owners.
 */
#include "engine/physics/ContactListener.h"

#include "engine/collision/CollisionOwner.h"
#include "engine/physics/PhysicsTypes.h"

namespace quarvel {

ContactListener& ContactListener::instance() {
    // Never destroyed: worlds that outlive static destruction still reach it.
    static ContactListener& listener = *new ContactListener;
    return listener;
}

std::deque<std::int32_t> ContactListener::initialFreeKeys() {
    std::deque<std::int32_t> keys;
    // The bound is inclusive: keys 0 to 5000 make 5001 entries, matching the initial size of
    // used_.
    for (std::int32_t k = 0; k <= MAX_KEY; ++k) keys.push_back(k);
    return keys;
}

std::int32_t ContactListener::takeKey() {
    if (free_.empty()) {
        // Every key is held: go past the range rather than share one.
        used_.push_back(true);
        // With keys 0 to 5000 all held, used_ grows from 5001 to 5002 entries and the new key is
        // 5001. Once freed, it joins the queue like the others.
        return static_cast<std::int32_t>(used_.size() - 1);
    }
    const std::int32_t k = free_.front();
    free_.pop_front();
    used_[static_cast<std::size_t>(k)] = true;
    return k;
}

void ContactListener::freeKey(std::int32_t key) {
    // A key that is out of range or not held is ignored; queuing it twice would later hand the
    // same key to two contacts.
    if (key < 0 || static_cast<std::size_t>(key) >= used_.size() || !used_[static_cast<std::size_t>(key)]) return;
    used_[static_cast<std::size_t>(key)] = false;
    free_.push_back(key);
}

ContactListener::Side ContactListener::classify(CollisionOwner* a, CollisionOwner* b) {
    auto plain = [](CollisionOwner* o) { return o && !o->isRegion() && !o->isTerrainRegion(); };
    if (a && a->isRegion() && plain(b)) return {a, b};
    if (b && b->isRegion() && plain(a)) return {b, a};
    // Region against region, region against terrain region, and pairs with a missing owner have no
    // side and are handled as ordinary contacts.
    return {};
}

std::int32_t& ContactListener::regionCount(CollisionOwner* region, CollisionOwner* actor) {
    return regionContacts_[{region, actor}];
}

std::int32_t ContactListener::keyOf(const b2Contact* contact) const {
    auto it = live_.find(contact);
    return it == live_.end() ? -1 : it->second.key;
}

void ContactListener::beginContact(b2Contact* contact) {
    if (!contact || live_.count(contact)) return;
    const std::int32_t key = takeKey();
    CollisionOwner* a = fixtureOwner(contact->GetFixtureA());
    CollisionOwner* b = fixtureOwner(contact->GetFixtureB());
    Side s = classify(a, b);
    // The entry is stored before owners are called, so an owner that asks for the key or ends the
    // contact during its reaction finds it.
    live_.emplace(contact, Live{key, s});
    if (s.region) {
        ++regionCount(s.region, s.actor);
        s.region->regionAddActor(s.actor);
        s.actor->addRegionContact(contact, key);
        return;
    }
    if (a) a->addContact(contact, key);
    if (b) b->addContact(contact, key);
}

void ContactListener::endContact(b2Contact* contact) {
    auto it = live_.find(contact);
    if (it == live_.end()) return;
    const std::int32_t key = it->second.key;
    const Side s = it->second.side;  // classified as it was at the begin
    // Side and key were copied out first because erasing invalidates the iterator. Erasing before
    // the owners are called makes a nested endContact for the same contact do nothing.
    live_.erase(it);
    freeKey(key);
    if (s.region) {
        s.actor->removeRegionContact(contact, key);
        auto pit = regionContacts_.find({s.region, s.actor});
        std::int32_t left = 0;
        if (pit != regionContacts_.end()) {
            // An actor touching a region with two fixtures has a count of 2. The first end leaves
            // 1 and the actor stays a member; the second leaves 0, which drops the entry and the
            // membership.
            left = --pit->second;
            if (left <= 0) regionContacts_.erase(pit);
        }
        // A recycled or destroyed actor leaves the region at once, even while other contacts of
        // the pair are still counted.
        if (left <= 0 || s.actor->isRecycled() || s.actor->isDestroyed()) s.region->regionRemoveActor(s.actor);
        return;
    }
    CollisionOwner* a = fixtureOwner(contact->GetFixtureA());
    CollisionOwner* b = fixtureOwner(contact->GetFixtureB());
    if (a) a->removeContact(contact, key);
    if (b) b->removeContact(contact, key);
}

void ContactListener::endContactsOf(b2Body& body) {
    // Collect first: owners' reactions must not invalidate the walk.
    std::vector<b2Contact*> contacts;
    for (b2ContactEdge* e = body.GetContactList(); e; e = e->next)
        if (live_.count(e->contact)) contacts.push_back(e->contact);
    // A reaction may already have ended a later contact in this list; endContact looks the pointer
    // up before using it, so that entry is skipped.
    for (b2Contact* c : contacts) endContact(c);
}

void ContactListener::forgetWorld(b2World& world) {
    // This walks the world's own contact list, so it must run while the world still exists.
    for (b2Contact* c = world.GetContactList(); c; c = c->GetNext()) {
        auto it = live_.find(c);
        if (it == live_.end()) continue;
        // Owners may be gone already: only what was noted at the begin is used.
        const Side s = it->second.side;
        freeKey(it->second.key);
        live_.erase(it);
        if (s.region) {
            // The owner pointers serve only as a map key here and are not dereferenced.
            auto pit = regionContacts_.find({s.region, s.actor});
            if (pit != regionContacts_.end() && --pit->second <= 0) regionContacts_.erase(pit);
        }
    }
}

}  // namespace quarvel
