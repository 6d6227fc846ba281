#pragma once
// A terrain outline: a closed chain of edge shapes in physics units, its
// position and extent (physics units), and an optional simple-physics mask.

#include <vector>

#include <box2d/box2d.h>

#include "engine/collision/Mask.h"
#include "runtime/ClassInfo.h"

namespace quarvel {

class Wireframe : public runtime::Object {
    RUNTIME_CLASS()
public:
    Wireframe(double x, double y, double width, double height, std::vector<b2EdgeShape> shape,
              runtime::Ref<Mask> shape2 = nullptr)
        : x(x), y(y), shape(std::move(shape)), shape2(std::move(shape2)), width(width), height(height) {}

    double x = 0;
    double y = 0;
    std::vector<b2EdgeShape> shape;
    runtime::Ref<Mask> shape2;
    double width = 0;
    double height = 0;
};

}  // namespace quarvel
