// The by-name tables of the shader effects, and their registration call.
#include "engine/graphics/shaders/ShaderEffects.h"

#include "engine/graphics/shaders/Shader.h"
#include "runtime/ClassBuilder.h"

namespace quarvel {

using runtime::Dynamic;
using runtime::Ref;

namespace {

// Shared by the effect tables below: defines Kind as a child of BasicShader, installs its factory
// and lets members add the rest. Body is a template parameter so that a generic lambda can receive
// the builder of the exact Kind.
template <class Kind, class Body>
const runtime::ClassInfo& defineEffect(const char* name, runtime::ClassInfo::Factory factory, Body members) {
    // The lambda holds factory and members by reference, so it must run before defineEffect
    // returns.
    return runtime::define<Kind>(name, &BasicShader::staticClass(), [&](runtime::ClassBuilder<Kind>& b) {
        // factory is moved out here, which means this body can run only once for each definition.
        b.factory(std::move(factory));
        members(b);
    });
}

// For effects that publish a factory but no methods of their own.
auto noMembers = [](auto&) {};

// Only null selects the default; a given 0 is kept. The factories spell out every argument, so the
// C++ default arguments never apply to them, and the values written here must be kept equal to
// those in ShaderEffects.h.
double numberOr(const Dynamic& v, double otherwise) { return v.isNull() ? otherwise : v.toFloat(); }
// Keeps an explicit false apart from null, which matters where the default is true, as for the
// degrees flag of HueShader.
bool flagOr(const Dynamic& v, bool otherwise) { return v.isNull() ? otherwise : v.toBool(); }

}  // namespace

// As in the other tables here, the static reference is set on the first call, so the class is
// defined once and later calls only return it.
const runtime::ClassInfo& TintShader::staticClass() {
    static const runtime::ClassInfo& info = defineEffect<TintShader>(
        "com.quarvel.graphics.shaders.TintShader",
        [](runtime::Args a) -> Ref<runtime::Object> {
            // color has no default, in line with the C++ constructor, and goes straight through
            // toInt; only amount falls back, to 1.
            return runtime::make<TintShader>(runtime::arg(a, 0).toInt(), numberOr(runtime::arg(a, 1), 1));
        },
        [](auto& b) { b.method("setAmount", &TintShader::setAmount).method("setColor", &TintShader::setColor); });
    return info;
}

const runtime::ClassInfo& SharpenShader::staticClass() {
    static const runtime::ClassInfo& info = defineEffect<SharpenShader>(
        "com.quarvel.graphics.shaders.SharpenShader",
        [](runtime::Args a) -> Ref<runtime::Object> {
            // Null gives 2, the constructor's own default strength, and not the neutral value 0.
            return runtime::make<SharpenShader>(numberOr(runtime::arg(a, 0), 2));
        },
        [](auto& b) { b.method("setAmount", &SharpenShader::setAmount); });
    return info;
}

const runtime::ClassInfo& SepiaShader::staticClass() {
    static const runtime::ClassInfo& info = defineEffect<SepiaShader>(
        "com.quarvel.graphics.shaders.SepiaShader",
        [](runtime::Args) -> Ref<runtime::Object> { return runtime::make<SepiaShader>(); }, noMembers);
    return info;
}

const runtime::ClassInfo& ScanlineShader::staticClass() {
    static const runtime::ClassInfo& info = defineEffect<ScanlineShader>(
        "com.quarvel.graphics.shaders.ScanlineShader",
        [](runtime::Args a) -> Ref<runtime::Object> {
            // A null scale becomes 1, the thinnest whole band; an explicit 0 would pass through to
            // the program, which divides by it.
            return runtime::make<ScanlineShader>(numberOr(runtime::arg(a, 0), 1));
        },
        [](auto& b) { b.method("setScale", &ScanlineShader::setScale); });
    return info;
}

const runtime::ClassInfo& InvertShader::staticClass() {
    static const runtime::ClassInfo& info = defineEffect<InvertShader>(
        "com.quarvel.graphics.shaders.InvertShader",
        [](runtime::Args) -> Ref<runtime::Object> { return runtime::make<InvertShader>(); }, noMembers);
    return info;
}

const runtime::ClassInfo& InlineShader::staticClass() {
    static const runtime::ClassInfo& info = defineEffect<InlineShader>(
        "com.quarvel.graphics.shaders.InlineShader",
        [](runtime::Args a) -> Ref<runtime::Object> {
            // The argument is the GLSL text itself, whereas ExternalShader takes a file name in
            // the same position.
            return runtime::make<InlineShader>(runtime::arg(a, 0).toString());
        },
        noMembers);
    return info;
}

// setHue lists true as the default for its flag, so a by-name call with the angle alone is read as
// degrees, just as an empty optional is in C++.
const runtime::ClassInfo& HueShader::staticClass() {
    static const runtime::ClassInfo& info = defineEffect<HueShader>(
        "com.quarvel.graphics.shaders.HueShader",
        [](runtime::Args a) -> Ref<runtime::Object> {
            // Null for both arguments gives an angle of 0 in degrees, which leaves the hue angle
            // unshifted.
            return runtime::make<HueShader>(numberOr(runtime::arg(a, 0), 0), flagOr(runtime::arg(a, 1), true));
        },
        [](auto& b) { b.method("setHue", &HueShader::setHue, {Dynamic(true)}, runtime::CastMode::Lenient); });
    return info;
}

const runtime::ClassInfo& GrayscaleShader::staticClass() {
    static const runtime::ClassInfo& info = defineEffect<GrayscaleShader>(
        "com.quarvel.graphics.shaders.GrayscaleShader",
        [](runtime::Args) -> Ref<runtime::Object> { return runtime::make<GrayscaleShader>(); }, noMembers);
    return info;
}

const runtime::ClassInfo& GrainShader::staticClass() {
    static const runtime::ClassInfo& info = defineEffect<GrainShader>(
        "com.quarvel.graphics.shaders.GrainShader",
        [](runtime::Args a) -> Ref<runtime::Object> {
            // The positions follow the constructor: grain amount, colour flag, colour amount,
            // grain size, luminance. The flag sits second, so a caller that wants only a different
            // grain size must pass null for the arguments before it.
            return runtime::make<GrainShader>(numberOr(runtime::arg(a, 0), 0.05), flagOr(runtime::arg(a, 1), false),
                                              numberOr(runtime::arg(a, 2), 0.6), numberOr(runtime::arg(a, 3), 1.6),
                                              numberOr(runtime::arg(a, 4), 1));
        },
        [](auto& b) {
            b.method("enableColor", &GrainShader::enableColor)
                .method("disableColor", &GrainShader::disableColor)
                .method("setGrainAmount", &GrainShader::setGrainAmount)
                .method("setColorAmount", &GrainShader::setColorAmount)
                .method("setGrainSize", &GrainShader::setGrainSize)
                .method("setLuminance", &GrainShader::setLuminance);
        });
    return info;
}

const runtime::ClassInfo& ExternalShader::staticClass() {
    static const runtime::ClassInfo& info = defineEffect<ExternalShader>(
        "com.quarvel.graphics.shaders.ExternalShader",
        [](runtime::Args a) -> Ref<runtime::Object> {
            // Only the part after assets/data/ is expected, since the constructor adds that
            // prefix.
            return runtime::make<ExternalShader>(runtime::arg(a, 0).toString());
        },
        noMembers);
    return info;
}

// create is published as a static function, called on the class and not on an instance. Its
// defaults repeat those of the C++ declaration, so with no arguments it builds a neutral contrast
// of 1.
const runtime::ClassInfo& CSBShader::staticClass() {
    static const runtime::ClassInfo& info = defineEffect<CSBShader>(
        "com.quarvel.graphics.shaders.CSBShader",
        [](runtime::Args a) -> Ref<runtime::Object> {
            // Every fallback is 1, the value at which each stage of the program changes nothing,
            // so nulls leave the colours as they are.
            return runtime::make<CSBShader>(numberOr(runtime::arg(a, 0), 1), numberOr(runtime::arg(a, 1), 1),
                                            numberOr(runtime::arg(a, 2), 1));
        },
        [](auto& b) {
            b.method("setContrast", &CSBShader::setContrast)
                .method("setBrightness", &CSBShader::setBrightness)
                .method("setSaturation", &CSBShader::setSaturation)
                .staticFunction("create", &CSBShader::create, {Dynamic("contrast"), Dynamic(1.0)});
        });
    return info;
}

const runtime::ClassInfo& BlurShader::staticClass() {
    static const runtime::ClassInfo& info = defineEffect<BlurShader>(
        "com.quarvel.graphics.shaders.BlurShader",
        [](runtime::Args a) -> Ref<runtime::Object> {
            // With all nulls the direction is (1, 1), a diagonal blur of radius 2; a horizontal
            // one needs an explicit 0 as the third argument.
            return runtime::make<BlurShader>(numberOr(runtime::arg(a, 0), 2), numberOr(runtime::arg(a, 1), 1),
                                             numberOr(runtime::arg(a, 2), 1));
        },
        [](auto& b) {
            b.method("setRadius", &BlurShader::setRadius)
                .method("setDirectionX", &BlurShader::setDirectionX)
                .method("setDirectionY", &BlurShader::setDirectionY);
        });
    return info;
}

// No setters are published here, so the nine weights, counts and thresholds are given at
// construction.
const runtime::ClassInfo& BloomShader::staticClass() {
    static const runtime::ClassInfo& info = defineEffect<BloomShader>(
        "com.quarvel.graphics.shaders.BloomShader",
        [](runtime::Args a) -> Ref<runtime::Object> {
            // Pairs a position with its default: n(2, 4) reads argument 2, sampleX, and gives 4
            // when it is null. Capturing a by reference is enough, as n is used only inside this
            // call.
            auto n = [&](std::size_t i, double d) { return numberOr(runtime::arg(a, i), d); };
            return runtime::make<BloomShader>(n(0, 0.25), n(1, 0.004), n(2, 4), n(3, 3), n(4, 0.4), n(5, 0.6),
                                              n(6, 0.012), n(7, 0.009), n(8, 0.0075));
        },
        noMembers);
    return info;
}

// Calling staticClass() is what defines a class, so one that is absent from this list stays
// unknown by name until some other code asks for it. A new effect needs a line here. Repeated
// calls do no further work, because each table sits in a static local.
void registerShaderClasses() {
    Shader::staticClass();
    ShaderUniform::staticClass();
    PostProcess::staticClass();
    // The effects name this class as their parent and fetch it themselves, so they do not depend
    // on its place in the list.
    BasicShader::staticClass();
    TintShader::staticClass();
    SharpenShader::staticClass();
    SepiaShader::staticClass();
    ScanlineShader::staticClass();
    InvertShader::staticClass();
    InlineShader::staticClass();
    HueShader::staticClass();
    GrayscaleShader::staticClass();
    GrainShader::staticClass();
    ExternalShader::staticClass();
    CSBShader::staticClass();
    BlurShader::staticClass();
    BloomShader::staticClass();
}

}  // namespace quarvel
