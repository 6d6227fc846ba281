/*
 * Computes a vector's length and builds the class description through which scripts construct a
 * vector and reach its fields and methods by name.
 */
#include "engine/physics/PhysicsVector.h"

#include <cmath>

#include "runtime/ClassBuilder.h"

namespace quarvel {

double PhysicsVector::length() const { return std::sqrt(x * x + y * y); }

const runtime::ClassInfo& PhysicsVector::staticClass() {
    using B = runtime::ClassBuilder<PhysicsVector>;
    // The static reference makes define run once, on the first call; later calls return the same
    // description.
    static const runtime::ClassInfo& info =
        runtime::define<PhysicsVector>("box2D.common.math.B2Vec2", &Object::staticClass(), [](B& b) {
            b.constructor<double, double>()
                .field("x", &PhysicsVector::x)
                .field("y", &PhysicsVector::y)
                .method("set", &PhysicsVector::set)
                .method("setZero", &PhysicsVector::setZero)
                .method("length", &PhysicsVector::length)
                .method("copy", &PhysicsVector::copy);
        });
    return info;
}

}  // namespace quarvel
