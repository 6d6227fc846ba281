#pragma once
// A container with its own vector graphics, drawn below its children.

#include "platform/display/DisplayObjectContainer.h"
#include "platform/display/Graphics.h"

namespace platform {

class Sprite : public DisplayObjectContainer {
    RUNTIME_CLASS()
public:
    Sprite() : DisplayObjectContainer(DisplayKind::Sprite), graphics_(runtime::make<Graphics>()) {}
    Graphics& graphics() const { return *graphics_; }
    runtime::Ref<Graphics> graphicsRef() const { return graphics_; }
    bool buttonMode = false;

protected:
    Rectangle contentBounds() const override { return graphics_->bounds(); }

private:
    runtime::Ref<Graphics> graphics_;
};

}  // namespace platform
