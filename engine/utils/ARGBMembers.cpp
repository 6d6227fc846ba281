// The by-name table of ARGB.
#include "engine/utils/ARGB.h"

#include "runtime/ClassBuilder.h"

namespace quarvel {

const runtime::ClassInfo& ARGB::staticClass() {
    using B = runtime::ClassBuilder<ARGB>;
    using runtime::CastMode;
    // A function-local static, so the table is built on the first call and later calls return the
    // same ClassInfo.
    static const runtime::ClassInfo& info =
        runtime::define<ARGB>("com.quarvel.utils.ARGB", &runtime::Object::staticClass(), [](B& b) {
            // lerp and copy, the two methods that take ARGB references, are the ones registered
            // with the lenient cast mode.
            b.constructor<double, double, double, double>()
                .field("a", &ARGB::a)
                .field("r", &ARGB::r)
                .field("g", &ARGB::g)
                .field("b", &ARGB::b)
                .method("set", &ARGB::set)
                .method("lerp", &ARGB::lerp, {}, CastMode::Lenient)
                .method("getA8", &ARGB::getA8);
            // The colortable helpers take the builder as an argument, which is why the chain is
            // broken off and resumed around them.
            colortable::channelMethods<ARGB>(b);
            b.method("get32", &ARGB::get32)
                .method("set32", &ARGB::set32)
                .method("copy", &ARGB::copy, {}, CastMode::Lenient);
            colortable::hiddenConstants(b);
            b.staticFunction("setARGBi", &ARGB::setARGBi)
                .staticFunction("setARGBf", &ARGB::setARGBf)
                .staticFunction("toARGB", &ARGB::toARGB)
                .staticFunction("getRGB", &ARGB::getRGB)
                .staticFunction("setRGB", &ARGB::setRGB)
                .staticFunction("getA", &ARGB::getA)
                .staticFunction("getAf", &ARGB::getAf);
            // Adds the readers for the channels other than alpha, whose own getA and getAf are
            // listed just above; the writers below are split in the same way.
            colortable::channelReaders<ARGB>(b);
            b.staticFunction("setA", &ARGB::setA).staticFunction("setAf", &ARGB::setAf);
            colortable::channelWriters<ARGB>(b);
        });
    return info;
}

}  // namespace quarvel
