/*
 * Places a rectangle at an offset from its parent's collision box and tests it against another
 * parent's box or another rectangle. Both tests need a parent on each side and answer false
 * without one. A hit stores bounds on both masks, and this mask also notes itself as the last one
 * checked; a miss leaves the earlier records alone. Changes of size or offset made through the
 * setters are passed up to the owning list, which then recomputes its union box.
 */
#include "engine/collision/Hitbox.h"

#include "engine/collision/CollisionOwner.h"
#include "engine/collision/Masklist.h"

namespace quarvel {

Hitbox::Hitbox(std::int32_t width, std::int32_t height, std::int32_t x, std::int32_t y, bool solid, std::int32_t groupID)
    : Hitbox(MaskKind::Hitbox, width, height, x, y, solid, groupID) {}

Hitbox::Hitbox(MaskKind kind, std::int32_t width, std::int32_t height, std::int32_t x, std::int32_t y, bool solidFlag,
               std::int32_t group)
    : Mask(kind), _width(width), _height(height), _x(x), _y(y) {
    // These fields belong to Mask, so they cannot be named in this initializer list; lastBounds
    // already exists because the Mask constructor allocates it.
    solid = solidFlag;
    groupID = group;
    lastBounds->width = width;
    lastBounds->height = height;
}

// The copy starts without a parent or a list. The method is not virtual, so calling it on a
// subclass object still makes a plain Hitbox.
runtime::Ref<Hitbox> Hitbox::clone() const { return runtime::make<Hitbox>(_width, _height, _x, _y, solid, groupID); }

// The cast relies on key being the kind of other, as Mask::collide passes it. Kinds unknown here
// and in Mask::check come back with found false.
bool Hitbox::check(MaskKind key, Mask& other, bool& found) {
    if (key == MaskKind::Hitbox) {
        found = true;
        return collideHitbox(static_cast<Hitbox&>(other));
    }
    return Mask::check(key, other, found);
}

// Dereferences parent unchecked, so callers test it first. A parent box at 100 with _x of -4 gives
// 96.
double Hitbox::boxLeft() const { return parent->maskColX() + _x; }
double Hitbox::boxTop() const { return parent->maskColY() + _y; }

void Hitbox::recordOwnBox() {
    if (!parent) return;
    lastBounds->x = boxLeft();
    lastBounds->y = boxTop();
    lastBounds->width = _width;
    lastBounds->height = _height;
}

bool Hitbox::collideMask(Mask& other) {
    if (!parent || !other.parent) return false;
    const CollisionOwner& o = *other.parent;
    if (!overlap(boxLeft(), boxTop(), _width, _height, o.maskColX(), o.maskColY(), o.maskWidth(), o.maskHeight()))
        return false;
    // What was found is the other actor's box; its size is taken from our parent.
    lastCheckedMask = this;
    lastBounds->x = o.maskColX();
    lastBounds->y = o.maskColY();
    lastBounds->width = parent->maskWidth();
    lastBounds->height = parent->maskHeight();
    other.recordOwnBox();
    return true;
}

bool Hitbox::collideHitbox(Hitbox& other) {
    if (!parent || !other.parent) return false;
    double l = boxLeft(), t = boxTop();
    if (!overlap(l, t, _width, _height, other.boxLeft(), other.boxTop(), other._width, other._height)) return false;
    lastBounds->x = l;
    lastBounds->y = t;
    lastBounds->width = _width;
    lastBounds->height = _height;
    lastCheckedMask = this;
    other.recordOwnBox();
    return true;
}

void Hitbox::update() {
    if (parent && list) list->update();
}

// An unchanged value returns early and spares the list a recomputation. A listed mask notifies its
// list directly, even when it has no parent; otherwise the virtual update runs if there is a
// parent.
std::int32_t Hitbox::setGeometry(std::int32_t& field, std::int32_t v) {
    if (field == v) return v;
    field = v;
    if (list)
        list->update();
    else if (parent)
        update();
    return v;
}

}  // namespace quarvel
