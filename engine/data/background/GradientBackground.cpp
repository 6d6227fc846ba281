/*
 * Paints a vertical blend of two colours over a rectangle at the target's origin and registers the
 * class for by-name use. The position passed to draw() is ignored; width and height size both the
 * gradient box and the rectangle, so the whole blend shows.
 */
#include "engine/data/background/GradientBackground.h"

#include <numbers>

#include "platform/display/Graphics.h"
#include "platform/geom/Matrix.h"
#include "runtime/ClassBuilder.h"

namespace quarvel {

using runtime::Dynamic;
using runtime::Ref;

GradientBackground::GradientBackground(std::int32_t topColor, std::int32_t bottomColor)
    : Resource(0, "Gradient Background", -1), topColor(topColor), bottomColor(bottomColor) {}

void GradientBackground::draw(platform::Graphics& target, std::int32_t, std::int32_t, std::int32_t width,
                              std::int32_t height) {
    platform::Matrix box;
    // A gradient box runs left to right by default; the quarter turn of pi / 2 makes it run from
    // top to bottom.
    box.createGradientBox(width, height, std::numbers::pi / 2, 0, 0);
    target.clear();
    // The masks keep the 24 colour bits. Ratio 0 puts topColor at the start of the box and 255
    // puts bottomColor at its end, both with alpha 1.
    target.beginGradientFill("linear",
                             {static_cast<std::uint32_t>(topColor) & 0xFFFFFF, static_cast<std::uint32_t>(bottomColor) & 0xFFFFFF},
                             {1, 1}, {0, 255}, &box, "pad");
    target.drawRect(0, 0, width, height);
    target.endFill();
}

const runtime::ClassInfo& GradientBackground::staticClass() {
    static const runtime::ClassInfo& info = runtime::define<GradientBackground>(
        "com.quarvel.models.background.GradientBackground", &Resource::staticClass(),
        [](runtime::ClassBuilder<GradientBackground>& b) {
            b.constructor<std::int32_t, std::int32_t>({Dynamic(0), Dynamic(0)})
                .field("topColor", &GradientBackground::topColor)
                .field("bottomColor", &GradientBackground::bottomColor)
                .method("update", &GradientBackground::update)
                .method("draw", 5, [](GradientBackground& g, runtime::Args args) {
                    // An argument 0 that is not a Graphics skips the drawing.
                    if (Ref<platform::Graphics> target = runtime::arg(args, 0).as<platform::Graphics>())
                        g.draw(*target, runtime::arg(args, 1).toInt(), runtime::arg(args, 2).toInt(),
                               runtime::arg(args, 3).toInt(), runtime::arg(args, 4).toInt());
                    return Dynamic();
                });
        });
    return info;
}

}  // namespace quarvel
