/*
 * Tests several masks as one and keeps a box that is the union of theirs. Adding a mask links it
 * to the list, gives it the list's parent and then recomputes the box; a member's own geometry
 * setters lead back to the same update. Collide walks the members in order and stops at the first
 * hit, copying that member's bounds to the list. Group ids decide which members are tried, and a
 * member set to inherit takes its group from the parent just before it is needed.
 */
#include "engine/collision/Masklist.h"

#include <algorithm>

#include "engine/collision/CollisionGroups.h"
#include "engine/collision/CollisionOwner.h"
#include "runtime/Error.h"

namespace quarvel {

using runtime::Ref;

Masklist::Masklist(const std::vector<Ref<Mask>>& masks, CollisionOwner* owner)
    : Hitbox(MaskKind::Masklist, 1, 1, 0, 0, true, 0) {
    // The base constructor made the list solid; starting from false lets add raise it only when a
    // member is solid. The parent is set before the loop because add copies it to each member.
    solid = false;
    parent = owner;
    for (const auto& m : masks) add(m);
}

Masklist::~Masklist() {
    for (const auto& m : _masks)
        if (m && m->list == this) m->list = nullptr;
}

bool Masklist::check(MaskKind key, Mask& other, bool& found) {
    // Same table as a hitbox's: Mask, Masklist, Hitbox.
    return Hitbox::check(key, other, found);
}

// The parent's group replaces the inherit marker for good, so a later change of parent does not
// alter it. Without a parent the marker stays.
void Masklist::inheritGroup(Mask& m) const {
    if (m.groupID == CollisionGroups::INHERIT_ID && m.parent) m.groupID = m.parent->collisionGroup();
}

bool Masklist::collide(Mask& other) {
    if (_masks.empty()) return false;
    const CollisionGroups& groups = CollisionGroups::current();
    // A list as the other side is not filtered here, since its members carry groups of their own;
    // the region group is exempt too.
    bool filtered = other.maskKind() != MaskKind::Masklist && other.groupID != CollisionGroups::REGION_ID;
    for (const auto& ref : _masks) {
        Mask& m = *ref;
        inheritGroup(m);
        // The group must be resolved by inheritGroup first, or the matrix would be asked about the
        // inherit marker.
        if (filtered && !groups.matrix(m.groupID, other.groupID)) continue;
        if (m.collide(other)) {
            // Values are copied, so the list's rectangle stays a separate object from the
            // member's.
            lastBounds->x = m.lastBounds->x;
            lastBounds->y = m.lastBounds->y;
            lastBounds->width = m.lastBounds->width;
            lastBounds->height = m.lastBounds->height;
            lastCheckedMask = &m;
            lastColID = other.groupID;
            return true;
        }
    }
    return false;
}

// Tries each pair without the group matrix and stops at the first hit. The result is recorded on
// the other list, not on this one.
bool Masklist::collideMasklist(Masklist& other) {
    for (const auto& a : _masks) {
        inheritGroup(*a);
        for (const auto& b : other._masks) {
            other.inheritGroup(*b);
            if (a->collide(*b)) {
                other.lastBounds->x = b->lastBounds->x;
                other.lastBounds->y = b->lastBounds->y;
                other.lastBounds->width = b->lastBounds->width;
                other.lastBounds->height = b->lastBounds->height;
                other.lastCheckedMask = b.get();
                other.lastColID = a->groupID;
                return true;
            }
        }
    }
    return false;
}

Ref<Mask> Masklist::add(const Ref<Mask>& mask) {
    if (!mask) return mask;
    _masks.push_back(mask);
    ++_count;
    mask->list = this;
    // Must come before inheritGroup below, which reads the member's parent.
    mask->parent = parent;
    solid = solid || mask->solid;
    update();
    inheritGroup(*mask);
    if (const auto* with = CollisionGroups::current().collidesWith(mask->groupID)) {
        // Merges the groups without duplicates: {1, 2} joined with {2, 3} gives {1, 2, 3}.
        for (std::int32_t g : *with)
            if (std::find(collideTypes.begin(), collideTypes.end(), g) == collideTypes.end()) collideTypes.push_back(g);
    }
    return mask;
}

Ref<Mask> Masklist::remove(const Ref<Mask>& mask) {
    // A mask that is not a member is returned untouched, so its links to another list survive.
    if (!mask || std::find(_masks.begin(), _masks.end(), mask) == _masks.end()) return mask;
    _temp.clear();
    for (const auto& m : _masks) {
        // Every occurrence goes, each lowering the count: removing A from A, B, A leaves B and a
        // count of 1.
        if (m == mask) {
            m->list = nullptr;
            m->parent = nullptr;
            --_count;
        } else {
            _temp.push_back(m);
        }
    }
    std::swap(_masks, _temp);
    _temp.clear();
    update();
    return mask;
}

void Masklist::removeAt(std::int32_t index) {
    std::int32_t n = static_cast<std::int32_t>(_masks.size());
    if (n == 0) return;
    // Large indexes wrap, so 4 among 3 members means 1. A negative remainder such as -1 matches no
    // i, and no member is dropped.
    index %= n;
    _temp.clear();
    bool removed = false;
    for (std::int32_t i = n - 1; i >= 0; --i) {
        if (i == index) {
            _masks[static_cast<std::size_t>(i)]->list = nullptr;
            --_count;
            removed = true;
        } else {
            _temp.push_back(_masks[static_cast<std::size_t>(i)]);
        }
    }
    std::swap(_masks, _temp);
    _temp.clear();
    if (removed) update();
}

void Masklist::removeAll() {
    for (const auto& m : _masks) m->list = nullptr;
    _count = 0;
    _masks.clear();
    _temp.clear();
    update();
}

Ref<Mask> Masklist::getMask(std::int32_t index) const {
    std::int32_t n = static_cast<std::int32_t>(_masks.size());
    if (n == 0) return {};
    std::int32_t i = index % n;
    // Among 3 members, -3 leaves remainder 0 and gives the first mask, while -1 gives null.
    if (i < 0) return {};
    return _masks[static_cast<std::size_t>(i)];
}

void Masklist::assignTo(CollisionOwner* owner) {
    // Members get the owner first, because Mask::assignTo then runs update for a non-null owner.
    for (const auto& m : _masks) m->parent = owner;
    Mask::assignTo(owner);
}

void Masklist::update() {
    std::int32_t left = 100000, top = 100000, right = 0, bottom = 0;
    for (auto it = _masks.rbegin(); it != _masks.rend(); ++it) {
        if (!*it) continue;
        auto* h = dynamic_cast<Hitbox*>(it->get());
        // A bare Mask has no offset or size to add to the union, so it cannot be a member.
        if (!h) throw runtime::ScriptError("Invalid cast");
        left = std::min(left, h->_x);
        top = std::min(top, h->_y);
        right = std::max(right, h->_x + h->_width);
        bottom = std::max(bottom, h->_y + h->_height);
    }
    // Members at (0, 0) sized 10 by 10 and (5, -2) sized 10 by 4 give offset (0, -2) and size 15
    // by 12.
    _x = left;
    _y = top;
    _width = right - left;
    _height = bottom - top;
    // Runs last so that an enclosing list reads the new box.
    Hitbox::update();
}

}  // namespace quarvel
