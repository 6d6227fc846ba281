#pragma once
// Whether a display object, drawn alone in place (its own transform, alpha and
// colour transform left out) over a width x height target, leaves no pixel
// that is not opaque, as far as the active renderer can tell cheaply (opaque
// images that cover the target). False while no renderer answers.

#include <cstdint>
#include <functional>

namespace platform {

class DisplayObject;

using OpaqueCoverTest = std::function<bool(DisplayObject&, std::int32_t, std::int32_t)>;

void setOpaqueCoverTest(OpaqueCoverTest test);
bool coversOpaquely(DisplayObject& source, std::int32_t width, std::int32_t height);

}  // namespace platform
