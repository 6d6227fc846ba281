#pragma once
// Easing functions for tweens: each maps progress 0..1 to eased progress
// (0 at the start, 1 at the end; Back and Elastic overshoot in between).
// The families hand out shared objects, so an easing can travel in a Dynamic.

#include <functional>

#include "runtime/ClassInfo.h"

namespace platform {

class Ease : public runtime::Object {
    RUNTIME_CLASS()
public:
    explicit Ease(std::function<double(double)> f) : f_(std::move(f)) {}
    double calculate(double k) const { return f_(k); }

private:
    std::function<double(double)> f_;
};

using EaseRef = runtime::Ref<Ease>;

struct Linear {
    static const EaseRef& easeNone();
};

#define PLATFORM_EASE_FAMILY(Name)            \
    struct Name {                             \
        static const EaseRef& easeIn();       \
        static const EaseRef& easeOut();      \
        static const EaseRef& easeInOut();    \
    };

PLATFORM_EASE_FAMILY(Quad)
PLATFORM_EASE_FAMILY(Cubic)
PLATFORM_EASE_FAMILY(Quart)
PLATFORM_EASE_FAMILY(Quint)
PLATFORM_EASE_FAMILY(Sine)
PLATFORM_EASE_FAMILY(Expo)
PLATFORM_EASE_FAMILY(Back)
PLATFORM_EASE_FAMILY(Elastic)
PLATFORM_EASE_FAMILY(Bounce)

#undef PLATFORM_EASE_FAMILY

// Registers the easing families by name ("platform.tween.Quad" with statics
// easeIn, easeOut, easeInOut; "platform.tween.Linear" with easeNone). Idempotent.
void registerTweenClasses();

}  // namespace platform
