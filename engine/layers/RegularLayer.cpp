/*
 * Supplies what the scene layers share: identity, drawing order, scroll factors and a display
 * alpha set at construction. Movement is left to subclasses that override updatePosition(). The
 * by-name factories of the layer classes all turn their blend mode text into a value through
 * blendModeFromText().
 */
#include "engine/layers/RegularLayer.h"

#include "engine/utils/BlendModes.h"
#include "runtime/ClassBuilder.h"

namespace quarvel {

RegularLayer::RegularLayer(std::int32_t ID, std::string layerName, std::int32_t order, double scrollFactorX,
                           double scrollFactorY, double opacity, std::optional<platform::BlendMode>)
    : ID(ID), layerName(std::move(layerName)), order(order), scrollFactorX(scrollFactorX), scrollFactorY(scrollFactorY) {
    setAlpha(opacity);
}

// Empty and not pure virtual, because the factory below creates plain RegularLayer objects.
void RegularLayer::updatePosition(double, double, double) {}

std::optional<platform::BlendMode> blendModeFromText(const std::string& name) { return BlendModes::get(name); }

const runtime::ClassInfo& RegularLayer::staticClass() {
    using B = runtime::ClassBuilder<RegularLayer>;
    using L = RegularLayer;
    // The registered opacity is the plain field, so writing it by name leaves the display alpha
    // set by the constructor unchanged.
    static const runtime::ClassInfo& info = runtime::define<RegularLayer>(
        "com.quarvel.models.scene.layers.RegularLayer", &platform::Sprite::staticClass(), [](B& b) {
            b.factory([](runtime::Args a) -> runtime::Ref<runtime::Object> {
                 return runtime::make<RegularLayer>(runtime::arg(a, 0).toInt(), runtime::arg(a, 1).toString(),
                                                    runtime::arg(a, 2).toInt(), runtime::arg(a, 3).toFloat(),
                                                    runtime::arg(a, 4).toFloat(), runtime::arg(a, 5).toFloat(),
                                                    blendModeFromText(runtime::arg(a, 6).toString()));
             })
                .field("ID", &L::ID)
                .field("layerName", &L::layerName)
                .field("order", &L::order)
                .field("scrollFactorX", &L::scrollFactorX)
                .field("scrollFactorY", &L::scrollFactorY)
                .field("opacity", &L::opacity)
                .method("updatePosition", &L::updatePosition, {}, runtime::CastMode::Lenient);
        });
    return info;
}

}  // namespace quarvel
