#pragma once
// A display object showing one BitmapData at its top-left corner.

#include <string>

#include "platform/display/BitmapData.h"
#include "platform/display/DisplayObject.h"

namespace platform {

class Bitmap : public DisplayObject {
    RUNTIME_CLASS()
public:
    explicit Bitmap(runtime::Ref<BitmapData> data = nullptr, std::string pixelSnapping = "auto", bool smoothing = false)
        : DisplayObject(DisplayKind::Bitmap), bitmapData(std::move(data)), pixelSnapping(std::move(pixelSnapping)),
          smoothing(smoothing) {}

    runtime::Ref<BitmapData> bitmapData;
    // "never", "always" or "auto": "always" and "auto" round the drawn position
    // to whole pixels when the transform has no rotation or scale.
    std::string pixelSnapping;
    bool smoothing;

    Rectangle localBounds() const override {
        return bitmapData ? Rectangle(0, 0, bitmapData->width(), bitmapData->height()) : Rectangle();
    }
};

}  // namespace platform
