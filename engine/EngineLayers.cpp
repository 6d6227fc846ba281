// Engine: the scene's layer registries after loading: lookups by id and name,
// actors in and out of layers, reordering, inserting and removing layers.
#include <algorithm>
#include <optional>

#include "engine/Engine.h"

#include "engine/world/Actor.h"
#include "engine/layers/Layer.h"
#include "engine/data/Scene.h"
#include "engine/layers/BackgroundLayer.h"
#include "engine/layers/RegularLayer.h"
#include "platform/display/DisplayObjectContainer.h"
#include "platform/display/Sprite.h"
#include "runtime/ClassBuilder.h"
#include "runtime/IntMap.h"
#include "runtime/Number.h"
#include "runtime/Trace.h"

namespace quarvel {

using runtime::Dynamic;
using runtime::make;
using runtime::Ref;

namespace {

std::string describe(std::int32_t kind, const std::string& ref) {
    // A kind of 0 means that ref holds an id, any other kind that it holds a name, the same split
    // getLayer makes. The text is used in trace lines.
    return (kind == 0 ? "Layer ID: " : "Layer name: ") + ref;
}

// The scene's own layer table, when there is a loaded scene.
Scene::LayerTable* sceneLayers(const Ref<Scene>& scene) { return scene && scene->layers ? scene->layers.get() : nullptr; }

}  // namespace

Ref<RegularLayer> Engine::getLayer(std::int32_t kind, const std::string& ref) {
    if (kind == 0) {
        // A text that is not a number names no layer (not layer 0).
        const std::optional<std::int32_t> id = runtime::parseInt(ref);
        if (!id) return nullptr;
        // The table hands back a pointer to its own slot, or null when the id is absent. The Ref
        // is copied out, so the result does not depend on the slot staying in place.
        const Ref<RegularLayer>* found = layers.get(*id);
        return found ? *found : nullptr;
    }
    // A name leads to one layer. When a layer is inserted under a name already taken,
    // insertLayer's set makes the name lead to the newer one.
    return layersByName ? layersByName->get(ref).as<RegularLayer>() : nullptr;
}

// The actor container of a layer id, or the default group with the two trace lines.
static platform::DisplayObjectContainer* containerOf(Engine& e, std::int32_t layerID, const char* fallback) {
    // An entry that is not a display container is treated like a missing one and falls through to
    // the default group.
    if (e.actorsPerLayer && e.actorsPerLayer->exists(layerID)) {
        if (auto c = e.actorsPerLayer->get(layerID).as<platform::DisplayObjectContainer>()) return c.get();
    }
    QTRACE("Layer ID: " + runtime::numberToString(layerID) + " does not exist");
    QTRACE(fallback);
    // The result is null when there is no default group or it is not a container, which is why
    // both callers test it.
    return dynamic_cast<platform::DisplayObjectContainer*>(e.defaultGroup.get());
}

void Engine::removeActorFromLayer(const Ref<Actor>& a, std::int32_t layerID) {
    if (!a) return;
    platform::DisplayObjectContainer* c = containerOf(*this, layerID, "Assuming default group");
    // The parent is checked because the container may be the fallback group, which need not hold
    // this actor.
    if (c && a->parent() == c) c->removeChild(a);
}

void Engine::moveActorToLayer(const Ref<Actor>& a, std::int32_t layerID) {
    if (!a) return;
    platform::DisplayObjectContainer* c = containerOf(*this, layerID, "Putting actor inside default group");
    // Without any container the actor is not attached here, though the id below is still recorded.
    if (c) c->addChild(a);
    a->layerID = layerID;
}

void Engine::moveToLayer(const Ref<Actor>& a, std::int32_t kind, const std::string& ref) {
    if (!a) return;
    // The cast leaves out background layers: an actor can be moved only into a Layer.
    auto target = runtime::cast<Layer>(getLayer(kind, ref));
    // An actor already in the target layer is left alone, so it is not taken out of its container
    // and added again.
    if (!target || target->ID == a->layerID) return;
    // The removal looks up the container by the old id, so it has to come before layerID changes.
    // The methods below keep the same order.
    removeActorFromLayer(a, a->layerID);
    a->layerID = target->ID;
    moveActorToLayer(a, a->layerID);
}

void Engine::sendToBack(const Ref<Actor>& a) {
    if (!a) return;
    removeActorFromLayer(a, a->layerID);
    // The bottom layer is the one found by the last refreshLayers. Unlike moveToLayer, this does
    // not stop when the actor is already there.
    a->layerID = getBottomLayer();
    moveActorToLayer(a, a->layerID);
}

void Engine::bringToFront(const Ref<Actor>& a) {
    if (!a) return;
    removeActorFromLayer(a, a->layerID);
    a->layerID = getTopLayer();
    moveActorToLayer(a, a->layerID);
}

// One interactive layer behind (step -1) or in front (step 1) of the actor's.
static void stepLayer(Engine& e, const Ref<Actor>& a, std::int32_t step) {
    if (!a) return;
    // The search starts from the order of the actor's present layer, so an id that is not in the
    // table gives no starting point and the actor is not moved.
    const Ref<RegularLayer>* own = e.layers.get(a->layerID);
    Ref<RegularLayer> current = own ? *own : nullptr;
    if (!current) {
        QTRACE("Layer ID: " + runtime::numberToString(a->layerID) + " does not exist; the actor stays where it is");
        return;
    }
    if (!e.layersToDraw) return;
    // With a background at 0, a Layer at 1, a background at 2 and a Layer at 3, an actor in the
    // layer at 1 moves to 3 when brought forward. Sent backward it passes 0, finds nothing at -1
    // and stays where it is. The search ends at the first order without an entry.
    for (std::int32_t order = current->order + step; e.layersToDraw->exists(order); order += step) {
        auto target = e.layersToDraw->get(order).as<Layer>();
        // A background layer holds no place for actors, so the search goes on past it.
        if (!target) continue;
        e.removeActorFromLayer(a, a->layerID);
        a->layerID = target->ID;
        e.moveActorToLayer(a, a->layerID);
        return;
    }
}

void Engine::sendBackward(const Ref<Actor>& a) { stepLayer(*this, a, -1); }

void Engine::bringForward(const Ref<Actor>& a) { stepLayer(*this, a, 1); }

std::int32_t Engine::getNumberOfActorsWithinLayer(std::int32_t kind, const std::string& ref) {
    auto layer = runtime::cast<Layer>(getLayer(kind, ref));
    // A background layer, a missing layer and a layer without a container all count as 0.
    return layer && layer->actorContainer ? layer->actorContainer->numChildren() : 0;
}

// This counts all children of master, backgrounds included.
std::int32_t Engine::getNumberOfLayers() { return master ? master->numChildren() : 0; }

std::int32_t Engine::getOrderOfLayer(std::int32_t kind, const std::string& ref) {
    Ref<RegularLayer> layer = getLayer(kind, ref);
    if (!layer) {
        QTRACE(describe(kind, ref) + " does not exist; no order");
        // Orders are child indexes and start at 0, so -1 cannot be mistaken for one.
        return -1;
    }
    return layer->order;
}

void Engine::moveLayerToOrder(std::int32_t kind, const std::string& ref, std::int32_t order) {
    Ref<RegularLayer> layer = getLayer(kind, ref);
    // A layer that is in the tables but not a child of master has no index to change, so it is
    // reported like a missing one.
    if (!layer || !master || layer->parent() != master.get()) {
        QTRACE(describe(kind, ref) + " does not exist; not moved");
        return;
    }
    // With four children an order of 9 becomes 3 and -2 becomes 0. The inner max keeps the upper
    // bound from falling below the lower one, which std::clamp requires.
    order = std::clamp(order, 0, std::max(0, master->numChildren() - 1));
    if (order == layer->order) return;
    master->setChildIndex(layer, order);
    // Moving one child shifts the indexes of others, so all the orders are worked out again.
    refreshLayers();
}

std::int32_t Engine::getNextLayerID() {
    std::int32_t next = 0;
    layers.walk([&](std::int32_t, const Ref<RegularLayer>& layer) {
        // The result is one above the highest id in use: 0 and 3 give 4, and an empty table gives
        // 0. Gaps are not filled.
        if (layer) next = std::max(next, layer->ID + 1);
    });
    return next;
}

void Engine::insertLayer(const Ref<RegularLayer>& layer, std::int32_t order) {
    if (!layer || !master) return;
    // The upper bound is the number of children, not one less as in moveLayerToOrder, because a
    // new layer may also go behind the last index.
    master->addChildAt(layer, std::clamp(order, 0, master->numChildren()));
    if (auto bg = runtime::cast<BackgroundLayer>(layer)) {
        if (!backgroundLayers) backgroundLayers = make<runtime::Array>();
        backgroundLayers->push(Dynamic(bg));
    } else if (auto l = runtime::cast<Layer>(layer)) {
        if (!interactiveLayers) interactiveLayers = make<runtime::Array>();
        interactiveLayers->push(Dynamic(l));
    }
    // The removal is repeated until nothing is left under this id, so that the set below leaves
    // exactly one entry for it.
    while (layers.remove(layer->ID)) {
    }
    layers.set(layer->ID, layer);
    // The loaded scene keeps a table of its own, which gets the same change so that both agree on
    // the id.
    if (Scene::LayerTable* own = sceneLayers(scene)) {
        while (own->remove(layer->ID)) {
        }
        own->set(layer->ID, layer);
    }
    if (!layersByName) layersByName = make<runtime::Map>();
    layersByName->set(layer->layerName, Dynamic(layer));
    // The refresh comes last because it needs the layer among master's children and, to find the
    // middle, the new length of interactiveLayers.
    refreshLayers();
}

void Engine::removeLayer(const Ref<RegularLayer>& layer) {
    if (!layer) return;
    if (master && layer->parent() == master.get()) master->removeChild(layer);
    if (runtime::cast<BackgroundLayer>(layer)) {
        if (backgroundLayers) backgroundLayers->remove(Dynamic(layer));
    } else if (runtime::cast<Layer>(layer)) {
        if (interactiveLayers) interactiveLayers->remove(Dynamic(layer));
    }
    // The entry goes only if it is still this layer; another layer inserted later under the same
    // id keeps its place. The scene's table and the name table are treated the same way.
    layers.removeIf(layer->ID, [&](const Ref<RegularLayer>& v) { return v == layer; });
    if (Scene::LayerTable* own = sceneLayers(scene))
        own->removeIf(layer->ID, [&](const Ref<RegularLayer>& v) { return v == layer; });
    if (layersByName && layersByName->get(layer->layerName).as<RegularLayer>() == layer)
        layersByName->remove(layer->layerName);
    // The remaining children have moved up, so their orders and the bottom, middle and top layers
    // are found anew.
    refreshLayers();
}

void Engine::refreshLayers() {
    // Every child of master under its index, with its order set to it; nothing
    // left over from a layer that went away.
    layersToDraw = make<runtime::IntMap>();
    if (!master) return;
    // The number of interactive layers is taken before the walk, because the middle one has to be
    // recognised in passing.
    const std::int32_t interactive = interactiveLayers ? interactiveLayers->length() : 0;
    bool bottomFound = false, middleFound = false;
    std::int32_t seen = 0;
    for (std::int32_t i = 0; i < master->numChildren(); ++i) {
        auto layer = runtime::cast<RegularLayer>(master->getChildAt(i));
        // A child that is not a layer still takes up an index, so layersToDraw can have gaps.
        if (!layer) continue;
        layer->order = i;
        layersToDraw->set(i, Dynamic(layer));
        // Backgrounds get an order and an entry, but do not count towards the bottom, middle or
        // top layer.
        if (!runtime::cast<Layer>(layer)) continue;
        if (!bottomFound) {
            bottomLayer = i;
            bottomFound = true;
        }
        // The division rounds down: of three interactive layers the middle is the one with seen at
        // 1, the second; of four it is the third, with seen at 2.
        if (!middleFound && seen == interactive / 2) {
            middleLayer = i;
            middleFound = true;
        }
        ++seen;
        // Each interactive layer overwrites this, so the last one in master's order remains as the
        // top.
        topLayer = i;
    }
}

void Engine::setScrollFactor(std::int32_t layerID, double x, const Dynamic& y) {
    const Ref<RegularLayer>* found = layers.get(layerID);
    Ref<RegularLayer> layer = found ? *found : nullptr;
    if (!layer) {
        QTRACE("Layer ID: " + runtime::numberToString(layerID) + " does not exist; no scroll factor set");
        return;
    }
    layer->scrollFactorX = x;
    // A null y copies x, so both axes scroll alike; a y of 0 is a real value and is kept.
    layer->scrollFactorY = y.isNull() ? x : y.toFloat();
}

// The id of the layer drawn at that order; 0 when there is none.
static std::int32_t idAtOrder(const Engine& e, std::int32_t order) {
    // The engine's topLayer, middleLayer and bottomLayer hold child indexes, while actors refer to
    // layers by id. This turns the one into the other through the table that refreshLayers builds.
    auto layer = e.layersToDraw ? e.layersToDraw->get(order).as<RegularLayer>() : nullptr;
    return layer ? layer->ID : 0;
}

std::int32_t Engine::getTopLayer() { return idAtOrder(*this, topLayer); }

std::int32_t Engine::getBottomLayer() { return idAtOrder(*this, bottomLayer); }

std::int32_t Engine::getMiddleLayer() { return idAtOrder(*this, middleLayer); }

void Engine::describeSceneMembers(runtime::ClassBuilder<Engine>& b) {
    using runtime::CastMode;
    // The null Dynamic given with setScrollFactor fits its y parameter, where null means the same
    // factor as x.
    b.method("loadTerrain", &Engine::loadTerrain)
        .method("initLayers", &Engine::initLayers)
        .method("setColorBackground", &Engine::setColorBackground, {}, CastMode::Lenient)
        .method("loadRegions", &Engine::loadRegions)
        .method("loadTerrainRegions", &Engine::loadTerrainRegions)
        .method("loadActors", &Engine::loadActors)
        .method("loadJoints", &Engine::loadJoints)
        .method("loadDeferredActors", &Engine::loadDeferredActors)
        .method("initActorScripts", &Engine::initActorScripts)
        .method("getLayer", &Engine::getLayer, {}, CastMode::Lenient)
        .method("moveToLayer", &Engine::moveToLayer, {}, CastMode::Lenient)
        .method("sendToBack", &Engine::sendToBack, {}, CastMode::Lenient)
        .method("bringToFront", &Engine::bringToFront, {}, CastMode::Lenient)
        .method("sendBackward", &Engine::sendBackward, {}, CastMode::Lenient)
        .method("bringForward", &Engine::bringForward, {}, CastMode::Lenient)
        .method("getNumberOfActorsWithinLayer", &Engine::getNumberOfActorsWithinLayer, {}, CastMode::Lenient)
        .method("getNumberOfLayers", &Engine::getNumberOfLayers)
        .method("getOrderOfLayer", &Engine::getOrderOfLayer, {}, CastMode::Lenient)
        .method("moveLayerToOrder", &Engine::moveLayerToOrder, {}, CastMode::Lenient)
        .method("getNextLayerID", &Engine::getNextLayerID)
        .method("insertLayer", &Engine::insertLayer, {}, CastMode::Lenient)
        .method("removeLayer", &Engine::removeLayer, {}, CastMode::Lenient)
        .method("refreshLayers", &Engine::refreshLayers)
        .method("setScrollFactor", &Engine::setScrollFactor, {Dynamic()}, CastMode::Lenient)
        .method("getTopLayer", &Engine::getTopLayer)
        .method("getBottomLayer", &Engine::getBottomLayer)
        .method("getMiddleLayer", &Engine::getMiddleLayer)
        .method("removeActorFromLayer", &Engine::removeActorFromLayer, {}, CastMode::Lenient)
        .method("moveActorToLayer", &Engine::moveActorToLayer, {}, CastMode::Lenient);
}

}  // namespace quarvel
