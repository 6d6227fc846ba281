#pragma once
// One contact point of a collision record.

#include "runtime/ClassInfo.h"
#include "runtime/Object.h"

namespace quarvel {

class CollisionPoint : public runtime::Object {
    RUNTIME_CLASS()
public:
    CollisionPoint() = default;
    CollisionPoint(double x, double y, double normalX, double normalY)
        : x(x), y(y), normalX(normalX), normalY(normalY) {}

    double x = 0;
    double y = 0;
    double normalX = 0;
    double normalY = 0;
};

}  // namespace quarvel
