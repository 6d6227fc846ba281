/*
 * Implements the tree of display nodes: their transforms, bounds, child lists and the events sent
 * as children come and go. Setters pass through assign or call noteDrawChange, which marks the
 * node and its ancestors as changed. Matrices and bounds are computed on request by climbing
 * parent_, so no cached geometry can go stale. A container owns its children through references,
 * while parent_ is a plain pointer back, so code that edits children_ must keep the two in step.
 * Events are dispatched in the middle of adding and removing, and listeners may alter the tree at
 * those points.
 */
#include "platform/display/DisplayObject.h"

#include <cmath>
#include <numbers>

#include "platform/display/DisplayObjectContainer.h"
#include "platform/display/Stage.h"
#include "platform/display/DisplayTrace.h"

namespace platform {

DisplayObject::~DisplayObject() = default;

void DisplayObject::setRotation(double degrees) {
    // NaN or infinity would spread through the matrices of the whole subtree, so the old angle
    // stays.
    if (!std::isfinite(degrees)) {
        PTRACE("rotation " << degrees << " ignored");
        return;
    }
    // fmod keeps the sign and leaves a value between -360 and 360, so one turn is enough to bring
    // it in range: 270 becomes -90, -270 becomes 90, while 180 and -180 both stay.
    double r = std::fmod(degrees, 360.0);
    if (r > 180) r -= 360;
    if (r < -180) r += 360;
    assign(rotation_, r);
}

void DisplayObject::noteDrawChange() {
    DrawChanges::note();
    const std::uint64_t stamp = DrawChanges::nextStamp();
    // One stamp goes to the node and its ancestors; siblings keep theirs, so their subtrees still
    // count as unchanged.
    for (DisplayObject* n = this; n; n = n->parent_) n->drawStamp_ = stamp;
}

Matrix DisplayObject::transformMatrix() const {
    Matrix m;
    // Without rotation no sine or cosine is needed, and b and c are exactly 0.
    if (rotation_ == 0) {
        m = Matrix(scaleX_, 0, 0, scaleY_, x_, y_);
    } else {
        m.createBox(scaleX_, scaleY_, rotation_ * std::numbers::pi / 180.0, x_, y_);
    }
    return m;
}

void DisplayObject::setTransformMatrix(const Matrix& m) {
    assign(x_, m.tx);
    assign(y_, m.ty);
    const double sx = std::hypot(m.a, m.b);
    double sy = std::hypot(m.c, m.d);
    // A negative determinant means the matrix mirrors, and the flip is put on scaleY. A node with
    // scaleX -1 therefore reads back as scaleX 1, scaleY -1 and rotation 180, which draws the
    // same.
    if (m.a * m.d - m.b * m.c < 0) sy = -sy;
    assign(scaleX_, sx);
    assign(scaleY_, sy);
    // With a zero x axis there is no direction to measure, so the angle falls back to 0. atan2
    // already gives -180..180.
    assign(rotation_, sx != 0 ? std::atan2(m.b, m.a) * 180.0 / std::numbers::pi : 0);
}

Matrix DisplayObject::concatenatedMatrix() const {
    Matrix m = transformMatrix();
    for (const DisplayObject* p = parent_; p; p = p->parent_) {
        Matrix pm = p->transformMatrix();
        // An ancestor's scroll offset applies to what is inside it, before its own transform: a
        // child at x 30, in an unscaled parent at x 100 scrolled by 10, lands at 120. The node's
        // own scrollRect is left out.
        if (p->scrollRect_) pm = pm.multiplied(Matrix(1, 0, 0, 1, -p->scrollRect_->x, -p->scrollRect_->y));
        m = pm.multiplied(m);
    }
    return m;
}

double DisplayObject::width() const { return getBounds(parent_).width; }
double DisplayObject::height() const { return getBounds(parent_).height; }

void DisplayObject::setWidth(double w) {
    Rectangle b = localBounds();
    if (b.width == 0) return;
    // Dividing by the unscaled width replaces the old scale instead of adding to it: content 50
    // wide set to 100 gets scaleX 2, whatever it had before.
    assign(scaleX_, w / b.width);
}

void DisplayObject::setHeight(double h) {
    Rectangle b = localBounds();
    if (b.height == 0) return;
    assign(scaleY_, h / b.height);
}

DisplayObject* DisplayObject::root() const {
    const DisplayObject* o = this;
    while (o->parent_) o = o->parent_;
    return const_cast<DisplayObject*>(o);
}

Stage* DisplayObject::stage() const {
    DisplayObject* r = root();
    // The cast relies on only Stage objects carrying this kind. A detached subtree has another
    // kind of root and gives null.
    return r->kind_ == DisplayKind::Stage ? static_cast<Stage*>(r) : nullptr;
}

Point DisplayObject::localToGlobal(const Point& p) const { return concatenatedMatrix().transformPoint(p.x, p.y); }

Point DisplayObject::globalToLocal(const Point& p) const {
    return concatenatedMatrix().inverted().transformPoint(p.x, p.y);
}

Rectangle DisplayObject::getBounds(const DisplayObject* target) const {
    // A scroll rectangle hides the content's real extent, so its size, placed at 0,0, stands for
    // the bounds.
    Rectangle local = scrollRect_ ? Rectangle(0, 0, scrollRect_->width, scrollRect_->height) : localBounds();
    if (target == this) return local;
    Matrix toGlobal = concatenatedMatrix();
    // Goes up to the root and back down into the target, so the two nodes need not be parent and
    // child. With a null target the box stays in root coordinates.
    if (target) toGlobal = target->concatenatedMatrix().inverted().multiplied(toGlobal);
    return toGlobal.transformRect(local);
}

void DisplayObject::setBlendModeText(const std::string& s) {
    if (auto m = parseBlendMode(s)) {
        setBlendMode(*m);
    } else {
        PTRACE("unknown blend mode \"" << s << "\"");
    }
}

EventDispatcher* DisplayObject::eventParent() const { return parent_; }

// ---- containers ----

DisplayObjectContainer::~DisplayObjectContainer() {
    // Children may outlive the container through other references, and their parent_ would then
    // dangle. No removal events are sent here.
    for (auto& c : children_) c->parent_ = nullptr;
}

void broadcastToSubtree(DisplayObject& obj, const char* type) {
    // Nothing anywhere listens: the walk would call nothing. An object is
    // sent the event when it listens itself or a capture listener may hear
    // it on the way (counts are read at its turn: listeners may add more).
    if (EventDispatcher::stageListeners(type, false) == 0 && EventDispatcher::stageListeners(type, true) == 0) return;
    // A listener may drop the last other reference to the object while it is still being walked.
    runtime::Ref<DisplayObject> keep(&obj);
    if (EventDispatcher::stageListeners(type, true) > 0 || obj.hasEventListener(type)) {
        Event e(type);
        obj.dispatchEvent(e);
    }
    if (auto* c = dynamic_cast<DisplayObjectContainer*>(&obj)) {
        // Listeners may edit the child list, which would invalidate iteration over the original.
        // The copy also keeps the children alive until their turn.
        auto copy = c->children();
        for (auto& child : copy) broadcastToSubtree(*child, type);
    }
}

runtime::Ref<DisplayObject> DisplayObjectContainer::addChild(runtime::Ref<DisplayObject> child) {
    // A child already here moves to the last place, which is one lower because it is counted
    // already: among three children it goes to 2, a new one to 3.
    return addChildAt(child, child && child->parent_ == this ? numChildren() - 1 : numChildren());
}

runtime::Ref<DisplayObject> DisplayObjectContainer::addChildAt(runtime::Ref<DisplayObject> child, std::int32_t index) {
    if (!child) {
        PTRACE("addChild: null child");
        return nullptr;
    }
    // The child is this container or holds it: only containers are parents,
    // so it is then on the way up from here.
    for (const DisplayObject* o = this; o; o = o->parent_) {
        if (o != child.get()) continue;
        PTRACE("addChild: an object cannot be added inside itself");
        return nullptr;
    }
    // Reordering within the same container sends no events.
    if (child->parent_ == this) {
        setChildIndex(child, index);
        return child;
    }
    if (index < 0 || index > numChildren()) {
        PTRACE("addChildAt: index " << index << " out of range 0.." << numChildren());
        return nullptr;
    }
    // The child parameter holds a reference, so the child survives when its old parent lets go.
    if (child->parent_) child->parent_->removeChild(child);
    // Room for a few children at once, not one, then two, then four.
    if (children_.capacity() == 0) children_.reserve(4);
    children_.insert(children_.begin() + index, child);
    child->parent_ = this;
    noteDrawChange();
    Event added(Event::ADDED, true);
    child->dispatchEvent(added);
    // An "added" listener may have moved the child elsewhere, so its parent is checked again.
    if (stage() && child->parent_ == this) broadcastToSubtree(*child, Event::ADDED_TO_STAGE);
    return child;
}

runtime::Ref<DisplayObject> DisplayObjectContainer::removeChild(runtime::Ref<DisplayObject> child) {
    std::int32_t i = getChildIndex(child);
    if (i < 0) {
        PTRACE("removeChild: not a child of this container");
        return nullptr;
    }
    return removeChildAt(i);
}

runtime::Ref<DisplayObject> DisplayObjectContainer::removeChildAt(std::int32_t index) {
    if (index < 0 || index >= numChildren()) {
        PTRACE("removeChildAt: index " << index << " out of range");
        return nullptr;
    }
    runtime::Ref<DisplayObject> child = children_[static_cast<std::size_t>(index)];
    Event removed(Event::REMOVED, true);
    child->dispatchEvent(removed);
    if (stage()) broadcastToSubtree(*child, Event::REMOVED_FROM_STAGE);
    // Listeners may have moved it already.
    std::int32_t now = getChildIndex(child);
    // If a listener moved the child, parent_ now belongs to its new container and must not be
    // cleared.
    if (now >= 0) {
        children_.erase(children_.begin() + now);
        child->parent_ = nullptr;
        noteDrawChange();
    }
    return child;
}

void DisplayObjectContainer::removeChildren(std::int32_t begin, std::int32_t end) {
    if (end < 0 || end >= numChildren()) end = numChildren() - 1;
    if (begin < 0) begin = 0;
    // Going backwards keeps the lower indices valid: with five children, begin 1 and end -1 remove
    // 4, 3, 2, 1. The check against numChildren ends the loop if listeners shrink the list.
    for (std::int32_t i = end; i >= begin && i < numChildren(); --i) removeChildAt(i);
}

runtime::Ref<DisplayObject> DisplayObjectContainer::getChildAt(std::int32_t index) const {
    if (index < 0 || index >= numChildren()) {
        PTRACE("getChildAt: index " << index << " out of range");
        return nullptr;
    }
    return children_[static_cast<std::size_t>(index)];
}

runtime::Ref<DisplayObject> DisplayObjectContainer::getChildByName(const std::string& name) const {
    for (auto& c : children_)
        if (c->name() == name) return c;
    return nullptr;
}

std::int32_t DisplayObjectContainer::getChildIndex(const runtime::Ref<DisplayObject>& child) const {
    for (std::size_t i = 0; i < children_.size(); ++i)
        if (children_[i] == child) return static_cast<std::int32_t>(i);
    return -1;
}

void DisplayObjectContainer::setChildIndex(runtime::Ref<DisplayObject> child, std::int32_t index) {
    std::int32_t from = getChildIndex(child);
    if (from < 0 || index < 0 || index >= numChildren()) {
        PTRACE("setChildIndex: bad child or index " << index);
        return;
    }
    // The index counts places after the child is taken out: moving A to 2 in A B C D gives B C A
    // D. Any index accepted above is thus valid for the insert.
    children_.erase(children_.begin() + from);
    children_.insert(children_.begin() + index, child);
    noteDrawChange();
}

void DisplayObjectContainer::swapChildren(runtime::Ref<DisplayObject> a, runtime::Ref<DisplayObject> b) {
    // An object that is not a child becomes -1, which swapChildrenAt refuses.
    swapChildrenAt(getChildIndex(a), getChildIndex(b));
}

void DisplayObjectContainer::swapChildrenAt(std::int32_t a, std::int32_t b) {
    if (a < 0 || b < 0 || a >= numChildren() || b >= numChildren()) {
        PTRACE("swapChildrenAt: index out of range");
        return;
    }
    std::swap(children_[static_cast<std::size_t>(a)], children_[static_cast<std::size_t>(b)]);
    noteDrawChange();
}

bool DisplayObjectContainer::contains(const runtime::Ref<DisplayObject>& obj) const {
    // Climbs from obj instead of searching the children, so the cost is its depth; a null obj
    // gives false.
    for (const DisplayObject* o = obj.get(); o; o = o->parent_)
        if (o == this) return true;
    return false;
}

Rectangle DisplayObjectContainer::localBounds() const {
    Rectangle r = contentBounds();
    for (auto& c : children_) {
        Rectangle cb = c->scrollRect() ? Rectangle(0, 0, c->scrollRect()->width, c->scrollRect()->height)
                                       : c->localBounds();
        // An empty child must not stretch the union to its position. Invisible children do count.
        if (cb.isEmpty()) continue;
        r = r.unionWith(c->transformMatrix().transformRect(cb));
    }
    return r;
}

void Stage::setDisplayState(const std::string& state) {
    if (state != NORMAL && state != FULL_SCREEN && state != FULL_SCREEN_INTERACTIVE) {
        PTRACE("unknown display state \"" << state << "\"");
        return;
    }
    displayState_ = state;
    // Runs after the state is stored, and also when the same state is set again.
    if (displayStateHandler) displayStateHandler(state);
}

}  // namespace platform
