#pragma once
// A vertical two-colour gradient background, top colour to bottom colour.

#include <cstdint>

#include "engine/data/Background.h"
#include "engine/data/Resource.h"

namespace quarvel {

class GradientBackground : public Resource, public Background {
    RUNTIME_CLASS()
public:
    GradientBackground(std::int32_t topColor, std::int32_t bottomColor);

    std::int32_t topColor = 0;
    std::int32_t bottomColor = 0;

    void update() override {}
    void draw(platform::Graphics& target, std::int32_t x, std::int32_t y, std::int32_t width,
              std::int32_t height) override;
};

}  // namespace quarvel
