/*
 * Runs property tweens from one process-wide list kept in creation order. Actuate::tween() takes
 * clashing properties away from older tweens, reads the start values and adds the new tween; each
 * Actuate::update() then reads the clock, writes eased values, runs handlers and drops what has
 * finished. A tween ends by its active_ flag being cleared, and update() and stop() check that
 * flag while walking a copy of the list, so handlers may start or stop tweens in the middle of an
 * update. Script errors from property access and exceptions from handlers are traced, not passed
 * on.
 */
#include "platform/tween/Actuate.h"

#include <algorithm>
#include <exception>

#include "platform/system/System.h"
#include "runtime/ClassInfo.h"
#include "runtime/Error.h"
#include "runtime/Trace.h"

namespace platform {

namespace {

struct TweenState {
    std::vector<TweenRef> tweens;  // creation order
    std::function<double()> clock;
};

TweenState& tweenState() {
    static TweenState s;
    return s;
}

// The application's clock: tweens keep time with the frames, on the manual
// clock of a run without a window as on the real one.
double defaultClock() { return System::getTimerExact(); }

// Handlers are guarded: a throw is traced and the kit goes on.
void guarded(const std::function<void()>& f) {
    // Calling an empty std::function throws, so without this check a tween with no handler would
    // be traced as failed.
    if (!f) return;
    try {
        f();
    } catch (const runtime::ScriptError& e) {
        QTRACE(e.text());
    } catch (const std::exception& e) {
        QTRACE(std::string("Tween handler failed: ") + e.what());
    } catch (...) {
        QTRACE("Tween handler failed");
    }
}

// Binds the script closure to its own parameters, so the array behind Args lives as long as the
// handler does. A null closure gives an empty function, which clears a handler set before.
std::function<void()> wrapClosure(const runtime::Dynamic& handler, std::vector<runtime::Dynamic> params) {
    if (handler.isNull()) return {};
    return [handler, params = std::move(params)] { handler(runtime::Args(params.data(), params.size())); };
}

// remove_if keeps the survivors in order, and the creation-order rule for writes and ties rests on
// that.
void dropInactive() {
    auto& v = tweenState().tweens;
    v.erase(std::remove_if(v.begin(), v.end(), [](const TweenRef& t) { return !t->active(); }), v.end());
}

}  // namespace

// --- TweenActuator ---------------------------------------------------------

TweenActuator& TweenActuator::ease(const EaseRef& easing) {
    ease_ = easing ? easing : Linear::easeNone();
    return *this;
}

TweenActuator& TweenActuator::onUpdate(std::function<void()> handler) {
    onUpdate_ = std::move(handler);
    return *this;
}

TweenActuator& TweenActuator::onComplete(std::function<void()> handler) {
    onComplete_ = std::move(handler);
    return *this;
}

TweenActuator& TweenActuator::onUpdate(const runtime::Dynamic& handler, std::vector<runtime::Dynamic> params) {
    return onUpdate(wrapClosure(handler, std::move(params)));
}

TweenActuator& TweenActuator::onComplete(const runtime::Dynamic& handler, std::vector<runtime::Dynamic> params) {
    return onComplete(wrapClosure(handler, std::move(params)));
}

TweenActuator& TweenActuator::delay(double seconds) {
    // A delay set after creation still counts from creation.
    delay_ = seconds > 0 ? seconds * 1000 : 0;
    // tween() has already read the start values; clearing the flag makes update() read them again
    // once the wait is over.
    begun_ = false;
    return *this;
}

std::vector<std::string> TweenActuator::properties() const {
    std::vector<std::string> names;
    for (const auto& p : properties_) names.push_back(p.name);
    return names;
}

void TweenActuator::begin() {
    begun_ = true;
    for (auto it = properties_.begin(); it != properties_.end();) {
        // Made afresh for each property, so a read that throws cannot pass the previous property's
        // number on as this one's start.
        runtime::Dynamic v;
        try {
            v = runtime::reflect::getProperty(target_, it->name);
        } catch (const runtime::ScriptError& e) {
            QTRACE(e.text());
        }
        if (!v.isNumber()) {
            QTRACE("Cannot tween property " + it->name + ": not a number");
            it = properties_.erase(it);
            continue;
        }
        it->start = v.toFloat();
        ++it;
    }
}

void TweenActuator::write(double eased, bool toEnd) {
    for (auto it = properties_.begin(); it != properties_.end();) {
        // With start 10 and end 30, an eased 0.25 writes 15 and an overshooting 1.1 writes 32. The
        // last write uses the stored end value itself, so neither rounding nor an easing that
        // finishes off 1 can shift it.
        const double value = toEnd ? it->end : it->start + (it->end - it->start) * eased;
        try {
            runtime::reflect::setProperty(target_, it->name, value);
            ++it;
        } catch (const runtime::ScriptError& e) {
            QTRACE(e.text());
            it = properties_.erase(it);  // traced once, then left alone
        }
    }
}

void TweenActuator::callUpdate() { guarded(onUpdate_); }
void TweenActuator::callComplete() { guarded(onComplete_); }

// --- Actuate ---------------------------------------------------------------

TweenRef Actuate::tween(const runtime::Ref<runtime::Object>& target, double durationSeconds, Properties properties,
                        bool overwrite) {
    auto t = runtime::make<TweenActuator>();
    t->target_ = target;
    t->ease_ = Linear::easeNone();
    t->created_ = now();
    t->duration_ = durationSeconds > 0 ? durationSeconds * 1000 : 0;
    if (!target) {
        QTRACE("Cannot tween a null target");
        // The caller still gets an object to chain settings on, but it does not enter the list, so
        // update() never runs its handlers.
        t->active_ = false;
        return t;
    }
    for (auto& [name, end] : properties) t->properties_.push_back({std::move(name), end, 0});
    if (overwrite) {
        std::vector<std::string> names = t->properties();
        // stop() reads an empty list as all properties, hence the check. The new tween is not
        // listed yet, so it cannot stop itself, and begin() then starts from the values the older
        // tweens left behind.
        if (!names.empty()) stop(target, names, false, false);
    }
    t->begin();
    tweenState().tweens.push_back(t);
    return t;
}

TweenRef Actuate::tween(const runtime::Ref<runtime::Object>& target, double durationSeconds,
                        const runtime::Ref<runtime::Map>& properties, bool overwrite) {
    Properties list;
    // A null map gives a tween that writes nothing but still runs its time and handlers.
    if (properties) {
        for (const auto& [key, value] : properties->entries) {
            if (value.isNumber())
                list.emplace_back(key, value.toFloat());
            else
                QTRACE("Cannot tween property " + key + " to " + value.toString());
        }
    }
    return tween(target, durationSeconds, std::move(list), overwrite);
}

void Actuate::stop(const runtime::Ref<runtime::Object>& target, const std::vector<std::string>& properties,
                   bool complete, bool sendEvent) {
    if (!target) return;
    // Most objects have no tween: nothing to look through a copy of.
    const auto& all = tweenState().tweens;
    if (std::none_of(all.begin(), all.end(),
                     [&](const TweenRef& t) { return t->active_ && t->target_.get() == target.get(); })) {
        dropInactive();
        return;
    }
    std::vector<TweenRef> finished;
    // Property setters run inside this loop and may start or stop tweens, so it walks a copy.
    for (const auto& t : std::vector<TweenRef>(all)) {
        if (!t->active_ || t->target_.get() != target.get()) continue;
        // A tween stopped during its delay is begun first, which drops properties that no longer
        // read as numbers before any jump to an end value.
        if (!t->begun_) t->begin();
        if (properties.empty()) {
            if (complete) t->write(1, true);
            t->properties_.clear();
        } else {
            auto& ps = t->properties_;
            for (auto it = ps.begin(); it != ps.end();) {
                if (std::find(properties.begin(), properties.end(), it->name) == properties.end()) {
                    ++it;
                    continue;
                }
                if (complete) {
                    try {
                        runtime::reflect::setProperty(target, it->name, it->end);
                    } catch (const runtime::ScriptError& e) {
                        QTRACE(e.text());
                    }
                }
                // The property goes even when its final write threw, so the tween cannot write it
                // again.
                it = ps.erase(it);
            }
            // A tween of x and y that loses only x carries on with y, and its onComplete waits for
            // the normal end.
            if (!ps.empty()) continue;
        }
        t->active_ = false;
        if (complete && sendEvent) finished.push_back(t);
    }
    dropInactive();
    // Handlers run last, when the flags and the list are settled, so they can start new tweens on
    // the same target.
    for (const auto& t : finished) t->callComplete();
}

void Actuate::stop(const runtime::Ref<runtime::Object>& target, const runtime::Dynamic& properties, bool complete,
                   bool sendEvent) {
    std::vector<std::string> names;
    if (properties.isString()) {
        names.push_back(properties.stringValue());
    } else if (auto list = properties.asArray()) {
        for (const auto& v : list->items) names.push_back(v.toString());
    } else if (auto map = properties.asMap()) {
        for (const auto& entry : map->entries) names.push_back(entry.first);
    } else if (!properties.isNull()) {
        QTRACE("Cannot stop tweens of properties " + properties.toString());
        return;
    }
    // Passed on, the empty vector would stop every property of the target.
    if (!properties.isNull() && names.empty()) return;  // an empty list names nothing
    stop(target, names, complete, sendEvent);
}

void Actuate::unload(const runtime::Ref<runtime::Object>& target) {
    if (!target) return;
    // Clearing the flag matters as well as leaving the list: an update() under way still holds
    // these tweens in its copy and skips them by it.
    for (const auto& t : tweenState().tweens)
        if (t->target_.get() == target.get()) t->active_ = false;
    dropInactive();
}

void Actuate::reset() {
    auto old = std::move(tweenState().tweens);
    tweenState().tweens.clear();
    for (const auto& t : old) t->active_ = false;
}

bool Actuate::isActive() { return activeCount() > 0; }

int Actuate::activeCount() {
    int n = 0;
    for (const auto& t : tweenState().tweens) n += t->active_ ? 1 : 0;
    return n;
}

void Actuate::update() {
    // Read once, so all tweens in this update are placed at the same moment however long the
    // handlers take.
    const double time = now();
    // Tweens added by handlers wait for the next update.
    const std::vector<TweenRef> running(tweenState().tweens);
    std::vector<TweenRef> done;
    for (const auto& t : running) {
        if (!t->active_) continue;  // stopped by a handler earlier in this update
        const double start = t->created_ + t->delay_;
        if (time < start) continue;
        if (!t->begun_) t->begin();
        // Created at 1000 with a delay of 500 and a duration of 2000, a tween starts at 1500, so
        // at 2000 k is 0.25 and from 3500 on it is 1. A zero duration skips the division and
        // finishes in the first update after the wait.
        const double k = t->duration_ <= 0 ? 1.0 : std::min(1.0, (time - start) / t->duration_);
        if (k >= 1)
            t->write(1, true);
        else
            t->write(t->ease_->calculate(k), false);
        t->callUpdate();
        // The tween's own onUpdate may just have stopped it, and then it must not complete.
        if (k >= 1 && t->active_) done.push_back(t);
    }
    // Earliest end first; stable_sort keeps creation order for ties.
    std::stable_sort(done.begin(), done.end(), [](const TweenRef& a, const TweenRef& b) {
        // If an update at 1600 finishes tweens due at 1500 and 1200, the one due at 1200 completes
        // first even if it was created later.
        return a->created_ + a->delay_ + a->duration_ < b->created_ + b->delay_ + b->duration_;
    });
    std::erase_if(done, [](const TweenRef& t) { return !t->active_; });  // stopped by a later handler
    // All flags are cleared before the first onComplete runs, so a handler that calls stop() with
    // complete set cannot make another finished tween fire twice.
    for (const auto& t : done) t->active_ = false;
    dropInactive();
    for (const auto& t : done) t->callComplete();
}

void Actuate::setTimeSource(std::function<double()> clock) { tweenState().clock = std::move(clock); }

double Actuate::now() { return tweenState().clock ? tweenState().clock() : defaultClock(); }

}  // namespace platform
