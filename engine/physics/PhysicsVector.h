#pragma once
// A 2D vector in physics units that scripts hold and read by name (x, y): the
// gravity the scripting interface reports, and its shared scratch vector.

#include <box2d/box2d.h>

#include "runtime/ClassInfo.h"

namespace quarvel {

class PhysicsVector : public runtime::Object {
    RUNTIME_CLASS()
public:
    PhysicsVector() = default;
    PhysicsVector(double x, double y) : x(x), y(y) {}
    explicit PhysicsVector(const b2Vec2& v) : x(v.x), y(v.y) {}

    double x = 0;
    double y = 0;

    void set(double nx, double ny) {
        x = nx;
        y = ny;
    }
    void setZero() { set(0, 0); }
    double length() const;
    runtime::Ref<PhysicsVector> copy() const { return runtime::make<PhysicsVector>(x, y); }
    b2Vec2 toB2() const { return b2Vec2(static_cast<float>(x), static_cast<float>(y)); }
};

}  // namespace quarvel
