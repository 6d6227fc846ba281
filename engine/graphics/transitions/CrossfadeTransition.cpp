/*
 * Fades out a still picture of a display object over the live screen. start copies the object into
 * a bitmap, fills an overlay shape with it and leaves the shape's alpha to a tween, so draw has
 * nothing to do. cleanup drops the object, the picture and the overlay.
 */
#include "engine/graphics/transitions/CrossfadeTransition.h"

#include "platform/display/BitmapData.h"
#include "platform/display/DisplayObject.h"
#include "platform/display/Shape.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Number.h"

namespace quarvel {

using runtime::Dynamic;

CrossfadeTransition::CrossfadeTransition(runtime::Ref<platform::DisplayObject> oldImg, double duration)
    : Transition(duration), oldImg(std::move(oldImg)) {}

CrossfadeTransition::~CrossfadeTransition() = default;

void CrossfadeTransition::start() {
    active = true;
    double w = layerWidth(), h = layerHeight();
    // Keeps each side at 1 pixel or more: a layer 0 wide gives 1, and 640.8 gives 640.
    std::int32_t bw = std::max<std::int32_t>(1, runtime::truncate(w));
    std::int32_t bh = std::max<std::int32_t>(1, runtime::truncate(h));
    if (oldImg) {
        bitmap = platform::BitmapData::create(bw, bh);
        // The object is copied this once, so later changes to it do not show in the fade.
        bitmap->draw(*oldImg);
    } else {
        // Nothing to capture: a clear picture, so the overlay shows nothing.
        bitmap = platform::BitmapData::create(bw, bh, true, 0x00000000u);
    }
    rect = runtime::make<platform::Shape>();
    auto& g = rect->graphics();
    g.beginBitmapFill(bitmap);
    g.drawRect(0, 0, w, h);
    g.endFill();
    showOverlay(rect);
    tweenAlpha(rect, 0);
}

void CrossfadeTransition::draw(const Dynamic&) {}

void CrossfadeTransition::cleanup() {
    // Released before the rect check, so a transition that never started lets go of the object
    // too. A start after this would take the clear-picture branch.
    oldImg = nullptr;
    bitmap = nullptr;
    if (!rect) return;
    hideOverlay(rect);
    rect = nullptr;
}

const runtime::ClassInfo& CrossfadeTransition::staticClass() {
    using B = runtime::ClassBuilder<CrossfadeTransition>;
    static const runtime::ClassInfo& info = runtime::define<CrossfadeTransition>(
        "com.quarvel.graphics.transitions.CrossfadeTransition", &Transition::staticClass(), [](B& b) {
            b.constructor<runtime::Ref<platform::DisplayObject>, double>()
                .field("oldImg", &CrossfadeTransition::oldImg)
                .field("bitmap", &CrossfadeTransition::bitmap)
                .field("rect", &CrossfadeTransition::rect)
                .method("start", &CrossfadeTransition::start)
                .method("draw", &CrossfadeTransition::draw)
                .method("cleanup", &CrossfadeTransition::cleanup);
        });
    return info;
}

}  // namespace quarvel
