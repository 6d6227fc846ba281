#pragma once
// What the scene layers and scripts hold a background resource by: colour,
// gradient, image and scrolling backgrounds implement it beside Resource.

#include <cstdint>

namespace platform {
class Graphics;
}

namespace quarvel {

class Background {
public:
    virtual ~Background() = default;
    // Advances the background; the engine's kinds leave it empty.
    virtual void update() = 0;
    // Draws into the target over the rectangle (x, y, width, height).
    virtual void draw(platform::Graphics& target, std::int32_t x, std::int32_t y, std::int32_t width,
                      std::int32_t height) = 0;
};

}  // namespace quarvel
