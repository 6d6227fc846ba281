#pragma once
// A solid-colour background, drawn by the engine on its colour layer.

#include <cstdint>

#include "engine/data/Background.h"
#include "engine/data/Resource.h"

namespace quarvel {

class ColorBackground : public Resource, public Background {
    RUNTIME_CLASS()
public:
    static std::int32_t WHITE;
    static std::int32_t TRANSPARENT;

    // WHITE is stored as 0xFFFFFF; TRANSPARENT draws nothing.
    explicit ColorBackground(std::int32_t color);
    // An opaque colour from its components (each kept to 0-255): never the
    // transparent sentinel, whatever its packed value.
    static runtime::Ref<ColorBackground> opaque(std::int32_t red, std::int32_t green, std::int32_t blue);

    std::int32_t bgColor = 0;
    // No fill at all.
    bool transparent = false;

    void update() override {}
    void draw(platform::Graphics& target, std::int32_t x, std::int32_t y, std::int32_t width,
              std::int32_t height) override;
};

}  // namespace quarvel
