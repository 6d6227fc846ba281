/*
 * Translates between blend mode names, platform modes and tile-sheet flags. One table of
 * lower-case keys serves every lookup from text to mode; blendName folds its input to lower case,
 * looks it up there and returns the upper-case form, which is the only case tileFlags recognises.
 */
#include "engine/utils/BlendModes.h"

#include <cctype>

#include "platform/display/Tilesheet.h"

namespace quarvel {

using platform::BlendMode;

const std::vector<std::pair<std::string, BlendMode>>& BlendModes::stringBlendMap() {
    static const std::vector<std::pair<std::string, BlendMode>> map = {
        {"add", BlendMode::ADD},         {"alpha", BlendMode::ALPHA},         {"darken", BlendMode::DARKEN},
        {"difference", BlendMode::DIFFERENCE}, {"erase", BlendMode::ERASE}, {"hardlight", BlendMode::HARDLIGHT},
        {"invert", BlendMode::INVERT},   {"lighten", BlendMode::LIGHTEN},     {"multiply", BlendMode::MULTIPLY},
        {"normal", BlendMode::NORMAL},   {"overlay", BlendMode::OVERLAY},     {"screen", BlendMode::SCREEN},
        {"subtract", BlendMode::SUBTRACT},
    };
    return map;
}

std::optional<BlendMode> BlendModes::get(std::string_view name) {
    for (const auto& [key, mode] : stringBlendMap())
        if (key == name) return mode;
    return std::nullopt;
}

std::string BlendModes::nameOf(BlendMode mode) {
    std::string name(platform::blendModeName(mode));
    for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return name;
}

// "ADD" becomes "add", is found and comes back as "ADD". "Add" contains a lower-case letter yet
// differs from its folded form, so it is returned untouched. "LAYER" has no key and also stays as
// it is.
std::string BlendModes::blendName(const std::string& text) {
    std::string lower = text;
    bool upper = true;
    for (char& c : lower) {
        if (std::islower(static_cast<unsigned char>(c))) upper = false;
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    // One case throughout: "add" or "ADD", not "Add".
    if (lower != text && !upper) return text;
    if (std::optional<BlendMode> mode = get(lower)) return nameOf(*mode);
    return text;
}

// The comparison is exact: "add" gives 0, so names from game data need blendName first.
std::int32_t BlendModes::tileFlags(std::string_view name) {
    if (name == "ADD") return platform::Tilesheet::TILE_BLEND_ADD;
    if (name == "MULTIPLY") return platform::Tilesheet::TILE_BLEND_MULTIPLY;
    if (name == "SCREEN") return platform::Tilesheet::TILE_BLEND_SCREEN;
    return 0;
}

}  // namespace quarvel
