/*
 * Turns a failed boot into a test failure, and reads and compares drawn pixels.
 */
#include "tests/e2e/GameFixture.h"

#include <cstdlib>

#include "platform/display/Stage.h"

namespace e2e {

bool GameFixture::start(std::optional<std::int32_t> scene, bool withGL, const std::filesystem::path& data) {
    const std::string failure = game.start(scene, withGL, data);
    // ADD_FAILURE does not end the test, so callers must check the returned bool.
    if (!failure.empty()) ADD_FAILURE() << failure;
    return failure.empty();
}

std::vector<std::uint32_t> GameFixture::snapshot() {
    if (!game.hasGL()) return {};
    return game.harness.frames()->read(*game.app().stage(), quarvel::Engine::screenWidth,
                                       quarvel::Engine::screenHeight);
}

bool looksLike(std::uint32_t pixel, int r, int g, int b, int tolerance) {
    // The mask keeps the low byte: 0xFF102030 >> 16 is 0xFF10, compared as 0x10. Alpha gets no
    // tolerance.
    auto near = [tolerance](std::uint32_t v, int want) { return std::abs(static_cast<int>(v & 0xFF) - want) <= tolerance; };
    return (pixel >> 24) == 0xFF && near(pixel >> 16, r) && near(pixel >> 8, g) && near(pixel, b);
}

}  // namespace e2e
