#pragma once
// The tween target of an actor's angle, in degrees.

#include "runtime/ClassInfo.h"
#include "runtime/Object.h"

namespace quarvel {

class AngleHolder : public runtime::Object {
    RUNTIME_CLASS()
public:
    double angle = 0;
};

}  // namespace quarvel
