// The by-name table of Layer.
#include "engine/layers/Layer.h"

#include "runtime/ClassBuilder.h"

namespace quarvel {

using runtime::Ref;

// Creates the record once and reuses it. updatePosition is not listed because RegularLayer's table
// has it; that entry points to a virtual method, so calling it on a Layer runs the override.
const runtime::ClassInfo& Layer::staticClass() {
    using B = runtime::ClassBuilder<Layer>;
    using L = Layer;
    static const runtime::ClassInfo& info =
        runtime::define<Layer>("com.quarvel.models.scene.Layer", &RegularLayer::staticClass(), [](B& b) {
            // Goes through Layer::create and not plain make, because a layer that is merely
            // constructed has no children attached. Argument 6 is the blend mode as text, and
            // argument 7 is the tile layer, for which the constructor substitutes an empty one
            // when it is null.
            b.factory([](runtime::Args a) -> Ref<runtime::Object> {
                 return Layer::create(runtime::arg(a, 0).toInt(), runtime::arg(a, 1).toString(),
                                    runtime::arg(a, 2).toInt(), runtime::arg(a, 3).toFloat(),
                                    runtime::arg(a, 4).toFloat(), runtime::arg(a, 5).toFloat(),
                                    blendModeFromText(runtime::arg(a, 6).toString()),
                                    runtime::arg(a, 7).as<TileLayer>());
             })
                .field("tiles", &L::tiles)
                .field("underActors", &L::underActors)
                .field("overActors", &L::overActors)
                .field("actorContainer", &L::actorContainer)
                .field("overlay", &L::overlay)
                .field("bitmapOverlay", &L::bitmapOverlay)
                .field("color", &L::color)
                .field("drawnOn", &L::drawnOn)
                .field("cameraMoved", &L::cameraMoved)
                .field("cameraOldX", &L::cameraOldX)
                .field("cameraOldY", &L::cameraOldY);
        });
    return info;
}

}  // namespace quarvel
