#pragma once
// The base of everything on the display list: a transform (position, scale,
// rotation in degrees), alpha, visibility, an optional scroll rectangle, a blend
// mode and colour transform, and its place in the tree.

#include <bit>
#include <cstdint>
#include <optional>
#include <string>

#include "platform/display/BlendMode.h"
#include "platform/display/DrawChanges.h"
#include "platform/events/EventDispatcher.h"
#include "platform/geom/ColorTransform.h"
#include "platform/geom/Matrix.h"
#include "platform/geom/Rectangle.h"
#include "runtime/Dynamic.h"

namespace platform {

class DisplayObjectContainer;
class Stage;

// What the renderer finds in a node, without a cast per node.
enum class DisplayKind : std::uint8_t { Object, Container, Shape, Sprite, Bitmap, Stage, GLView };

class DisplayObject : public EventDispatcher {
    RUNTIME_CLASS()
public:
    DisplayObject() = default;
    ~DisplayObject() override;

    DisplayKind displayKind() const noexcept { return kind_; }
    // Moves whenever what this node or a node under it reads when drawn
    // changes (as DrawChanges counts it, images aside); never the same for
    // two nodes' changes, so an equal stamp is the same, unchanged subtree.
    std::uint64_t drawStamp() const noexcept { return drawStamp_; }

    double x() const { return x_; }
    void setX(double v) { assign(x_, v); }
    double y() const { return y_; }
    void setY(double v) { assign(y_, v); }
    double scaleX() const { return scaleX_; }
    void setScaleX(double v) { assign(scaleX_, v); }
    double scaleY() const { return scaleY_; }
    void setScaleY(double v) { assign(scaleY_, v); }
    // Degrees, kept in -180..180.
    double rotation() const { return rotation_; }
    void setRotation(double degrees);
    double alpha() const { return alpha_; }
    virtual void setAlpha(double v) { assign(alpha_, v); }
    bool visible() const { return visible_; }
    void setVisible(bool v) {
        if (visible_ != v) noteDrawChange();
        visible_ = v;
    }
    const std::string& name() const { return name_; }
    void setName(std::string n) { name_ = std::move(n); }
    bool mouseEnabled() const { return mouseEnabled_; }
    void setMouseEnabled(bool v) { mouseEnabled_ = v; }
    BlendMode blendMode() const { return blendMode_; }
    void setBlendMode(BlendMode m) {
        if (blendMode_ != m) noteDrawChange();
        blendMode_ = m;
    }

    // Content is shown through this window of local space, moved to 0,0.
    const std::optional<Rectangle>& scrollRect() const { return scrollRect_; }
    void setScrollRect(std::optional<Rectangle> r) {
        noteDrawChange();
        scrollRect_ = std::move(r);
    }

    // The engine's filter list; stored and handed back, not applied.
    const runtime::Dynamic& filters() const { return filters_; }
    void setFilters(runtime::Dynamic f) { filters_ = std::move(f); }

    const ColorTransform& colorTransform() const { return colorTransform_; }
    void setColorTransform(const ColorTransform& ct) {
        noteDrawChange();
        colorTransform_ = ct;
    }

    // Scale, rotate, translate from the fields above.
    Matrix transformMatrix() const;
    // Decomposes into x, y, scaleX, scaleY and rotation (no skew kept).
    void setTransformMatrix(const Matrix& m);
    // The transform from local space to the root of the tree (the stage).
    Matrix concatenatedMatrix() const;

    // Size of the bounds in the parent's space; setting scales to fit (a node
    // with nothing in it keeps its scale).
    double width() const;
    void setWidth(double w);
    double height() const;
    void setHeight(double h);

    DisplayObjectContainer* parent() const { return parent_; }
    // The stage this object is on, or null.
    Stage* stage() const;
    // The top of this object's tree.
    DisplayObject* root() const;

    Point localToGlobal(const Point& p) const;
    Point globalToLocal(const Point& p) const;
    // Bounds in the space of `target` (null: this object's own space).
    Rectangle getBounds(const DisplayObject* target) const;
    // Bounds of this object's own content and children in its local space.
    virtual Rectangle localBounds() const { return Rectangle(); }

    // Mapped for scripts: "normal", "add", ...
    std::string blendModeText() const { return std::string(blendModeName(blendMode_)); }
    void setBlendModeText(const std::string& s);

protected:
    explicit DisplayObject(DisplayKind kind) : kind_(kind) {}
    // Sets a field, counting a change when its bits differ.
    void assign(double& field, double v) {
        if (std::bit_cast<std::uint64_t>(field) != std::bit_cast<std::uint64_t>(v)) noteDrawChange();
        field = v;
    }
    EventDispatcher* eventParent() const override;
    // Counts a change and stamps this node and those above it.
    void noteDrawChange();

private:
    friend class DisplayObjectContainer;

    DisplayKind kind_ = DisplayKind::Object;
    double x_ = 0, y_ = 0, scaleX_ = 1, scaleY_ = 1, rotation_ = 0, alpha_ = 1;
    bool visible_ = true;
    bool mouseEnabled_ = true;
    BlendMode blendMode_ = BlendMode::NORMAL;
    std::string name_;
    std::optional<Rectangle> scrollRect_;
    runtime::Dynamic filters_;
    ColorTransform colorTransform_;
    DisplayObjectContainer* parent_ = nullptr;  // the parent holds the reference
    std::uint64_t drawStamp_ = DrawChanges::nextStamp();
};

}  // namespace platform
