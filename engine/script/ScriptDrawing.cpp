// Script statics that choose where the drawing interface paints.
#include "engine/script/ScriptSupport.h"
#include "engine/script/Script.h"
#include "engine/script/ScriptCatalogue.h"
#include "engine/world/Actor.h"
#include "engine/layers/Layer.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Error.h"

namespace quarvel {

using runtime::Dynamic;
using runtime::Ref;

namespace {

// Points the engine's drawing interface at a tile layer's two overlays.
void drawOnLayerOverlays(const Layer& layer) {
    Engine* e = Script::engine.get();
    if (!e || !e->g) return;
    if (layer.overlay) runtime::reflect::setField(e->g, "graphics", Dynamic(layer.overlay->graphicsRef()));
    runtime::reflect::setField(e->g, "canvas", Dynamic(layer.bitmapOverlay));
}

// A found layer that is not a tile layer (a background layer) is a type error;
// it is raised as a text, so the listener guard reports it and goes on.
void drawOnFoundLayer(const Ref<RegularLayer>& found, const char* what) {
    if (!found) return;
    auto* layer = dynamic_cast<Layer*>(found.get());
    if (!layer)
        throw runtime::ScriptError(std::string("Type error: ") + what + ": layer " + std::to_string(found->ID) +
                                   " is not a tile layer");
    drawOnLayerOverlays(*layer);
}

}  // namespace

void Script::transitionToLayer(const Ref<RegularLayer>& layer) {
    if (auto* l = dynamic_cast<Layer*>(layer.get())) drawOnLayerOverlays(*l);
}

void Script::setDrawingLayer(std::int32_t refType, const std::string& ref) {
    if (!engine) return;
    drawOnFoundLayer(engine->layers().getLayer(refType, ref), "setDrawingLayer");
}

void Script::setDrawingLayerToActorLayer(const Ref<Actor>& a) {
    if (!engine || !a) return;
    const Ref<RegularLayer>* found = engine->state().layers.get(a->layerID);
    drawOnFoundLayer(found ? *found : nullptr, "setDrawingLayerToActorLayer");
}

void Script::setDrawingLayerToSceneLayer() {
    Engine* e = engine.get();
    if (!e || !e->g) return;
    runtime::reflect::setField(e->g, "graphics",
                               e->transitionLayer ? Dynamic(e->transitionLayer->graphicsRef()) : Dynamic());
    runtime::reflect::setField(e->g, "canvas", Dynamic(e->transitionBitmapLayer));
}

void describeDrawingTargetStatics(ScriptClassBuilder& b) {
    b.staticFunction("transitionToLayer", &Script::transitionToLayer)
        .staticFunction("setDrawingLayer", &Script::setDrawingLayer)
        .staticFunction("setDrawingLayerToActorLayer", &Script::setDrawingLayerToActorLayer)
        .staticFunction("setDrawingLayerToSceneLayer", &Script::setDrawingLayerToSceneLayer);
}

}  // namespace quarvel
