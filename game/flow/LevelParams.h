#pragma once
// The progress record of one level: best stars, finished at least once, best
// time in seconds, finished with gravity turns alone. Stored by class name in
// the progress record, so it is made empty by name and filled field by field.

#include <cstdint>
#include <string>

#include "runtime/ClassInfo.h"
#include "runtime/Dynamic.h"

namespace scripts {

class LevelParams : public runtime::Object {
    RUNTIME_CLASS()
public:
    static constexpr double kDefaultTime = 120.0;

    LevelParams() = default;

    runtime::Dynamic name;  // text, or null
    std::int32_t stars = 0;
    bool completed = false;
    double tm = kDefaultTime;
    bool withoutHands = false;

    // A stored flag: true when present and its whole-number value is not 0.
    static bool storedFlag(const runtime::Dynamic& v);
    // A stored number: null 0, a text read as a number (NaN when it is none).
    static double storedNumber(const runtime::Dynamic& v);
};

}  // namespace scripts
