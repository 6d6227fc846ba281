// The pause of a level as a player meets it: P pauses; P, [ or Escape goes on
// (Escape then does not also leave the level); the paused screen names those
// keys under "PAUSED", in a font that draws every one of its characters.
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/Engine.h"
#include "engine/script/Script.h"
#include "engine/data/Font.h"
#include "engine/data/Scene.h"
#include "game/GameClasses.h"
#include "game/presentation/Pause.h"
#include "tests/support/GameBoot.h"
#include "tests/support/TraceCapture.h"

namespace {

using scripts::Design_805_805_Pause;

// The scene the tests boot; they compare the running scene's ID with it to tell whether the level
// was left.
constexpr std::int32_t kLevel = 29;

// Boots a whole game for each test and steps it by hand. startLevel must succeed before the other
// helpers are used, since they go through `game` or the running engine.
class PauseScreen : public ::testing::Test {
protected:
    void SetUp() override {
        scripts::resetGameServicesForTesting();
        trace = std::make_unique<testsupport::TraceCapture>();
    }
    void TearDown() override {
        // The game goes before the services are reset, so its destruction still finds them as it
        // used them. It also goes before `trace`, which plain member destruction would take first,
        // being declared later.
        game.reset();
        scripts::resetGameServicesForTesting();
    }
    // The first tutorial, its fade-in over.
    bool startLevel(bool withGL = false) {
        game = std::make_unique<testsupport::GameBoot>();
        // start hands back the reason for a failure, empty on success. ADD_FAILURE is used because
        // the ASSERT macros cannot return from a function with a bool result.
        const std::string why = game->start(kLevel, withGL, testsupport::EngineHarness::gameData());
        if (!why.empty()) {
            ADD_FAILURE() << why;
            return false;
        }
        // One step at a time, 400 at most. Running out is not reported here; the return below
        // checks the same two conditions again.
        for (int i = 0; i < 400 && (sceneID() != kLevel || engine().isTransitioning()); ++i) steps(1);
        steps(20);
        return sceneID() == kLevel && !engine().isTransitioning();
    }
    void steps(std::int64_t n) { game->harness.runSteps(n); }
    // The key goes down now and up three steps later. At least four steps are run, so even
    // tap(key, 1) does not return with the release still pending.
    void tap(SDL_Keycode key, std::int64_t after = 20) {
        const std::int64_t at = game->harness.steps();
        game->harness.injectKey(key, at, at + 3);
        steps(std::max<std::int64_t>(after, 4));
    }
    quarvel::Engine& engine() { return *quarvel::Engine::engine; }
    std::int32_t sceneID() {
        auto scene = runtime::cast<quarvel::Scene>(engine().scene);
        // -1 matches no level, so a missing scene fails a comparison instead of crashing.
        return scene ? scene->ID : -1;
    }
    double levelTime() { return quarvel::Script::getValueForScene("Level", "_timer").toFloat(); }

    std::unique_ptr<testsupport::GameBoot> game;
    std::unique_ptr<testsupport::TraceCapture> trace;
};

TEST_F(PauseScreen, EachOfItsKeysGoesOnAndEscapeDoesNothingMore) {
    ASSERT_TRUE(startLevel());
    struct Case {
        const char* what;
        SDL_Keycode key;
    };
    const Case cases[] = {{"P", SDLK_p}, {"[", SDLK_LEFTBRACKET}, {"Escape", SDLK_ESCAPE}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        tap(SDLK_p);
        ASSERT_TRUE(engine().isPaused());
        const double paused = levelTime();
        steps(150);
        EXPECT_EQ(levelTime(), paused) << "the level's clock stands";
        tap(c.key);
        EXPECT_FALSE(engine().isPaused());
        // The level goes on where it is: no way out was taken.
        steps(150);
        EXPECT_EQ(sceneID(), kLevel);
        EXPECT_FALSE(engine().isTransitioning());
        EXPECT_GT(levelTime(), paused);
    }
    // Not paused, Escape still leaves the level.
    tap(SDLK_ESCAPE, 10);
    // Looked at after only 10 steps, while the transition is still under way. It also shows that
    // Escape had a way out to take in the loop above.
    EXPECT_TRUE(engine().isTransitioning());
}

TEST_F(PauseScreen, TheFontHoldsEveryCharacterOfTheKeysLine) {
    ASSERT_TRUE(startLevel());
    runtime::Ref<quarvel::Font> font = quarvel::Script::getFont(Design_805_805_Pause::kFont);
    ASSERT_TRUE(font && font->font && font->font->_glyphs);
    const std::string keys = Design_805_805_Pause::kKeysText;
    for (char ch : keys) {
        SCOPED_TRACE(std::string(1, ch));
        // The cast keeps a character above 127 from turning negative where char is signed, which
        // would miss its glyph.
        EXPECT_EQ(font->font->_glyphs->count(static_cast<unsigned char>(ch)), 1u);
    }
    // Escape and P are named.
    EXPECT_NE(keys.find("ESC"), std::string::npos);
    // The space keeps the P of a word such as "PAUSED" from counting.
    EXPECT_NE(keys.find("P "), std::string::npos);
}

// Runs of rows of the middle of the stage that hold white ink (the dimmed
// level under them is far darker).
struct Band {
    // All four bounds are inclusive, so a height is bottom - top + 1.
    int top, bottom, left, right;
};

// Scans downwards, so the bands come out ordered from top to bottom. The margins of the frame are
// left out: 120 rows above, 60 below and 80 columns on each side.
std::vector<Band> inkBands(const std::vector<std::uint32_t>& frame, int width, int height) {
    std::vector<Band> bands;
    for (int y = 120; y < height - 60; ++y) {
        // Start values that any ink pixel replaces; `right` still at -1 means a row without ink.
        int left = width, right = -1;
        for (int x = 80; x < width - 80; ++x) {
            const std::uint32_t p = frame[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                                          static_cast<std::size_t>(x)];
            if (((p >> 16) & 0xFF) > 200 && ((p >> 8) & 0xFF) > 200 && (p & 0xFF) > 200)
                left = std::min(left, x), right = std::max(right, x);
        }
        if (right < 0) continue;
        // One blank row does not split a band: after ink in row 130, row 132 joins it, while row
        // 133 starts a new one.
        if (!bands.empty() && bands.back().bottom >= y - 2) {
            Band& b = bands.back();
            b.bottom = y, b.left = std::min(b.left, left), b.right = std::max(b.right, right);
        } else {
            bands.push_back({y, y, left, right});
        }
    }
    return bands;
}

TEST_F(PauseScreen, ThePausedScreenShowsTheKeysThatGoOnUnderPAUSED) {
    ASSERT_TRUE(startLevel(true));
    if (!game->hasGL()) GTEST_SKIP() << "no GL";
    const int width = quarvel::Engine::screenWidth, height = quarvel::Engine::screenHeight;
    auto frame = [&] { return game->harness.frames()->read(*game->app().stage(), width, height); };
    tap(SDLK_p);
    ASSERT_TRUE(engine().isPaused());
    const std::vector<Band> bands = inkBands(frame(), width, height);
    ASSERT_EQ(bands.size(), 2u) << "PAUSED and one line of keys";
    const Band &paused = bands[0], &keys = bands[1];
    const double lineHeight = paused.bottom - paused.top + 1;
    EXPECT_GT(keys.top - paused.bottom, lineHeight / 2) << "a gap between the two lines";
    // Two lines of keys less than two blank rows apart would merge into one band; this height
    // limit catches them.
    EXPECT_LT(keys.bottom - keys.top + 1, lineHeight * 1.5) << "one line";
    EXPECT_NEAR((keys.left + keys.right) / 2.0, width / 2.0, 6);
    // The whole keys line is drawn: as wide as the font makes it.
    runtime::Ref<quarvel::Font> font = quarvel::Script::getFont(Design_805_805_Pause::kFont);
    ASSERT_TRUE(font && font->font);
    const double scale = quarvel::Engine::SCALE > 0 ? quarvel::Engine::SCALE : 1;
    // The font measures in scaled pixels while the frame is read at the unscaled screen size,
    // hence the division.
    const double wide = font->font->getTextWidth(Design_805_805_Pause::kKeysText) / scale;
    // The slack allows for ink not filling the measured width exactly: for 200 px, 170 to 230
    // pass, but a line cut short by more fails.
    EXPECT_NEAR(keys.right - keys.left + 1, wide, wide * 0.15);
}

}  // namespace
