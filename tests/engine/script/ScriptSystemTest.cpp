// Script's system statics: random numbers, tolerance, pause flags, atlases,
// fonts and the physics debug view.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>

#include "engine/data/Atlas.h"
#include "engine/data/Font.h"
#include "engine/data/Sound.h"
#include "engine/physics/PhysicsDebugDraw.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/utils/Random.h"
#include "platform/display/Graphics.h"
#include "platform/display/Sprite.h"
#include "runtime/ClassInfo.h"
#include "runtime/IntMap.h"
#include "tests/engine/script/ScriptFixture.h"
#include "tests/support/TraceCapture.h"

using namespace quarvel;
using runtime::Dynamic;
using runtime::make;

namespace {

// Draws many random numbers from seeded generators and checks their bounds, then checks Script's
// system calls by the state they leave behind: padding, pause flag, time scale, atlas requests and
// the debug drawing. The fixture adds nothing to its base, so each test prepares the maps,
// resources or physics world it needs before calling Script.
class ScriptSystemTest : public scripttest::ScriptFixture {};

}  // namespace

TEST_F(ScriptSystemTest, RandomIntegersCoverBothBoundsInEitherOrder) {
    // A fixed seed makes the draws repeat from run to run.
    Random::seed(7);
    struct Case {
        double low, high;
        std::int32_t min, max;
    };
    // Bounds are truncated towards zero and may come in either order: 2.9 to 5.1 gives 2 to 5, and
    // -2.5 to 2.5 gives -2 to 2.
    const Case cases[] = {{1, 6, 1, 6}, {6, 1, 1, 6}, {2.9, 5.1, 2, 5}, {3, 3, 3, 3}, {-2.5, 2.5, -2, 2}};
    for (const Case& c : cases) {
        std::set<std::int32_t> seen;
        for (int i = 0; i < 2000; ++i) {
            const std::int32_t r = Script::randomInt(c.low, c.high);
            ASSERT_GE(r, c.min) << c.low << ".." << c.high;
            ASSERT_LE(r, c.max) << c.low << ".." << c.high;
            seen.insert(r);
        }
        // The draws are already known to lie within the bounds, so a full count proves that each
        // value came up. For 1 to 6 that is 6 - 1 + 1 = 6 values, and 2000 draws make a missed one
        // vanishingly unlikely.
        EXPECT_EQ(static_cast<std::int32_t>(seen.size()), c.max - c.min + 1) << c.low << ".." << c.high;
    }
}

TEST_F(ScriptSystemTest, RandomIntegersAreTotalForNaNAndTheExtremes) {
    Random::seed(3);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double big = 2147483647.0, small = -2147483648.0;
    for (int i = 0; i < 500; ++i) {
        // NaN counts as 0, so the range is 0 to 5 whichever bound it replaces.
        std::int32_t r = Script::randomInt(nan, 5);
        EXPECT_TRUE(r >= 0 && r <= 5) << r;
        r = Script::randomInt(5, nan);
        EXPECT_TRUE(r >= 0 && r <= 5) << r;
        EXPECT_EQ(Script::randomInt(nan, nan), 0);
        // The width is 2147483647 + 2147483648 + 1 = 4294967296. Any 32-bit result is within the
        // bounds, so the call only has to return.
        r = Script::randomInt(small, big);  // b - a + 1 does not fit 32 bits
        (void)r;
        EXPECT_EQ(Script::randomInt(big, big), 2147483647);
        EXPECT_EQ(Script::randomInt(small, small), -2147483647 - 1);
        r = Script::randomInt(big - 1, 1e300);  // saturates to the top
        EXPECT_TRUE(r == 2147483646 || r == 2147483647) << r;
    }
    for (int i = 0; i < 1000; ++i) {
        const double f = Script::randomFloat();
        ASSERT_TRUE(f >= 0 && f < 1);
    }
    // Null bounds passed by name also become 0, leaving 0 as the only possible result.
    EXPECT_TRUE(runtime::reflect::getStatic(Script::staticClass(), "randomInt")({Dynamic(), Dynamic()}) == Dynamic(0));
}

TEST_F(ScriptSystemTest, OffscreenToleranceTruncatesAndPauseAllOnlyFlipsTheFlag) {
    Script::setOffscreenTolerance(10.9, 20, 30.2, -40.7);
    EXPECT_EQ(Engine::paddingTop, 10);
    EXPECT_EQ(Engine::paddingLeft, 20);
    EXPECT_EQ(Engine::paddingBottom, 30);
    // Truncation goes towards zero for negative values too; rounding down would give -41.
    EXPECT_EQ(Engine::paddingRight, -40);
    int calls = 0;
    engine->whenPausedListeners->push(Dynamic(runtime::fn([&calls](runtime::Args) {
        ++calls;
        return Dynamic();
    })));
    Script::pauseAll();
    EXPECT_TRUE(Engine::paused);
    Script::unpauseAll();
    EXPECT_FALSE(Engine::paused);
    // The registered listener was never called: pauseAll() and unpauseAll() change the flag
    // without notifying.
    EXPECT_EQ(calls, 0);
    Script::setTimeScale(0.5);
    EXPECT_EQ(Engine::timeScale, 0.5);
    Engine::screenWidth = 640;
    EXPECT_EQ(Script::getScreenWidth(), 640);
    EXPECT_EQ(Script::getStageWidth(), 0);  // no stage
    EXPECT_TRUE(Script::abortTween(Dynamic(1)).isNull());
}

TEST_F(ScriptSystemTest, AtlasRequestsWaitForTheNextSceneLoad) {
    // Fresh maps, so the ids found below can only come from the two requests.
    engine->atlasesToLoad = make<runtime::IntMap>();
    engine->atlasesToUnload = make<runtime::IntMap>();
    GameModel::instance->atlases[4] = make<Atlas>(4, "Later", false, std::vector<std::int32_t>{});
    Script::loadAtlas(4);
    Script::unloadAtlas(2);
    EXPECT_TRUE(engine->atlasesToLoad->exists(4));
    EXPECT_TRUE(engine->atlasesToUnload->exists(2));
    // The request is recorded, but the atlas is not active yet. An unknown id such as 99 also
    // answers false.
    EXPECT_FALSE(Script::atlasIsLoaded(4));
    EXPECT_FALSE(Script::atlasIsLoaded(99));
    // Sets by hand the flag that atlasIsLoaded() reports.
    GameModel::instance->atlases[4]->active = true;
    EXPECT_TRUE(Script::atlasIsLoaded(4));
}

TEST_F(ScriptSystemTest, FontsByIdAndAResourceOfAnotherKindIsTraced) {
    auto font = make<Font>(8, -1, "Label", false);
    addResource(font);
    addResource(make<Sound>(9, "Beep", false, false, 0, 1, "ogg"));
    EXPECT_EQ(Script::getFont(8), font);
    EXPECT_EQ(Script::getFont(10), nullptr);
    testsupport::TraceCapture trace;
    // Id 9 exists but holds a Sound, so the result is null as for the missing id 10, with a trace
    // naming the resource.
    EXPECT_EQ(Script::getFont(9), nullptr);
    EXPECT_TRUE(trace.contains("getFont: resource 9 is not a"));
}

TEST_F(ScriptSystemTest, TheDebugViewDrawsTheWorldAndSwitchingItClearsTheDrawing) {
    // The layer must exist before usePhysics(), because the debug drawer takes it as its sprite.
    engine->debugLayer = make<platform::Sprite>();
    usePhysics();
    ASSERT_TRUE(engine->debugDrawer);
    EXPECT_EQ(engine->debugDrawer->sprite, engine->debugLayer);
    b2BodyDef def;
    b2Body* body = engine->world->world().CreateBody(&def);
    b2PolygonShape box;
    // SetAsBox takes half-sizes, so this box is 2 by 2. The world owns the body and its fixture,
    // so the test deletes neither.
    box.SetAsBox(1, 1);
    body->CreateFixture(&box, 1);
    Script::enableDebugDrawing();
    EXPECT_TRUE(Engine::DEBUG_DRAW);
    // No frame loop runs here, so the drawing pass is started by hand.
    engine->world->world().DebugDraw();
    EXPECT_FALSE(engine->debugLayer->graphics().empty());
    Script::disableDebugDrawing();
    EXPECT_FALSE(Engine::DEBUG_DRAW);
    // Disabling also removes what was already drawn, so no stale outlines stay on the layer.
    EXPECT_TRUE(engine->debugLayer->graphics().empty());
}
