/*
 * Stores listeners by event type and runs dispatches through the capture, target and bubble
 * phases. A dispatch first looks for a listener of the type on the target or its ancestors, then
 * fixes the chain of parents and notifies each object in turn. Entries are shared between the
 * stored list and the snapshot being run, so a removal reaches a dispatch already under way. Each
 * change to the lists also updates counts of stage-event listeners, shared by all dispatchers.
 */
#include "platform/events/EventDispatcher.h"

#include <algorithm>
#include <exception>
#include <string>

#include "platform/core/FatalError.h"
#include "runtime/Trace.h"

namespace platform {

namespace {
// One counter serves all dispatchers and is raised before use, so the first id is 1 and 0 is never
// handed out.
ListenerId nextListenerId() {
    static ListenerId next = 0;
    return ++next;
}

// Live listeners of the stage events: [added, removed][target, capture].
std::int64_t stageCounts[2][2] = {{0, 0}, {0, 0}};

// The result is the row in stageCounts; -1 marks a type that is not counted.
int stageEventIndex(std::string_view type) {
    if (type == Event::ADDED_TO_STAGE) return 0;
    if (type == Event::REMOVED_FROM_STAGE) return 1;
    return -1;
}
}  // namespace

EventDispatcher::~EventDispatcher() {
    // The counts outlive this object, so listeners still registered are taken off here; otherwise
    // subtrees would be walked for listeners that are gone.
    for (const auto& [type, list] : listeners_) countListeners(type, list, -1);
}

std::int64_t EventDispatcher::stageListeners(std::string_view type, bool capture) {
    const int i = stageEventIndex(type);
    return i < 0 ? 0 : stageCounts[i][capture ? 1 : 0];
}

void EventDispatcher::countListener(const std::string& type, bool capture, std::int64_t by) {
    const int i = stageEventIndex(type);
    if (i >= 0) stageCounts[i][capture ? 1 : 0] += by;
}

void EventDispatcher::countListeners(const std::string& type, const List& list, std::int64_t sign) {
    if (stageEventIndex(type) < 0) return;
    for (const auto& e : list) countListener(type, e->useCapture, sign);
}

ListenerId EventDispatcher::addEventListener(const std::string& type, EventListener listener, bool useCapture,
                                             std::int32_t priority) {
    auto entry = std::make_shared<Entry>(Entry{nextListenerId(), std::move(listener), useCapture, priority});
    List& list = listeners_[type];
    // After every entry of the same or a higher priority.
    auto at = std::find_if(list.begin(), list.end(), [&](const auto& e) { return e->priority < priority; });
    // Read before the move below, which leaves entry null.
    ListenerId id = entry->id;
    // The list stays sorted by falling priority: into 5, 0, 0 a new 3 goes at index 1 and another
    // 0 at the end.
    list.insert(at, std::move(entry));
    countListener(type, useCapture, 1);
    return id;
}

void EventDispatcher::removeEventListener(const std::string& type, ListenerId id) {
    auto it = listeners_.find(type);
    if (it == listeners_.end()) return;
    List& list = it->second;
    for (auto e = list.begin(); e != list.end(); ++e) {
        if ((*e)->id != id) continue;
        (*e)->removed = true;
        // Counted before the erase, which may destroy the entry whose capture flag is read here.
        countListener(type, (*e)->useCapture, -1);
        list.erase(e);
        break;
    }
    // No empty list stays behind, so hasEventListener and the check in dispatchEvent can go by the
    // presence of the type alone.
    if (list.empty()) listeners_.erase(it);
}

void EventDispatcher::removeAllEventListeners() {
    for (auto& [type, list] : listeners_) {
        // Counts and removed flags are settled while the entries can still be reached; the flags
        // stop a snapshot in progress from calling them.
        countListeners(type, list, -1);
        for (auto& e : list) e->removed = true;
    }
    listeners_.clear();
}

bool EventDispatcher::hasEventListener(std::string_view type) const {
    if (listeners_.empty()) return false;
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
            // Caught ahead of the general handlers, since the last one would otherwise swallow it.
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
        // Only the immediate stop ends this loop; after a plain stopPropagation the remaining
        // listeners of this object still run.
        if (event.stoppedNow_) break;
    }
}

bool EventDispatcher::dispatchEvent(Event& event) {
    // Held for the dispatch, unless it is not reference-counted at all.
    runtime::Ref<EventDispatcher> keepAlive(refCount() > 0 ? this : nullptr);
    event.target = this;
    // Cleared so that an event stopped in an earlier dispatch can travel again.
    event.stopped_ = event.stoppedNow_ = false;

    // Nobody on the way listens to this type: the phases would call no one.
    auto listens = [&event](const EventDispatcher& d) {
        return !d.listeners_.empty() && d.listeners_.find(event.type) != d.listeners_.end();
    };
    bool heard = listens(*this);
    // Ancestors count even for events that do not bubble, because they may listen in the capture
    // phase.
    for (EventDispatcher* p = eventParent(); p && !heard; p = p->eventParent()) heard = listens(*p);
    if (!heard) {
        // Leaves the event in the phase where a full run without a stop would have ended.
        event.eventPhase = event.bubbles ? EventPhase::BUBBLING_PHASE : EventPhase::AT_TARGET;
        event.currentTarget = nullptr;
        return !event.prevented_;
    }

    std::vector<runtime::Ref<EventDispatcher>> chain;  // parents, nearest first
    // Collected with references before any listener runs, so a listener that changes the parents
    // neither alters this path nor frees an object on it.
    for (EventDispatcher* p = eventParent(); p; p = p->eventParent()) chain.emplace_back(p);

    event.eventPhase = EventPhase::CAPTURING_PHASE;
    // Walked backwards, root first: for a shape in a sprite on a stage the chain is sprite, stage,
    // so capture visits stage then sprite, and bubbling sprite then stage.
    for (auto it = chain.rbegin(); it != chain.rend() && !event.stopped_; ++it) (*it)->notify(event, true);

    if (!event.stopped_) {
        event.eventPhase = EventPhase::AT_TARGET;
        // The target gets only this pass, so its own capture listeners stay silent for events
        // aimed at it.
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
