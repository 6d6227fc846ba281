#pragma once
// Listener lists by event type, with a capture flag and a priority: higher
// priorities are called first, equal ones in the order they were added.
// A listener added during a dispatch is called from the next dispatch on; one
// removed during a dispatch is not called after its removal.
//
// Objects with a parent (display objects) override eventParent(): dispatchEvent
// then runs the capture phase from the root down, the target, and - for bubbling
// events - the bubble phase back up.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/events/Event.h"
#include "runtime/Object.h"

namespace platform {

using EventListener = std::function<void(Event&)>;
using ListenerId = std::uint64_t;

class EventDispatcher : public runtime::Object {
public:
    EventDispatcher() = default;
    EventDispatcher(const EventDispatcher&) = delete;
    EventDispatcher& operator=(const EventDispatcher&) = delete;
    ~EventDispatcher() override;

    // Returns a handle for removeEventListener.
    ListenerId addEventListener(const std::string& type, EventListener listener, bool useCapture = false,
                                std::int32_t priority = 0);
    void removeEventListener(const std::string& type, ListenerId id);
    void removeAllEventListeners();
    bool hasEventListener(std::string_view type) const;

    // The stage events ("addedToStage", "removedFromStage") are sent to whole
    // subtrees: the live listeners of each, of every dispatcher, are counted so
    // that a subtree is only walked where a listener can hear it.
    static std::int64_t stageListeners(std::string_view type, bool capture);

    // Dispatches with this object as the target; false when a listener prevented
    // the default action of a cancelable event.
    bool dispatchEvent(Event& event);

protected:
    // The next object up the chain (capture and bubble), or null.
    virtual EventDispatcher* eventParent() const { return nullptr; }

private:
    struct Entry {
        ListenerId id;
        EventListener listener;
        bool useCapture;
        std::int32_t priority;
        bool removed = false;
    };
    using List = std::vector<std::shared_ptr<Entry>>;

    // Calls this object's listeners of one phase.
    void notify(Event& event, bool capturePhase);
    // Keeps the stage-event counts: `by` listeners of the type came or went.
    static void countListeners(const std::string& type, const List& list, std::int64_t sign);
    static void countListener(const std::string& type, bool capture, std::int64_t by);

    std::unordered_map<std::string, List> listeners_;
};

}  // namespace platform
