#pragma once
// A scene layer that shows one image background resource. Construction keeps
// the description; the display is built when the layer is loaded.

#include <cstdint>

#include "engine/models/background/ImageBackground.h"
#include "engine/models/scene/layers/RegularLayer.h"
#include "platform/display/Bitmap.h"

namespace quarvel {

class BackgroundLayer : public RegularLayer {
    RUNTIME_CLASS()
public:
    // model: the resource resourceID as an image background, or null.
    BackgroundLayer(std::int32_t ID, std::string layerName, std::int32_t order, double scrollFactorX,
                    double scrollFactorY, double opacity, std::optional<platform::BlendMode> blendMode,
                    std::int32_t resourceID, bool customScroll);

    runtime::Ref<ImageBackground> model;
    runtime::Ref<platform::Bitmap> bitmap;
    std::int32_t resourceID = 0;
    bool customScroll = false;
    bool isAnimated = false;
    std::int32_t frameCount = 0;
    std::int32_t currIndex = 0;
    double currTime = 0;
    std::int32_t cacheIndex = 0;
    double cacheWidth = 0;
    double cacheHeight = 0;
    runtime::Ref<platform::DisplayObject> bgChild;
};

}  // namespace quarvel
