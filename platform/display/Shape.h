#pragma once
// A display object that holds vector graphics and no children.

#include "platform/display/DisplayObject.h"
#include "platform/display/Graphics.h"

namespace platform {

class Shape : public DisplayObject {
    RUNTIME_CLASS()
public:
    Shape() : DisplayObject(DisplayKind::Shape), graphics_(runtime::make<Graphics>()) {}
    Graphics& graphics() const { return *graphics_; }
    runtime::Ref<Graphics> graphicsRef() const { return graphics_; }
    Rectangle localBounds() const override { return graphics_->bounds(); }

private:
    runtime::Ref<Graphics> graphics_;
};

}  // namespace platform
