#pragma once
// Transitions drawn for real: an engine with a transition layer and a scene
// container on a 640 x 480 screen at scale 1, a tween clock moved by hand, and
// the GL renderer of the tests' offscreen context, so that scene pictures are
// captured and the transition layer can be read back as pixels.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/Engine.h"
#include "engine/script/Script.h"
#include "engine/graphics/transitions/Transition.h"
#include "engine/run/RunValues.h"
#include "platform/display/Bitmap.h"
#include "platform/display/BitmapData.h"
#include "platform/display/Shape.h"
#include "platform/display/Sprite.h"
#include "platform/tween/Actuate.h"
#include "tests/support/OffscreenGL.h"

namespace transitiontest {

constexpr int kW = 640;
constexpr int kH = 480;
constexpr std::uint32_t kCover = 0xFF2040A0u;

// The scene picture: every pixel names its own place (red: x low byte, green:
// y low byte, blue: the high bits of both), so a read-back pixel tells where
// in the scene it came from.
inline std::uint32_t scenePixel(int x, int y) {
    return 0xFF000000u | (static_cast<std::uint32_t>(x & 0xFF) << 16) | (static_cast<std::uint32_t>(y & 0xFF) << 8) |
           (static_cast<std::uint32_t>(x >> 8) << 4) | static_cast<std::uint32_t>(y >> 8);
}

inline runtime::Ref<platform::BitmapData> scenePicture(int w = kW, int h = kH) {
    auto bd = platform::BitmapData::create(w, h, true, 0);
    auto& px = bd->pixelsMutable();
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) px[static_cast<std::size_t>(y) * w + x] = scenePixel(x, y);
    bd->markChanged();
    return bd;
}

class PictureFixture : public ::testing::Test {
protected:
    void SetUp() override {
        frames_ = std::make_unique<testsupport::FrameReader>();
        if (!frames_->ok()) GTEST_SKIP() << "no GL context on this machine (SDL offscreen driver / EGL unavailable)";
        platform::Actuate::reset();
        platform::Actuate::setTimeSource([this] { return now; });
        engine = runtime::make<quarvel::Engine>();
        engine->transitionLayer = runtime::make<platform::Sprite>();
        engine->master = runtime::make<platform::Sprite>();
        engine->colorLayer = runtime::make<platform::Shape>();
        shown = runtime::make<platform::Bitmap>(scenePicture());
        engine->master->addChild(shown);
        quarvel::RunValues::screenWidth = kW;
        quarvel::RunValues::screenHeight = kH;
        quarvel::RunValues::screenWidthHalf = kW / 2;
        quarvel::RunValues::screenHeightHalf = kH / 2;
        quarvel::RunValues::SCALE = 1;
    }
    void TearDown() override {
        if (!frames_->ok()) return;
        platform::Actuate::reset();
        platform::Actuate::setTimeSource(nullptr);
        engine->transitionLayer = nullptr;
        engine->master = nullptr;
        quarvel::Engine::engine = nullptr;
        quarvel::Script::engine = nullptr;
        quarvel::RunValues::reset();
        frames_.reset();
    }
    // Moves the clock to ms after the start and advances the tweens.
    void at(double ms) {
        now = ms;
        platform::Actuate::update();
    }
    // The scene with the transition layer over it, as the screen shows them.
    std::vector<std::uint32_t> screen(quarvel::Transition& t) {
        t.draw(runtime::Dynamic());
        auto root = runtime::make<platform::Sprite>();
        root->addChild(engine->master);
        root->addChild(engine->transitionLayer);
        auto px = frames_->read(*root, kW, kH, 0xFF000000u);
        root->removeChildren();
        return px;
    }
    static std::uint32_t pixel(const std::vector<std::uint32_t>& px, int x, int y) {
        return px[static_cast<std::size_t>(y) * kW + x];
    }

    double now = 0;
    runtime::Ref<quarvel::Engine> engine;
    runtime::Ref<platform::Bitmap> shown;
    std::unique_ptr<testsupport::FrameReader> frames_;
};

}  // namespace transitiontest
