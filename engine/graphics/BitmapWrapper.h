#pragma once
// A sprite holding one bitmap as its only child. The image's top-left corner is
// placed in the parent by imgX/imgY, while the sprite rotates and scales around
// a point of the image chosen with setOrigin.

#include "platform/display/Bitmap.h"
#include "platform/display/Sprite.h"
#include "runtime/ClassInfo.h"

namespace quarvel {

class BitmapWrapper : public platform::Sprite {
    RUNTIME_CLASS()
public:
    // A null image gives an empty wrapper: nothing is added, the smoothing reads false.
    explicit BitmapWrapper(runtime::Ref<platform::Bitmap> img);

    runtime::Ref<platform::Bitmap> img;
    double offsetX = 0, offsetY = 0;
    double imgX = 0, imgY = 0;

    virtual double set_imgX(double v);
    virtual double get_imgX() { return imgX; }
    virtual double set_imgY(double v);
    virtual double get_imgY() { return imgY; }
    virtual bool set_smoothing(bool v);
    virtual bool get_smoothing();
    // Moves the pivot to image point (ox, oy); the image stays where it is on screen.
    virtual void setOrigin(double ox, double oy);
};

}  // namespace quarvel
