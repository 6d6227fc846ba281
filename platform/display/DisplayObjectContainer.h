#pragma once
// A display object with children drawn in order (index 0 at the back).
// Adding dispatches "added" (bubbling) on the child and, when the container is on
// the stage, "addedToStage" on the child and then every descendant; removing
// dispatches "removed" and "removedFromStage" the same way before the child
// leaves. A bad index is traced and ignored.

#include <cstdint>
#include <vector>

#include "platform/display/DisplayObject.h"

namespace platform {

class DisplayObjectContainer : public DisplayObject {
    RUNTIME_CLASS()
public:
    DisplayObjectContainer() : DisplayObject(DisplayKind::Container) {}
    ~DisplayObjectContainer() override;

    // An object that has a parent leaves it first. Returns the child (null when refused).
    runtime::Ref<DisplayObject> addChild(runtime::Ref<DisplayObject> child);
    runtime::Ref<DisplayObject> addChildAt(runtime::Ref<DisplayObject> child, std::int32_t index);
    runtime::Ref<DisplayObject> removeChild(runtime::Ref<DisplayObject> child);
    runtime::Ref<DisplayObject> removeChildAt(std::int32_t index);
    // Removes the children from begin to end inclusive (end -1: the last).
    void removeChildren(std::int32_t begin = 0, std::int32_t end = -1);
    runtime::Ref<DisplayObject> getChildAt(std::int32_t index) const;
    runtime::Ref<DisplayObject> getChildByName(const std::string& name) const;
    // -1 when not a child.
    std::int32_t getChildIndex(const runtime::Ref<DisplayObject>& child) const;
    void setChildIndex(runtime::Ref<DisplayObject> child, std::int32_t index);
    void swapChildren(runtime::Ref<DisplayObject> a, runtime::Ref<DisplayObject> b);
    void swapChildrenAt(std::int32_t a, std::int32_t b);
    // Whether obj is this container or inside it.
    bool contains(const runtime::Ref<DisplayObject>& obj) const;
    std::int32_t numChildren() const { return static_cast<std::int32_t>(children_.size()); }
    bool mouseChildren() const { return mouseChildren_; }
    void setMouseChildren(bool v) { mouseChildren_ = v; }

    const std::vector<runtime::Ref<DisplayObject>>& children() const { return children_; }
    Rectangle localBounds() const override;

protected:
    explicit DisplayObjectContainer(DisplayKind kind) : DisplayObject(kind) {}
    // Bounds of own content (a sprite's graphics), without children.
    virtual Rectangle contentBounds() const { return Rectangle(); }

private:
    std::vector<runtime::Ref<DisplayObject>> children_;
    bool mouseChildren_ = true;
};

// Dispatches a non-bubbling event of `type` on obj and then on every descendant.
void broadcastToSubtree(DisplayObject& obj, const char* type);

}  // namespace platform
