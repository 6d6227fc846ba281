/*
 * Finds the right test for a pair of masks and supplies the box test that covers a whole parent
 * box. Collide asks this mask's check first and, if that has no routine for the other's kind, asks
 * the other mask with the roles swapped. A successful box test records bounds on both masks. The
 * projection of a parent box onto an axis is written into a CollisionInfo, whose instances are
 * reused through a static pool.
 */
#include "engine/collision/Mask.h"

#include <algorithm>

#include "engine/collision/CollisionOwner.h"
#include "engine/collision/Masklist.h"
#include "runtime/Error.h"

namespace quarvel {

using runtime::Ref;

Mask::Mask() : Mask(MaskKind::Mask) {}

// Allocating lastBounds here lets the tests write through it without a null check.
Mask::Mask(MaskKind kind) : lastBounds(runtime::make<platform::Rectangle>()), kind_(kind) {}

const char* Mask::maskClass() const noexcept {
    switch (kind_) {
        case MaskKind::Mask: return "com.quarvel.models.collision.Mask";
        case MaskKind::Hitbox: return "com.quarvel.models.collision.Hitbox";
        case MaskKind::Grid: return "com.quarvel.models.collision.Grid";
        case MaskKind::Masklist: return "com.quarvel.models.collision.Masklist";
        case MaskKind::Pixelmask: return "com.quarvel.models.collision.Pixelmask";
    }
    return "";
}

// found tells a routine that answered false from a missing one, so collide knows whether to try
// the other side. The cast is valid only when key is the kind of other.
bool Mask::check(MaskKind key, Mask& other, bool& found) {
    found = true;
    switch (key) {
        case MaskKind::Mask: return collideMask(other);
        case MaskKind::Masklist: return collideMasklist(static_cast<Masklist&>(other));
        default: found = false; return false;
    }
}

bool Mask::collide(Mask& other) {
    if (!parent) throw runtime::ScriptError("Mask must be attached to a parent Entity");
    bool found = false;
    bool hit = check(other.kind_, other, found);
    if (found) return hit;
    // A Hitbox meeting a Grid has no entry of its own, so the Grid is asked for its Hitbox
    // routine. If neither side has one, the answer is false.
    hit = other.check(kind_, *this, found);
    return found && hit;
}

void Mask::recordOwnBox() {
    if (!parent) return;
    lastBounds->x = parent->maskColX();
    lastBounds->y = parent->maskColY();
    lastBounds->width = parent->maskWidth();
    lastBounds->height = parent->maskHeight();
}

bool Mask::collideMask(Mask& other) {
    if (!parent || !other.parent) return false;
    const CollisionOwner& a = *parent;
    const CollisionOwner& b = *other.parent;
    // Boxes that merely touch do not collide: one at 0 with width 10 fails against one at 10,
    // because 10 > 10 is false.
    if (!overlap(a.maskColX(), a.maskColY(), a.maskWidth(), a.maskHeight(), b.maskColX(), b.maskColY(), b.maskWidth(),
                 b.maskHeight()))
        return false;
    lastBounds->x = a.maskColX();
    lastBounds->y = a.maskColY();
    lastBounds->width = a.maskWidth();
    lastBounds->height = a.maskHeight();
    lastCheckedMask = this;
    other.recordOwnBox();
    return true;
}

// The list walks its members against this mask, so the group filter in Masklist::collide applies.
bool Mask::collideMasklist(Masklist& other) { return other.collide(*this); }

void Mask::assignTo(CollisionOwner* p) {
    parent = p;
    if (parent) update();
}

void Mask::projectMask(double ax, double ay, CollisionInfo& projection) const {
    double ox = parent ? parent->maskOriginX() : 0, oy = parent ? parent->maskOriginY() : 0;
    double w = parent ? parent->maskWidth() : 0, h = parent ? parent->maskHeight() : 0;
    // The corners are relative to the parent's origin. With origin x 4, width 10 and axis (1, 0)
    // they project to -4 and 6, which become min and max. Without a parent all corners are 0, and
    // so is the projection.
    const double xs[4] = {-ox, -ox + w, -ox, -ox + w};
    const double ys[4] = {-oy, -oy, -oy + h, -oy + h};
    double lo = 9999999999.0, hi = -9999999999.0;
    for (int i = 0; i < 4; ++i) {
        double v = xs[i] * ax + ys[i] * ay;
        lo = std::min(lo, v);
        hi = std::max(hi, v);
    }
    projection.min = lo;
    projection.max = hi;
}

std::vector<Ref<CollisionInfo>> CollisionInfo::infoArray;

void CollisionInfo::reset() {
    max = min = 0;
    maskA.reset();
    maskB.reset();
    solidCollision = true;
}

Ref<CollisionInfo> CollisionInfo::getCollisionInfo() {
    if (infoArray.empty()) return runtime::make<CollisionInfo>();
    // The record is moved out before pop_back destroys its slot, so ownership passes to the
    // caller.
    Ref<CollisionInfo> c = std::move(infoArray.back());
    infoArray.pop_back();
    return c;
}

void CollisionInfo::recycle(const Ref<CollisionInfo>& info) {
    if (info) infoArray.push_back(info);
}

}  // namespace quarvel
