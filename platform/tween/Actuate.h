#pragma once
// Property tweens on named numeric fields of runtime objects.
//
// A tween moves each named property of its target from the value it has when
// the tween starts to an end value over a duration, written by name through
// the class registry in accessor mode (setters run; integer fields keep the
// integer part). Progress follows a millisecond clock; nothing moves until
// Actuate::update() is called, which advances every tween to the clock's
// "now". No thread is involved: everything runs on the caller's thread.
//
// Order within one update: values are written for all tweens in creation
// order, each tween's onUpdate handler right after its own writes; then the
// tweens that reached their end run their onComplete handlers, earliest end
// time first, ties in creation order. Tweens created by a handler start moving
// from the next update.

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/tween/Ease.h"
#include "runtime/Dynamic.h"

namespace platform {

class Actuate;

class TweenActuator : public runtime::Object {
public:
    // Chainable settings. A null easing means Linear.easeNone.
    TweenActuator& ease(const EaseRef& easing);
    TweenActuator& onUpdate(std::function<void()> handler);
    TweenActuator& onComplete(std::function<void()> handler);
    // Closures from scripts, called with the given parameters.
    TweenActuator& onUpdate(const runtime::Dynamic& handler, std::vector<runtime::Dynamic> params = {});
    TweenActuator& onComplete(const runtime::Dynamic& handler, std::vector<runtime::Dynamic> params = {});
    // Seconds to wait before moving; start values are read when the wait ends.
    TweenActuator& delay(double seconds);

    const runtime::Ref<runtime::Object>& target() const { return target_; }
    double durationSeconds() const { return duration_ / 1000; }
    // Running: neither finished nor stopped.
    bool active() const { return active_; }
    // Names of the properties this tween still drives.
    std::vector<std::string> properties() const;

private:
    friend class Actuate;
    struct Property {
        std::string name;
        double end = 0;
        double start = 0;
    };

    void begin();                          // reads the start values
    void write(double eased, bool toEnd);  // writes every property
    void callUpdate();
    void callComplete();

    runtime::Ref<runtime::Object> target_;
    std::vector<Property> properties_;
    EaseRef ease_;
    std::function<void()> onUpdate_;
    std::function<void()> onComplete_;
    double created_ = 0;   // ms on the clock
    double delay_ = 0;     // ms
    double duration_ = 0;  // ms
    bool begun_ = false;
    bool active_ = true;
};

using TweenRef = runtime::Ref<TweenActuator>;

class Actuate {
public:
    using Properties = std::vector<std::pair<std::string, double>>;

    // Starts a tween of the target's named properties to their end values.
    // With overwrite, running tweens of the same target give up these
    // properties (a tween left with none ends without its handlers).
    static TweenRef tween(const runtime::Ref<runtime::Object>& target, double durationSeconds, Properties properties,
                          bool overwrite = true);
    // The same with a map {name: end value}; entries that are not numbers are
    // traced and skipped.
    static TweenRef tween(const runtime::Ref<runtime::Object>& target, double durationSeconds,
                          const runtime::Ref<runtime::Map>& properties, bool overwrite = true);

    // Stops the target's tweens of the named properties (all properties when
    // `properties` is empty). With `complete`, the stopped properties jump to
    // their end values, and a tween left without properties then runs its
    // onComplete handler when `sendEvent` is set; without `complete` nothing is
    // written and no handler runs.
    static void stop(const runtime::Ref<runtime::Object>& target, const std::vector<std::string>& properties = {},
                     bool complete = false, bool sendEvent = true);
    // Dynamic form: null = all properties; a text names one property; a list
    // names several; a map names its keys.
    static void stop(const runtime::Ref<runtime::Object>& target, const runtime::Dynamic& properties,
                     bool complete = false, bool sendEvent = true);
    // Forgets every tween of the target; no values written, no handlers.
    static void unload(const runtime::Ref<runtime::Object>& target);
    // Forgets every tween.
    static void reset();
    // Whether any tween is running.
    static bool isActive();
    static int activeCount();

    // Advances every tween to the clock's now.
    static void update();

    // The clock in milliseconds; null restores the default (System's clock:
    // the application's, manual or real).
    static void setTimeSource(std::function<double()> now);
    static double now();
};

}  // namespace platform
