// Script's background statics: the colour background, background layers from
// resources and bitmaps, and their images, scroll speeds and factors.

#include <string>

#include "engine/script/Script.h"
#include "engine/script/ScriptCatalogue.h"
#include "engine/script/ScriptSupport.h"
#include "engine/data/background/ColorBackground.h"
#include "engine/data/background/GradientBackground.h"
#include "engine/data/background/ImageBackground.h"
#include "engine/layers/BackgroundLayer.h"
#include "platform/display/BitmapData.h"
#include "platform/display/Shape.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Trace.h"

namespace quarvel {

using runtime::Dynamic;
using runtime::make;
using runtime::Ref;

namespace {

// Gives null both without an engine and when the reference names a layer of another kind. The
// callers therefore do nothing when pointed at a tile layer, instead of treating it as a
// background.
Ref<BackgroundLayer> backgroundLayerAt(std::int32_t refType, const std::string& ref) {
    Ref<Engine> e = scriptsupport::engine();
    return e ? runtime::cast<BackgroundLayer>(e->layers().getLayer(refType, ref)) : nullptr;
}

// A new background layer as the scripts make them: the next free id, fixed
// scroll factors 0, full opacity, normal blending.
Ref<BackgroundLayer> newBackgroundLayer(Engine& e, const std::string& layerName, std::int32_t order,
                                        std::int32_t resourceID) {
    return make<BackgroundLayer>(e.layers().getNextLayerID(), layerName, order, 0, 0, 1.0, platform::BlendMode::NORMAL,
                                 resourceID, false);
}

}  // namespace

void Script::setColorBackground(std::int32_t color, std::int32_t color2) {
    Ref<Engine> e = scriptsupport::engine();
    if (!e || !e->colorLayer) return;
    // The old drawing is cleared before the colours are looked at. A TRANSPARENT first colour
    // therefore needs no more work: the cleared layer is the result, and color2 is ignored.
    e->colorLayer->graphics().clear();
    if (color == ColorBackground::TRANSPARENT) return;
    // The second colour chooses the kind: TRANSPARENT there means one flat colour, and any other
    // value makes a gradient from color to color2.
    if (color2 == ColorBackground::TRANSPARENT) e->setColorBackground(make<ColorBackground>(color));
    else e->setColorBackground(make<GradientBackground>(color, color2));
}

void Script::setScrollSpeedForBackground(std::int32_t refType, const std::string& ref, double xSpeed, double ySpeed) {
    Ref<Engine> e = scriptsupport::engine();
    if (!e) return;
    // The pair 0 and "-1" stands for all backgrounds, not for a layer. It must be caught before
    // the normal lookup, and "-1" with another refType still goes to that lookup.
    if (refType == 0 && ref == "-1") {
        // The list may be null, and entries that are not background layers are skipped.
        if (e->backgroundLayers)
            for (const Dynamic& d : e->backgroundLayers->items)
                if (auto bg = d.as<BackgroundLayer>()) bg->setScrollSpeed(xSpeed, ySpeed);
        return;
    }
    if (Ref<BackgroundLayer> bg = backgroundLayerAt(refType, ref)) bg->setScrollSpeed(xSpeed, ySpeed);
}

void Script::setScrollFactorForLayer(std::int32_t refType, const std::string& ref, double scrollFactorX,
                                     double scrollFactorY) {
    Ref<Engine> e = scriptsupport::engine();
    Ref<RegularLayer> layer = e ? e->layers().getLayer(refType, ref) : nullptr;
    if (!layer) return;
    // A background layer must take the factors through its own setter, while other layers have the
    // two fields written directly. This is the one scroll call here that also works on layers that
    // are not backgrounds.
    if (auto bg = runtime::cast<BackgroundLayer>(layer)) {
        bg->setScrollFactor(scrollFactorX, scrollFactorY);
    } else {
        layer->scrollFactorX = scrollFactorX;
        layer->scrollFactorY = scrollFactorY;
    }
}

void Script::changeBackground(std::int32_t refType, const std::string& ref, const std::string& newBackName) {
    Data* d = scriptsupport::data();
    if (!d) return;
    // Only image backgrounds are searched, so a resource of another kind with the same name can't
    // be picked by mistake.
    for (const Ref<Resource>& r : d->getResourcesOfType(ImageBackground::staticClass())) {
        if (!r || r->name != newBackName) continue;
        if (Ref<BackgroundLayer> bg = backgroundLayerAt(refType, ref)) bg->reload(r->ID);
        // The search ends at the first matching name, even if the reference gave no background
        // layer to reload.
        return;
    }
}

void Script::changeBackgroundImage(std::int32_t refType, const std::string& ref,
                                   const Ref<platform::BitmapData>& img) {
    // A null image is ignored, so the layer keeps the picture it has.
    if (!img) return;
    if (Ref<BackgroundLayer> bg = backgroundLayerAt(refType, ref)) bg->setImage(img);
}

void Script::addBackground(const std::string& backgroundName, const std::string& layerName, std::int32_t order) {
    Ref<Engine> e = scriptsupport::engine();
    Data* d = scriptsupport::data();
    if (!e || !d) return;
    // The cast gives null for a missing resource and for one that is not an image background, so
    // both end in the same trace and no layer is made.
    auto background = runtime::cast<ImageBackground>(d->resourceNamed(backgroundName));
    if (!background) {
        QTRACE("addBackground: no image background is named \"" + backgroundName + "\"; no layer added");
        return;
    }
    Ref<BackgroundLayer> layer = newBackgroundLayer(*e, layerName, order, background->ID);
    // The layer is loaded before it is inserted, so it already has its content when it joins the
    // other layers. The order is given twice: once to the layer itself and once to the insertion.
    layer->load();
    e->layers().insertLayer(layer, order);
}

void Script::addBackgroundFromImage(const Ref<platform::BitmapData>& img, bool tiled, const std::string& layerName,
                                    std::int32_t order) {
    Ref<Engine> e = scriptsupport::engine();
    if (!e) return;
    // The picture comes from the caller's bitmap and not from a resource, so -1 is passed as the
    // resource id and loadFromImg takes the place of load.
    Ref<BackgroundLayer> layer = newBackgroundLayer(*e, layerName, order, -1);
    layer->loadFromImg(img, tiled);
    e->layers().insertLayer(layer, order);
}

void Script::removeBackground(std::int32_t refType, const std::string& ref) {
    Ref<Engine> e = scriptsupport::engine();
    // The engine needs no test of its own here: backgroundLayerAt finds a layer only when there is
    // an engine. A reference to a tile layer removes nothing.
    if (Ref<BackgroundLayer> bg = backgroundLayerAt(refType, ref)) e->layers().removeLayer(bg);
}

void describeBackgroundStatics(ScriptClassBuilder& b) {
    // The default fills in color2, so a script that passes one colour gets a flat background and
    // not a gradient.
    b.staticFunction("setColorBackground", &Script::setColorBackground, {Dynamic(ColorBackground::TRANSPARENT)})
        .staticFunction("setScrollSpeedForBackground", &Script::setScrollSpeedForBackground)
        .staticFunction("setScrollFactorForLayer", &Script::setScrollFactorForLayer)
        .staticFunction("changeBackground", &Script::changeBackground)
        .staticFunction("changeBackgroundImage", &Script::changeBackgroundImage)
        .staticFunction("addBackground", &Script::addBackground)
        .staticFunction("addBackgroundFromImage", &Script::addBackgroundFromImage)
        .staticFunction("removeBackground", &Script::removeBackground);
}

}  // namespace quarvel
