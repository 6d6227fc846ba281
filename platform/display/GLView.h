#pragma once
// A display object that draws with GL itself: while it is on the display list,
// the renderer calls `render` with the viewport in display order, with the
// renderer's batch flushed before and its state restored after.

#include <functional>

#include "platform/display/DisplayObject.h"

namespace platform {

class GLView : public DisplayObject {
    RUNTIME_CLASS()
public:
    GLView() : DisplayObject(DisplayKind::GLView) {}
    std::function<void(const Rectangle& viewport)> render;
};

}  // namespace platform
