#include "engine/graphics/transitions/SlideTransition.h"

#include <algorithm>

#include "platform/display/Bitmap.h"
#include "platform/display/BitmapData.h"
#include "platform/display/Shape.h"
#include "platform/display/Sprite.h"
#include "platform/geom/Matrix.h"
#include "runtime/ClassBuilder.h"

namespace quarvel {

using runtime::Dynamic;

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
    if (sceneCol) drawPicture(*oldBitmap, *sceneCol);
    if (sceneSpr) drawPicture(*oldBitmap, *sceneSpr);
    newBitmap = screenBitmap();
    drawBitmap = screenBitmap();

    rect = runtime::make<platform::Shape>();
    graphics = rect->graphicsRef();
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
    if (sceneCol) drawPicture(*newBitmap, *sceneCol);
    if (sceneSpr) drawPicture(*newBitmap, *sceneSpr);
    // The present picture at its offset, then the old one over it, each as a
    // fill of the part of the screen it covers: the composed frame without
    // composing it in a third image first.
    const double w = layerWidth(), h = layerHeight();
    auto show = [&](const runtime::Ref<platform::BitmapData>& picture, const platform::Matrix& at) {
        double x0 = std::max(0.0, at.tx), y0 = std::max(0.0, at.ty);
        double x1 = std::min(w, at.tx + picture->width()), y1 = std::min(h, at.ty + picture->height());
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
    sceneSpr = nullptr;
    if (!rect) return;
    hideOverlay(rect);
    rect = nullptr;
}

const runtime::ClassInfo& SlideTransition::staticClass() {
    using B = runtime::ClassBuilder<SlideTransition>;
    static const runtime::ClassInfo& info = runtime::define<SlideTransition>(
        "com.quarvel.graphics.transitions.SlideTransition", &Transition::staticClass(), [](B& b) {
            b.factory([](runtime::Args a) -> runtime::Ref<runtime::Object> {
                 return runtime::make<SlideTransition>(runtime::arg(a, 0).as<platform::DisplayObject>(),
                                                       runtime::arg(a, 1).as<platform::DisplayObject>(),
                                                       runtime::arg(a, 2).toFloat(), runtime::arg(a, 3));
             })
                .field("sceneSpr", &SlideTransition::sceneSpr)
                .field("sceneCol", &SlideTransition::sceneCol)
                .field("oldBitmap", &SlideTransition::oldBitmap)
                .field("newBitmap", &SlideTransition::newBitmap)
                .field("drawBitmap", &SlideTransition::drawBitmap)
                .field("graphics", &SlideTransition::graphics)
                .field("oldSceneMatrix", &SlideTransition::oldSceneMatrix)
                .field("newSceneMatrix", &SlideTransition::newSceneMatrix)
                .field("tx", &SlideTransition::tx)
                .field("ty", &SlideTransition::ty)
                .field("rect", &SlideTransition::rect)
                .method("start", &SlideTransition::start)
                .method("draw", &SlideTransition::draw)
                .method("cleanup", &SlideTransition::cleanup)
                .staticVar("SLIDE_UP", &SlideTransition::SLIDE_UP)
                .staticVar("SLIDE_DOWN", &SlideTransition::SLIDE_DOWN)
                .staticVar("SLIDE_LEFT", &SlideTransition::SLIDE_LEFT)
                .staticVar("SLIDE_RIGHT", &SlideTransition::SLIDE_RIGHT);
        });
    return info;
}

}  // namespace quarvel
