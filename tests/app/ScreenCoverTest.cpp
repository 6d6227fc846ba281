// What covers the screen covers all of it, at every screen shape the game
// meets full screen: the title's dim behind an open panel, the fade of a scene
// switch (the HUD under it), and a level shaken by its exit, which shows
// nothing past the scene's edges. Each case reads the frame's corners and
// edges.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine/Engine.h"
#include "engine/script/Script.h"
#include "tests/app/FullScreenGame.h"

namespace screencover {

using fullscreen::Shot;
using quarvel::Script;

struct Aspect {
    const char* name;
    std::int32_t width, height;
};
const Aspect kAspects[] = {{"16x9", 1920, 1080}, {"16x10", 1920, 1200}, {"4x3", 1440, 1080}, {"21x9", 2520, 1080}};

constexpr std::int32_t kHub = 28, kTitle = 62, kFirstTutorial = 29;

// The corners, the middle of each edge and a point near each corner.
std::vector<std::pair<std::int32_t, std::int32_t>> edgePoints(const Shot& s) {
    const std::int32_t r = s.width - 1, b = s.height - 1;
    return {{0, 0},         {r, 0},         {0, b},         {r, b},         {s.width / 2, 0},   {s.width / 2, b},
            {0, s.height / 2}, {r, s.height / 2}, {20, 20},     {r - 20, b - 20}, {r - 20, 20},       {20, b - 20}};
}

class ScreenCover : public fullscreen::FullScreenGame, public ::testing::WithParamInterface<Aspect> {
protected:
    bool startAt(std::int32_t scene) {
        if (!start(GetParam().width, GetParam().height, scene)) return false;
        run(2000);  // the start's fade over
        const Shot& s = shots_.back();
        return s.width == GetParam().width && s.height == GetParam().height;
    }
};

TEST_P(ScreenCover, TheTitlesPanelsDimTheWholeScreen) {
    if (!startAt(kTitle)) GTEST_SKIP() << "no offscreen GL context at this size here";
    const Shot open = frameAfter(20);
    for (auto [panel, close] : {std::pair{"press_settings", "close_settings"}, {"press_about", "close_about"}}) {
        Script::sayToScene("TitleScript", panel, nullptr);
        const Shot dimmed = frameAfter(20);
        // The dim keeps about 37 % of what lies behind it, everywhere.
        for (auto [x, y] : edgePoints(open)) {
            ASSERT_GT(Shot::brightness(open.at(x, y)), 8) << panel << " at " << x << ", " << y;
            EXPECT_LT(Shot::brightness(dimmed.at(x, y)), 0.5 * Shot::brightness(open.at(x, y)))
                << panel << " at " << x << ", " << y;
        }
        Script::sayToScene("TitleScript", close, nullptr);
        const Shot closed = frameAfter(20);
        for (auto [x, y] : edgePoints(open))
            EXPECT_EQ(closed.at(x, y), open.at(x, y)) << "closed, at " << x << ", " << y;
    }
}

TEST_P(ScreenCover, AFadeCoversTheWholeScreenAndTheHudUnderIt) {
    if (!startAt(kFirstTutorial)) GTEST_SKIP() << "no offscreen GL context at this size here";
    const Shot before = frameAfter(20);
    Script::switchScene(kHub, Script::createFadeOut(1.0), Script::createFadeIn(1.0));
    frameAfter(20);
    const Shot half = run(480, 120);
    // Halfway every point, the HUD's "TIME:" in the top left corner among
    // them, keeps about half its brightness.
    auto points = edgePoints(before);
    for (std::int32_t x = 0; x < 300; x += 3)
        for (std::int32_t y = 0; y < 60; y += 3) points.emplace_back(x, y);
    for (auto [x, y] : points) {
        const double b = Shot::brightness(before.at(x, y));
        EXPECT_NEAR(Shot::brightness(half.at(x, y)), 0.5 * b, 0.12 * b + 3) << x << ", " << y;
    }
    // At its end nothing shows, the HUD neither.
    const Shot end = run(500, 250);
    EXPECT_LE(end.brightest(), 6u);
}

TEST_P(ScreenCover, AShakenLevelShowsNothingPastItsEdges) {
    if (!startAt(kHub)) GTEST_SKIP() << "no offscreen GL context at this size here";
    // The hub's top and bottom rows are stone; the scene's colour is the sky's top.
    const std::uint32_t flat = 0xFF29366Fu;
    Script::startShakingScreen(0.01, 0.7);
    for (int f = 0; f < 8; ++f) {
        const Shot s = frameAfter(60);
        for (std::int32_t y : {0, 1, s.height - 2, s.height - 1}) {
            int flatPixels = 0;
            for (std::int32_t x = 0; x < s.width; ++x) flatPixels += s.at(x, y) == flat;
            EXPECT_EQ(flatPixels, 0) << "frame " << f << ", row " << y;
        }
        for (std::int32_t x : {0, s.width - 1})
            for (std::int32_t y = 0; y < s.height; y += 5)
                EXPECT_NE(s.at(x, y), 0xFF000000u) << "frame " << f << " at " << x << ", " << y;
    }
}

INSTANTIATE_TEST_SUITE_P(Aspects, ScreenCover, ::testing::ValuesIn(kAspects),
                         [](const ::testing::TestParamInfo<Aspect>& i) { return std::string(i.param.name); });

}  // namespace screencover
