// The path room: platforms built from tile steps and followers of absolute
// paths, step by step on the engine's fixed step (10 ms). At speed 10 an
// actor covers 1 px a step; within its speed's pixels of a point a tenth of
// the rest; it arrives when its rounded position is the point's, also for a
// point off the pixel grid, and is then placed on the point as given. A
// player walked onto the slow platform rides its whole leg; its jump back
// leaves him behind.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/script/Script.h"
#include "engine/data/ActorType.h"
#include "tests/e2e/LevelPlayFixture.h"

using namespace e2e;
using quarvel::Actor;
using runtime::Dynamic;
using runtime::Ref;

namespace {

constexpr std::int32_t kPathRoom = 34, kPlatformType = 343, kFollowerType = 345, kTilesLayer = 1;

// Moves an actor needs from a standing start at `from` until its rounded
// position is `to` (whole pixels, a whole speed): a tenth of min(speed, rest)
// pixels each, counted exactly in tenths of a pixel.
int legSteps(int from, int to, int speed) {
    int tenths = from * 10, n = 0;
    const auto rounded = [](int t) { return static_cast<int>(std::floor(t / 10.0 + 0.5)); };
    while (rounded(tenths) != to) {
        const int rest = to - rounded(tenths);
        tenths += (rest > 0 ? 1 : -1) * std::min(speed, std::abs(rest));
        ++n;
    }
    return n;
}

class PathRoom : public LevelPlay {
protected:
    PathRoom() : LevelPlay(kPathRoom) {}
    void SetUp() override {
        LevelPlay::SetUp();
        primeSteps();
    }

    // The follower whose path begins with `first`.
    Ref<Actor> follower(const std::string& first) {
        for (const Ref<Actor>& a : actorsOfType(kFollowerType)) {
            Ref<runtime::Array> path = a->getValue("Follow Path", "_Coordinates").asArray();
            if (path && path->length() > 0 && path->get(0).toString() == first) return a;
        }
        ADD_FAILURE() << "no follower starting at " << first;
        return {};
    }
    // The platform placed in cell (col, row).
    Ref<Actor> platformAt(int col, int row) {
        for (const Ref<Actor>& a : actorsOfType(kPlatformType))
            if (a->getX() == col * 32 - 16 && a->getY() == row * 32) return a;
        ADD_FAILURE() << "no platform in cell " << col << "," << row;
        return {};
    }
    static Dynamic value(const Ref<Actor>& a, const char* field) {
        return a->getValue(a->typeID == kPlatformType ? "Platform" : "Follow Path", field);
    }
    static std::vector<std::string> nodes(const Ref<Actor>& platform) {
        std::vector<std::string> out;
        if (Ref<runtime::Array> l = value(platform, "_Coordinates").asArray())
            for (const Dynamic& n : l->items) out.push_back(n.toString());
        return out;
    }
    static bool paused(const Ref<Actor>& a) { return value(a, "_isPaused") == Dynamic(true); }
};

TEST_F(PathRoom, APlatformWithTheDefaultsGoesFiveTilesRightAndJumpsBack) {
    Ref<quarvel::ActorType> type = quarvel::Script::getActorType(kPlatformType);
    ASSERT_TRUE(type);
    Ref<Actor> p = quarvel::Script::createActor(type, 100, 200, kTilesLayer);
    ASSERT_TRUE(p);
    EXPECT_EQ(traced(": 100,200,10,0"), 1);
    EXPECT_EQ(traced(": 260,200,10,0"), 1);
    EXPECT_EQ(nodes(p), (std::vector<std::string>{"100,200,10,0", "260,200,10,0"}));

    // The start pause, then node 0 with its pause 0: still for two steps.
    step(2);
    EXPECT_NEAR(p->getX(false), 100, 1e-3);
    EXPECT_EQ(p->getAnimation(), "running");
    // 1 px a step until 10 px are left.
    for (int n = 1; n <= 150; ++n) {
        step();
        ASSERT_NEAR(p->getX(false), 100 + n, 1e-3) << n;
        ASSERT_NEAR(p->getY(false), 200, 1e-3);
    }
    const int tail = legSteps(250, 260, 10);
    step(tail - 1);
    EXPECT_FALSE(paused(p));
    EXPECT_LT(p->getX(false), 259.5);
    step();
    EXPECT_TRUE(paused(p));
    EXPECT_NEAR(p->getX(false), 260, 1e-3);
    EXPECT_EQ(p->getAnimation(), "idle");
    // Node 1's pause 0 holds it one step; then it is back on node 0.
    step();
    EXPECT_NEAR(p->getX(false), 100, 1e-3);
    EXPECT_EQ(value(p, "_CurrentNode"), Dynamic(1.0));
    step();
    EXPECT_NEAR(p->getX(false), 101, 1e-3);
}

TEST_F(PathRoom, NodeListsAreRelativeTileStepsOrTheListForm) {
    // 2,0 | 0,-3 | 5 | 1,1,20,0.5,45 from (624, 224): the one-field step adds
    // no node, the fifth field is dropped.
    EXPECT_EQ(nodes(platformAt(20, 7)), (std::vector<std::string>{"624,224,10,0", "688,224,10,0", "688,128,10,0",
                                                                   "720,160,20,0.5"}));
    // xlist 1,1,1 with ylist 0 and pauselist 2.
    EXPECT_EQ(nodes(platformAt(19, 12)), (std::vector<std::string>{"592,384,10,0", "624,384,10,2", "656,384,10,0",
                                                                    "688,384,10,0"}));
    // A speed and a pause that are no numbers: Default Speed and DefaultPause.
    EXPECT_EQ(nodes(platformAt(24, 5)), (std::vector<std::string>{"752,160,10,0.3", "816,160,10,0.3"}));
}

TEST_F(PathRoom, APointOffThePixelGridIsReachedAndPausedAt) {
    // A 0.1-tile step lies 3.2 px on.
    Ref<Actor> p = platformAt(25, 9);
    ASSERT_EQ(nodes(p)[1], "787.2,288,10,0");
    ASSERT_TRUE(stepUntil(100, [&] { return value(p, "_CurrentNode") == Dynamic(2.0); }));
    EXPECT_NEAR(p->getX(false), 787.2, 1e-3);
    EXPECT_TRUE(paused(p));
    // The follower's 100.4 likewise.
    Ref<Actor> f = follower("0,40");
    bool reached = false;
    for (int n = 0; n < 300 && !reached; ++n) {
        step();
        reached = value(f, "_CurrentNode") == Dynamic(2.0);
    }
    EXPECT_TRUE(reached);
    EXPECT_NEAR(f->getX(false), 100.4, 1e-3);
}

TEST_F(PathRoom, APauseHoldsItsSteps) {
    // Node 1 of this platform pauses 1 s.
    Ref<Actor> p = platformAt(24, 11);
    ASSERT_TRUE(stepUntil(200, [&] { return value(p, "_CurrentNode") == Dynamic(2.0); }));
    for (int n = 1; n < 100; ++n) {
        step();
        ASSERT_TRUE(paused(p)) << n;
    }
    step();
    EXPECT_FALSE(paused(p));
    EXPECT_EQ(p->getAngle(), 0);  // nodes built from tiles turn by 0
}

TEST_F(PathRoom, AFollowerTurnsHalfWayThroughItsPause) {
    // A single point with pause 1 and turn 90, arrived at again after each
    // pause: turns at 0.5 s, 1.5 s, ...
    Ref<Actor> f = follower("600,40,10,1,90");
    step();
    ASSERT_TRUE(paused(f));
    step(49);
    EXPECT_NEAR(f->getAngleInDegrees(), 0, 1e-6);
    step();
    EXPECT_NEAR(f->getAngleInDegrees(), 90, 1e-4);
    step(99);
    EXPECT_NEAR(f->getAngleInDegrees(), 90, 1e-4);
    step();
    EXPECT_NEAR(f->getAngleInDegrees(), 180, 1e-4);
    EXPECT_NEAR(f->getX(false), 600, 1e-3);
}

TEST_F(PathRoom, AFollowerGoesFromZeroToAHundredAndJumpsBack) {
    Ref<Actor> f = follower("0,0");
    // Placed on (0, 0); it arrives there at once (step 1), moves from step 3.
    EXPECT_NEAR(f->getX(false), 0, 1e-3);
    step(2);
    EXPECT_NEAR(f->getX(false), 0, 1e-3);
    const int leg = legSteps(0, 100, 10);
    for (int n = 1; n < leg; ++n) {
        step();
        ASSERT_FALSE(paused(f)) << n;
        if (n <= 90) {
            ASSERT_NEAR(f->getX(false), n, 1e-3) << n;
        }
    }
    step();
    EXPECT_TRUE(paused(f));
    EXPECT_NEAR(f->getX(false), 100, 1e-3);
    step();
    EXPECT_NEAR(f->getX(false), 0, 1e-3);
    step();
    EXPECT_NEAR(f->getX(false), 1, 1e-3);
}

TEST_F(PathRoom, StartPauseLoopAndJumpToStart) {
    Ref<Actor> waits = follower("0,80"), once = follower("0,120"), walks = follower("0,160");
    ASSERT_TRUE(waits && once && walks);
    // StartPause 2: still for 200 steps, then node 0's step, then moving.
    step(201);
    EXPECT_NEAR(waits->getX(false), 0, 1e-3);
    step();
    EXPECT_NEAR(waits->getX(false), 1, 1e-3);
    // Loop false: it stays on its last point.
    step(200);
    EXPECT_NEAR(once->getX(false), 100, 1e-3);
    EXPECT_EQ(value(once, "_CurrentNode"), Dynamic(2.0));
    EXPECT_EQ(once->getXVelocity(), 0);
    // Jump to Start false: it went from where the room placed it to point 0
    // first.
    Ref<Actor> fresh = follower("0,160");
    EXPECT_EQ(value(fresh, "_CurrentNode"), Dynamic(0.0));
    EXPECT_LT(fresh->getX(false), 384);
    EXPECT_GT(fresh->getY(false), 144);
    ASSERT_TRUE(stepUntil(600, [&] { return value(fresh, "_CurrentNode") == Dynamic(1.0); }));
    EXPECT_NEAR(fresh->getX(false), 0, 1e-3);
    EXPECT_NEAR(fresh->getY(false), 160, 1e-3);
}

TEST_F(PathRoom, PathItemsThatAreMissingOrNoNumbersTakeTheirDefaults) {
    // "10,200" takes Default Speed (7 here), "110,200,3" speed 3.
    Ref<Actor> f = follower("10,200");
    step();
    EXPECT_EQ(value(f, "_CurrentSpeed"), Dynamic(7.0));
    EXPECT_EQ(value(f, "_CurrentPause"), Dynamic(0.0));
    step(2);
    EXPECT_EQ(value(f, "_CurrentSpeed"), Dynamic(3.0));
    EXPECT_NEAR(f->getXVelocity(), 3, 1e-6);
    // "300,240,fast,soon": Default Speed and no pause; "300,x" is no point, so
    // the follower stays on the point before it for good.
    Ref<Actor> g = follower("200,240");
    ASSERT_TRUE(stepUntil(300, [&] { return value(g, "_CurrentNode") == Dynamic(2.0); }));
    EXPECT_EQ(value(g, "_CurrentSpeed"), Dynamic(10.0));
    EXPECT_EQ(value(g, "_CurrentPause"), Dynamic(0.0));
    step(100);
    EXPECT_EQ(value(g, "_CurrentNode"), Dynamic(2.0));
    EXPECT_NEAR(g->getX(false), 300, 1e-3);
    EXPECT_EQ(g->getXVelocity(), 0);
    EXPECT_FALSE(std::isnan(g->getYVelocity()));
}

// A path given by name is the list a by-name reader gets back; while a node
// is loaded "XY" shows its entry's items as written, and the follower goes by
// their numbers.
TEST_F(PathRoom, APathGivenByNameReadsBackAsGivenWhileTheFollowerGoesAlongIt) {
    Ref<Actor> a = quarvel::Script::createActor(quarvel::Script::getActorType(kFollowerType), 100, 200, kTilesLayer);
    ASSERT_TRUE(a);
    auto path = runtime::make<runtime::Array>();
    path->push(Dynamic("100,200"));
    path->push(Dynamic("130.50,200,5"));
    a->setValue("Follow Path", "_Coordinates", Dynamic(path));
    EXPECT_EQ(value(a, "_Coordinates").asArray().get(), path.get());
    const auto items = [&] {
        std::vector<std::string> out;
        if (Ref<runtime::Array> l = value(a, "_XY").asArray())
            for (const Dynamic& item : l->items) out.push_back(item.toString());
        return out;
    };
    step();
    EXPECT_EQ(items(), (std::vector<std::string>{"100", "200"}));
    ASSERT_TRUE(stepUntil(1000, [&] { return value(a, "_CurrentNode") == Dynamic(2.0); }));
    EXPECT_EQ(items(), (std::vector<std::string>{"130.50", "200", "5"}));
    EXPECT_EQ(value(a, "_CurrentSpeed"), Dynamic(5.0));
    EXPECT_NEAR(a->getX(false), 130.5, 1e-3);
    a->die();
}

// A node written by name: each number in the node text as the runtime writes
// it, a null as 0; the trace line is the node text.
TEST_F(PathRoom, ANodeWrittenByNameWritesItsNumbersAsTheRuntimeDoes) {
    const struct Case {
        const char* what;
        Dynamic x;
        const char* text;
    } cases[] = {
        {"a whole number", Dynamic(160.0), "160,200,10,0.5"},
        {"a fraction", Dynamic(130.25), "130.25,200,10,0.5"},
        {"NaN", Dynamic(std::nan("")), "NaN,200,10,0.5"},
        {"infinity", Dynamic(HUGE_VAL), "Infinity,200,10,0.5"},
        {"minus infinity", Dynamic(-HUGE_VAL), "-Infinity,200,10,0.5"},
        {"null", Dynamic(), "0,200,10,0.5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Ref<Actor> a = quarvel::Script::createActor(quarvel::Script::getActorType(kPlatformType), 100, 200, kTilesLayer);
        ASSERT_TRUE(a);
        const std::int64_t said = traced(std::string(": ") + c.text);
        a->say("Platform", "_customBlock_AddFullNode",
               runtime::make<runtime::Array>(std::initializer_list<Dynamic>{c.x, Dynamic(200), Dynamic(10), Dynamic(0.5)}));
        const std::vector<std::string> written = nodes(a);
        ASSERT_FALSE(written.empty());
        EXPECT_EQ(written.back(), c.text);
        EXPECT_EQ(traced(std::string(": ") + c.text) - said, 1);
        a->die();
    }
}

// A speed that gives no velocity (NaN, minus infinity) holds a platform or a
// follower still, as a speed of 0 does, with one trace line for its node
// however long it stands there; the engine is never handed the speed.
TEST_F(PathRoom, ASpeedThatGivesNoVelocityHoldsTheActorStillAndIsTracedOnce) {
    const struct Case {
        const char* what;
        std::int32_t type;
        double speed;
    } cases[] = {
        {"a platform, NaN", kPlatformType, std::nan("")},
        {"a platform, minus infinity", kPlatformType, -HUGE_VAL},
        {"a follower, NaN", kFollowerType, std::nan("")},
        {"a follower, minus infinity", kFollowerType, -HUGE_VAL},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Ref<Actor> a = quarvel::Script::createActor(quarvel::Script::getActorType(c.type), 100, 200, kTilesLayer);
        ASSERT_TRUE(a);
        const char* behavior = c.type == kPlatformType ? "Platform" : "Follow Path";
        a->setValue(behavior, "_DefaultSpeed", Dynamic(c.speed));
        if (c.type == kPlatformType) {
            a->say(behavior, "_customBlock_InitPlatformCoordinates", nullptr);
        } else {
            auto path = runtime::make<runtime::Array>();
            path->push(Dynamic("100,200"));
            path->push(Dynamic("260,200"));
            a->setValue(behavior, "_Coordinates", Dynamic(path));
        }
        const std::string line = std::string(behavior) + ": the speed toward node 1 is ";
        const std::int64_t said = traced(line), all = traced("gives no velocity"), refused = traced("setVelocity");
        step(1000);
        EXPECT_NEAR(a->getX(false), 100, 1e-3);
        EXPECT_EQ(a->getXVelocity(), 0);
        EXPECT_EQ(value(a, "_CurrentNode"), Dynamic(1.0));
        EXPECT_EQ(traced(line) - said, 1);
        EXPECT_EQ(traced("gives no velocity") - all, 1);
        EXPECT_EQ(traced("setVelocity") - refused, 0);
        a->die();
    }
}

TEST_F(PathRoom, ThePlayerRidesAWholeLegAndTheJumpLeavesHimBehind) {
    Ref<Actor> p = platformAt(6, 10);
    ASSERT_TRUE(runUntil(100, [&] { return onGround(); }));
    // Walk right until he stands on the platform's middle.
    const std::int64_t at = game.harness.steps();
    game.harness.injectKey(SDLK_RIGHT, at, at + 400);
    ASSERT_TRUE(runUntil(400, [&] { return player()->getX(false) + 16 >= p->getX(false) + 32; }));
    game.harness.injectKey(SDLK_RIGHT, game.harness.steps(), game.harness.steps() + 1);
    runSteps(10);
    ASSERT_TRUE(paused(p)) << "the platform left before he was on it";
    ASSERT_TRUE(runUntil(300, [&] { return !paused(p); }));
    const double offset = player()->getX(false) - p->getX(false);
    double start = p->getX(false), last = 0;
    bool arrived = false;
    for (int n = 0; n < 500 && !arrived; ++n) {
        step();
        arrived = value(p, "_CurrentNode") == Dynamic(2.0);
        if (arrived) break;
        ASSERT_NEAR(player()->getX(false) - p->getX(false), offset, 1) << n;
        ASSERT_TRUE(onGround()) << n;
        last = player()->getX(false);
    }
    ASSERT_TRUE(arrived);
    EXPECT_NEAR(p->getX(false), start + 160, 1e-3);
    // The jump back to node 0 does not carry him.
    step(2);
    EXPECT_NEAR(p->getX(false), start, 1);
    EXPECT_NEAR(player()->getX(false), last, 2);
}

}  // namespace
