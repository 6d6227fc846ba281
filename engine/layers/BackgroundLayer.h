#pragma once
// A scene layer that shows one image background resource: a plain bitmap moved
// by the layer's scroll factors, or a ScrollingBitmap for repeating and
// drifting backgrounds. Animated backgrounds cycle their frames. Sizes are in
// screen pixels (scene pixels times Engine::SCALE).

#include <cstdint>

#include "engine/data/background/ImageBackground.h"
#include "engine/layers/RegularLayer.h"
#include "platform/display/Bitmap.h"

namespace quarvel {

class BackgroundLayer : public RegularLayer {
    RUNTIME_CLASS()
public:
    // model: the resource resourceID as an image background; null when no
    // resource has that id. A resource of another kind raises a ScriptError.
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
    // The child shown: `bitmap` or a ScrollingBitmap; null before load.
    runtime::Ref<platform::DisplayObject> bgChild;

    // Builds and adds the shown child from the model; a missing model or image
    // is traced and leaves the layer empty.
    virtual void load();
    // Shows the image (tiled or not) in place of a resource.
    virtual void loadFromImg(const runtime::Ref<platform::BitmapData>& img, bool tiled);
    virtual void setScrollFactor(double x, double y);
    virtual void setScrollSpeed(double x, double y);
    virtual void reload(std::int32_t resourceID);
    virtual void setImage(const runtime::Ref<platform::BitmapData>& img);
    // At most one frame per call.
    virtual void updateAnimation(double elapsedTime);
    virtual runtime::Ref<platform::DisplayObject> getBitmap() { return bgChild; }
    void updatePosition(double x, double y, double elapsedTime) override;

private:
    void fetchModel();
    void repeatModel();
};

}  // namespace quarvel
