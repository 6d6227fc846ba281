#pragma once
// An image background: one or more frames, optionally tiled to cover the
// screen. A background layer shows it, animates its frames and applies its
// parallax.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/data/Background.h"
#include "engine/data/Resource.h"
#include "platform/display/BitmapData.h"
#include "runtime/Dynamic.h"

namespace quarvel {

class ImageBackground : public Resource, public Background {
    RUNTIME_CLASS()
public:
    ImageBackground(std::int32_t ID, std::int32_t atlasID, std::string name, std::vector<std::int32_t> durations,
                    double parallaxX, double parallaxY, bool repeats);

    std::int32_t currFrame = 0;
    double currTime = 0;
    runtime::Ref<platform::BitmapData> img;
    std::vector<runtime::Ref<platform::BitmapData>> frames;
    // An empty list: one still image.
    std::vector<std::int32_t> durations;
    double parallaxX = 0;
    double parallaxY = 0;
    bool repeats = false;
    bool repeated = false;

    void loadGraphics() override;
    void unloadGraphics() override;
    void update() override {}
    void draw(platform::Graphics&, std::int32_t, std::int32_t, std::int32_t, std::int32_t) override {}
    // Makes `img` cover at least width x height by tiling it.
    virtual void drawRepeated(const runtime::Dynamic& unused, std::int32_t width, std::int32_t height);

    // Number of frame images (1 for a still image).
    std::int32_t frameCount() const { return durations.empty() ? 1 : static_cast<std::int32_t>(durations.size()); }
    std::string frameKey(std::int32_t frame) const;
    // The logical screen size the images are tiled for.
    static std::int32_t screenWidth();
    static std::int32_t screenHeight();

private:
    // A tw x th tile's pixels repeated over ow x oh (multiples of its size).
    static std::vector<std::uint32_t> tile(const std::vector<std::uint32_t>& src, bool opaque, std::int32_t tw,
                                           std::int32_t th, std::int32_t ow, std::int32_t oh);
};

}  // namespace quarvel
