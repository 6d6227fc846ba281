/*
 * Assembles a layer from a tile grid and five sprites and shifts it with the camera. Layers should
 * come from create(), since the constructor leaves the sprites unattached. Each updatePosition()
 * moves the whole layer by its scroll factors, moves the tiles and drawing surfaces the opposite
 * way, and raises cameraMoved when the offset enters another tile cell.
 */
#include "engine/layers/Layer.h"

#include "engine/utils/BlendModes.h"
#include "engine/run/RunValues.h"
#include "engine/data/Scene.h"
#include "runtime/Number.h"

namespace quarvel {

using runtime::make;
using runtime::Ref;

Layer::Layer(std::int32_t ID, std::string layerName, std::int32_t order, double scrollFactorX, double scrollFactorY,
             double opacity, std::optional<platform::BlendMode> blendMode, Ref<TileLayer> tilesIn)
    : RegularLayer(ID, std::move(layerName), order, scrollFactorX, scrollFactorY, opacity, blendMode),
      tiles(std::move(tilesIn)) {
    // A null tile layer is replaced at once, so reset() below and updatePosition() can use tiles
    // without a check.
    if (!tiles) tiles = make<TileLayer>(ID, order, nullptr, 0, 0);
    tiles->reset();
    if (blendMode) {
        tiles->blendName = BlendModes::nameOf(*blendMode);
    } else {
        tiles->blendName = "null";
    }
    underActors = make<platform::Sprite>();
    actorContainer = make<platform::Sprite>();
    overActors = make<platform::Sprite>();
    overlay = make<platform::Sprite>();
    bitmapOverlay = make<platform::Sprite>();
}

Ref<Layer> Layer::create(std::int32_t ID, std::string layerName, std::int32_t order, double scrollFactorX,
                         double scrollFactorY, double opacity, std::optional<platform::BlendMode> blendMode,
                         Ref<TileLayer> tiles) {
    auto layer = make<Layer>(ID, std::move(layerName), order, scrollFactorX, scrollFactorY, opacity, blendMode,
                             std::move(tiles));
    for (const Ref<platform::Sprite>& child : {Ref<platform::Sprite>(layer->tiles), layer->underActors,
                                               layer->actorContainer, layer->overActors, layer->overlay,
                                               layer->bitmapOverlay})
        layer->addChild(child);
    return layer;
}

void Layer::updatePosition(double x, double y, double) {
    x = runtime::truncate(x);
    y = runtime::truncate(y);
    const std::int32_t offsetX = runtime::truncate(scrollFactorX * x);
    const std::int32_t offsetY = runtime::truncate(scrollFactorY * y);
    setX(offsetX);
    setY(offsetY);
    overlay->setX(-x);
    overlay->setY(-y);
    bitmapOverlay->setX(-x);
    bitmapOverlay->setY(-y);
    // Cancels the layer's own shift: with x = -100 and a factor of 0.5 the layer sits at -50 and
    // the tiles at +50, so the tile container stays at the parent's origin.
    tiles->setPosition(-offsetX, -offsetY);
    const Scene* scene = tiles->scene;
    const double tw = scene ? scene->tileWidth * RunValues::SCALE : 0;
    const double th = scene ? scene->tileHeight * RunValues::SCALE : 0;
    // With 32-pixel cells an offset of 70 gives column 2. Without a scene the cell size is 0, and
    // the test avoids dividing by it.
    const std::int32_t column = tw != 0 ? runtime::truncate(offsetX / tw) : 0;
    const std::int32_t row = th != 0 ? runtime::truncate(offsetY / th) : 0;
    // The flag is only ever raised here, so a cell change survives later calls that stay within
    // one cell.
    cameraMoved = cameraMoved || column != cameraOldX || row != cameraOldY;
    cameraOldX = column;
    cameraOldY = row;
}

}  // namespace quarvel
