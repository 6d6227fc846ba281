// The by-name table of ScrollingBitmap.
#include "engine/layers/ScrollingBitmap.h"

#include "runtime/ClassBuilder.h"

namespace quarvel {

using platform::Bitmap;
using runtime::Dynamic;
using runtime::Ref;

// The class record is built on the first call and kept in a function-local static, so later calls
// return the same reference and the builder lambda does not run again.
const runtime::ClassInfo& ScrollingBitmap::staticClass() {
    using B = runtime::ClassBuilder<ScrollingBitmap>;
    using S = ScrollingBitmap;
    static const runtime::ClassInfo& info = runtime::define<ScrollingBitmap>(
        "com.quarvel.models.scene.ScrollingBitmap", &platform::Sprite::staticClass(), [](B& b) {
            b.factory([](runtime::Args a) -> Ref<runtime::Object> {
                // A null seventh argument gives true, so the bitmap repeats unless the caller
                // passes a value that converts to false.
                const Dynamic& repeats = runtime::arg(a, 6);
                return ScrollingBitmap::create(runtime::arg(a, 0).as<platform::BitmapData>(), runtime::arg(a, 1).toFloat(),
                                               runtime::arg(a, 2).toFloat(), runtime::arg(a, 3).toFloat(),
                                               runtime::arg(a, 4).toFloat(), runtime::arg(a, 5).toInt(),
                                               repeats.isNull() ? true : repeats.toBool());
            });
            // The nine slots of images become separate fields numbered from one: i = 0 gives
            // "image1" over images[0], i = 8 gives "image9" over images[8]. The lambdas capture i
            // by value because they are called after the loop has ended, when a reference to it
            // would dangle.
            for (std::size_t i = 0; i < 9; ++i) {
                b.computedField(
                    "image" + std::to_string(i + 1), [i](S& s) { return Dynamic(s.images[i]); },
                    [i](S& s, const Dynamic& v) { s.images[i] = v.as<Bitmap>(); });
            }
            // These fields are bound by member pointer, so a renamed member needs its pointer
            // changed here, while the string must stay for lookups by name.
            b.field("speed", &S::speed)
                .field("curStep", &S::curStep)
                .field("running", &S::running)
                .field("parallax", &S::parallax)
                .field("scrolling", &S::scrolling)
                .field("cacheWidth", &S::cacheWidth)
                .field("cacheHeight", &S::cacheHeight)
                .field("xP", &S::xP)
                .field("yP", &S::yP)
                .field("xPos", &S::xPos)
                .field("yPos", &S::yPos)
                .field("xVelocity", &S::xVelocity)
                .field("yVelocity", &S::yVelocity)
                .field("parallaxX", &S::parallaxX)
                .field("parallaxY", &S::parallaxY)
                .field("backgroundID", &S::backgroundID)
                .field("repeats", &S::repeats)
                .method("update", &S::update, {}, runtime::CastMode::Lenient)
                .method("resetPositions", &S::resetPositions)
                .method("start", &S::start)
                .method("stop", &S::stop);
        });
    return info;
}

}  // namespace quarvel
