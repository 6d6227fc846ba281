// What the actor is (type, layer) and where it is drawn: moves between the
// scene's layers through the engine, and its order among its display siblings.
#include <algorithm>

#include "engine/world/ActorHost.h"
#include "engine/world/LayerStack.h"
#include "engine/world/Actor.h"
#include "engine/data/ActorType.h"
#include "engine/data/ResourceStore.h"
#include "engine/layers/RegularLayer.h"
#include "platform/display/DisplayObjectContainer.h"

namespace quarvel {

using runtime::Ref;

// Looks the layer up by layerID on each call, through the current engine rather than the actor's
// own engine field. The result is -1 without a current engine, without a layer under that ID, or
// when the entry found is null.
std::int32_t Actor::getLayerOrder() {
    ActorHost* e = ActorHost::current();
    if (!e) return -1;
    const Ref<RegularLayer>* layer = e->state().layers.get(layerID);
    return layer && *layer ? (*layer)->order : -1;
}

// A typeID of -1 marks an actor without a type. Null is also the answer when there is no resource
// store, so callers must test the result, as die() does.
Ref<ActorType> Actor::getType() {
    if (typeID == -1) return nullptr;
    const ResourceStore* store = ResourceStore::current();
    return store ? runtime::cast<ActorType>(store->resource(typeID)) : nullptr;
}

// HUD actors and actors without an engine are left where they are; the four methods below apply
// the same test.
void Actor::moveToLayer(std::int32_t refType, const std::string& ref) {
    if (isHUD || !engine) return;
    engine->layers().moveToLayer(Ref<Actor>(this), refType, ref);
}

void Actor::bringToFront() {
    if (!isHUD && engine) engine->layers().bringToFront(Ref<Actor>(this));
}

void Actor::bringForward() {
    if (!isHUD && engine) engine->layers().bringForward(Ref<Actor>(this));
}

void Actor::sendToBack() {
    if (!isHUD && engine) engine->layers().sendToBack(Ref<Actor>(this));
}

void Actor::sendBackward() {
    if (!isHUD && engine) engine->layers().sendBackward(Ref<Actor>(this));
}

// Drawing order among the display siblings; nothing without a parent.

void Actor::moveToTop() {
    if (auto* p = parent()) p->setChildIndex(Ref<platform::DisplayObject>(this), p->numChildren() - 1);
}

void Actor::moveToBottom() {
    if (auto* p = parent()) p->setChildIndex(Ref<platform::DisplayObject>(this), 0);
}

// The topmost index is numChildren() - 1: of four children, one at 2 goes to 3 and one at 3 stays.
void Actor::moveUp() {
    auto* p = parent();
    if (!p) return;
    const std::int32_t i = p->getChildIndex(Ref<platform::DisplayObject>(this));
    if (i < p->numChildren() - 1) p->setChildIndex(Ref<platform::DisplayObject>(this), i + 1);
}

void Actor::moveDown() {
    auto* p = parent();
    if (!p) return;
    const std::int32_t i = p->getChildIndex(Ref<platform::DisplayObject>(this));
    if (i > 0) p->setChildIndex(Ref<platform::DisplayObject>(this), i - 1);
}

std::int32_t Actor::getZIndex() {
    auto* p = parent();
    return p ? p->getChildIndex(Ref<platform::DisplayObject>(this)) : -1;
}

// An index out of range is clamped to the siblings present: with five children, 9 becomes 4 and -3
// becomes 0.
void Actor::setZIndex(std::int32_t index) {
    auto* p = parent();
    if (!p) return;
    p->setChildIndex(Ref<platform::DisplayObject>(this), std::max(0, std::min(index, p->numChildren() - 1)));
}

}  // namespace quarvel
