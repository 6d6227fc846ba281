/*
 * Keeps the sprite's position equal to the image corner plus the pivot offset.
 */
#include "engine/graphics/BitmapWrapper.h"

#include "runtime/ClassBuilder.h"

namespace quarvel {

using runtime::Ref;

BitmapWrapper::BitmapWrapper(Ref<platform::Bitmap> image) : img(std::move(image)) {
    if (img) addChild(img);
}

double BitmapWrapper::set_imgX(double v) {
    setX(offsetX + v);
    imgX = v;
    return v;
}

double BitmapWrapper::set_imgY(double v) {
    setY(offsetY + v);
    imgY = v;
    return v;
}

bool BitmapWrapper::set_smoothing(bool v) {
    if (img) img->smoothing = v;
    return v;
}

bool BitmapWrapper::get_smoothing() { return img && img->smoothing; }

void BitmapWrapper::setOrigin(double ox, double oy) {
    // The old offset is needed here, before it is overwritten. With x 110 and offsetX 10, an ox of
    // 30 gives x 130 and the image at -30, still at 100.
    setX(x() + ox - offsetX);
    setY(y() + oy - offsetY);
    offsetX = ox;
    offsetY = oy;
    if (img) {
        img->setX(-ox);
        img->setY(-oy);
    }
}

}  // namespace quarvel
