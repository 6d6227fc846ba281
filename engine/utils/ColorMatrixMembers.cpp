// The by-name table of ColorMatrix.
#include "engine/utils/ColorMatrix.h"

#include "engine/utils/ARGB.h"
#include "runtime/ClassBuilder.h"

namespace quarvel {

using runtime::Dynamic;

// Publishes ColorMatrix to by-name callers. The twenty entries are registered one by one through
// member pointers, so they are the same storage that values() reads, and an entry changed directly
// counts in the next operation without any call to synchronise. The luma weights are registered by
// the address of the shared statics, not as copies belonging to one matrix.
const runtime::ClassInfo& ColorMatrix::staticClass() {
    using B = runtime::ClassBuilder<ColorMatrix>;
    using runtime::CastMode;
    // Passed for every entry that takes object references, the two static functions included.
    // Those bodies check for null themselves, then trace and return or leave the matrix unchanged,
    // so a new entry registered with this mode needs such a check too.
    constexpr CastMode L = CastMode::Lenient;
    // A function-local static, so the definition runs on the first call and later calls return the
    // same ClassInfo.
    static const runtime::ClassInfo& info = runtime::define<ColorMatrix>(
        "com.quarvel.utils.ColorMatrix", &runtime::Object::staticClass(), [](B& b) {
            // A member pointer carries no default arguments, so the lists in braces repeat those
            // of the class declaration and stand for the last parameters: colorize lists only
            // amount = 1 and threshold only factor = 256, while rgb and t have no default. Change
            // both places together, or a call by name and a call from C++ that leave out the same
            // argument will give different matrices. The setChannels defaults are whole numbers
            // because its parameters are bit masks. hueInitialized is registered as well; once it
            // is false again, the next initHue rebuilds preHue and postHue from the current
            // weights.
            b.constructor<>()
                .field("m11", &ColorMatrix::m11).field("m12", &ColorMatrix::m12).field("m13", &ColorMatrix::m13)
                .field("m14", &ColorMatrix::m14).field("m15", &ColorMatrix::m15)
                .field("m21", &ColorMatrix::m21).field("m22", &ColorMatrix::m22).field("m23", &ColorMatrix::m23)
                .field("m24", &ColorMatrix::m24).field("m25", &ColorMatrix::m25)
                .field("m31", &ColorMatrix::m31).field("m32", &ColorMatrix::m32).field("m33", &ColorMatrix::m33)
                .field("m34", &ColorMatrix::m34).field("m35", &ColorMatrix::m35)
                .field("m41", &ColorMatrix::m41).field("m42", &ColorMatrix::m42).field("m43", &ColorMatrix::m43)
                .field("m44", &ColorMatrix::m44).field("m45", &ColorMatrix::m45)
                .field("matrix", &ColorMatrix::matrix)
                .field("preHue", &ColorMatrix::preHue)
                .field("postHue", &ColorMatrix::postHue)
                .field("hueInitialized", &ColorMatrix::hueInitialized)
                .method("identity", &ColorMatrix::identity)
                .method("invert", &ColorMatrix::invert)
                .method("adjustSaturation", &ColorMatrix::adjustSaturation)
                .method("adjustBrightness", &ColorMatrix::adjustBrightness)
                .method("adjustBrightnessRGB", &ColorMatrix::adjustBrightnessRGB)
                .method("adjustContrast", &ColorMatrix::adjustContrast)
                .method("adjustContrastRGB", &ColorMatrix::adjustContrastRGB)
                .method("adjustHue", &ColorMatrix::adjustHue)
                .method("luminance2Alpha", &ColorMatrix::luminance2Alpha)
                .method("adjustAlphaContrast", &ColorMatrix::adjustAlphaContrast)
                .method("colorize", &ColorMatrix::colorize, {Dynamic(1.0)})
                .method("rotateHue", &ColorMatrix::rotateHue)
                .method("setChannels", &ColorMatrix::setChannels, {Dynamic(1), Dynamic(2), Dynamic(4), Dynamic(8)})
                .method("average", &ColorMatrix::average,
                        {Dynamic(0.33333333), Dynamic(0.33333333), Dynamic(0.33333333)})
                .method("threshold", &ColorMatrix::threshold, {Dynamic(256.0)})
                .method("desaturate", &ColorMatrix::desaturate)
                .method("setMultiplicators", &ColorMatrix::setMultiplicators,
                        {Dynamic(1.0), Dynamic(1.0), Dynamic(1.0), Dynamic(1.0)})
                .method("clearChannels", &ColorMatrix::clearChannels)
                .method("thresholdAlpha", &ColorMatrix::thresholdAlpha, {Dynamic(256.0)})
                .method("averageRGB2Alpha", &ColorMatrix::averageRGB2Alpha)
                .method("invertAlpha", &ColorMatrix::invertAlpha)
                .method("rgb2Alpha", &ColorMatrix::rgb2Alpha)
                .method("setAlpha", &ColorMatrix::setAlpha)
                .method("rotateRed", &ColorMatrix::rotateRed)
                .method("rotateGreen", &ColorMatrix::rotateGreen)
                .method("rotateBlue", &ColorMatrix::rotateBlue)
                .method("shearRed", &ColorMatrix::shearRed)
                .method("shearGreen", &ColorMatrix::shearGreen)
                .method("shearBlue", &ColorMatrix::shearBlue)
                .method("applyColorDeficiency", &ColorMatrix::applyColorDeficiency, {}, L)
                .method("applyMatrix", &ColorMatrix::applyMatrix, {}, L)
                .method("transformVector", &ColorMatrix::transformVector, {}, L)
                .method("initHue", &ColorMatrix::initHue)
                .method("toArray", &ColorMatrix::toArray, {}, L)
                .method("set", &ColorMatrix::set, {}, L)
                .method("mul", &ColorMatrix::mul, {}, L)
                .staticVar("LUMA_R", &ColorMatrix::LUMA_R)
                .staticVar("LUMA_G", &ColorMatrix::LUMA_G)
                .staticVar("LUMA_B", &ColorMatrix::LUMA_B)
                .staticVar("LUMA_R2", &ColorMatrix::LUMA_R2)
                .staticVar("LUMA_G2", &ColorMatrix::LUMA_G2)
                .staticVar("LUMA_B2", &ColorMatrix::LUMA_B2)
                .staticVar("INV3", &ColorMatrix::INV3)
                .staticFunction("mulMatrixMatrix", &ColorMatrix::mulMatrixMatrix, {}, L)
                .staticFunction("blendMatrixMatrix", &ColorMatrix::blendMatrixMatrix, {}, L);
        });
    return info;
}

}  // namespace quarvel
