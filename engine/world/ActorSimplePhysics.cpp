// Movement and collision of actors without a Box2D body: mask queries, moves
// that stop flush against solid masks, and the linked collision records.
#include <algorithm>
#include <array>
#include <cmath>
#include <typeinfo>

#include "engine/world/ActorHost.h"
#include "engine/world/ActorTable.h"
#include "engine/world/Actor.h"
#include "engine/world/Group.h"
#include "engine/world/ActorSimpleBroadPhase.h"
#include "engine/collision/Collision.h"
#include "engine/collision/CollisionGroups.h"
#include "engine/collision/Hitbox.h"
#include "engine/collision/Mask.h"
#include "engine/utils/Utils.h"
#include "runtime/Trace.h"

namespace quarvel {

using runtime::Dynamic;
using runtime::Ref;

// Set by handleCollisionsSimple just before a record's listeners run, so they can ask whom they
// met. It is null when the other side of the record is not an Actor.
Ref<Actor> Actor::lastCollided;

namespace {

// collideTypes leaves this group out of the hitbox's own list and moveAlong queries it separately,
// so entering a region is reported without stopping the move.
constexpr std::int32_t REGION_GROUP = -2;

// The comparisons are inclusive, so boxes that just share an edge meet: a box at 0 of width 10
// meets one at 10. This is the cheap test before the masks are compared.
bool boxesMeet(const Actor& a, const Actor& b) {
    return a.colX + a.cacheWidth >= b.colX && a.colY + a.cacheHeight >= b.colY && a.colX <= b.colX + b.cacheWidth &&
           a.colY <= b.colY + b.cacheHeight;
}

// The actor a group list holds at that place, or null. Plain actors, most of
// any list, skip the full cast: the queries walk these lists every step.
Actor* listedActor(const Dynamic& d) {
    // The null test must come first, because typeid below dereferences the object.
    if (!d.isObject() || !d.objectValue()) return nullptr;
    runtime::Object* o = d.objectValue().get();
    // An exact type match makes the static cast valid. A class derived from Actor fails it and
    // takes the dynamic cast.
    if (typeid(*o) == typeid(Actor)) return static_cast<Actor*>(o);
    return dynamic_cast<Actor*>(o);
}

Actor* actorOf(CollisionOwner* owner) {
    return owner ? dynamic_cast<Actor*>(owner->ownerObject()) : nullptr;
}

// The actors of a group of the current scene, in the group's order. Plain
// groups skip the full cast, as listed actors do.
Ref<runtime::Array> groupList(std::int32_t groupID, const Ref<Actor>& self) {
    // Without a running host there are no groups. The queries take the null list as "nothing hit"
    // and still put their box back.
    ActorHost* e = ActorHost::current();
    if (!e) return nullptr;
    Ref<runtime::Object> o = e->actors().getGroup(groupID, self);
    if (!o) return nullptr;
    Group* g = typeid(*o) == typeid(Group) ? static_cast<Group*>(o.get()) : dynamic_cast<Group*>(o.get());
    return g ? g->list : nullptr;
}

// Candidates that no query may see: pooled or removed actors (a removed actor
// can stay in its group's list) and the asking actor itself.
bool skipCandidate(const Actor* self, const Actor* a, bool boxOk) {
    // The caller works out `boxOk` before this call, so it has to guard against a null `a` itself,
    // as in `a && boxesMeet(...)`.
    return !a || a->recycled || a->destroyed || !boxOk || !a->collidable || a == self;
}

// Calls `visit` on the list places a query of `self`'s box must test, in list
// order, until it answers false: those the broad phase offers, or every place.
template <class Visit>
void visitCandidates(const Ref<runtime::Array>& list, const Actor& self, Visit&& visit) {
    // Static so that its capacity is kept from query to query. A visit that started another query
    // would refill it while the loop below still walks it.
    static std::vector<std::int32_t> places;
    if (SimpleBroadPhase::candidates(list, self.colX, self.colY, self.cacheWidth, self.cacheHeight, places)) {
        // The visits run no script, so the shared buffer stays ours.
        for (std::int32_t p : places) {
            if (!visit(list->items[static_cast<std::size_t>(p)])) return;
        }
        // An answer from the broad phase is complete even when it is empty, so the list is not
        // scanned as well.
        return;
    }
    for (const Dynamic& d : list->items) {
        if (!visit(d)) return;
    }
}

}  // namespace

// The old mask is detached before the new one is bound to this actor. Setting the same mask again
// returns early, so it is not detached and reattached for nothing.
Ref<Mask> Actor::set_shape(const Ref<Mask>& mask) {
    if (mask == _mask) return _mask;
    if (_mask) _mask->assignTo(nullptr);
    _mask = mask;
    if (_mask) _mask->assignTo(this);
    return _mask;
}

// Derives the box's top left corner from the centre. Half the size is rounded down: at x = 100
// with width 33 and no offset, colX is 100 - 16 = 84. Moves write realX and realY, so the box is
// stale until this runs.
void Actor::resetReal(double x, double y) {
    realX = x;
    realY = y;
    double ox = currOffset ? currOffset->x : 0, oy = currOffset ? currOffset->y : 0;
    colX = x - std::floor(cacheWidth * 0.5) - ox;
    colY = y - std::floor(cacheHeight * 0.5) - oy;
    boxChanged();
}

// An actor outside this step's trees carries another number, so a box write costs it one
// comparison.
void Actor::boxChanged() {
    if (boxIndexGeneration == SimpleBroadPhase::generation) SimpleBroadPhase::moved(this);
}

// Places the box at (x, y), finds the first hit in list order, and puts the box back. With a mask
// here, the other's mask or else its HITBOX is tested. Without one, an other that also has none is
// hit by the boxes alone, and one with a mask is tested against our HITBOX. colMask is left at the
// mask that was hit.
Ref<Actor> Actor::collide(std::int32_t groupID, double x, double y) {
    Ref<runtime::Array> list = groupList(groupID, Ref<Actor>(this));
    // _x and _y are the one save slot shared by the queries, so a query on this actor must not
    // start inside another one.
    _x = realX;
    _y = realY;
    resetReal(x, y);
    Actor* found = nullptr;
    if (list) {
        visitCandidates(list, *this, [&](const Dynamic& d) {
            Actor* a = listedActor(d);
            if (skipCandidate(this, a, a && boxesMeet(*this, *a))) return true;
            if (_mask) {
                Ref<Mask> other = a->_mask ? a->_mask : a->HITBOX;
                if (other && _mask->collide(*other)) {
                    colMask = other;
                    found = a;
                    return false;
                }
            } else if (!a->_mask || (HITBOX && a->_mask->collide(*HITBOX))) {
                colMask = a->_mask;
                found = a;
                return false;
            }
            return true;
        });
    }
    // realX and realY hold the probed place until here. The box is recomputed from the saved
    // centre, not restored from a saved corner.
    resetReal(_x, _y);
    return Ref<Actor>(found);
}

// Works like collide but gathers all hits into `out` and leaves colMask alone.
void Actor::collideInto(std::int32_t groupID, double x, double y, std::vector<Ref<Actor>>& out) {
    Ref<runtime::Array> list = groupList(groupID, Ref<Actor>(this));
    _x = realX;
    _y = realY;
    resetReal(x, y);
    if (list) {
        visitCandidates(list, *this, [&](const Dynamic& d) {
            Actor* a = listedActor(d);
            if (skipCandidate(this, a, a && boxesMeet(*this, *a))) return true;
            bool hit;
            if (_mask) {
                Ref<Mask> other = a->_mask ? a->_mask : a->HITBOX;
                hit = other && _mask->collide(*other);
            } else {
                hit = !a->_mask || (HITBOX && a->_mask->collide(*HITBOX));
            }
            // An actor can turn up in more than one queried group, or still be listed from an
            // earlier step of the same move. It is listed once.
            if (hit && std::none_of(out.begin(), out.end(), [a](const Ref<Actor>& r) { return r.get() == a; }))
                out.emplace_back(a);
            return true;
        });
    }
    resetReal(_x, _y);
}

// A string names a single group by number; anything else means the groups of our own HITBOX. The
// result tells whether this call added something: with two actors already listed and no new hit it
// is null, although the list is not empty.
Ref<Actor> Actor::collideTypes(const Dynamic& types, double x, double y) {
    std::size_t n = collidedList.size();
    if (types.isString()) {
        collideInto(types.toInt(), x, y, collidedList);
    } else {
        if (!HITBOX) return nullptr;
        // A copy: a query may not change the list under us (on the stack for the usual few groups).
        const std::vector<std::int32_t>& listed = HITBOX->collideTypes;
        // Up to 16 groups are copied to the stack; 17 or more go to the heap vector.
        constexpr std::size_t kInline = 16;
        std::array<std::int32_t, kInline> inlineGroups;
        std::vector<std::int32_t> heapGroups;
        const std::int32_t* groups = inlineGroups.data();
        if (listed.size() <= kInline) {
            std::copy(listed.begin(), listed.end(), inlineGroups.begin());
        } else {
            heapGroups = listed;
            groups = heapGroups.data();
        }
        const std::size_t count = listed.size();
        for (std::size_t i = 0; i < count; ++i) {
            if (groups[i] != REGION_GROUP) collideInto(groups[i], x, y, collidedList);
        }
    }
    return collidedList.size() > n ? collidedList.back() : nullptr;
}

// Tests one given actor by the mask rules of collide, without consulting a group. colMask is not
// touched.
Ref<Actor> Actor::collideWith(const Ref<Actor>& actor, double x, double y) {
    if (!actor) return nullptr;
    _x = realX;
    _y = realY;
    resetReal(x, y);
    if (boxesMeet(*this, *actor) && collidable && actor->collidable) {
        bool hit;
        if (_mask) {
            Ref<Mask> other = actor->_mask ? actor->_mask : actor->HITBOX;
            hit = other && _mask->collide(*other);
        } else if (actor->_mask) {
            hit = HITBOX && actor->_mask->collide(*HITBOX);
        } else {
            hit = true;
        }
        if (hit) {
            resetReal(_x, _y);
            return actor;
        }
    }
    resetReal(_x, _y);
    return nullptr;
}

// Marks the records and their mirrors in the other actors' tables, but erases nothing.
// handleCollisionsSimple passes over marked records, and addCollision clears the mark of a pair
// that meets again.
void Actor::clearCollisionInfoList() {
    if (collisionsCount <= 0) return;
    for (auto& [key, c] : simpleCollisions) {
        if (!c) continue;
        c->remove = true;
        if (c->linkedCollision) c->linkedCollision->remove = true;
    }
}

void Actor::clearCollidedList() {
    while (!collidedList.empty()) collidedList.pop_back();
    // listChecked is an index into collidedList, so it must go back to zero with it; otherwise
    // getAllCollisionInfo would skip new hits.
    listChecked = 0;
}

// Masks are compared by identity and in either order, so A against B and B against A share one
// record. -1 means there is none.
std::int32_t Actor::alreadyCollided(const Mask* maskA, const Mask* maskB) {
    for (auto& [key, c] : simpleCollisions) {
        if (!c) continue;
        if ((c->maskA.get() == maskA && c->maskB.get() == maskB) ||
            (c->maskA.get() == maskB && c->maskB.get() == maskA))
            return key;
    }
    return -1;
}

// Keeps one record per pair of masks. A new pair takes collisionsCount as its key: with a count of
// 2 it is stored under 2 and the count becomes 3. A known pair keeps its key, and the new record
// takes over the old one's mirror.
Ref<Collision> Actor::addCollision(const Ref<Collision>& info) {
    std::int32_t key = alreadyCollided(info->maskA.get(), info->maskB.get());
    if (key == -1) {
        simpleCollisions.erase(collisionsCount);
        simpleCollisions[collisionsCount] = info;
        ++collisionsCount;
        return info;
    }
    Ref<Collision> old = simpleCollisions[key];
    // Adding the stored record again must not recycle it, hence the identity test.
    if (old && old != info) {
        // The mirror stays in the other table, now showing this record's side.
        if (Ref<Collision> mirror = old->linkedCollision) {
            info->switchData(mirror);
            info->linkedCollision = mirror;
            mirror->remove = false;
        }
        // The mirror now belongs to `info`, so the old record lets go of it before it returns to
        // the pool.
        old->linkedCollision = nullptr;
        Collision::recycle(old);
    }
    info->remove = false;
    simpleCollisions[key] = info;
    return info;
}

// Distance from the actor's centre to the right or left edge of the hitbox last checked, or half
// the width without one. For width 40 and a hitbox at 5 of width 20 it is 20 - (40 - 25) = 5 to
// the right and 20 - 5 = 15 to the left. It depends on the latest mask test, so call it right
// after the query.
double Actor::adjustByWidth(bool right) {
    double w = cacheWidth;
    Hitbox* h = _mask ? dynamic_cast<Hitbox*>(_mask->lastCheckedMask) : nullptr;
    if (!h) return w * 0.5;
    return right ? w * 0.5 - (w - (h->_x + h->_width)) : w * 0.5 - h->_x;
}

// The vertical twin: for height 30 and a hitbox at 10 of height 20, the bottom is 15 away and the
// top 5.
double Actor::adjustByHeight(bool bottom) {
    double hgt = cacheHeight;
    Hitbox* h = _mask ? dynamic_cast<Hitbox*>(_mask->lastCheckedMask) : nullptr;
    if (!h) return hgt * 0.5;
    return bottom ? hgt * 0.5 - (hgt - (h->_y + h->_height)) : hgt * 0.5 - h->_y;
}

// Turns the hits not yet looked at into linked records, one for each side, and returns the last
// solid one. Hits that are not solid are recorded too, but a null result lets moveAlong go on.
Ref<Collision> Actor::getAllCollisionInfo(double xDir, double yDir) {
    if (listChecked >= static_cast<std::int32_t>(collidedList.size())) return nullptr;
    Ref<Collision> result;
    while (listChecked < static_cast<std::int32_t>(collidedList.size())) {
        Ref<Actor> other = collidedList[static_cast<std::size_t>(listChecked)];
        ++listChecked;
        if (!other) continue;
        // fillCollisionInfo takes the other side's mask, solidity and bounds from colMask, so it
        // has to be set for each hit first.
        colMask = other->_mask;
        // A region only learns of the actor: it gets no record on either side.
        if (other->isRegionActor) {
            other->regionAddActor(this);
            continue;
        }
        Ref<Collision> info = Collision::get();
        fillCollisionInfo(*info, *other, xDir, yDir);
        addCollision(info);
        // addCollision may have handed over the mirror of an earlier record; a second one would
        // duplicate the pair in the other's table.
        if (!info->linkedCollision) {
            Ref<Collision> mirror = Collision::get();
            info->switchData(mirror);
            info->linkedCollision = mirror;
            other->addCollision(mirror);
        }
        if (info->solidCollision) result = info;
    }
    return result;
}

// Fills a record from this actor's side. It relies on colMask and on what the last mask test left
// behind, so it must follow the query that found `other`.
void Actor::fillCollisionInfo(Collision& info, Actor& other, double xDir, double yDir) {
    if (other.isRegionActor) {
        other.regionAddActor(this);
        return;
    }
    info.thisActor = info.actorA = this;
    info.otherActor = info.actorB = &other;
    info.maskA = _mask;
    info.maskB = colMask;
    info.solidCollision = _mask && _mask->solid && colMask && colMask->solid;
    Mask* checked = _mask ? _mask->lastCheckedMask : nullptr;
    // The mask last checked names both groups when there is one; otherwise the actors' own groups
    // stand in.
    info.groupA = checked ? checked->groupID : getGroupID();
    info.groupB = checked ? checked->lastColID : other.getGroupID();

    const std::string* response = Collision::responseFor(getGroupID(), other.getGroupID());
    // A response defined for the two groups overrules the masks: anything but "sensor" is solid,
    // even if neither mask is.
    if (response) info.solidCollision = *response != "sensor";

    if (colMask) {
        info.useBounds = true;
        // The bounds are copied into the record's own rectangle, so a later query on the same mask
        // cannot shift them.
        if (!info.bounds) info.bounds = runtime::make<platform::Rectangle>();
        const platform::Rectangle* b = colMask->lastBounds.get();
        info.bounds->x = b ? b->x : 0;
        info.bounds->y = b ? b->y : 0;
        info.bounds->width = b ? b->width : 0;
        info.bounds->height = b ? b->height : 0;
    }
    // For a tile the side follows from the direction of travel: moving right (xDir = 1) sets
    // thisFromRight. Between actors the box corners decide, and with equal corners both "this"
    // flags stay false.
    bool tile = other.ID == Utils::INTEGER_MAX;
    if (xDir != 0) {
        info.thisFromLeft = tile ? xDir < 0 : colX > other.colX;
        info.thisFromRight = tile ? xDir > 0 : other.colX > colX;
        info.otherFromLeft = !info.thisFromLeft;
        info.otherFromRight = !info.thisFromRight;
        info.thisFromTop = info.thisFromBottom = info.otherFromTop = info.otherFromBottom = false;
    }
    // Clears the x flags, so a call with both directions set would keep just the vertical sides.
    // moveAlong passes one direction at a time.
    if (yDir != 0) {
        info.thisFromTop = tile ? yDir < 0 : colY > other.colY;
        info.thisFromBottom = tile ? yDir > 0 : other.colY > colY;
        info.otherFromTop = !info.thisFromTop;
        info.otherFromBottom = !info.thisFromBottom;
        info.thisFromLeft = info.thisFromRight = info.otherFromLeft = info.otherFromRight = false;
    }
    info.thisCollidedWithActor = true;
    info.thisCollidedWithTile = tile;
    if (response)
        info.thisCollidedWithSensor = *response == "sensor";
    else
        info.thisCollidedWithSensor = !(info.maskB && info.maskB->solid);
    info.thisCollidedWithTerrain = false;
    info.otherCollidedWithActor = true;
    info.otherCollidedWithTile = tile;
    info.otherCollidedWithSensor = !(info.maskA && info.maskA->solid);
    info.otherCollidedWithTerrain = false;
}

namespace {

// Moves the actor by `by` along one axis (x when `horizontal`, else y). A move
// that may meet a solid mask goes in steps of at most one pixel and stops flush
// against the first mask that answers with a solid collision record. The axis
// is a template argument, so each sweep compiles without the axis tests.
template <bool horizontal>
void moveAlong(Actor& a, double by, const Dynamic& types, bool sweep) {
    // A reference, so the writes below move the actor itself. Its box follows at the next query or
    // at the end of moveActorBy.
    double& pos = horizontal ? a.realX : a.realY;
    // The place to test with this axis at p and the other one where it is.
    auto probeX = [&](double p) { return horizontal ? p : a.realX; };
    auto probeY = [&](double p) { return horizontal ? a.realY : p; };
    // From the centre to the edge of the mask last checked: right or bottom when
    // `positive`, else left or top.
    auto halfTowards = [&](bool positive) {
        return horizontal ? a.adjustByWidth(positive) : a.adjustByHeight(positive);
    };

    // Rounded away from the start, so a partly entered pixel is tested: from 10.2, a move of 3.5
    // tests 14 and one of -3.5 tests 6.
    const double target = by > 0 ? std::ceil(pos + by) : std::floor(pos + by);
    a.clearCollidedList();
    // A free end place lets the whole move happen at once. `sweep` forces the steps, since a long
    // move could otherwise jump over something in between.
    if (!a.collidable || (!sweep && !a.collideTypes(types, probeX(target), probeY(target)))) {
        pos += by;
        return;
    }
    // Hits at the end place must be forgotten: collideTypes reports just new entries, so the steps
    // would otherwise pass through them.
    a.clearCollidedList();
    // A move of 2.5 goes in steps of 1, 1 and 0.5. The last step equals the remainder, so r ends
    // at exactly zero.
    for (double r = by; r != 0;) {
        double s = std::fabs(r) >= 1 ? 1 : std::fabs(r);
        if (r < 0) s = -s;
        const double p = s > 0 ? std::ceil(pos + s) : std::floor(pos + s);
        if (Ref<Actor> region = a.collide(REGION_GROUP, probeX(p), probeY(p))) region->regionAddActor(&a);
        Ref<Collision> c;
        // A sensor stays in the list after its first step, so later steps do not record it again.
        if (a.collideTypes(types, probeX(p), probeY(p)) &&
            (c = horizontal ? a.getAllCollisionInfo(s, 0) : a.getAllCollisionInfo(0, s))) {
            (horizontal ? a.xSpeed : a.ySpeed) = 0;
            // The step has not been added to pos yet, so without bounds the actor rests at its
            // last free place.
            if (c->useBounds && c->bounds) {
                const platform::Rectangle& b = *c->bounds;
                const double start = horizontal ? b.x : b.y;
                const double extent = horizontal ? b.width : b.height;
                // Rounding matches resetReal, which rounds half the size down. With width 31 and a
                // mask from 100 to 132, moving right ends at 100 - 16 = 84, a box from 69 to 100;
                // moving left ends at 132 + 15 = 147, a box starting at 132.
                if (s > 0)
                    pos = start - std::ceil(halfTowards(true));
                else
                    pos = start + extent + std::floor(halfTowards(false));
            }
            return;
        }
        pos += s;
        r -= s;
    }
}

}  // namespace

// Moves along x, then y, so an actor stopped on one axis can still slide along the other. Null
// `types` moves without any test. A zero move returns before the old records are marked, so they
// stay in force.
void Actor::moveActorBy(double x, double y, const Dynamic& types, bool sweep) {
    if (x == 0 && y == 0) return;
    clearCollisionInfoList();
    clearCollidedList();
    if (types.isNull()) {
        realX += x;
        realY += y;
        resetReal(realX, realY);
        return;
    }
    if (x != 0) moveAlong<true>(*this, x, types, sweep);
    if (y != 0) moveAlong<false>(*this, y, types, sweep);
    // moveAlong writes realX and realY alone; the box must catch up even when a move was cut
    // short.
    resetReal(realX, realY);
}

void Actor::moveActorTo(double x, double y, const Dynamic& types, bool sweep) {
    moveActorBy(x - realX, y - realY, types, sweep);
}

// `amount` is the length of the step: 30 right and 40 down with an amount of 10 gives a move of
// (6, 8).
void Actor::moveActorTowards(double x, double y, double amount, const Dynamic& types, bool sweep) {
    Ref<platform::Point> pt = Utils::point ? Utils::point : runtime::make<platform::Point>();
    pt->x = x - realX;
    pt->y = y - realY;
    // At the target the length is zero and must not be divided by; moveActorBy then returns at
    // once.
    if (pt->x != 0 || pt->y != 0) {
        double len = std::sqrt(pt->x * pt->x + pt->y * pt->y);
        pt->x = pt->x / len * amount;
        pt->y = pt->y / len * amount;
    }
    moveActorBy(pt->x, pt->y, types, sweep);
}

// Reports the unmarked records to this actor's listeners, then to the host. Records added under
// new keys meanwhile wait for the next call.
void Actor::handleCollisionsSimple() {
    if (collisionsCount <= 0) return;
    // Listeners may add records (their own moves): walk a snapshot of the keys.
    std::vector<std::int32_t> keys;
    keys.reserve(simpleCollisions.size());
    for (auto& [key, c] : simpleCollisions) keys.push_back(key);
    // Holds a reference to the actor while its listeners run.
    Ref<Actor> self(this);
    for (std::int32_t key : keys) {
        // Looked up afresh, because an earlier listener may have replaced or marked the record;
        // `c` then keeps it alive through its own calls.
        auto it = simpleCollisions.find(key);
        if (it == simpleCollisions.end()) continue;
        Ref<Collision> c = it->second;
        if (!c || c->remove) continue;
        lastCollided = Ref<Actor>(actorOf(c->otherActor));
        ActorHost::invokeListeners2(Dynamic(collisionListeners), Dynamic(c));
        if (ActorHost* e = ActorHost::current()) e->handleCollision(self, c);
    }
}

}  // namespace quarvel
