#pragma once
// The root of the display list. The application sets its size and installs the
// handler that carries out display-state changes.

#include <cstdint>
#include <functional>
#include <string>

#include "platform/display/DisplayObjectContainer.h"

namespace platform {

class Stage : public DisplayObjectContainer {
    RUNTIME_CLASS()
public:
    static constexpr const char* NORMAL = "normal";
    static constexpr const char* FULL_SCREEN = "fullScreen";
    static constexpr const char* FULL_SCREEN_INTERACTIVE = "fullScreenInteractive";

    Stage() : DisplayObjectContainer(DisplayKind::Stage) {}

    std::int32_t stageWidth = 640;
    std::int32_t stageHeight = 480;
    std::string align;             // "", "TL", ...
    std::string scaleMode = "noScale";
    double frameRate = 60;
    std::uint32_t color = 0xFFFFFF;  // background, 0xRRGGBB
    runtime::Ref<DisplayObject> focus;

    const std::string& displayState() const { return displayState_; }
    // Unknown states are traced and ignored; the handler (when installed) is
    // called with the new state after it is stored.
    void setDisplayState(const std::string& state);
    std::function<void(const std::string&)> displayStateHandler;

private:
    std::string displayState_ = NORMAL;
};

}  // namespace platform
