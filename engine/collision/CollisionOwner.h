#pragma once
// What the collision code needs of the object that owns a mask, a body or a
// fixture (an actor, a region or a terrain region). The actor implements it.

#include <cstdint>

class b2Contact;

namespace runtime {
class Dynamic;
class Object;
}

namespace quarvel {

class CollisionOwner {
public:
    virtual ~CollisionOwner() = default;

    // An owner as a by-name value (null for none), and back (null for a value
    // that is no owner).
    static runtime::Dynamic valueOf(CollisionOwner* owner);
    static CollisionOwner* from(const runtime::Dynamic& value);

    // The owner as a by-name object (collision records hand it to scripts).
    virtual runtime::Object* ownerObject() = 0;

    // Collision box in scene pixels: left, top, width, height.
    virtual double maskColX() const = 0;
    virtual double maskColY() const = 0;
    virtual double maskWidth() const = 0;
    virtual double maskHeight() const = 0;
    // Origin point inside the box (mask projections).
    virtual double maskOriginX() const { return 0; }
    virtual double maskOriginY() const { return 0; }
    // The owner's own group id (the actor field, not the body's).
    virtual std::int32_t collisionGroup() const = 0;

    virtual bool isRegion() const { return false; }
    virtual bool isTerrainRegion() const { return false; }
    // A recycled or destroyed owner leaves every region at its first contact end.
    virtual bool isRecycled() const { return false; }
    virtual bool isDestroyed() const { return false; }

    // Contact tables, called by the contact listener during the world step.
    // Keys are unique among live contacts; removal must match key and contact.
    virtual void addContact(b2Contact* contact, std::int32_t key) = 0;
    virtual void removeContact(b2Contact* contact, std::int32_t key) = 0;
    virtual void addRegionContact(b2Contact*, std::int32_t) {}
    virtual void removeRegionContact(b2Contact*, std::int32_t) {}

    // Region side: membership follows region contacts.
    virtual void regionAddActor(CollisionOwner*) {}
    virtual void regionRemoveActor(CollisionOwner*) {}
};

}  // namespace quarvel
