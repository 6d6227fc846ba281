#pragma once
// Blend modes by name. The game data writes the lower-case names ("add",
// "multiply", ...), which get() turns into the platform's modes. Inside the
// engine a blend mode is named in upper case ("ADD", "MULTIPLY", ...): that is
// what tile layers and sheet animations compare with, and what nameOf and
// blendName give, so a mode handed over in either case draws as itself.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/display/BlendMode.h"
#include "runtime/ClassInfo.h"

namespace quarvel {

class BlendModes : public runtime::Object {
    RUNTIME_CLASS()
public:
    // The 13 keys, in lower case; the platform's LAYER has none.
    static const std::vector<std::pair<std::string, platform::BlendMode>>& stringBlendMap();

    // The mode stored under an exact lower-case key, else none ("ADD", "Normal",
    // "layer" and "" give none).
    static std::optional<platform::BlendMode> get(std::string_view name);

    // The engine's upper-case name of a mode ("ADD"); LAYER is "LAYER".
    static std::string nameOf(platform::BlendMode mode);

    // The engine's name for a blend mode given as text in either case ("add" or
    // "ADD" give "ADD"); any other text is kept as it is (it draws normally).
    static std::string blendName(const std::string& text);

    // Tile-sheet flag of an upper-case name: ADD, MULTIPLY and SCREEN have one,
    // every other name draws normally (0).
    static std::int32_t tileFlags(std::string_view name);
};

}  // namespace quarvel
