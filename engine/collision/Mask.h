#pragma once
// Simple-physics collision mask. A bare Mask stands for the whole collision box
// of its parent; subclasses narrow it. collide() picks the test for a pair by
// the exact classes of both masks.

#include <cstdint>
#include <vector>

#include "platform/geom/Rectangle.h"
#include "runtime/ClassInfo.h"
#include "runtime/Dynamic.h"
#include "runtime/Object.h"

namespace quarvel {

class CollisionOwner;
class CollisionInfo;
class Masklist;

enum class MaskKind : std::uint8_t { Mask, Hitbox, Grid, Masklist, Pixelmask };

class Mask : public runtime::Object {
    RUNTIME_CLASS()
public:
    Mask();

    CollisionOwner* parent = nullptr;
    std::int32_t groupID = 0;
    Masklist* list = nullptr;
    runtime::Ref<platform::Rectangle> lastBounds;
    Mask* lastCheckedMask = nullptr;
    std::int32_t lastColID = -1;
    bool solid = true;
    std::vector<std::int32_t> collideTypes;

    MaskKind maskKind() const noexcept { return kind_; }
    // The dotted class name the routine tables are keyed by.
    const char* maskClass() const noexcept;

    virtual bool collide(Mask& other);
    virtual bool collideMask(Mask& other);
    virtual bool collideMasklist(Masklist& other);
    virtual void assignTo(CollisionOwner* parent);
    virtual void debugDraw() {}
    virtual void update() {}
    // Records this mask's own box (scene pixels) as its lastBounds: the mask that
    // a symmetric test found keeps the box that a mover is placed against.
    virtual void recordOwnBox();
    void projectMask(double axisX, double axisY, CollisionInfo& projection) const;

protected:
    explicit Mask(MaskKind kind);
    // The routine table: runs this mask's routine for a mask of class `key`;
    // false in `found` when the table has no entry for it.
    virtual bool check(MaskKind key, Mask& other, bool& found);

    // Parent box test, strict on all four sides.
    static bool overlap(double l1, double t1, double w1, double h1, double l2, double t2, double w2, double h2) {
        return l1 + w1 > l2 && t1 + h1 > t2 && l1 < l2 + w2 && t1 < t2 + h2;
    }

    MaskKind kind_;
};

// Target of mask projections, pooled.
class CollisionInfo : public runtime::Object {
    RUNTIME_CLASS()
public:
    CollisionInfo() { reset(); }

    double max = 0;
    double min = 0;
    runtime::Ref<Mask> maskA;
    runtime::Ref<Mask> maskB;
    bool solidCollision = true;

    void reset();
    static runtime::Ref<CollisionInfo> getCollisionInfo();
    static void recycle(const runtime::Ref<CollisionInfo>& info);
    static std::vector<runtime::Ref<CollisionInfo>> infoArray;
};

// A mask test called by name: the argument must be a mask of the test's class
// (anything else, null included, answers false).
template <class Self, class Other>
runtime::Dynamic collideByName(Self& self, bool (Self::*test)(Other&), const runtime::Dynamic& other) {
    runtime::Ref<Other> o = other.as<Other>();
    return runtime::Dynamic(o ? (self.*test)(*o) : false);
}

}  // namespace quarvel
