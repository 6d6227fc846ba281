/*
 * Stands in for an entity on both sides of the collision code. Going out, the getters read public
 * fields on each call, so a test moves or regroups an owner by assigning to a field. Coming in,
 * contact and region calls update lists of what is current, while the counters on some of them
 * keep the number of calls, including ones that change no list. Hooks let a test act in the middle
 * of a call.
 */
#pragma once
// A collision owner for tests: a box, a group and recorded contact calls.

#include <algorithm>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "engine/collision/CollisionOwner.h"
#include "runtime/Object.h"

namespace quarvel::test {

class TestOwner : public runtime::Object, public CollisionOwner {
public:
    TestOwner(double x = 0, double y = 0, double w = 0, double h = 0, std::int32_t group = 3)
        : x(x), y(y), w(w), h(h), group(group) {}

    double x, y, w, h;
    std::int32_t group;
    bool region = false;
    bool terrain = false;
    bool recycled = false;

    std::vector<std::pair<b2Contact*, std::int32_t>> contacts;
    std::vector<std::pair<b2Contact*, std::int32_t>> regionContacts;
    std::vector<CollisionOwner*> members;  // region side
    std::int32_t adds = 0, removes = 0, memberAdds = 0, memberRemoves = 0;
    // Called from addContact, inside the world step.
    std::function<void(b2Contact*)> onAdd;
    // Called from removeContact and regionRemoveActor.
    std::function<void(b2Contact*)> onRemove;
    // Called from regionRemoveActor while the member is still in the list.
    std::function<void(CollisionOwner*)> onMemberRemove;

    runtime::Object* ownerObject() override { return this; }
    double maskColX() const override { return x; }
    double maskColY() const override { return y; }
    double maskWidth() const override { return w; }
    double maskHeight() const override { return h; }
    std::int32_t collisionGroup() const override { return group; }
    bool isRegion() const override { return region; }
    bool isTerrainRegion() const override { return terrain; }
    bool isRecycled() const override { return recycled; }

    void addContact(b2Contact* c, std::int32_t key) override {
        ++adds;
        contacts.emplace_back(c, key);
        if (onAdd) onAdd(c);
    }
    void removeContact(b2Contact* c, std::int32_t key) override {
        ++removes;
        // The hook runs before the search, so it still sees the contact and may change the list
        // without spoiling the iterator.
        if (onRemove) onRemove(c);
        // Pointer and key must both match. An unknown pair leaves the list alone but has already
        // been counted.
        auto it = std::find(contacts.begin(), contacts.end(), std::make_pair(c, key));
        if (it != contacts.end()) contacts.erase(it);
    }
    void addRegionContact(b2Contact* c, std::int32_t key) override { regionContacts.emplace_back(c, key); }
    void removeRegionContact(b2Contact* c, std::int32_t key) override {
        auto it = std::find(regionContacts.begin(), regionContacts.end(), std::make_pair(c, key));
        if (it != regionContacts.end()) regionContacts.erase(it);
    }
    void regionAddActor(CollisionOwner* a) override {
        ++memberAdds;
        // A member is listed once however often it is added; memberAdds counts the repeats.
        if (std::find(members.begin(), members.end(), a) == members.end()) members.push_back(a);
    }
    void regionRemoveActor(CollisionOwner* a) override {
        ++memberRemoves;
        if (onMemberRemove) onMemberRemove(a);
        members.erase(std::remove(members.begin(), members.end(), a), members.end());
    }
};

}  // namespace quarvel::test
