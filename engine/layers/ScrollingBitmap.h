#pragma once
// An image that follows the camera by parallax factors and may drift at a
// constant velocity; a repeating one keeps nine copies in a 3 x 3 grid that
// wraps around, so that it covers the screen wherever the camera is.

#include <array>
#include <cstdint>

#include "platform/display/Bitmap.h"
#include "platform/display/BitmapData.h"
#include "platform/display/Sprite.h"
#include "runtime/ClassInfo.h"

namespace quarvel {

class ScrollingBitmap : public platform::Sprite {
    RUNTIME_CLASS()
public:
    // A bitmap with its copies in place. (A display object cannot take children
    // before it is owned, so the constructor only makes them.)
    static runtime::Ref<ScrollingBitmap> create(runtime::Ref<platform::BitmapData> img, double dx, double dy,
                                                double px = 0, double py = 0, std::int32_t resourceID = 0,
                                                bool repeats = true);
    ScrollingBitmap(runtime::Ref<platform::BitmapData> img, double dx, double dy, double px = 0, double py = 0,
                    std::int32_t resourceID = 0, bool repeats = true);

    // images[0] is image1, the centre; the others exist only when repeats.
    std::array<runtime::Ref<platform::Bitmap>, 9> images;
    double speed = 0;
    double curStep = 0;
    bool running = true;
    bool parallax = false;
    bool scrolling = false;
    double cacheWidth = 0;
    double cacheHeight = 0;
    double xP = 0;
    double yP = 0;
    double xPos = 0;
    double yPos = 0;
    double xVelocity = 0;
    double yVelocity = 0;
    double parallaxX = 0;
    double parallaxY = 0;
    std::int32_t backgroundID = 0;
    bool repeats = true;

    // x, y: the camera offset; the drift advances by a fixed amount per call.
    virtual void update(double x, double y, double elapsedTime);
    virtual void resetPositions();
    virtual void start() { running = true; }
    virtual void stop() { running = false; }

private:
    void placeCopies();
};

}  // namespace quarvel
