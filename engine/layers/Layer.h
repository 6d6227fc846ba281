#pragma once
// A scene layer with a tile grid and actors: children bottom to top are the
// tiles, the under-actors container, the actors, the over-actors container and
// the two drawing surfaces.

#include <cstdint>

#include "engine/layers/TileLayer.h"
#include "engine/layers/RegularLayer.h"

namespace quarvel {

class Layer : public RegularLayer {
    RUNTIME_CLASS()
public:
    // A layer with its children in place. (A display object cannot take
    // children before it is owned, so the constructor only makes them.)
    static runtime::Ref<Layer> create(std::int32_t ID, std::string layerName, std::int32_t order, double scrollFactorX,
                                      double scrollFactorY, double opacity,
                                      std::optional<platform::BlendMode> blendMode, runtime::Ref<TileLayer> tiles);
    Layer(std::int32_t ID, std::string layerName, std::int32_t order, double scrollFactorX, double scrollFactorY,
          double opacity, std::optional<platform::BlendMode> blendMode, runtime::Ref<TileLayer> tiles);

    runtime::Ref<TileLayer> tiles;
    runtime::Ref<platform::Sprite> underActors;
    runtime::Ref<platform::Sprite> overActors;
    runtime::Ref<platform::Sprite> actorContainer;
    runtime::Ref<platform::Sprite> overlay;
    runtime::Ref<platform::Sprite> bitmapOverlay;
    std::int32_t color = 0;
    bool drawnOn = true;
    // The tile cell under the scroll offset changed since the tiles were drawn.
    bool cameraMoved = true;
    std::int32_t cameraOldX = 1;
    std::int32_t cameraOldY = 1;

    void updatePosition(double x, double y, double elapsedTime) override;
};

}  // namespace quarvel
