/*
 * Keeps the scene's draw order in agreement in three places: the children of the `master_`
 * container, the `order` of the layers and the `layersToDraw` table. load() fills them from the
 * scene; afterwards the container leads, so inserting, removing and reordering change its children
 * first and then let refreshLayers() derive the rest. Actors move by layer id: the id leads to a
 * container in `actorsPerLayer`, and the default group steps in for an unknown id. The state holds
 * the bottom, middle and top layers as orders, counted from the back, and the getters turn them
 * into ids.
 */
#include "engine/world/LayerStack.h"

#include <algorithm>
#include <map>
#include <optional>

#include "engine/data/Scene.h"
#include "engine/data/Tile.h"
#include "engine/layers/BackgroundLayer.h"
#include "engine/layers/Layer.h"
#include "engine/layers/RegularLayer.h"
#include "engine/layers/TileLayer.h"
#include "engine/run/RunValues.h"
#include "engine/world/Actor.h"
#include "platform/display/DisplayObjectContainer.h"
#include "platform/display/Sprite.h"
#include "runtime/IntMap.h"
#include "runtime/Number.h"
#include "runtime/Trace.h"

namespace quarvel {

using runtime::Dynamic;
using runtime::make;
using runtime::Ref;

namespace {

// The wording follows the way getLayer() reads a reference, so a trace shows whether an id or a
// name failed.
std::string layerRefText(std::int32_t kind, const std::string& ref) {
    return (kind == 0 ? "Layer ID: " : "Layer name: ") + ref;
}

// The scene's own layer table, when there is a loaded scene.
Scene::LayerTable* ownLayerTable(const Ref<Scene>& scene) {
    return scene && scene->layers ? scene->layers.get() : nullptr;
}

// The actor container of a layer id, or the default group with the two trace lines.
platform::DisplayObjectContainer* layerContainerOf(SceneState& s, std::int32_t layerID, const char* fallback) {
    // An entry that exists but holds no display container counts as a missing layer. The pointer
    // given back is borrowed: the table or the scene state keeps the container alive.
    if (s.actorsPerLayer && s.actorsPerLayer->exists(layerID)) {
        if (auto c = s.actorsPerLayer->get(layerID).as<platform::DisplayObjectContainer>()) return c.get();
    }
    QTRACE("Layer ID: " + runtime::numberToString(layerID) + " does not exist");
    QTRACE(fallback);
    // May be null before load() has set a group, hence the callers' checks on the result.
    return dynamic_cast<platform::DisplayObjectContainer*>(s.defaultGroup.get());
}

}  // namespace

// Works in two passes because the second needs results of the whole first one: the highest file
// order, to turn the orders round, and the number of interactive layers, to find the middle one. A
// scene without layers goes through as well and ends with a default group of its own.
void LayerStack::load() {
    SceneState& st = state();
    Scene* s = st.scene.get();
    st.animatedTiles = make<runtime::Array>();
    if (s) {
        for (const Ref<Tile>& t : s->animatedTiles) {
            if (!t) continue;
            // Frame and time live in the scene's own tile objects, so values from earlier play
            // would carry over without this reset.
            t->currFrame = 0;
            t->currTime = 0;
            st.animatedTiles->push(Dynamic(t));
        }
    }

    st.layers.removeAll();
    st.layersToDraw = make<runtime::IntMap>();
    st.layersByName = make<runtime::Map>();
    st.interactiveLayers = make<runtime::Array>();
    st.backgroundLayers = make<runtime::Array>();
    // Unlike the tables above, this one is kept when it exists; the second pass overwrites the
    // entries of the layer ids it meets.
    if (!st.actorsPerLayer) st.actorsPerLayer = make<runtime::IntMap>();
    st.defaultGroup = nullptr;

    // First pass: registries, and the layers by their file order.
    std::int32_t maxOrder = -1;
    std::map<std::int32_t, Ref<RegularLayer>> byOrder;
    if (s && s->layers) {
        s->layers->forEach([&](std::int32_t id, Ref<RegularLayer>& layer) {
            if (!layer) return;
            st.layers.set(id, layer);
            maxOrder = std::max(maxOrder, layer->order);
            // The layer met first keeps a repeated order. The later one is still registered by id
            // and name and listed by its type below, but does not become a child of the container
            // here.
            if (byOrder.count(layer->order))
                QTRACE("Layer " + layer->layerName + " repeats order " + runtime::numberToString(layer->order) +
                       "; left out of the display");
            else byOrder[layer->order] = layer;
            // A later layer of the same name replaces the earlier one in this table; both stay
            // reachable by id.
            st.layersByName->set(layer->layerName, Dynamic(layer));
            if (auto l = runtime::cast<Layer>(layer)) st.interactiveLayers->push(Dynamic(l));
            else if (auto b = runtime::cast<BackgroundLayer>(layer)) st.backgroundLayers->push(Dynamic(b));
        });
    }

    // File orders count from the front; from here on order 0 is the back-most.
    const std::int32_t count = maxOrder + 1;
    // With file orders 0, 1 and 2, maxOrder is 2: file order 0 becomes 2 and is drawn in front, 1
    // stays 1, and 2 becomes 0. A missing file order leaves its mirrored place in layersToDraw
    // empty, which the second pass steps over.
    for (std::int32_t i = 0; i < count; ++i) {
        auto it = byOrder.find(i);
        if (it == byOrder.end()) {
            QTRACE("No layer has order " + runtime::numberToString(i) + "; the order is skipped");
            continue;
        }
        it->second->order = maxOrder - i;
        st.layersToDraw->set(maxOrder - i, Dynamic(it->second));
    }

    // Second pass, back to front.
    const std::int32_t interactive = st.interactiveLayers->length();
    std::int32_t seen = 0;
    bool middleChosen = false;
    for (std::int32_t i = 0; i < count; ++i) {
        Ref<RegularLayer> layer = st.layersToDraw->get(i).as<RegularLayer>();
        if (!layer) continue;
        if (auto b = runtime::cast<BackgroundLayer>(layer)) {
            b->load();
            if (master_) master_->addChild(b);
        } else if (auto l = runtime::cast<Layer>(layer)) {
            if (seen == 0) st.bottomLayer = i;
            // Integer division picks the middle: of three interactive layers the second from the
            // back (3 / 2 = 1), of four the third (4 / 2 = 2), and a single one is its own middle.
            if (!middleChosen && seen == interactive / 2) {
                st.middleLayer = i;
                middleChosen = true;
            }
            if (master_) master_->addChild(l);
            st.actorsPerLayer->set(l->ID, Dynamic(l->actorContainer));
            // The top layer and the default group are overwritten at each interactive layer, so
            // after the loop both belong to the front-most one.
            st.topLayer = i;
            st.defaultGroup = l->actorContainer;
            if (RunValues::NO_PHYSICS && l->tiles) l->tiles->mountGrid();
            ++seen;
        }
    }

    // Without an interactive layer the actors get a plain layer of their own in front.
    if (!st.defaultGroup) {
        // Made even without a container, so that actors still have a group. It is entered in no
        // registry here, so getLayer() does not find it, though getNumberOfLayers() counts it as a
        // child.
        auto plain = make<RegularLayer>(0, "", 0, 1, 1, 1, platform::BlendMode::NORMAL);
        if (master_) master_->addChild(plain);
        st.defaultGroup = plain;
    }
}

Ref<RegularLayer> LayerStack::getLayer(std::int32_t kind, const std::string& ref) const {
    const SceneState& s = state();
    if (kind == 0) {
        // A text that is not a number names no layer (not layer 0).
        const std::optional<std::int32_t> id = runtime::parseInt(ref);
        if (!id) return nullptr;
        const Ref<RegularLayer>* found = s.layers.get(*id);
        return found ? *found : nullptr;
    }
    return s.layersByName ? s.layersByName->get(ref).as<RegularLayer>() : nullptr;
}

void LayerStack::removeActorFromLayer(const Ref<Actor>& a, std::int32_t layerID) {
    if (!a) return;
    platform::DisplayObjectContainer* c = layerContainerOf(state(), layerID, "Assuming default group");
    // The parent check leaves an actor alone when it sits in some other container than the one its
    // layer id leads to.
    if (c && a->parent() == c) c->removeChild(a);
}

void LayerStack::moveActorToLayer(const Ref<Actor>& a, std::int32_t layerID) {
    if (!a) return;
    platform::DisplayObjectContainer* c = layerContainerOf(state(), layerID, "Putting actor inside default group");
    if (c) c->addChild(a);
    // The given id is stored even if it is unknown and the actor went into the default group.
    a->layerID = layerID;
}

void LayerStack::moveToLayer(const Ref<Actor>& a, std::int32_t kind, const std::string& ref) {
    if (!a) return;
    // The cast gives null for a background layer, so such a target is ignored without a trace,
    // just like an unknown reference.
    auto target = runtime::cast<Layer>(getLayer(kind, ref));
    if (!target || target->ID == a->layerID) return;
    // Has to come before the id changes: the container to leave is found through the old layer id.
    removeActorFromLayer(a, a->layerID);
    a->layerID = target->ID;
    moveActorToLayer(a, a->layerID);
}

void LayerStack::sendToBack(const Ref<Actor>& a) {
    if (!a) return;
    // An actor already in the bottom layer is taken out and added again too; there is no early
    // return as in moveToLayer().
    removeActorFromLayer(a, a->layerID);
    a->layerID = getBottomLayer();
    moveActorToLayer(a, a->layerID);
}

void LayerStack::bringToFront(const Ref<Actor>& a) {
    if (!a) return;
    removeActorFromLayer(a, a->layerID);
    // Gives 0 when no layer is found. If no container is registered under 0, moveActorToLayer()
    // then takes the default group.
    a->layerID = getTopLayer();
    moveActorToLayer(a, a->layerID);
}

// One interactive layer behind (step -1) or in front (step 1) of the actor's.
void LayerStack::stepLayer(const Ref<Actor>& a, std::int32_t step) {
    if (!a) return;
    SceneState& s = state();
    const Ref<RegularLayer>* own = s.layers.get(a->layerID);
    Ref<RegularLayer> current = own ? *own : nullptr;
    if (!current) {
        QTRACE("Layer ID: " + runtime::numberToString(a->layerID) + " does not exist; the actor stays where it is");
        return;
    }
    if (!s.layersToDraw) return;
    // Background layers on the way are passed over, and the first order without an entry ends the
    // walk. With background layers at 0 and 2 and interactive ones at 1 and 3, an actor in 1 goes
    // forward to 3; from there order 4 does not exist and it stays.
    for (std::int32_t order = current->order + step; s.layersToDraw->exists(order); order += step) {
        auto target = s.layersToDraw->get(order).as<Layer>();
        if (!target) continue;
        removeActorFromLayer(a, a->layerID);
        a->layerID = target->ID;
        moveActorToLayer(a, a->layerID);
        return;
    }
}

void LayerStack::sendBackward(const Ref<Actor>& a) { stepLayer(a, -1); }

void LayerStack::bringForward(const Ref<Actor>& a) { stepLayer(a, 1); }

std::int32_t LayerStack::getNumberOfActorsWithinLayer(std::int32_t kind, const std::string& ref) const {
    auto layer = runtime::cast<Layer>(getLayer(kind, ref));
    // Counts the children of the actor container; a background layer or an unknown reference gives
    // 0.
    return layer && layer->actorContainer ? layer->actorContainer->numChildren() : 0;
}

std::int32_t LayerStack::getNumberOfLayers() const { return master_ ? master_->numChildren() : 0; }

std::int32_t LayerStack::getOrderOfLayer(std::int32_t kind, const std::string& ref) const {
    Ref<RegularLayer> layer = getLayer(kind, ref);
    if (!layer) {
        QTRACE(layerRefText(kind, ref) + " does not exist; no order");
        return -1;
    }
    return layer->order;
}

void LayerStack::moveLayerToOrder(std::int32_t kind, const std::string& ref, std::int32_t order) {
    Ref<RegularLayer> layer = getLayer(kind, ref);
    // A registered layer that is not a child of the container, such as one load() left out for a
    // repeated order, is refused as well.
    if (!layer || !master_ || layer->parent() != master_.get()) {
        QTRACE(layerRefText(kind, ref) + " does not exist; not moved");
        return;
    }
    // An order past either end means that end: with four children, 9 becomes 3 and -2 becomes 0.
    // The inner max keeps the upper bound at 0 or more, since std::clamp needs bounds in order.
    order = std::clamp(order, 0, std::max(0, master_->numChildren() - 1));
    if (order == layer->order) return;
    master_->setChildIndex(layer, order);
    refreshLayers();
}

std::int32_t LayerStack::getNextLayerID() const {
    // One more than the highest id, so gaps are not filled: ids 0, 1 and 5 give 6. An empty
    // registry gives 0.
    std::int32_t next = 0;
    state().layers.walk([&](std::int32_t, const Ref<RegularLayer>& layer) {
        if (layer) next = std::max(next, layer->ID + 1);
    });
    return next;
}

void LayerStack::insertLayer(const Ref<RegularLayer>& layer, std::int32_t order) {
    if (!layer || !master_) return;
    SceneState& s = state();
    // The upper bound is the child count itself, one more than in moveLayerToOrder(), because a
    // new layer may also go in front of all the others.
    master_->addChildAt(layer, std::clamp(order, 0, master_->numChildren()));
    if (auto bg = runtime::cast<BackgroundLayer>(layer)) {
        if (!s.backgroundLayers) s.backgroundLayers = make<runtime::Array>();
        s.backgroundLayers->push(Dynamic(bg));
    } else if (auto l = runtime::cast<Layer>(layer)) {
        if (!s.interactiveLayers) s.interactiveLayers = make<runtime::Array>();
        s.interactiveLayers->push(Dynamic(l));
    }
    // Repeated until nothing is left under the id, so that the set below leaves a single entry for
    // it.
    while (s.layers.remove(layer->ID)) {
    }
    s.layers.set(layer->ID, layer);
    // The scene's own table has to follow, since load() fills the registry from it.
    if (Scene::LayerTable* own = ownLayerTable(s.scene)) {
        while (own->remove(layer->ID)) {
        }
        own->set(layer->ID, layer);
    }
    if (!s.layersByName) s.layersByName = make<runtime::Map>();
    s.layersByName->set(layer->layerName, Dynamic(layer));
    refreshLayers();
}

void LayerStack::removeLayer(const Ref<RegularLayer>& layer) {
    if (!layer) return;
    SceneState& s = state();
    // The child and the entry in the list of its type must both be gone before refreshLayers(),
    // which takes the orders from the children and the middle from the length of the interactive
    // list.
    if (master_ && layer->parent() == master_.get()) master_->removeChild(layer);
    if (runtime::cast<BackgroundLayer>(layer)) {
        if (s.backgroundLayers) s.backgroundLayers->remove(Dynamic(layer));
    } else if (runtime::cast<Layer>(layer)) {
        if (s.interactiveLayers) s.interactiveLayers->remove(Dynamic(layer));
    }
    // Compares the layer itself and not just its id, so another layer registered under the same id
    // keeps its entry. The name is handled likewise below.
    s.layers.removeIf(layer->ID, [&](const Ref<RegularLayer>& v) { return v == layer; });
    if (Scene::LayerTable* own = ownLayerTable(s.scene))
        own->removeIf(layer->ID, [&](const Ref<RegularLayer>& v) { return v == layer; });
    if (s.layersByName && s.layersByName->get(layer->layerName).as<RegularLayer>() == layer)
        s.layersByName->remove(layer->layerName);
    refreshLayers();
}

void LayerStack::refreshLayers() {
    // Every child of the container under its index, with its order set to it;
    // nothing left over from a layer that went away.
    SceneState& s = state();
    s.layersToDraw = make<runtime::IntMap>();
    if (!master_) return;
    const std::int32_t interactive = s.interactiveLayers ? s.interactiveLayers->length() : 0;
    bool bottomFound = false, middleFound = false;
    std::int32_t seen = 0;
    for (std::int32_t i = 0; i < master_->numChildren(); ++i) {
        // A child that is not a layer still uses up its index, so an order stays equal to the
        // child index and layersToDraw has a gap there.
        auto layer = runtime::cast<RegularLayer>(master_->getChildAt(i));
        if (!layer) continue;
        layer->order = i;
        s.layersToDraw->set(i, Dynamic(layer));
        if (!runtime::cast<Layer>(layer)) continue;
        if (!bottomFound) {
            s.bottomLayer = i;
            bottomFound = true;
        }
        if (!middleFound && seen == interactive / 2) {
            s.middleLayer = i;
            middleFound = true;
        }
        ++seen;
        s.topLayer = i;
    }
}

void LayerStack::setScrollFactor(std::int32_t layerID, double x, const Dynamic& y) {
    const Ref<RegularLayer>* found = state().layers.get(layerID);
    Ref<RegularLayer> layer = found ? *found : nullptr;
    if (!layer) {
        QTRACE("Layer ID: " + runtime::numberToString(layerID) + " does not exist; no scroll factor set");
        return;
    }
    layer->scrollFactorX = x;
    // The test is for null, not zero: a y of 0 is kept as 0.
    layer->scrollFactorY = y.isNull() ? x : y.toFloat();
}

// The id of the layer drawn at that order; 0 when there is none.
std::int32_t LayerStack::idAtOrder(std::int32_t order) const {
    const SceneState& s = state();
    auto layer = s.layersToDraw ? s.layersToDraw->get(order).as<RegularLayer>() : nullptr;
    // 0 can also be a real layer's id, as getNextLayerID() starts there, so this result alone does
    // not prove the order empty.
    return layer ? layer->ID : 0;
}

std::int32_t LayerStack::getTopLayer() const { return idAtOrder(state().topLayer); }

std::int32_t LayerStack::getBottomLayer() const { return idAtOrder(state().bottomLayer); }

std::int32_t LayerStack::getMiddleLayer() const { return idAtOrder(state().middleLayer); }

}  // namespace quarvel
