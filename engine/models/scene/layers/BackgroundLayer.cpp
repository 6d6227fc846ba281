/*
 * Builds a layer description that refers to one image background by resource id, and registers the
 * class so scripts can create it. Both native and script construction end in the same constructor,
 * which looks the resource up in the shared Data instance. The bitmap, frame, cache and child
 * members keep their header defaults here.
 */
#include "engine/models/scene/layers/BackgroundLayer.h"

#include "engine/models/Data.h"
#include "runtime/ClassBuilder.h"

namespace quarvel {

using runtime::make;
using runtime::Ref;

BackgroundLayer::BackgroundLayer(std::int32_t ID, std::string layerName, std::int32_t order, double scrollFactorX,
                                 double scrollFactorY, double opacity, std::optional<platform::BlendMode> blendMode,
                                 std::int32_t resourceID, bool customScroll)
    : RegularLayer(ID, std::move(layerName), order, scrollFactorX, scrollFactorY, opacity, blendMode),
      resourceID(resourceID),
      customScroll(customScroll) {
    // The lookup happens once, at construction. Without a Data instance the model stays null while
    // resourceID is still kept, so code using model must allow for null.
    if (Data::instance) model = Data::instance->resourceAs<ImageBackground>(resourceID);
}

const runtime::ClassInfo& BackgroundLayer::staticClass() {
    using B = runtime::ClassBuilder<BackgroundLayer>;
    using L = BackgroundLayer;
    // The parent's ClassInfo is an argument of define, so the RegularLayer class is obtained
    // before this one is defined.
    static const runtime::ClassInfo& info = runtime::define<BackgroundLayer>(
        "com.quarvel.models.scene.layers.BackgroundLayer", &RegularLayer::staticClass(), [](B& b) {
            // Script arguments are matched by position: indices 0 to 8 follow the constructor's
            // parameter order, so a change to one list must be made in the other. Index 6 arrives
            // as text and is turned into an optional blend mode.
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
                .field("bgChild", &L::bgChild);
        });
    return info;
}

}  // namespace quarvel
