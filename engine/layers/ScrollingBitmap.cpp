/*
 * Places an image, alone or as the centre of a block of copies, from the camera offset and an
 * accumulated drift. update() combines the two into xPos and yPos, resetPositions() wraps them and
 * moves images[0], and placeCopies() arranges the other copies around it.
 */
#include "engine/layers/ScrollingBitmap.h"

#include <cmath>
#include <string>

#include "engine/run/RunValues.h"
#include "runtime/Number.h"

namespace quarvel {

using platform::Bitmap;
using runtime::make;
using runtime::Ref;

ScrollingBitmap::ScrollingBitmap(Ref<platform::BitmapData> img, double dx, double dy, double px, double py,
                                 std::int32_t resourceID, bool repeats)
    : xVelocity(dx),
      yVelocity(dy),
      parallaxX(px),
      parallaxY(py),
      backgroundID(resourceID),
      repeats(repeats) {
    images[0] = make<Bitmap>(img);
    // The size must be cached before placeCopies(), which spaces the copies by it.
    cacheWidth = images[0]->width();
    cacheHeight = images[0]->height();
    if (repeats) {
        for (std::size_t i = 1; i < images.size(); ++i) images[i] = make<Bitmap>(img);
        placeCopies();
    }
    scrolling = dx != 0 || dy != 0;
    parallax = px != 0 || py != 0;
}

Ref<ScrollingBitmap> ScrollingBitmap::create(Ref<platform::BitmapData> img, double dx, double dy, double px, double py,
                                             std::int32_t resourceID, bool repeats) {
    auto s = make<ScrollingBitmap>(std::move(img), dx, dy, px, py, resourceID, repeats);
    for (const Ref<Bitmap>& image : s->images)
        if (image) s->addChild(image);
    return s;
}

void ScrollingBitmap::placeCopies() {
    const double w = cacheWidth, h = cacheHeight;
    const double X = images[0]->x(), Y = images[0]->y();
    // image2 .. image9 around image1.
    const double offsets[8][2] = {{-w, 0}, {w, 0}, {-w, -h}, {0, -h}, {w, -h}, {-w, h}, {0, h}, {w, h}};
    for (std::size_t i = 1; i < images.size(); ++i) {
        if (!images[i]) continue;
        // For a 200 x 100 image centred at (10, 0), images[1] lands at (-190, 0) and images[8] at
        // (210, 100).
        images[i]->setX(X + offsets[i - 1][0]);
        images[i]->setY(Y + offsets[i - 1][1]);
    }
}

void ScrollingBitmap::update(double x, double y, double) {
    bool reposition = false;
    if (parallax) {
        xPos = runtime::truncate(parallaxX * x);
        yPos = runtime::truncate(parallaxY * y);
        reposition = true;
    } else if (running) {
        xPos = 0;
        yPos = 0;
    } else {
        xPos = xP;
        yPos = yP;
    }
    if (scrolling && running) {
        // The drift is kept as a fraction and floored only for display: at velocity 5 and a scale
        // of 1, xP grows by 0.5 a call and the image moves one pixel every second call.
        xP += xVelocity / 10 * RunValues::SCALE;
        yP += yVelocity / 10 * RunValues::SCALE;
        if (repeats) {
            // A repeating grid looks the same shifted by one image, so drift past a full width can
            // restart at 0 and stay within reach of the copies.
            if (xP < -cacheWidth || xP > cacheWidth) xP = 0;
            if (yP < -cacheHeight || yP > cacheHeight) yP = 0;
        }
        xPos += runtime::truncate(std::floor(xP));
        yPos += runtime::truncate(std::floor(yP));
        curStep += 1;
        if (curStep >= 1) {
            curStep -= std::floor(curStep);
            resetPositions();
            return;
        }
    }
    if (reposition) resetPositions();
}

void ScrollingBitmap::resetPositions() {
    // Measured again each time because the bitmap data can be swapped, as BackgroundLayer does for
    // each animation frame.
    cacheWidth = images[0]->width();
    cacheHeight = images[0]->height();
    if (repeats) {
        // fmod keeps the sign, so -450 with a width of 200 becomes -50. The size test avoids a
        // zero divisor, which would give NaN.
        if (cacheWidth > 0 && xPos < -cacheWidth) xPos = std::fmod(xPos, cacheWidth);
        if (cacheHeight > 0 && yPos < -cacheHeight) yPos = std::fmod(yPos, cacheHeight);
    }
    images[0]->setX(xPos);
    images[0]->setY(yPos);
    if (repeats) placeCopies();
}

}  // namespace quarvel
