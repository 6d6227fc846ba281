/*
 * Pushes a still picture of the scene off the screen while the live scene follows it in from the
 * opposite side. The constructor turns the direction into offsets, start captures the still
 * picture and tweens two matrices, and each draw reads those matrices to place both pictures. Both
 * travel one full layer side, the same way. cleanup lifts the cover and hides the overlay.
 */
#include "engine/graphics/transitions/SlideTransition.h"

#include <algorithm>

#include "platform/display/Bitmap.h"
#include "platform/display/BitmapData.h"
#include "platform/display/Shape.h"
#include "platform/display/Sprite.h"
#include "platform/geom/Matrix.h"
#include "platform/geom/Rectangle.h"

namespace quarvel {

using runtime::Dynamic;

// Each word names the edge from which the live picture comes in.
std::string SlideTransition::SLIDE_UP = "up";
std::string SlideTransition::SLIDE_DOWN = "down";
std::string SlideTransition::SLIDE_LEFT = "left";
std::string SlideTransition::SLIDE_RIGHT = "right";

SlideTransition::SlideTransition(runtime::Ref<platform::DisplayObject> sceneSpr,
                                 runtime::Ref<platform::DisplayObject> sceneCol, double duration,
                                 const Dynamic& direction)
    : Transition(duration),
      sceneSpr(std::move(sceneSpr)),
      sceneCol(std::move(sceneCol)),
      oldSceneMatrix(runtime::make<platform::Matrix>()),
      newSceneMatrix(runtime::make<platform::Matrix>()) {
    double w = layerWidth(), h = layerHeight();
    if (isDirection(direction, SLIDE_UP)) {
        // At height 480 the live picture goes from -480 to 0 while the still one goes from 0 to
        // 480, so both move down.
        newSceneMatrix->ty = -h;
        ty = h;
    } else if (isDirection(direction, SLIDE_DOWN)) {
        newSceneMatrix->ty = h;
        ty = -h;
    } else if (isDirection(direction, SLIDE_LEFT)) {
        newSceneMatrix->tx = -w;
        tx = w;
    } else if (isDirection(direction, SLIDE_RIGHT)) {
        newSceneMatrix->tx = w;
        tx = -w;
    } else {
        traceInvalidDirection("Invalid slide direction", direction);
        complete = true;
    }
}

SlideTransition::~SlideTransition() = default;

void SlideTransition::start() {
    active = true;
    oldBitmap = screenBitmap();
    // sceneCol goes first so that sceneSpr is painted over it, the same order as in draw.
    if (sceneCol) drawPicture(*oldBitmap, *sceneCol);
    if (sceneSpr) drawPicture(*oldBitmap, *sceneSpr);
    newBitmap = screenBitmap();
    drawBitmap = screenBitmap();

    rect = runtime::make<platform::Shape>();
    graphics = rect->graphicsRef();
    // Until the first draw the overlay shows the captured picture in its unmoved place.
    graphics->beginBitmapFill(oldBitmap);
    graphics->drawRect(0, 0, layerWidth(), layerHeight());
    graphics->endFill();
    showOverlay(rect);
    tweenTo(oldSceneMatrix, {{"tx", tx}, {"ty", ty}});
    tweenTo(newSceneMatrix, {{"tx", 0}, {"ty", 0}});
}

void SlideTransition::draw(const Dynamic&) {
    if (!graphics || !newBitmap || !oldBitmap) return;
    graphics->clear();
    const double w = layerWidth(), h = layerHeight();
    // The present picture, renewed only where it is on the screen.
    const double nx = newSceneMatrix->tx, ny = newSceneMatrix->ty;
    // This is in the picture's own coordinates. With w 640 and nx -480, x is 480 and the width 640
    // - 480 = 160, the strip that lands on screen x 0 to 160. The rest of newBitmap may be out of
    // date, but it lies off the screen.
    platform::Rectangle shown(std::max(0.0, -nx), std::max(0.0, -ny), 0, 0);
    shown.width = std::min(w, w - nx) - shown.x;
    shown.height = std::min(h, h - ny) - shown.y;
    if (shown.width > 0 && shown.height > 0) {
        if (sceneCol) drawPicture(*newBitmap, *sceneCol, &shown);
        if (sceneSpr) drawPicture(*newBitmap, *sceneSpr, &shown);
    }
    // The present picture at its offset, then the old one over it, each as a
    // fill of the part of the screen it covers: the composed frame without
    // composing it in a third image first.
    auto show = [&](const runtime::Ref<platform::BitmapData>& picture, const platform::Matrix& at) {
        double x0 = std::max(0.0, at.tx), y0 = std::max(0.0, at.ty);
        double x1 = std::min(w, at.tx + picture->width()), y1 = std::min(h, at.ty + picture->height());
        // A picture pushed wholly off the screen has no area left, as the still one at the end of
        // the slide.
        if (x1 <= x0 || y1 <= y0) return;
        graphics->beginBitmapFill(picture, &at, false, false);
        graphics->drawRect(x0, y0, x1 - x0, y1 - y0);
        graphics->endFill();
    };
    show(newBitmap, *newSceneMatrix);
    show(oldBitmap, *oldSceneMatrix);
    coverScreen();
}

void SlideTransition::cleanup() {
    uncoverScreen();
    // Let go before the rect check, so this happens even if start never made a shape.
    sceneSpr = nullptr;
    if (!rect) return;
    hideOverlay(rect);
    rect = nullptr;
}

}  // namespace quarvel
