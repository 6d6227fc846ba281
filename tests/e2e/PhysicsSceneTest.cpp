// The game started on the engine tests' fixture set: it boots onto its first scene, and the physics
// scene runs ten seconds of game time - crates fall onto the tile floor and
// rest, the pit region reports each crate that falls through it, the
// motor-driven bar turns on its hinge, the camera follows a crate - and a
// drawn frame shows them.
#include <gtest/gtest.h>

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>

#include "engine/io/Data.h"
#include "engine/data/GameModel.h"
#include "engine/world/Region.h"
#include "engine/data/Scene.h"
#include "engine/physics/PhysicsWorld.h"
#include "tests/e2e/GameFixture.h"
#include "tests/support/TraceCapture.h"

namespace {

using e2e::GameFixture;
using quarvel::Actor;
using quarvel::Engine;
using runtime::Dynamic;
using runtime::Ref;

constexpr std::int32_t kPhysicsScene = 34;
constexpr double kFloorTop = 416;
constexpr std::int32_t kBar = 7;

TEST_F(GameFixture, TheGameBootsOntoItsFirstScene) {
    testsupport::TraceCapture trace;
    if (!start(std::nullopt, false, testsupport::EngineHarness::fixtureData())) return;
    ASSERT_TRUE(quarvel::Data::instance);
    ASSERT_TRUE(quarvel::GameModel::instance);
    EXPECT_FALSE(quarvel::Data::instance->behaviors.empty());
    auto scene = runtime::cast<quarvel::Scene>(engine().scene);
    ASSERT_TRUE(scene);
    EXPECT_EQ(scene->ID, quarvel::GameModel::instance->defaultSceneID);
    EXPECT_FALSE(trace.contains("Could not load scene"));
    run(2000);
    EXPECT_GT(game.app().frameCount(), 100);
    EXPECT_FALSE(trace.contains("Could not load scene"));
}

class PhysicsScene : public GameFixture {
protected:
    // Frames are drawn only where a test looks at them.
    virtual bool drawn() const { return false; }
    void SetUp() override {
        if (!start(kPhysicsScene, drawn(), testsupport::EngineHarness::fixtureData())) GTEST_SKIP();
        pit = runtime::cast<quarvel::Region>(engine().regions().getRegion(0));
        ASSERT_TRUE(pit);
        pit->whenActorEntersListeners->push(Dynamic(runtime::fn([this](runtime::Args a) {
            if (auto actor = runtime::arg(a, 0).as<Actor>()) entered.push_back(actor->ID);
            return Dynamic();
        })));
        pit->whenActorExitsListeners->push(Dynamic(runtime::fn([this](runtime::Args a) {
            if (auto actor = runtime::arg(a, 0).as<Actor>()) left.push_back(actor->ID);
            return Dynamic();
        })));
        // The camera keeps crate 1 in the middle of the view, every step.
        engine().whenUpdatedListeners->push(Dynamic(runtime::fn([this](runtime::Args) {
            engine().camera().follow(actor(1));
            return Dynamic();
        })));
    }
    double bottom(const Ref<Actor>& a) { return a->getY() + a->getHeight(); }

    Ref<quarvel::Region> pit;
    std::vector<std::int32_t> entered, left;
};

TEST_F(PhysicsScene, TenSecondsOfCratesFallingPastTheTurningBar) {
    auto scene = runtime::cast<quarvel::Scene>(engine().scene);
    ASSERT_TRUE(scene);
    EXPECT_EQ(scene->ID, kPhysicsScene);
    ASSERT_TRUE(engine().world);
    ASSERT_TRUE(actor(kBar) && actor(kBar)->body);
    EXPECT_EQ(engine().world->world().GetJointCount(), 1);

    run(1000);
    const double barStart = actor(kBar)->body->GetAngle();
    // Crate 1 is lifted to the right half of the view and falls again there.
    actor(1)->setX(560);
    actor(1)->setY(100);
    run(9000);

    // Every crate came to rest on the floor or on another crate; none went through.
    for (std::int32_t id = 1; id <= 6; ++id) {
        SCOPED_TRACE("crate " + std::to_string(id));
        Ref<Actor> crate = actor(id);
        ASSERT_TRUE(crate && crate->body);
        EXPECT_LE(bottom(crate), kFloorTop + 1);
        EXPECT_GT(crate->getY(), 0);
        EXPECT_LT(crate->body->GetLinearVelocity().Length(), 0.05);
    }
    // The ones that fell straight down lie on the floor.
    for (std::int32_t id : {1, 2, 3, 4}) EXPECT_NEAR(bottom(actor(id)), kFloorTop, 1) << "crate " << id;

    // The motor turned the bar by about its speed times the time.
    const double turned = actor(kBar)->body->GetAngle() - barStart;
    EXPECT_GT(std::fabs(turned), 3.0);

    // The view is centred on crate 1.
    Ref<Actor> one = actor(1);
    EXPECT_NEAR(-Engine::cameraX / Engine::SCALE, one->getX() + one->getWidth() / 2 - Engine::screenWidth / 2.0, 1);
    EXPECT_EQ(Engine::cameraY, 0);
}

TEST_F(PhysicsScene, ThePitReportsEachCrateThatFallsThroughItOnce) {
    run(10000);
    // The pit's box in scene pixels.
    const double x0 = pit->getX(false), y0 = pit->getY(false);
    const double x1 = x0 + pit->getWidth(), y1 = y0 + pit->getHeight();
    auto count = [](const std::vector<std::int32_t>& log, std::int32_t id) {
        return static_cast<int>(std::count(log.begin(), log.end(), id));
    };
    int fellThrough = 0;
    for (std::int32_t id = 1; id <= 6; ++id) {
        SCOPED_TRACE("crate " + std::to_string(id));
        Ref<Actor> crate = actor(id);
        const double x = crate->getX(), y = crate->getY();
        const bool column = x < x1 && x + crate->getWidth() > x0;
        const bool inside = column && y < y1 && y + crate->getHeight() > y0;
        // Every enter is followed by an exit, but for a crate that is inside now.
        EXPECT_EQ(count(entered, id) - count(left, id), inside ? 1 : 0);
        EXPECT_EQ(engine().regions().isInRegion(crate, pit), inside);
        // Crates 2 to 4 fall straight down: the pit saw them when their columns meet, once.
        if (id >= 2 && id <= 4) {
            EXPECT_EQ(count(entered, id), column ? 1 : 0);
            fellThrough += column ? 1 : 0;
        }
    }
    EXPECT_GT(fellThrough, 0) << "no crate falls through the pit";
}

class DrawnPhysicsScene : public PhysicsScene {
protected:
    bool drawn() const override { return true; }
};

TEST_F(DrawnPhysicsScene, AFrameShowsTheCratesTheFloorAndTheView) {
    run(1000);
    actor(1)->setX(560);
    actor(1)->setY(100);
    run(9000);
    std::vector<std::uint32_t> px = snapshot();
    if (px.empty()) GTEST_SKIP() << "no GL context on this machine";
    const std::int32_t w = Engine::screenWidth;
    auto at = [&](double x, double y) {
        return px[static_cast<std::size_t>(std::floor(y)) * static_cast<std::size_t>(w) +
                  static_cast<std::size_t>(std::floor(x))];
    };
    const double viewX = -Engine::cameraX / Engine::SCALE;
    // The crate the view follows, a little in from its top-left corner (its face colour).
    Ref<Actor> one = actor(1);
    const double sx = one->getX() - viewX, sy = one->getY();
    ASSERT_GE(sx, 0);
    ASSERT_LT(sx + 32, w);
    EXPECT_TRUE(e2e::looksLike(at(sx + 1.5, sy + 1.5), 180, 130, 70, 20) ||
                e2e::looksLike(at(sx + 8.5, sy + 16.5), 180, 130, 70, 20))
        << std::hex << at(sx + 8.5, sy + 16.5);
    // The floor tiles below it are drawn, not the background.
    const std::uint32_t floor = at(sx + 16, kFloorTop + 20);
    const std::uint32_t sky = at(sx + 16, 20);
    EXPECT_EQ(floor >> 24, 0xFFu);
    EXPECT_NE(floor, sky);
}

}  // namespace
