// The by-name table of BackgroundLayer.
#include "engine/layers/BackgroundLayer.h"

#include "runtime/ClassBuilder.h"

namespace quarvel {

using runtime::make;
using runtime::Ref;

// Builds the class record on the first call, in a function-local static, and returns that same
// record afterwards. RegularLayer's record is named as the parent; the id, name, order, scroll
// factors and updatePosition are registered there and not repeated here.
const runtime::ClassInfo& BackgroundLayer::staticClass() {
    using B = runtime::ClassBuilder<BackgroundLayer>;
    using L = BackgroundLayer;
    // The methods whose parameters are all numbers are registered with CastMode::Lenient, while
    // those that take an image keep the default mode.
    static const runtime::ClassInfo& info = runtime::define<BackgroundLayer>(
        "com.quarvel.models.scene.layers.BackgroundLayer", &RegularLayer::staticClass(), [](B& b) {
            // Arguments are read by position in the constructor's order, so a change to that
            // signature must be matched here. Argument 6 arrives as text and becomes an optional
            // blend mode. The new object has looked up its model but shows nothing until load is
            // called.
            b.factory([](runtime::Args a) -> Ref<runtime::Object> {
                 return make<BackgroundLayer>(runtime::arg(a, 0).toInt(), runtime::arg(a, 1).toString(),
                                              runtime::arg(a, 2).toInt(), runtime::arg(a, 3).toFloat(),
                                              runtime::arg(a, 4).toFloat(), runtime::arg(a, 5).toFloat(),
                                              blendModeFromText(runtime::arg(a, 6).toString()),
                                              runtime::arg(a, 7).toInt(), runtime::arg(a, 8).toBool());
             })
                .field("model", &L::model)
                .field("bitmap", &L::bitmap)
                .field("resourceID", &L::resourceID)
                .field("customScroll", &L::customScroll)
                .field("isAnimated", &L::isAnimated)
                .field("frameCount", &L::frameCount)
                .field("currIndex", &L::currIndex)
                .field("currTime", &L::currTime)
                .field("cacheIndex", &L::cacheIndex)
                .field("cacheWidth", &L::cacheWidth)
                .field("cacheHeight", &L::cacheHeight)
                .field("bgChild", &L::bgChild)
                .method("load", &L::load)
                .method("loadFromImg", &L::loadFromImg)
                .method("setScrollFactor", &L::setScrollFactor, {}, runtime::CastMode::Lenient)
                .method("setScrollSpeed", &L::setScrollSpeed, {}, runtime::CastMode::Lenient)
                .method("reload", &L::reload, {}, runtime::CastMode::Lenient)
                .method("setImage", &L::setImage)
                .method("updateAnimation", &L::updateAnimation, {}, runtime::CastMode::Lenient)
                .method("getBitmap", &L::getBitmap);
        });
    return info;
}

}  // namespace quarvel
