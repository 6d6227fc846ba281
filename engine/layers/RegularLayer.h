#pragma once
// Base of every scene layer: a display container with the layer's id, name,
// drawing order and scroll factors.

#include <cstdint>
#include <optional>
#include <string>

#include "platform/display/BlendMode.h"
#include "platform/display/Sprite.h"
#include "runtime/ClassInfo.h"

namespace quarvel {

class RegularLayer : public platform::Sprite {
    RUNTIME_CLASS()
public:
    // The opacity goes to the display alpha; the blend mode is not used here.
    RegularLayer(std::int32_t ID, std::string layerName, std::int32_t order, double scrollFactorX,
                 double scrollFactorY, double opacity, std::optional<platform::BlendMode> blendMode);

    std::int32_t ID = 0;
    std::string layerName;
    std::int32_t order = 0;
    double scrollFactorX = 1;
    double scrollFactorY = 1;
    // Reachable by name only; construction leaves it 0.
    double opacity = 0;

    // Once per fixed step with the camera offset; a plain layer stays put.
    virtual void updatePosition(double x, double y, double elapsedTime);
};

// The blend mode named by a scene file's text ("add", "multiply", ...) as
// BlendModes::get gives it; nothing for any other text ("layer" included).
std::optional<platform::BlendMode> blendModeFromText(const std::string& name);

}  // namespace quarvel
