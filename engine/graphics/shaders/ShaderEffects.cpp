/*
 * Keeps the GLSL text of the built-in effects together with the constructors and setters that
 * drive them. A constructor first stores its pass in model; effects with parameters then send
 * starting values through setProperty, mostly by way of their own setters. The property strings
 * must match the uniform names declared in the GLSL text, and nothing in C++ checks that they do.
 * InlineShader and ExternalShader carry no program here: one takes source text from its caller,
 * the other names a file.
 */
#include "engine/graphics/shaders/ShaderEffects.h"

#include <string>


namespace quarvel {

using runtime::Dynamic;
using runtime::Ref;

namespace {

constexpr double kPi = 3.141592653589793;

// Under GL ES a fragment program needs a float precision: the programs that
// ask for none get the highest the device has.
#define QUARVEL_PRECISION_BEST                                                             \
    "#ifdef GL_ES\n#ifdef GL_FRAGMENT_PRECISION_HIGH\nprecision highp float;\n#else\n" \
    "precision mediump float;\n#endif\n#endif\n"
// For programs content with medium precision. Each directive ends in an explicit newline because
// the preprocessor needs it on a line of its own.
#define QUARVEL_PRECISION_MEDIUM "#ifdef GL_ES\nprecision mediump float;\n#endif\n"
// Must follow a precision macro: under GL ES a fragment program has no default float precision,
// and these declarations use floats.
#define QUARVEL_INPUTS "varying vec2 vTexCoord;\nuniform sampler2D uImage0;\nuniform vec2 uResolution;\n"

// amount 0 keeps the image, 1 gives the flat colour, and values between blend linearly. The output
// is opaque whatever the source alpha.
const char* const kTint = QUARVEL_PRECISION_BEST QUARVEL_INPUTS R"(
uniform float amount;
uniform float red;
uniform float green;
uniform float blue;
vec3 mixColor(vec3 a, vec3 b, float t) { return a * (1.0 - t) + b * t; }
void main() {
    vec4 c = texture2D(uImage0, vTexCoord);
    gl_FragColor = vec4(mixColor(c.rgb, vec3(red, green, blue), amount), 1.0);
})";

const char* const kSharpen = QUARVEL_PRECISION_BEST QUARVEL_INPUTS R"(
uniform float amount;
void main() {
    float reach = 1.0 / uResolution.x;
    vec4 c = texture2D(uImage0, vTexCoord);
    vec4 sum = c;
    sum += amount * (c - texture2D(uImage0, vTexCoord + vec2(reach, 0.0)));
    sum += amount * (c - texture2D(uImage0, vTexCoord - vec2(reach, 0.0)));
    sum += amount * (c - texture2D(uImage0, vTexCoord + vec2(0.0, reach)));
    sum += amount * (c - texture2D(uImage0, vTexCoord - vec2(0.0, reach)));
    gl_FragColor = vec4(sum.rgb, 1.0);
})";

// Bright input can exceed 1: white gives (1.351, 1.203, 0.937), and a fixed-point target clamps
// the first two.
const char* const kSepia = QUARVEL_PRECISION_MEDIUM QUARVEL_INPUTS R"(
void main() {
    vec4 c = texture2D(uImage0, vTexCoord);
    gl_FragColor = vec4(0.393 * c.r + 0.769 * c.g + 0.189 * c.b,
                        0.349 * c.r + 0.686 * c.g + 0.168 * c.b,
                        0.272 * c.r + 0.534 * c.g + 0.131 * c.b, c.a);
})";

// scale is the band height in units of uResolution, and even bands are black. With scale 2, a
// fragment at height 1.5 falls in band floor(0.75) = 0 and is black; one at 3.5 falls in band 1
// and shows the image. scale must not be 0, as it is a divisor.
const char* const kScanline = QUARVEL_PRECISION_MEDIUM QUARVEL_INPUTS R"(
uniform float scale;
void main() {
    float row = floor(vTexCoord.y * uResolution.y / scale);
    if (mod(row, 2.0) == 0.0)
        gl_FragColor = vec4(0.0, 0.0, 0.0, 1.0);
    else
        gl_FragColor = texture2D(uImage0, vTexCoord);
})";

const char* const kInvert = QUARVEL_PRECISION_MEDIUM QUARVEL_INPUTS R"(
void main() {
    vec4 c = texture2D(uImage0, vTexCoord);
    gl_FragColor = vec4(1.0 - c.r, 1.0 - c.g, 1.0 - c.b, c.a);
})";

// hue is added to the result of atan, so it must be in radians; HueShader does the conversion from
// degrees.
const char* const kHue = QUARVEL_PRECISION_BEST QUARVEL_INPUTS R"(
uniform float hue;
const mat3 rgb2yiq = mat3(0.299, 0.595716, 0.211456, 0.587, -0.274453, -0.522591, 0.114, -0.321263, 0.311135);
const mat3 yiq2rgb = mat3(1.0, 1.0, 1.0, 0.9563, -0.2721, -1.1070, 0.6210, -0.6474, 1.7046);
void main() {
    vec4 c = texture2D(uImage0, vTexCoord);
    vec3 yiq = c.rgb * rgb2yiq;
    float angle = atan(yiq.z, yiq.y) + hue;
    float chroma = sqrt(yiq.y * yiq.y + yiq.z * yiq.z);
    vec3 shifted = vec3(yiq.x, chroma * cos(angle), chroma * sin(angle));
    gl_FragColor = vec4(shifted * yiq2rgb, 1.0);
})";

// The weights add up to 1, so white stays white. Alpha is replaced by 1.
const char* const kGrayscale = QUARVEL_PRECISION_MEDIUM QUARVEL_INPUTS R"(
void main() {
    vec4 c = texture2D(uImage0, vTexCoord);
    float gray = 0.299 * c.r + 0.587 * c.g + 0.114 * c.b;
    gl_FragColor = vec4(gray, gray, gray, 1.0);
})";

// Brightness is applied first, then saturation, then contrast around mid grey; changing the order
// changes the picture. A value of 1 makes its stage neutral. Contrast 2 turns 0.75 into 0.5 * (1 -
// 2) + 0.75 * 2 = 1.0, and 0.25 into 0.
const char* const kCSB = QUARVEL_PRECISION_BEST QUARVEL_INPUTS R"(
uniform float contrast;
uniform float brightness;
uniform float saturation;
vec3 mixColor(vec3 a, vec3 b, float t) { return a * (1.0 - t) + b * t; }
void main() {
    vec3 b = texture2D(uImage0, vTexCoord).rgb * brightness;
    float intensity = dot(b, vec3(0.2125, 0.7154, 0.0721));
    vec3 s = mixColor(vec3(intensity), b, saturation);
    gl_FragColor = vec4(mixColor(vec3(0.5), s, contrast), 1.0);
})";

// Takes nine samples along a single line, so one pass blurs in one direction only. The weights,
// 0.227 plus twice the sum of the other four, add up to 1 and keep overall brightness. With radius
// 2 and a width of 800 the step is 0.0025, so the farthest samples lie 0.01 away in texture
// coordinates when dirx is 1.
const char* const kBlur = QUARVEL_PRECISION_BEST QUARVEL_INPUTS R"(
uniform float radius;
uniform float dirx;
uniform float diry;
void main() {
    float step = radius / uResolution.x;
    vec2 d = vec2(dirx, diry) * step;
    vec4 sum = texture2D(uImage0, vTexCoord) * 0.2270270270;
    sum += (texture2D(uImage0, vTexCoord - 1.0 * d) + texture2D(uImage0, vTexCoord + 1.0 * d)) * 0.1945945946;
    sum += (texture2D(uImage0, vTexCoord - 2.0 * d) + texture2D(uImage0, vTexCoord + 2.0 * d)) * 0.1216216216;
    sum += (texture2D(uImage0, vTexCoord - 3.0 * d) + texture2D(uImage0, vTexCoord + 3.0 * d)) * 0.0540540541;
    sum += (texture2D(uImage0, vTexCoord - 4.0 * d) + texture2D(uImage0, vTexCoord + 4.0 * d)) * 0.0162162162;
    gl_FragColor = vec4(sum.rgb, 1.0);
})";

// GLSL ES loops need constant bounds: the sample counts run inside a fixed
// range of 16 each way.
const char* const kBloom = QUARVEL_PRECISION_BEST QUARVEL_INPUTS R"(
uniform float currPixelWeight;
uniform float neighborPixelWeight;
uniform float sampleX;
uniform float sampleY;
uniform float lowThreshold;
uniform float mediumThreshold;
uniform float lowMultiplier;
uniform float mediumMultiplier;
uniform float highMultiplier;
void main() {
    vec4 o = texture2D(uImage0, vTexCoord);
    vec4 sum = vec4(0.0);
    int nx = int(sampleX);
    int ny = int(sampleY);
    for (int i = -16; i < 16; i++) {
        if (i < -nx || i >= nx) continue;
        for (int j = -16; j < 16; j++) {
            if (j < -ny || j >= ny) continue;
            sum += texture2D(uImage0, vTexCoord + vec2(float(j), float(i)) * neighborPixelWeight) * currPixelWeight;
        }
    }
    if (o.r < lowThreshold)
        gl_FragColor = sum * sum * lowMultiplier + o;
    else if (o.r < mediumThreshold)
        gl_FragColor = sum * sum * mediumMultiplier + o;
    else
        gl_FragColor = sum * sum * highMultiplier + o;
})";

const char* const kGrain = QUARVEL_PRECISION_BEST QUARVEL_INPUTS R"(
uniform float uTime;
uniform float grainamount;
uniform float colored;
uniform float coloramount;
uniform float grainsize;
uniform float lumamount;
const float unit = 1.0 / 256.0;
const float halfUnit = 0.5 / 256.0;
vec4 rnm(vec2 p) {
    float n = sin((p.x + uTime) * 12.9898 + (p.y + uTime) * 78.233) * 43758.5453;
    return vec4(fract(n), fract(n * 1.2154), fract(n * 1.3453), fract(n * 1.3647)) * 2.0 - 1.0;
}
float fade(float t) { return t * t * t * (t * (t * 6.0 - 15.0) + 10.0); }
float corner(vec2 pxy, float pz, vec3 pf, vec3 at) {
    float perm = rnm(pxy + at.xy * unit).a;
    vec3 g = rnm(vec2(perm, pz + at.z * unit)).rgb * 4.0 - 1.0;
    return dot(g, pf - at);
}
float pnoise3D(vec3 p) {
    vec3 pi = unit * floor(p) + halfUnit;
    vec3 pf = fract(p);
    vec4 nx0 = vec4(corner(pi.xy, pi.z, pf, vec3(0.0, 0.0, 0.0)), corner(pi.xy, pi.z, pf, vec3(0.0, 0.0, 1.0)),
                    corner(pi.xy, pi.z, pf, vec3(0.0, 1.0, 0.0)), corner(pi.xy, pi.z, pf, vec3(0.0, 1.0, 1.0)));
    vec4 nx1 = vec4(corner(pi.xy, pi.z, pf, vec3(1.0, 0.0, 0.0)), corner(pi.xy, pi.z, pf, vec3(1.0, 0.0, 1.0)),
                    corner(pi.xy, pi.z, pf, vec3(1.0, 1.0, 0.0)), corner(pi.xy, pi.z, pf, vec3(1.0, 1.0, 1.0)));
    vec4 nx = mix(nx0, nx1, fade(pf.x));
    vec2 nxy = mix(nx.xy, nx.zw, fade(pf.y));
    return mix(nxy.x, nxy.y, fade(pf.z));
}
vec2 coordRot(vec2 t, float angle) {
    float aspect = uResolution.x / uResolution.y;
    float x = (t.x * 2.0 - 1.0) * aspect * cos(angle) - (t.y * 2.0 - 1.0) * sin(angle);
    float y = (t.y * 2.0 - 1.0) * cos(angle) + (t.x * 2.0 - 1.0) * aspect * sin(angle);
    return vec2((x / aspect) * 0.5 + 0.5, y * 0.5 + 0.5);
}
void main() {
    vec2 k = vec2(uResolution.x / grainsize, uResolution.y / grainsize);
    vec3 noise = vec3(pnoise3D(vec3(coordRot(vTexCoord, uTime + 1.425) * k, 0.0)));
    if (colored == 1.0) {
        noise.g = mix(noise.r, pnoise3D(vec3(coordRot(vTexCoord, uTime + 3.892) * k, 1.0)), coloramount);
        noise.b = mix(noise.r, pnoise3D(vec3(coordRot(vTexCoord, uTime + 5.835) * k, 2.0)), coloramount);
    }
    vec3 c = texture2D(uImage0, vTexCoord).rgb;
    float luminance = mix(0.0, dot(c, vec3(0.299, 0.587, 0.114)), lumamount);
    float t = clamp((luminance - 0.2) / (0.0 - 0.2), 0.0, 1.0);
    float lum = t * t * (3.0 - 2.0 * t) + luminance;
    noise = mix(noise, vec3(0.0), pow(lum, 4.0));
    gl_FragColor = vec4(c + noise * grainamount, 1.0);
})";

#undef QUARVEL_INPUTS
#undef QUARVEL_PRECISION_MEDIUM
#undef QUARVEL_PRECISION_BEST

// true says that the string is the program itself; ExternalShader passes false with a path
// instead.
Ref<PostProcess> literalPass(const char* program) { return runtime::make<PostProcess>(program, true); }

}  // namespace

// The setters are virtual, but during construction they resolve to this class's versions, so a
// subclass override does not see the starting values.
TintShader::TintShader(std::int32_t color, double amount) {
    model = literalPass(kTint);
    setColor(color);
    setAmount(amount);
}
void TintShader::setAmount(double amount) { setProperty("amount", amount); }
// Masking after the shift drops any bits above the low 24, so a negative color works too. 0xFF8000
// gives red 1, green 128 / 255 = 0.502 and blue 0.
void TintShader::setColor(std::int32_t color) {
    setProperty("red", ((color >> 16) & 0xFF) / 255.0);
    setProperty("green", ((color >> 8) & 0xFF) / 255.0);
    setProperty("blue", (color & 0xFF) / 255.0);
}

SharpenShader::SharpenShader(double amount) {
    model = literalPass(kSharpen);
    setAmount(amount);
}
void SharpenShader::setAmount(double amount) { setProperty("amount", amount); }

SepiaShader::SepiaShader() { model = literalPass(kSepia); }

ScanlineShader::ScanlineShader(double scale) {
    model = literalPass(kScanline);
    setScale(scale);
}
void ScanlineShader::setScale(double scale) { setProperty("scale", scale); }

InvertShader::InvertShader() { model = literalPass(kInvert); }

// The text is passed on as given, without the precision and input declarations that the built-in
// programs start with.
InlineShader::InlineShader(const std::string& source) { model = runtime::make<PostProcess>(source, true); }

HueShader::HueShader(double hue, bool inDegrees) {
    model = literalPass(kHue);
    // The angle is already in radians here, and false keeps setHue from converting it a second
    // time.
    setHue(inDegrees ? hue * kPi / 180 : hue, false);
}
void HueShader::setHue(double hue, std::optional<bool> inDegrees) {
    // An empty inDegrees counts as degrees: 180 becomes pi.
    setProperty("hue", inDegrees.value_or(true) ? hue * kPi / 180 : hue);
}

GrayscaleShader::GrayscaleShader() { model = literalPass(kGrayscale); }

GrainShader::GrainShader(double grainAmount, bool colored, double colorAmount, double grainSize, double luminance) {
    model = literalPass(kGrain);
    setGrainAmount(grainAmount);
    setColorAmount(colorAmount);
    setGrainSize(grainSize);
    setLuminance(luminance);
    if (colored)
        enableColor();
    else
        disableColor();
}
// The program tests colored == 1.0 exactly, so this must send exactly 1; any other value leaves
// the grain grey.
void GrainShader::enableColor() { setProperty("colored", 1.0); }
void GrainShader::disableColor() { setProperty("colored", 0.0); }
void GrainShader::setGrainAmount(double value) { setProperty("grainamount", value); }
void GrainShader::setColorAmount(double value) { setProperty("coloramount", value); }
void GrainShader::setGrainSize(double value) { setProperty("grainsize", value); }
void GrainShader::setLuminance(double value) { setProperty("lumamount", value); }

ExternalShader::ExternalShader(const std::string& name) {
    // name is appended unchanged, so it has to carry any subfolder and extension itself.
    model = runtime::make<PostProcess>("assets/data/" + name, false);
}

CSBShader::CSBShader(double contrast, double brightness, double saturation) {
    model = literalPass(kCSB);
    setContrast(contrast);
    setBrightness(brightness);
    setSaturation(saturation);
}
void CSBShader::setContrast(double value) { setProperty("contrast", value); }
void CSBShader::setBrightness(double value) { setProperty("brightness", value); }
void CSBShader::setSaturation(double value) { setProperty("saturation", value); }
// The two properties left at 1 are neutral in kCSB, so only the chosen one alters the image. An
// unknown name lands on brightness: create("other", 2) builds (1, 2, 1).
Ref<CSBShader> CSBShader::create(const std::string& property, double value) {
    if (property == "contrast") return runtime::make<CSBShader>(value, 1, 1);
    if (property == "saturation") return runtime::make<CSBShader>(1, 1, value);
    return runtime::make<CSBShader>(1, value, 1);
}

// The direction is not normalised, so its length scales the radius. Direction (0, 0) puts all nine
// samples on the pixel and leaves its colour as it was.
BlurShader::BlurShader(double radius, double dirx, double diry) {
    model = literalPass(kBlur);
    setRadius(radius);
    setDirectionX(dirx);
    setDirectionY(diry);
}
void BlurShader::setRadius(double value) { setProperty("radius", value); }
void BlurShader::setDirectionX(double value) { setProperty("dirx", value); }
void BlurShader::setDirectionY(double value) { setProperty("diry", value); }

// The sample counts are cut to integers in the program and give half-open ranges: 4 and 3 mean
// -4..3 and -3..2, or 48 reads. Counts over 16 gain nothing because the loops stop there. The red
// channel alone picks the multiplier. With the defaults, an even grey of 0.5 sums to 48 * 0.25 *
// 0.5 = 6, takes the medium branch and gains 36 * 0.009 = 0.324.
BloomShader::BloomShader(double currPixelWeight, double neighborPixelWeight, double sampleX, double sampleY,
                         double lowThreshold, double mediumThreshold, double lowMultiplier, double mediumMultiplier,
                         double highMultiplier) {
    model = literalPass(kBloom);
    setProperty("currPixelWeight", currPixelWeight);
    setProperty("neighborPixelWeight", neighborPixelWeight);
    setProperty("sampleX", sampleX);
    setProperty("sampleY", sampleY);
    setProperty("lowThreshold", lowThreshold);
    setProperty("mediumThreshold", mediumThreshold);
    setProperty("lowMultiplier", lowMultiplier);
    setProperty("mediumMultiplier", mediumMultiplier);
    setProperty("highMultiplier", highMultiplier);
}

}  // namespace quarvel
