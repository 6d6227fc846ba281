// The by-name table of RGB.
#include "engine/utils/RGB.h"

#include "runtime/ClassBuilder.h"

namespace quarvel {

// Builds the table on the first call and returns the same class info afterwards.
const runtime::ClassInfo& RGB::staticClass() {
    using B = runtime::ClassBuilder<RGB>;
    using runtime::CastMode;
    static const runtime::ClassInfo& info =
        runtime::define<RGB>("com.quarvel.utils.RGB", &runtime::Object::staticClass(), [](B& b) {
            // The name lerp is bound to lerpByName, not to the C++ lerp, because scripts pass the
            // output colour before the fraction.
            b.constructor<double, double, double>()
                .field("r", &RGB::r)
                .field("g", &RGB::g)
                .field("b", &RGB::b)
                .method("set", &RGB::set)
                .method("lerp", &RGB::lerpByName, {}, CastMode::Lenient);
            // The shared helpers return nothing, so the chain stops here and starts again from b.
            colortable::channelMethods<RGB>(b);
            b.method("copy", &RGB::copy, {}, CastMode::Lenient);
            colortable::hiddenConstants(b);
            b.staticFunction("setRGBi", &RGB::setRGBi).staticFunction("setRGBf", &RGB::setRGBf);
            colortable::channelReaders<RGB>(b);
            colortable::channelWriters<RGB>(b);
        });
    return info;
}

}  // namespace quarvel
