#include "platform/events/EventDispatcher.h"

#include <algorithm>
#include <exception>
#include <string>

#include "platform/app/FatalError.h"
#include "runtime/Trace.h"

namespace platform {

namespace {
ListenerId nextListenerId() {
    static ListenerId next = 0;
    return ++next;
}
}  // namespace

EventDispatcher::~EventDispatcher() = default;

ListenerId EventDispatcher::addEventListener(const std::string& type, EventListener listener, bool useCapture,
                                             std::int32_t priority) {
    auto entry = std::make_shared<Entry>(Entry{nextListenerId(), std::move(listener), useCapture, priority});
    List& list = listeners_[type];
    // After every entry of the same or a higher priority.
    auto at = std::find_if(list.begin(), list.end(), [&](const auto& e) { return e->priority < priority; });
    ListenerId id = entry->id;
    list.insert(at, std::move(entry));
    return id;
}

void EventDispatcher::removeEventListener(const std::string& type, ListenerId id) {
    auto it = listeners_.find(type);
    if (it == listeners_.end()) return;
    List& list = it->second;
    for (auto e = list.begin(); e != list.end(); ++e) {
        if ((*e)->id != id) continue;
        (*e)->removed = true;
        list.erase(e);
        break;
    }
    if (list.empty()) listeners_.erase(it);
}

void EventDispatcher::removeAllEventListeners() {
    for (auto& [type, list] : listeners_)
        for (auto& e : list) e->removed = true;
    listeners_.clear();
}

bool EventDispatcher::hasEventListener(std::string_view type) const {
    return listeners_.find(std::string(type)) != listeners_.end();
}

void EventDispatcher::notify(Event& event, bool capturePhase) {
    auto it = listeners_.find(event.type);
    if (it == listeners_.end()) return;
    // A snapshot: additions wait for the next dispatch; removals are seen at once.
    List snapshot = it->second;
    // Held for the dispatch, unless it is not reference-counted at all.
    runtime::Ref<EventDispatcher> keepAlive(refCount() > 0 ? this : nullptr);
    event.currentTarget = this;
    for (const auto& e : snapshot) {
        if (e->removed || e->useCapture != capturePhase) continue;
        // A listener that throws is traced and the next one runs; an error
        // that ends the run passes.
        try {
            e->listener(event);
        } catch (const FatalError&) {
            throw;
        } catch (const std::exception& err) {
            QTRACE("Error in " + event.type + " listener: " + err.what());
        } catch (const std::string& text) {
            QTRACE("Error in " + event.type + " listener: " + text);
        } catch (const char* text) {
            QTRACE("Error in " + event.type + " listener: " + std::string(text ? text : ""));
        } catch (...) {
            QTRACE("Error in " + event.type + " listener: a value that is not an error was thrown");
        }
        if (event.stoppedNow_) break;
    }
}

bool EventDispatcher::dispatchEvent(Event& event) {
    // Held for the dispatch, unless it is not reference-counted at all.
    runtime::Ref<EventDispatcher> keepAlive(refCount() > 0 ? this : nullptr);
    event.target = this;
    event.stopped_ = event.stoppedNow_ = false;

    std::vector<runtime::Ref<EventDispatcher>> chain;  // parents, nearest first
    for (EventDispatcher* p = eventParent(); p; p = p->eventParent()) chain.emplace_back(p);

    event.eventPhase = EventPhase::CAPTURING_PHASE;
    for (auto it = chain.rbegin(); it != chain.rend() && !event.stopped_; ++it) (*it)->notify(event, true);

    if (!event.stopped_) {
        event.eventPhase = EventPhase::AT_TARGET;
        notify(event, false);
    }

    if (event.bubbles) {
        event.eventPhase = EventPhase::BUBBLING_PHASE;
        for (auto it = chain.begin(); it != chain.end() && !event.stopped_; ++it) (*it)->notify(event, false);
    }
    event.currentTarget = nullptr;
    return !event.prevented_;
}

}  // namespace platform
