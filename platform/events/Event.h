#pragma once
// Events of the platform layer. Event objects are created by the dispatcher's
// caller and passed by reference; a listener that keeps one must copy it.

#include <string>

#include "runtime/Object.h"

namespace platform {

class EventDispatcher;

enum class EventPhase { CAPTURING_PHASE = 1, AT_TARGET = 2, BUBBLING_PHASE = 3 };

class Event : public runtime::Object {
public:
    static constexpr const char* ENTER_FRAME = "enterFrame";
    static constexpr const char* ACTIVATE = "activate";
    static constexpr const char* DEACTIVATE = "deactivate";
    static constexpr const char* ADDED = "added";
    static constexpr const char* ADDED_TO_STAGE = "addedToStage";
    static constexpr const char* REMOVED = "removed";
    static constexpr const char* REMOVED_FROM_STAGE = "removedFromStage";
    static constexpr const char* RESIZE = "resize";
    static constexpr const char* FULLSCREEN = "fullScreen";
    static constexpr const char* COMPLETE = "complete";
    static constexpr const char* SOUND_COMPLETE = "soundComplete";
    static constexpr const char* CLOSE = "close";

    explicit Event(std::string type, bool bubbles = false, bool cancelable = false)
        : type(std::move(type)), bubbles(bubbles), cancelable(cancelable) {}

    std::string type;
    bool bubbles;
    bool cancelable;

    // Set by the dispatcher; valid while the event is being dispatched.
    EventDispatcher* target = nullptr;
    EventDispatcher* currentTarget = nullptr;
    EventPhase eventPhase = EventPhase::AT_TARGET;

    void stopPropagation() noexcept { stopped_ = true; }
    void stopImmediatePropagation() noexcept { stopped_ = stoppedNow_ = true; }
    void preventDefault() noexcept {
        if (cancelable) prevented_ = true;
    }
    bool isDefaultPrevented() const noexcept { return prevented_; }

    bool propagationStopped() const noexcept { return stopped_; }
    bool immediatePropagationStopped() const noexcept { return stoppedNow_; }

private:
    friend class EventDispatcher;
    bool stopped_ = false;
    bool stoppedNow_ = false;
    bool prevented_ = false;
};

}  // namespace platform
