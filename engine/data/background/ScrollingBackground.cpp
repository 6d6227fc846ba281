/*
 * Extends the image background with a horizontal and a vertical velocity and registers both as
 * fields. The class stores the speeds and overrides nothing: loading, tiling and unloading are the
 * base class's.
 */
#include "engine/data/background/ScrollingBackground.h"

#include "runtime/ClassBuilder.h"

namespace quarvel {

using runtime::Dynamic;
using runtime::make;
using runtime::Ref;

// The base constructor runs first and may already load and tile the frames, so that work cannot
// depend on the velocities, which are set afterwards.
ScrollingBackground::ScrollingBackground(std::int32_t ID, std::int32_t atlasID, std::string name,
                                         std::vector<std::int32_t> durations, double parallaxX, double parallaxY,
                                         bool repeats, double xVelocity, double yVelocity)
    : ImageBackground(ID, atlasID, std::move(name), std::move(durations), parallaxX, parallaxY, repeats),
      xVelocity(xVelocity),
      yVelocity(yVelocity) {}

const runtime::ClassInfo& ScrollingBackground::staticClass() {
    static const runtime::ClassInfo& info = runtime::define<ScrollingBackground>(
        "com.quarvel.models.background.ScrollingBackground", &ImageBackground::staticClass(),
        [](runtime::ClassBuilder<ScrollingBackground>& b) {
            // Arguments 0 to 6 are those of ImageBackground; 7 and 8 add the x and y velocity.
            b.factory([](runtime::Args args) -> Ref<runtime::Object> {
                 std::vector<std::int32_t> durations;
                 // Entries are converted to integers in order. If argument 3 is no array the list
                 // stays empty, which means one still image.
                 if (Ref<runtime::Array> a = runtime::arg(args, 3).asArray())
                     for (const Dynamic& d : a->items) durations.push_back(d.toInt());
                 const Dynamic& n = runtime::arg(args, 2);
                 return make<ScrollingBackground>(
                     runtime::arg(args, 0).toInt(), runtime::arg(args, 1).toInt(), n.isNull() ? std::string() : n.toString(),
                     std::move(durations), runtime::arg(args, 4).toFloat(), runtime::arg(args, 5).toFloat(),
                     runtime::arg(args, 6).toBool(), runtime::arg(args, 7).toFloat(), runtime::arg(args, 8).toFloat());
             })
                .field("xVelocity", &ScrollingBackground::xVelocity)
                .field("yVelocity", &ScrollingBackground::yVelocity);
        });
    return info;
}

}  // namespace quarvel
