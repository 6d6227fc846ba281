// Each effect drawn on the tests' offscreen GL context over a known picture,
// checked against the same fragment maths done on the CPU.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/graphics/shaders/PostProcess.h"
#include "engine/graphics/shaders/ShaderEffects.h"
#include "engine/graphics/shaders/ShaderHost.h"
#include "tests/engine/graphics/shaders/ShaderHostFake.h"
#include "platform/display/Bitmap.h"
#include "platform/display/BitmapData.h"
#include "platform/display/Sprite.h"
#include "tests/support/OffscreenGL.h"

namespace quarvel {
namespace {

using runtime::make;
using runtime::Ref;
using Color = std::array<double, 4>;

// The render-target size without game settings: 640 x 480 at scale 2.
constexpr int W = 1280, H = 960;

// A picture that is different in every direction: red rises to the right,
// green downwards, and a blue checkerboard gives edges.
std::uint32_t picture(int x, int yFromTop) {
    // Integer division scales each ramp to 0..255 and truncates: x = 0 gives red 0, x = 640 gives
    // 163200 / 1279 = 127, and x = W - 1 gives exactly 255.
    std::uint32_t r = static_cast<std::uint32_t>(x * 255 / (W - 1));
    std::uint32_t g = static_cast<std::uint32_t>(yFromTop * 255 / (H - 1));
    // Tiles are 40 pixels square. The top left one is 30, and its neighbours to the right and
    // below are 220, so blur, sharpen and bloom have steps to act on.
    std::uint32_t b = ((x / 40 + yFromTop / 40) % 2) ? 220u : 30u;
    return 0xFF000000u | (r << 16) | (g << 8) | b;
}

// Alpha is dropped and answered as 1, which fits the picture, whose alpha byte is always FF.
Color channels(std::uint32_t argb) {
    return {((argb >> 16) & 0xFF) / 255.0, ((argb >> 8) & 0xFF) / 255.0, (argb & 0xFF) / 255.0, 1.0};
}

// The picture as the pass's texture samples it: GL coordinates (v up), linear
// filtering, clamped at the edges.
Color sample(double u, double v) {
    // Texel centres lie at half steps, so u = (x + 0.5) / W gives tx = x and a fraction of
    // nothing: at a pixel's own centre the sample is that texel, unmixed.
    double tx = u * W - 0.5, ty = v * H - 0.5;
    auto texel = [](int x, int row) {
        x = std::clamp(x, 0, W - 1);
        row = std::clamp(row, 0, H - 1);
        // Rows count from the bottom here while the picture counts from the top, so row 0 is y =
        // 959.
        return channels(picture(x, H - 1 - row));
    };
    // A cast alone rounds towards zero, but tx is negative at the left edge: u = 0 gives -0.5,
    // which must become x0 = -1 with fraction 0.5. Both neighbours then clamp to column 0.
    int x0 = static_cast<int>(std::floor(tx)), y0 = static_cast<int>(std::floor(ty));
    double fx = tx - x0, fy = ty - y0;
    Color out{};
    for (int i = 0; i < 4; ++i) {
        double top = texel(x0, y0)[i] * (1 - fx) + texel(x0 + 1, y0)[i] * fx;
        double bottom = texel(x0, y0 + 1)[i] * (1 - fx) + texel(x0 + 1, y0 + 1)[i] * fx;
        out[i] = top * (1 - fy) + bottom * fy;
    }
    return out;
}

// The weight is not limited to 0..1. The contrast case passes 1.2, which pushes the result beyond
// b, away from a.
Color mixed(const Color& a, const Color& b, double t) {
    Color o{};
    for (int i = 0; i < 4; ++i) o[i] = a[i] * (1 - t) + b[i] * t;
    return o;
}

struct Effect {
    const char* name;
    // A factory rather than a shader, so each one is built only when the test reaches it, with the
    // context and the host already in place.
    std::function<Ref<BasicShader>()> make;
    // The output colour at texture coordinate (u, v).
    std::function<Color(double u, double v)> expected;
    // near() allows half a step more, so 3 accepts a difference of up to 3.5.
    int tolerance = 3;  // in 1/255
};

std::vector<Effect> effects() {
    const double pi = 3.141592653589793;
    std::vector<Effect> list;
    list.push_back({"tint", [] { return Ref<BasicShader>(make<TintShader>(0xFF8000, 0.5)); },
                    [](double u, double v) { return mixed(sample(u, v), Color{1, 128 / 255.0, 0, 1}, 0.5); }});
    list.push_back({"sharpen", [] { return Ref<BasicShader>(make<SharpenShader>(2)); },
                    [](double u, double v) {
                        // The same reach serves both axes. It is one whole column across, but 960
                        // / 1280 = 0.75 of a row up and down, so the vertical neighbours are
                        // filtered mixes of two rows.
                        double reach = 1.0 / W;
                        Color c = sample(u, v), o = c;
                        for (auto [du, dv] : {std::pair{reach, 0.0}, {-reach, 0.0}, {0.0, reach}, {0.0, -reach}}) {
                            Color n = sample(u + du, v + dv);
                            // The four neighbours together give 9 times the centre less twice each
                            // neighbour. Flat areas stay as they are, while edges can leave 0..1,
                            // which near() clamps.
                            for (int i = 0; i < 3; ++i) o[i] += 2 * (c[i] - n[i]);
                        }
                        return o;
                    }, 4});
    list.push_back({"sepia", [] { return Ref<BasicShader>(make<SepiaShader>()); },
                    [](double u, double v) {
                        Color c = sample(u, v);
                        return Color{0.393 * c[0] + 0.769 * c[1] + 0.189 * c[2],
                                     0.349 * c[0] + 0.686 * c[1] + 0.168 * c[2],
                                     0.272 * c[0] + 0.534 * c[1] + 0.131 * c[2], 1};
                    }});
    list.push_back({"scanline", [] { return Ref<BasicShader>(make<ScanlineShader>(2)); },
                    [](double u, double v) {
                        // Bands are two pixels high and counted from the bottom, the even ones
                        // black. For y = 95, v * H is 864.5, the band is 432 and the pixel is
                        // black; for y = 1 the band is 479 and the picture shows.
                        double row = std::floor(v * H / 2);
                        return std::fmod(row, 2.0) == 0 ? Color{0, 0, 0, 1} : sample(u, v);
                    }});
    list.push_back({"invert", [] { return Ref<BasicShader>(make<InvertShader>()); },
                    [](double u, double v) {
                        Color c = sample(u, v);
                        return Color{1 - c[0], 1 - c[1], 1 - c[2], 1};
                    }});
    list.push_back({"hue 0 is the identity", [] { return Ref<BasicShader>(make<HueShader>(0)); },
                    [](double u, double v) { return sample(u, v); }});
    list.push_back({"hue 90", [] { return Ref<BasicShader>(make<HueShader>(90)); },
                    [pi](double u, double v) {
                        Color c = sample(u, v);
                        // With nothing added to the angle below, i is y1 and q is y2, and the
                        // output weights undo these three sums to within rounding. Change the two
                        // sets of coefficients only together.
                        double y0 = 0.299 * c[0] + 0.595716 * c[1] + 0.211456 * c[2];
                        double y1 = 0.587 * c[0] - 0.274453 * c[1] - 0.522591 * c[2];
                        double y2 = 0.114 * c[0] - 0.321263 * c[1] + 0.311135 * c[2];
                        // A quarter turn in the plane of y1 and y2: after it, i equals -y2 and q
                        // equals y1, while the chroma keeps its length.
                        double angle = std::atan2(y2, y1) + pi / 2, chroma = std::hypot(y1, y2);
                        double i = chroma * std::cos(angle), q = chroma * std::sin(angle);
                        return Color{y0 + i + q, 0.9563 * y0 - 0.2721 * i - 1.1070 * q,
                                     0.6210 * y0 - 0.6474 * i + 1.7046 * q, 1};
                    }});
    list.push_back({"grayscale", [] { return Ref<BasicShader>(make<GrayscaleShader>()); },
                    [](double u, double v) {
                        Color c = sample(u, v);
                        double g = 0.299 * c[0] + 0.587 * c[1] + 0.114 * c[2];
                        return Color{g, g, g, 1};
                    }});
    list.push_back({"contrast, brightness, saturation", [] { return Ref<BasicShader>(make<CSBShader>(1.2, 0.8, 0.5)); },
                    [](double u, double v) {
                        // The order matters: brightness scales first, saturation then goes half
                        // way from grey to colour, and contrast last stretches away from 0.5.
                        // White becomes 0.8, stays 0.8 as it is grey already, and ends at 0.8 *
                        // 1.2 - 0.1 = 0.86.
                        Color c = sample(u, v), b{c[0] * 0.8, c[1] * 0.8, c[2] * 0.8, 1};
                        double in = 0.2125 * b[0] + 0.7154 * b[1] + 0.0721 * b[2];
                        Color s = mixed(Color{in, in, in, 1}, b, 0.5);
                        return mixed(Color{0.5, 0.5, 0.5, 1}, s, 1.2);
                    }});
    // The expected colour has no brightness or contrast term, so naming one property must leave
    // the other two without effect.
    list.push_back({"saturation 0 is grey", [] { return Ref<BasicShader>(CSBShader::create("saturation", 0)); },
                    [](double u, double v) {
                        Color c = sample(u, v);
                        double in = 0.2125 * c[0] + 0.7154 * c[1] + 0.0721 * c[2];
                        return Color{in, in, in, 1};
                    }});
    list.push_back({"blur", [] { return Ref<BasicShader>(make<BlurShader>(2, 1, 1)); },
                    [](double u, double v) {
                        // The centre weight plus twice the other four makes 1, so a flat area
                        // keeps its brightness.
                        const double w[5] = {0.2270270270, 0.1945945946, 0.1216216216, 0.0540540541, 0.0162162162};
                        // One step serves both axes, so the nine samples lie on a diagonal. At k =
                        // 4 the offset is 8 columns and 8 * 960 / 1280 = 6 rows.
                        double step = 2.0 / W;
                        Color sum{};
                        for (int k = -4; k <= 4; ++k) {
                            Color s = sample(u + k * step, v + k * step);
                            for (int i = 0; i < 3; ++i) sum[i] += w[std::abs(k)] * s[i];
                        }
                        // The loop sums only the colour channels, so alpha has to be set by hand.
                        sum[3] = 1;
                        return sum;
                    }});
    list.push_back({"bloom", [] { return Ref<BasicShader>(make<BloomShader>()); },
                    [](double u, double v) {
                        Color o = sample(u, v), sum{};
                        // The ranges leave out their upper ends: 8 rows by 6 columns, 48 samples,
                        // reaching further down and left than up and right. Making them symmetric
                        // would change the expected glow.
                        for (int i = -4; i < 4; ++i)
                            for (int j = -3; j < 3; ++j) {
                                Color s = sample(u + j * 0.004, v + i * 0.004);
                                for (int k = 0; k < 4; ++k) sum[k] += 0.25 * s[k];
                            }
                        // Red alone chooses the strength, and darker pixels get more glow: red 0.5
                        // takes 0.009. The 48 quarter weights add up to 12, so a white area gains
                        // 144 * 0.0075 = 1.08 and saturates.
                        double m = o[0] < 0.4 ? 0.012 : o[0] < 0.6 ? 0.009 : 0.0075;
                        Color out{};
                        for (int k = 0; k < 4; ++k) out[k] = sum[k] * sum[k] * m + o[k];
                        return out;
                    }, 4});
    list.push_back({"grain of amount 0 is the identity", [] { return Ref<BasicShader>(make<GrainShader>(0.0)); },
                    [](double u, double v) { return sample(u, v); }});
    return list;
}

class ShaderEffectsPixelsTest : public ::testing::Test {
protected:
    // A skip here leaves SetUp at once, and the test body does not run, but TearDown still does.
    // It must therefore cope with a fixture that was never given a host or a scene.
    void SetUp() override {
        frames_ = std::make_unique<testsupport::FrameReader>();
        if (!frames_->ok()) GTEST_SKIP() << "no GL context on this machine (SDL offscreen driver / EGL unavailable)";
        // The host is a member of this fixture, so TearDown resets the global before the fixture
        // is destroyed.
        ShaderHost::current = &host;
        auto data = make<platform::BitmapData>(W, H, false, 0);
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) data->setPixel32(x, y, picture(x, y));
        scene_ = make<platform::Bitmap>(data);
    }
    void TearDown() override {
        ShaderHost::reset();
        frames_.reset();
        platform::takeFrameCapture();
    }

    // The picture drawn through the effect's pass, as the engine draws a frame:
    // the pass takes the frame, then its view draws it to the screen.
    std::vector<std::uint32_t> drawThrough(const std::vector<Ref<PostProcess>>& chain) {
        // The scene goes in first, so the passes lie above it in chain order. Only the first pass
        // is told to capture; an empty chain draws the bare picture.
        auto root = make<platform::Sprite>();
        root->addChild(scene_);
        for (const auto& p : chain) root->addChild(p);
        if (!chain.empty()) chain.front()->capture();
        return frames_->read(*root, W, H);
    }

    std::unique_ptr<testsupport::FrameReader> frames_;
    // Its time is 0 until a test sets elapsed, so an effect that asks for the time gets a fixed
    // answer.
    testsupport::ShaderHostFake host;
    Ref<platform::Bitmap> scene_;
};

::testing::AssertionResult near(std::uint32_t got, const Color& want, int tolerance) {
    Color g = channels(got);
    for (int i = 0; i < 3; ++i) {
        // The frame can only hold 0..1, while sharpen, bloom and contrast can ask for more or
        // less, so the expectation is limited the same way. Alpha is not compared.
        double w = std::clamp(want[i], 0.0, 1.0);
        // The wanted value is not rounded to a whole step as the stored one is, hence the extra
        // half.
        if (std::abs(g[i] - w) * 255 > tolerance + 0.5)
            return ::testing::AssertionFailure() << "channel " << i << ": got " << g[i] * 255 << ", want " << w * 255;
    }
    return ::testing::AssertionSuccess();
}

TEST_F(ShaderEffectsPixelsTest, APassThroughKeepsThePictureTheRightWayUp) {
    auto pass = make<InlineShader>("varying vec2 vTexCoord; uniform sampler2D uImage0;"
                                   "void main() { gl_FragColor = texture2D(uImage0, vTexCoord); }");
    ASSERT_TRUE(pass->model->builtAsAsked());
    std::vector<std::uint32_t> px = drawThrough({pass->model});
    ASSERT_EQ(px.size(), static_cast<std::size_t>(W * H));
    // Again, as the next frame does.
    EXPECT_EQ(drawThrough({pass->model}), px);
    // The corners all differ, so a flip or a mirror shows at once. The inner point wants red 66
    // and green 206, which also catches a picture drawn at the wrong scale.
    for (auto [x, y] : {std::pair{0, 0}, {W - 1, 0}, {0, H - 1}, {W - 1, H - 1}, {333, 777}})
        EXPECT_TRUE(near(px[static_cast<std::size_t>(y) * W + x], channels(picture(x, y)), 1)) << x << ", " << y;
}

TEST_F(ShaderEffectsPixelsTest, EachEffectMatchesItsFragmentMaths) {
    for (const Effect& e : effects()) {
        SCOPED_TRACE(e.name);
        Ref<BasicShader> fx = e.make();
        ASSERT_TRUE(fx->model->builtAsAsked());
        std::vector<std::uint32_t> px = drawThrough({fx->model});
        ASSERT_EQ(px.size(), static_cast<std::size_t>(W * H));
        int failures = 0;
        // Steps of 47 and 61 do not fall in with the 40-pixel tiles or the two-pixel bands, so the
        // 21 by 21 points meet both tile colours and both kinds of scanline.
        for (int y = 1; y < H; y += 47)
            for (int x = 2; x < W; x += 61) {
                // The sample is taken at the pixel's centre, and y is turned over because v runs
                // upwards: y = 1 gives v = 958.5 / 960.
                double u = (x + 0.5) / W, v = (H - 1 - y + 0.5) / H;
                auto ok = near(px[static_cast<std::size_t>(y) * W + x], e.expected(u, v), e.tolerance);
                // Every miss is counted but only the first three are spelled out, so a broken
                // shader does not flood the log.
                if (!ok && ++failures <= 3) ADD_FAILURE() << "at " << x << ", " << y << ": " << ok.message();
            }
        EXPECT_EQ(failures, 0);
    }
}

TEST_F(ShaderEffectsPixelsTest, ChainedEffectsApplyInOrder) {
    // Grey first, then inverted: the inverse of the grey.
    auto grey = make<GrayscaleShader>();
    auto invert = make<InvertShader>();
    // The link passes grey's result on to invert, and drawThrough must get the two in the same
    // order, as it starts the capture at the first one.
    grey->model->set_to(invert->model);
    std::vector<std::uint32_t> px = drawThrough({grey->model, invert->model});
    ASSERT_EQ(px.size(), static_cast<std::size_t>(W * H));
    for (auto [x, y] : {std::pair{10, 10}, {700, 300}, {1200, 900}}) {
        Color c = channels(picture(x, y));
        // At (10, 10) the channels are 1, 2 and 30, the grey is about 4.9, and 250.1 is wanted in
        // all three. Without the grey pass the channels would differ; without the inversion the
        // pixel would be nearly black.
        double g = 1 - (0.299 * c[0] + 0.587 * c[1] + 0.114 * c[2]);
        EXPECT_TRUE(near(px[static_cast<std::size_t>(y) * W + x], Color{g, g, g, 1}, 3)) << x << ", " << y;
    }
}

TEST_F(ShaderEffectsPixelsTest, GrainMovesWithTime) {
    auto grain = make<GrainShader>(0.5);
    // The clock is held still for two frames, which must then match bit for bit: the grain may
    // depend on the time but not on a running state or a frame count.
    host.elapsed = [] { return 0.0; };
    std::vector<std::uint32_t> first = drawThrough({grain->model});
    std::vector<std::uint32_t> again = drawThrough({grain->model});
    EXPECT_EQ(first, again);
    host.elapsed = [] { return 16.0; };
    std::vector<std::uint32_t> later = drawThrough({grain->model});
    EXPECT_NE(first, later);
    int changed = 0;
    for (std::size_t i = 0; i < first.size(); i += 97) changed += first[i] != later[i];
    // One pixel in 97 is looked at, about 12668 in all, and more than a quarter of them must
    // differ. A few changed pixels would satisfy the plain inequality above, but not this.
    EXPECT_GT(changed, static_cast<int>(first.size() / 97 / 4));
}

}  // namespace
}  // namespace quarvel
