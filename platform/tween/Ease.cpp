/*
 * Builds the easing curves and publishes them to the class registry. Each accessor creates its
 * Ease on first call and hands out that same object from then on, so easings can be shared between
 * tweens. Most curves follow from an ease-in shape: the ease-out is 1 - in(1 - k), and inOut()
 * joins a half-size copy of each. registerTweenClasses() exposes the accessors as statics under
 * "platform.tween." names, through which they can be looked up as Dynamic values.
 */
#include "platform/tween/Ease.h"

#include <cmath>
#include <numbers>

#include "runtime/ClassBuilder.h"

namespace platform {

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kBack = 1.70158;
constexpr double kElasticPeriod = 0.4;

// Four parabolas that meet at 1: the curve first reaches 1 at k = 1/2.75, then dips to 0.75,
// 0.9375 and 0.984375 in turn. At k = 0.5 the second piece gives 7.5625 * 0.04545² + 0.75, about
// 0.766. The offsets and constants belong together; changing one alone makes the value jump at a
// join.
double bounceOut(double k) {
    if (k < 1 / 2.75) return 7.5625 * k * k;
    if (k < 2 / 2.75) {
        k -= 1.5 / 2.75;
        return 7.5625 * k * k + 0.75;
    }
    if (k < 2.5 / 2.75) {
        k -= 2.25 / 2.75;
        return 7.5625 * k * k + 0.9375;
    }
    k -= 2.625 / 2.75;
    return 7.5625 * k * k + 0.984375;
}

double elasticIn(double k) {
    // Without this the formula would start at about -0.001, since 2^-10 is small but not zero.
    if (k <= 0) return 0;
    if (k >= 1) return 1;
    const double s = kElasticPeriod / 4;
    return -(std::pow(2, 10 * (k - 1)) * std::sin((k - 1 - s) * 2 * kPi / kElasticPeriod));
}

// elasticIn turned round, 1 - elasticIn(1 - k): the swing is widest at the start and dies away
// towards 1.
double elasticOut(double k) {
    if (k <= 0) return 0;
    // The formula alone would end at about 1.001.
    if (k >= 1) return 1;
    const double s = kElasticPeriod / 4;
    return std::pow(2, -10 * k) * std::sin((k - s) * 2 * kPi / kElasticPeriod) + 1;
}

// In-out from an in-curve: the first half runs it forward, the second mirrored.
double inOut(double (*in)(double), double k) {
    // With a square curve, k = 0.25 gives 0.25 / 2 = 0.125 and k = 0.75 gives 1 - 0.125 = 0.875.
    // The halves meet at 0.5 only because in(1) is 1, so a curve passed here must end there.
    return k < 0.5 ? in(2 * k) / 2 : 1 - in(2 - 2 * k) / 2;
}

double powIn(double k, int n) { return std::pow(k, n); }

EaseRef makeEase(std::function<double(double)> f) { return runtime::make<Ease>(std::move(f)); }

}  // namespace

const EaseRef& Linear::easeNone() {
    static const EaseRef e = makeEase([](double k) { return k; });
    return e;
}

// For Quad at k = 0.25, easeIn gives 0.0625 and easeOut 1 - 0.75² = 0.4375. N is pasted in as a
// literal, so the inner lambda captures nothing and can become the plain function pointer inOut()
// takes.
#define POW_FAMILY(Name, N)                                                                      \
    const EaseRef& Name::easeIn() {                                                              \
        static const EaseRef e = makeEase([](double k) { return powIn(k, N); });                 \
        return e;                                                                                \
    }                                                                                            \
    const EaseRef& Name::easeOut() {                                                             \
        static const EaseRef e = makeEase([](double k) { return 1 - powIn(1 - k, N); });         \
        return e;                                                                                \
    }                                                                                            \
    const EaseRef& Name::easeInOut() {                                                           \
        static const EaseRef e = makeEase([](double k) {                                         \
            return inOut(+[](double x) { return powIn(x, N); }, k);                              \
        });                                                                                      \
        return e;                                                                                \
    }

POW_FAMILY(Quad, 2)
POW_FAMILY(Cubic, 3)
POW_FAMILY(Quart, 4)
POW_FAMILY(Quint, 5)
#undef POW_FAMILY

const EaseRef& Sine::easeIn() {
    static const EaseRef e = makeEase([](double k) { return 1 - std::cos(k * kPi / 2); });
    return e;
}
const EaseRef& Sine::easeOut() {
    static const EaseRef e = makeEase([](double k) { return std::sin(k * kPi / 2); });
    return e;
}
const EaseRef& Sine::easeInOut() {
    // The closed form of inOut() over the sine ease-in; both give about 0.146 at k = 0.25.
    static const EaseRef e = makeEase([](double k) { return -(std::cos(kPi * k) - 1) / 2; });
    return e;
}

const EaseRef& Expo::easeIn() {
    // 2^-10 is about 0.001, so k = 0 needs its own case to start exactly at 0.
    static const EaseRef e = makeEase([](double k) { return k <= 0 ? 0.0 : std::pow(2, 10 * (k - 1)); });
    return e;
}
const EaseRef& Expo::easeOut() {
    // Likewise the formula would stop at about 0.999.
    static const EaseRef e = makeEase([](double k) { return k >= 1 ? 1.0 : 1 - std::pow(2, -10 * k); });
    return e;
}
const EaseRef& Expo::easeInOut() {
    static const EaseRef e = makeEase([](double k) {
        if (k <= 0) return 0.0;
        if (k >= 1) return 1.0;
        return k < 0.5 ? std::pow(2, 20 * k - 10) / 2 : (2 - std::pow(2, -20 * k + 10)) / 2;
    });
    return e;
}

const EaseRef& Back::easeIn() {
    // Goes negative before it rises, to about -0.1 near k = 0.42, so a tween from 0 to 100 first
    // backs up to about -10.
    static const EaseRef e = makeEase([](double k) { return k * k * ((kBack + 1) * k - kBack); });
    return e;
}
const EaseRef& Back::easeOut() {
    static const EaseRef e = makeEase([](double k) {
        // Shifting k to -1..0 and flipping the sign of kBack mirrors easeIn, so the curve passes 1
        // and settles back.
        k -= 1;
        return k * k * ((kBack + 1) * k + kBack) + 1;
    });
    return e;
}
const EaseRef& Back::easeInOut() {
    static const EaseRef e = makeEase([](double k) {
        return inOut(+[](double x) { return x * x * ((kBack + 1) * x - kBack); }, k);
    });
    return e;
}

const EaseRef& Elastic::easeIn() {
    static const EaseRef e = makeEase(elasticIn);
    return e;
}
const EaseRef& Elastic::easeOut() {
    static const EaseRef e = makeEase(elasticOut);
    return e;
}
const EaseRef& Elastic::easeInOut() {
    static const EaseRef e = makeEase([](double k) { return inOut(elasticIn, k); });
    return e;
}

const EaseRef& Bounce::easeIn() {
    static const EaseRef e = makeEase([](double k) { return 1 - bounceOut(1 - k); });
    return e;
}
const EaseRef& Bounce::easeOut() {
    static const EaseRef e = makeEase(bounceOut);
    return e;
}
const EaseRef& Bounce::easeInOut() {
    static const EaseRef e = makeEase([](double k) { return inOut(+[](double x) { return 1 - bounceOut(1 - x); }, k); });
    return e;
}

// The static reference makes the definition run once; calculate is the method it registers by
// name.
const runtime::ClassInfo& Ease::staticClass() {
    static const runtime::ClassInfo& info =
        runtime::define<Ease>("platform.tween.Ease", &runtime::Object::staticClass(),
                              [](runtime::ClassBuilder<Ease>& b) { b.method("calculate", &Ease::calculate); });
    return info;
}

namespace {

using Getter = const EaseRef& (*)();

void defineFamily(const char* name, std::initializer_list<std::pair<const char*, Getter>> members) {
    runtime::defineClass(name, &runtime::Object::staticClass(), [&](runtime::ClassInfo& c) {
        for (const auto& [member, get] : members) {
            runtime::Static s;
            s.name = member;
            // get is captured by value because the initializer list it comes from does not outlive
            // the registration call.
            s.get = [get] { return runtime::Dynamic(get()); };
            c.addStatic(std::move(s));
        }
    });
}

}  // namespace

void registerTweenClasses() {
    // The static's initializer runs once, which makes repeated calls harmless.
    static const bool done = [] {
        (void)Ease::staticClass();
        defineFamily("platform.tween.Linear", {{"easeNone", &Linear::easeNone}});
// One macro argument yields both the registered name and the C++ struct, so the two cannot drift
// apart.
#define FAMILY(Name)                                                                                 \
    defineFamily("platform.tween." #Name,                                                            \
                 {{"easeIn", &Name::easeIn}, {"easeOut", &Name::easeOut}, {"easeInOut", &Name::easeInOut}});
        FAMILY(Quad)
        FAMILY(Cubic)
        FAMILY(Quart)
        FAMILY(Quint)
        FAMILY(Sine)
        FAMILY(Expo)
        FAMILY(Back)
        FAMILY(Elastic)
        FAMILY(Bounce)
#undef FAMILY
        return true;
    }();
    (void)done;
}

}  // namespace platform
