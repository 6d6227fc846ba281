// Ravens, fluttering creatures, hints, labelled signs, plates and arrows, each
// in a room made for it from map text, the player moved by injected keys.
// Random numbers come from a fixed seed; crafted collision records stand for
// what the physics may hand over (no other actor, the terrain's actor, no
// shapes).
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/graphics/G.h"
#include "engine/data/Font.h"
#include "engine/world/Actor.h"
#include "engine/world/Group.h"
#include "engine/collision/Collision.h"
#include "engine/utils/Random.h"
#include "game/GameClasses.h"
#include "game/flow/LevelFactory.h"
#include "game/level/Flight.h"
#include "game/support/BehaviorSupport.h"
#include "game/support/Names.h"
#include "platform/storage/StorageRecord.h"
#include "platform/store/LocalStoreService.h"
#include "tests/e2e/LevelPlayFixture.h"
#include "tests/e2e/TestLevel.h"

namespace e2e {

using quarvel::Actor;
using quarvel::Collision;
using runtime::Dynamic;
using runtime::Ref;
namespace names = scripts::names;

namespace {

constexpr std::int32_t kRavenType = 375, kCreatureType = 377, kHintType = 379, kArrowType = 381, kPlateType = 383,
                       kSignType = 385;

std::string room(const std::string& header, const std::string& map) {
    return "scene: 6\ngravity: down\nmusic: none\n" + header + "map:\n" + map;
}

// The raven stands seven cells right of the player.
const std::string kRavenMap = R"(SSSSSSSSSSSS
S..........S
S..........S
S..........S
S..........S
SP......V..S
S##########S
SSSSSSSSSSSS
)";

// The creature hangs under the top wall, above the floor the player walks on.
const std::string kCreatureMap = R"(SSSSSSSSSSSSS
S.......M...S
SP..........S
S###########S
SSSSSSSSSSSSS
)";

// The hint hangs over a three-cell region four cells right of the player.
const std::string kHintMap = R"(SSSSSSSSSSSSSS
S............S
S.....h......S
SP...........S
S############S
SSSSSSSSSSSSSS
)";

// A labelled sign, a plate and an arrow; the player stays on the left.
const std::string kSignMap = R"(SSSSSSSSSSSSSS
S............S
S............S
SP....l..n.a.S
S############S
SSSSSSSSSSSSSS
)";

const TestLevel& signLevel() {
    static const TestLevel l(room("object: l = I; showLabelOnTop.Label = HELLO; showLabelOnTop.font = 271\n"
                                  "object: n = N; Plate.text = WALK ON\n"
                                  "object: a = A; arrow.anim = u\n",
                                  kSignMap));
    return l;
}

Ref<Actor> firstOfType(quarvel::Engine& engine, std::int32_t type) {
    Ref<Actor> found;
    engine.allActors.walk([&](std::int32_t, const Ref<Actor>& a) {
        if (!found && a && a->typeID == type && !a->dead) found = a;
    });
    return found;
}

// A record of a touch on `self` by `other` (may be null) with no shapes.
Ref<Collision> touchBy(const Ref<Actor>& self, const Ref<Actor>& other) {
    Ref<Collision> c = runtime::make<Collision>();
    c->thisActor = self.get();
    c->otherActor = other.get();
    c->actorA = self.get();
    c->actorB = other.get();
    c->groupA = self->getGroupID();
    c->groupB = other ? other->getGroupID() : 0;
    return c;
}

// Hands the record to every collision listener of the actor, as the engine does.
void hand(const Ref<Actor>& self, const Ref<Collision>& c) {
    for (const Dynamic& f : std::vector<Dynamic>(self->collisionListeners->items))
        if (f.isFunction()) f({Dynamic(c), Dynamic(self->collisionListeners)});
}

// The terrain's invisible actor ("Terrain", group 1).
Ref<Actor> terrainActor(quarvel::Engine& engine) {
    Ref<quarvel::Group> terrain = runtime::cast<quarvel::Group>(engine.getGroup(1));
    return terrain && terrain->list && terrain->list->length() > 0 ? terrain->list->get(0).as<Actor>() : nullptr;
}

std::vector<std::string> withPrefix(const std::vector<std::string>& lines, const std::string& head) {
    std::vector<std::string> out;
    for (const std::string& m : lines)
        if (m.rfind(head, 0) == 0) out.push_back(m);
    return out;
}

int sign(double v) { return v > 0 ? 1 : v < 0 ? -1 : 0; }

// A stored record as a new run reads it from disk.
Ref<runtime::Map> storedRecord(const std::string& name) {
    std::ifstream in(platform::LocalStorage::folder() / platform::LocalStorage::fileNameFor(name), std::ios::binary);
    if (!in) return nullptr;
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return platform::decodeRecordData(text);
}

}  // namespace

// A room of this file: the level made once per map text.
class DecorRoom : public LevelPlay {
protected:
    explicit DecorRoom(const TestLevel& level) : LevelPlay(level.scene(), level.folder()), level_(level) {}
    void SetUp() override {
        ASSERT_EQ(level_.error(), "");
        quarvel::Random::seed(20261216);
        LevelPlay::SetUp();
    }
    Ref<Actor> ofType(std::int32_t type) { return firstOfType(engine(), type); }
    // The new trace messages since the last call.
    std::vector<std::string> newMessages() {
        std::vector<std::string> all = trace->messages();
        std::vector<std::string> out(all.begin() + static_cast<std::ptrdiff_t>(std::min(seen_, all.size())), all.end());
        seen_ = all.size();
        return out;
    }
    // Steps until a message starting with `head` is traced; the step count, or none.
    std::optional<std::int64_t> stepsUntilTraced(const std::string& head, std::int64_t limit) {
        for (std::int64_t i = 1; i <= limit; ++i) {
            runSteps(1);
            if (!withPrefix(newMessages(), head).empty()) return i;
        }
        return std::nullopt;
    }

private:
    const TestLevel& level_;
    std::size_t seen_ = 0;
};

// ---- ravens ----

class RavenRoom : public DecorRoom {
protected:
    RavenRoom() : DecorRoom(level()) {}
    static const TestLevel& level() {
        static const TestLevel l(room("", kRavenMap));
        return l;
    }
    void SetUp() override {
        // A fresh store and counters: no record left open by an earlier test.
        platform::LocalStorage::forgetOpenRecords();
        platform::LocalStoreService::switchOn(7);
        DecorRoom::SetUp();
    }
    void TearDown() override {
        DecorRoom::TearDown();
        platform::LocalStoreService::switchOff();
    }
    Ref<Actor> raven() { return ofType(kRavenType); }
    double ravenValue(const char* field) { return raven()->getValue(names::kBird, field).toFloat(); }
    bool flying() { return raven()->getValue(names::kBird, "isFlying") == Dynamic(true); }
    // Walks the player right until the raven takes fright, and on for `more`
    // steps from then (while the caller runs them); the steps walked.
    std::optional<std::int64_t> walkIntoRaven(std::int64_t more = 1) {
        const std::int64_t at = game.harness.steps();
        game.harness.injectKey(SDLK_RIGHT, at, at + 400);
        std::optional<std::int64_t> n = stepsUntilTraced("start flying", 400);
        game.harness.injectKey(SDLK_RIGHT, game.harness.steps(), game.harness.steps() + more);
        return n;
    }
};

TEST_F(RavenRoom, AFrightLeapsHopsTwiceAndSettlesOnItsPerch) {
    // The perch: cell (8, 5), standing on the bottom of its cell.
    EXPECT_TRUE(trace->contains("init bird on 256 , 160"));
    const double perchX = 256, perchY = 160;
    EXPECT_EQ(ravenValue("x"), perchX);
    EXPECT_EQ(ravenValue("y"), perchY);
    ASSERT_TRUE(walkIntoRaven()) << "the player never frightens the raven";
    EXPECT_TRUE(trace->contains("1 raven acchive"));
    ASSERT_TRUE(flying());
    const double leap = ravenValue("xDirection");
    // He steps back out of its reach; the player's touches during the flight
    // come as records, one every step.
    hold(SDLK_LEFT, 30);
    const std::int64_t walkedBack = 31;
    Ref<Actor> r = raven();
    const auto stepTouched = [&] {
        hand(r, touchBy(r, player()));
        runSteps(1);
    };

    // The leap: 50 to 100 px up within the second; the first hop at 1 s.
    double lowestY = perchY;
    std::optional<std::int64_t> hop1;
    for (std::int64_t i = 1 + walkedBack; i <= 103 && !hop1; ++i) {
        stepTouched();
        lowestY = std::min(lowestY, raven()->getY(true));
        if (!withPrefix(newMessages(), "fly time ").empty()) hop1 = i;
    }
    ASSERT_TRUE(hop1);
    EXPECT_NEAR(*hop1, 100, 2);
    EXPECT_GE(perchY - lowestY, 50 - 1);
    EXPECT_LE(perchY - lowestY, 100 + 1);
    std::vector<std::string> hops = withPrefix(trace->messages(), "fly time ");
    ASSERT_EQ(hops.size(), 1u);
    const double r1 = std::stod(hops[0].substr(9));
    EXPECT_GE(r1, 0.3);
    EXPECT_LT(r1, 1.3);
    const double first = ravenValue("xDirection");
    EXPECT_EQ(sign(first), leap > 0 ? -1 : 1) << "the first hop goes the other way from the leap";

    // The second hop (r1 + 0.2) s later, the other way again.
    std::int64_t hop2 = 0;
    while (withPrefix(trace->messages(), "fly time ").size() < 2 && hop2 < 200) stepTouched(), ++hop2;
    EXPECT_NEAR(hop2, (r1 + 0.2) * 100, 2);
    hops = withPrefix(trace->messages(), "fly time ");
    ASSERT_EQ(hops.size(), 2u);
    const double r2 = std::stod(hops[1].substr(9));
    const double second = ravenValue("xDirection");
    EXPECT_EQ(sign(second), -sign(first));

    // The landing starts (r2 + 0.2) s later and lasts 2 s.
    const auto landing = static_cast<std::int64_t>((r2 + 0.2) * 100);
    for (std::int64_t i = 0; i < landing + 2; ++i) stepTouched();
    EXPECT_EQ(ravenValue("xDirection"), -second) << "it faces back the way it came";
    for (std::int64_t i = 0; i < 200 - 6; ++i) stepTouched();
    EXPECT_TRUE(flying());
    ASSERT_TRUE(runUntil(10, [&] { return !flying(); }));
    EXPECT_EQ(withPrefix(trace->messages(), "start flying").size(), 1u) << "touches in flight count nothing";
    runSteps(2);
    EXPECT_EQ(raven()->getY(true), perchY);
    EXPECT_LE(std::abs(raven()->getX(true) - perchX), 6);
    EXPECT_EQ(raven()->getAnimation(), -second > 0 ? "idle_right" : "idle_left");

    // The next touch frightens it again.
    ASSERT_TRUE(walkIntoRaven()) << "not frightened again once settled";
    EXPECT_EQ(withPrefix(trace->messages(), "start flying").size(), 2u);
    EXPECT_EQ(withPrefix(trace->messages(), "1 raven acchive").size(), 1u);
}

TEST_F(RavenRoom, TheFirstFrightIsStoredAsTheFirstRavenAchievement) {
    ASSERT_TRUE(walkIntoRaven());
    EXPECT_TRUE(trace->contains("1 raven acchive"));
    runSteps(2);
    // What a new run reads back.
    platform::LocalStorage::forgetOpenRecords();
    Ref<runtime::Map> store = storedRecord(platform::LocalStoreService::kRecordName);
    ASSERT_TRUE(store);
    Ref<runtime::Map> achievements = store->get("achievements").asMap();
    ASSERT_TRUE(achievements);
    EXPECT_TRUE(achievements->exists("ACH_RAVEN_1"));
    Ref<runtime::Map> params = storedRecord("params" + std::string(scripts::LevelFactory::kDefaultPrefix));
    ASSERT_TRUE(params);
    EXPECT_EQ(params->get("test_par1"), Dynamic(1));
}

TEST_F(RavenRoom, OnlyATouchOfAPlayerFrightensIt) {
    Ref<Actor> r = raven();
    ASSERT_TRUE(r);
    // The raven sees the crafted records of what is not a player: no other
    // actor, the terrain's actor, itself (group 12); no shapes in any.
    const Ref<Actor> others[] = {nullptr, terrainActor(engine()), r};
    ASSERT_TRUE(others[1]);
    for (const Ref<Actor>& other : others) {
        hand(r, touchBy(r, other));
        runSteps(1);
    }
    EXPECT_FALSE(flying());
    EXPECT_EQ(withPrefix(trace->messages(), "start flying").size(), 0u);
    // A record without shapes takes the other actor's group: the player's counts.
    hand(r, touchBy(r, player()));
    EXPECT_TRUE(flying());
}

TEST_F(RavenRoom, ALeftFacingIdleWithoutAnOffsetAndAFirstHopRightWithoutOne) {
    Ref<Actor> r = raven();
    ASSERT_TRUE(r);
    r->setValue(names::kBird, "xDirection", Dynamic(0));
    ASSERT_EQ(ravenValue("xDirection"), 0);
    runSteps(3);
    EXPECT_EQ(r->getAnimation(), "idle_left");
    r->say(names::kBird, "flyUp", scripts::argList({Dynamic(1)}));
    EXPECT_GT(ravenValue("xDirection"), 0);
    for (int i = 0; i < 400; ++i) {
        runSteps(1);
        ASSERT_TRUE(std::isfinite(r->getX(true)) && std::isfinite(r->getY(true)));
    }
}

// ---- fluttering creatures ----

class CreatureRoom : public DecorRoom {
protected:
    CreatureRoom() : DecorRoom(level()) {}
    static const TestLevel& level() {
        static const TestLevel l(room("", kCreatureMap));
        return l;
    }
    Ref<Actor> creature() { return ofType(kCreatureType); }
    bool flying() { return creature()->getValue(names::kMouseFly, "isFlying") == Dynamic(true); }
};

TEST_F(CreatureRoom, ATouchSendsItFlutteringAndItComesBackToItsPlace) {
    // The resting place: cell (8, 1).
    EXPECT_TRUE(trace->contains("init fly mouse on 256 , 32"));
    const std::int64_t at = game.harness.steps();
    game.harness.injectKey(SDLK_RIGHT, at, at + 400);
    ASSERT_TRUE(stepsUntilTraced("start flying", 400));
    game.harness.injectKey(SDLK_RIGHT, game.harness.steps(), game.harness.steps() + 1);
    runSteps(2);
    EXPECT_EQ(creature()->getAnimation(), "fly");
    // He steps back out of its reach while it drops.
    hold(SDLK_LEFT, 40);
    runSteps(56);
    EXPECT_GE(creature()->getY(true) - 32, 50 - 1);
    // 2 to 4 legs, then 2 s home.
    ASSERT_TRUE(runUntil(1000, [&] { return !flying(); }));
    const std::size_t legs = withPrefix(trace->messages(), "fly time ").size();
    EXPECT_GE(legs, 2u);
    EXPECT_LE(legs, 4u);
    runSteps(2);
    EXPECT_EQ(creature()->getY(true), 32);
    EXPECT_LE(std::abs(creature()->getX(true) - 256), 6);
    EXPECT_EQ(creature()->getAnimation(), "idle");
}

TEST_F(CreatureRoom, TwoTouchesInOneStepStartOneFlightAndItReturnsToItsFirstPlace) {
    Ref<Actor> c = creature();
    ASSERT_TRUE(c);
    // Moved away by something else after init.
    c->setX(320);
    c->setY(48);
    runSteps(1);
    hand(c, touchBy(c, player()));
    hand(c, touchBy(c, player()));
    runSteps(1);
    EXPECT_EQ(withPrefix(trace->messages(), "start flying").size(), 1u);
    // No other actor, the terrain, itself: nothing, even after it settles.
    ASSERT_TRUE(runUntil(1000, [&] { return !flying(); }));
    runSteps(2);
    EXPECT_EQ(c->getY(true), 32);
    EXPECT_LE(std::abs(c->getX(true) - 256), 6);
    for (const Ref<Actor>& other : {Ref<Actor>(), terrainActor(engine()), c}) hand(c, touchBy(c, other));
    runSteps(1);
    EXPECT_FALSE(flying());
}

TEST_F(CreatureRoom, AFirstLegWithoutAnOffsetGoesRight) {
    Ref<Actor> c = creature();
    ASSERT_TRUE(c);
    c->setValue(names::kMouseFly, "xDirection", Dynamic(0));
    c->say(names::kMouseFly, "flyUp", scripts::argList({Dynamic(2)}));
    EXPECT_GT(c->getValue(names::kMouseFly, "xDirection").toFloat(), 0);
    for (int i = 0; i < 400; ++i) {
        runSteps(1);
        ASSERT_TRUE(std::isfinite(c->getX(true)) && std::isfinite(c->getY(true)));
    }
}

TEST_F(CreatureRoom, AnActorWithoutFramesKeepsItsFrameAndDrawsNoNumber) {
    // The terrain's actor shows no animation: no frame is drawn at random.
    Ref<Actor> ground = terrainActor(engine());
    ASSERT_TRUE(ground);
    ASSERT_EQ(ground->getNumFrames(), 0);
    quarvel::Random::seed(5);
    const double first = quarvel::Random::nextFloat();
    quarvel::Random::seed(5);
    scripts::flight::randomStartFrame(*ground);
    EXPECT_EQ(quarvel::Random::nextFloat(), first);
}

// ---- hints ----

// A hint over a region the player walks into and out of, with the object line's values.
class HintRoom : public DecorRoom {
protected:
    explicit HintRoom(const TestLevel& level) : DecorRoom(level) {}
    static std::string text(const std::string& values) {
        return room("region: zone = 6,1,3x3\nobject: h = H; ShowHint.LabelRegion = zone" + values + "\n", kHintMap);
    }
    Ref<Actor> hint() { return ofType(kHintType); }
    bool hintValue(const char* field) { return hint()->getValue(names::kShowHint, field) == Dynamic(true); }
    bool visible() { return hint()->drawActor; }
    void walk(SDL_Keycode key, bool inside) {
        const std::int64_t at = game.harness.steps();
        game.harness.injectKey(key, at, at + 300);
        const bool done = runUntil(300, [&] { return hintValue("playerHere") == inside; });
        game.harness.injectKey(key, game.harness.steps(), game.harness.steps() + 1);
        ASSERT_TRUE(done) << (inside ? "never entered" : "never left");
    }
};

// Shows per entry as the count allows; it goes soon after the player leaves.
struct CountCase {
    const char* values;
    std::vector<bool> shown;
};
const CountCase kCountCases[] = {
    {"; ShowHint.ShowCount = 2; ShowHint.HideIfAway = true; ShowHint.HideDelay = 0.2", {true, true, false}},
    {"; ShowHint.ShowCount = 0; ShowHint.HideIfAway = true; ShowHint.HideDelay = 0.2", {true, true, true}},
};

class HintCount : public HintRoom, public ::testing::WithParamInterface<int> {
protected:
    HintCount() : HintRoom(levelFor(GetParam())) {}
    static const TestLevel& levelFor(int i) {
        static std::unique_ptr<TestLevel> made[std::size(kCountCases)];
        if (!made[i]) made[i] = std::make_unique<TestLevel>(text(kCountCases[i].values));
        return *made[i];
    }
};

TEST_P(HintCount, ShowsOnTheEntriesItsCountAllows) {
    const CountCase& c = kCountCases[GetParam()];
    EXPECT_FALSE(visible()) << "invisible at the start";
    std::vector<bool> shown;
    for (std::size_t entry = 0; entry < c.shown.size(); ++entry) {
        walk(SDLK_RIGHT, true);
        runSteps(2);
        shown.push_back(visible() && hintValue("isShowing") && hint()->getAnimation() == "show");
        walk(SDLK_LEFT, false);
        runSteps(150);
        EXPECT_FALSE(visible()) << "entry " << entry;
    }
    EXPECT_EQ(shown, c.shown) << c.values;
}

INSTANTIATE_TEST_SUITE_P(Counts, HintCount, ::testing::Range(0, static_cast<int>(std::size(kCountCases))));

class HintAway : public HintRoom {
protected:
    HintAway() : HintRoom(level()) {}
    static const TestLevel& level() {
        static const TestLevel l(text("; ShowHint.HideIfAway = true; ShowHint.HideDelay = 1"));
        return l;
    }
};

TEST_F(HintAway, HidesASecondAfterThePlayerLeavesUnlessHeComesBack) {
    walk(SDLK_RIGHT, true);
    ASSERT_TRUE(hintValue("isShowing"));
    // Leaves and comes back within the second: it stays.
    walk(SDLK_LEFT, false);
    walk(SDLK_RIGHT, true);
    runSteps(110);
    EXPECT_TRUE(hintValue("isShowing"));
    EXPECT_EQ(hint()->getAnimation(), "show");
    // Leaves for good: "hide" at 100 steps, not before; invisible a second later.
    walk(SDLK_LEFT, false);
    runSteps(97);
    EXPECT_EQ(hint()->getAnimation(), "show");
    runSteps(5);
    EXPECT_EQ(hint()->getAnimation(), "hide");
    EXPECT_TRUE(visible());
    runSteps(102);
    EXPECT_FALSE(visible());
}

class HintControl : public HintRoom {
protected:
    HintControl() : HintRoom(level()) {}
    static const TestLevel& level() {
        // The second name keeps its space and so matches no control.
        static const TestLevel l(text("; ShowHint.ControlListToHide = action1, action2"));
        return l;
    }
};

TEST_F(HintControl, AListedControlHidesItAndAShowWithinTheSecondKeepsItVisible) {
    // Not showing: the control changes nothing.
    const std::string before = hint()->getAnimation();
    tap(SDLK_z, 5);
    EXPECT_EQ(hint()->getAnimation(), before);
    EXPECT_FALSE(visible());
    walk(SDLK_RIGHT, true);
    ASSERT_TRUE(visible());
    // " action2" names no control: X does nothing.
    tap(SDLK_x, 5);
    EXPECT_TRUE(hintValue("isShowing"));
    tap(SDLK_z, 5);
    EXPECT_FALSE(hintValue("isShowing"));
    EXPECT_EQ(hint()->getAnimation(), "hide");
    runSteps(100);
    EXPECT_FALSE(visible()) << "invisible a second after the control";

    // Shown again within the second after a hide: the old switch-off leaves it.
    hint()->say(names::kShowHint, "show", nullptr);
    ASSERT_TRUE(visible());
    tap(SDLK_z, 5);
    runSteps(40);
    hint()->say(names::kShowHint, "show", nullptr);
    runSteps(80);
    EXPECT_TRUE(hintValue("isShowing"));
    EXPECT_TRUE(visible());
    EXPECT_EQ(hint()->getAnimation(), "show");
}

// ---- labelled signs, plates, arrows ----

// A pen that notes what the drawing listeners ask of it.
class NotingPen : public quarvel::G {
public:
    struct Text {
        std::string text;
        double x, y;
        std::int32_t font;  // -1: none set
    };
    std::vector<Text> texts;
    void setFont(const Ref<quarvel::Font>& f) override {
        G::setFont(f);
        fontID = f ? f->ID : -1;
    }
    void drawString(const std::string& text, double tx, double ty) override { texts.push_back({text, tx, ty, fontID}); }
    std::int32_t fontID = -1;
};

class SignRoom : public DecorRoom {
protected:
    SignRoom() : DecorRoom(signLevel()) {}
    Ref<Actor> sign() { return ofType(kSignType); }
    Dynamic signValue(const char* field) { return sign()->getValue(names::kShowLabelOnTop, field); }
    // What the actor's drawing listeners draw with a fresh pen.
    std::vector<NotingPen::Text> drawnBy(const Ref<Actor>& a) {
        Ref<NotingPen> pen = runtime::make<NotingPen>();
        for (const Dynamic& f : std::vector<Dynamic>(a->whenDrawingListeners->items))
            if (f.isFunction()) f({Dynamic(pen), Dynamic(0), Dynamic(0), Dynamic(a->whenDrawingListeners)});
        return pen->texts;
    }
};

TEST_F(SignRoom, TheLabelShowsOnlyWhileThePlayerTouchesTheSign) {
    Ref<Actor> s = sign();
    ASSERT_TRUE(s);
    EXPECT_TRUE(drawnBy(s).empty());
    // Walked onto: shown while he stands there.
    const std::int64_t at = game.harness.steps();
    game.harness.injectKey(SDLK_RIGHT, at, at + 300);
    ASSERT_TRUE(runUntil(300, [&] { return signValue("_playerHere") == Dynamic(true); }));
    game.harness.injectKey(SDLK_RIGHT, game.harness.steps(), game.harness.steps() + 1);
    runSteps(5);
    EXPECT_EQ(signValue("_playerHere"), Dynamic(true));
    const auto texts = drawnBy(s);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].text, "HELLO");
    EXPECT_EQ(texts[0].x, -8);
    EXPECT_EQ(texts[0].y, -32);
    EXPECT_EQ(texts[0].font, 271);
}

TEST_F(SignRoom, OneTouchShowsTheLabelForOneStepAndOnlyAPlayersTouchCounts) {
    Ref<Actor> s = sign();
    ASSERT_TRUE(s);
    // Not the player: no other actor, the terrain's actor, a plate; no shapes.
    for (const Ref<Actor>& other : {Ref<Actor>(), terrainActor(engine()), ofType(kPlateType)}) {
        hand(s, touchBy(s, other));
        runSteps(1);
        EXPECT_EQ(signValue("_playerHere"), Dynamic(false));
    }
    hand(s, touchBy(s, player()));
    EXPECT_EQ(signValue("_playerWasHere"), Dynamic(true));
    runSteps(1);
    EXPECT_EQ(signValue("_playerHere"), Dynamic(true));
    EXPECT_EQ(signValue("_playerWasHere"), Dynamic(false));
    runSteps(1);
    EXPECT_EQ(signValue("_playerHere"), Dynamic(false));
}

TEST_F(SignRoom, ThePlateWritesItsTextEveryFrameAndTheArrowShowsItsAnim) {
    Ref<Actor> plate = ofType(kPlateType);
    ASSERT_TRUE(plate);
    for (int frame = 0; frame < 3; ++frame) {
        const auto texts = drawnBy(plate);
        ASSERT_EQ(texts.size(), 1u);
        EXPECT_EQ(texts[0].text, "WALK ON");
        EXPECT_EQ(texts[0].x, 6);
        EXPECT_EQ(texts[0].y, 6);
        EXPECT_EQ(texts[0].font, 144);
        runSteps(1);
    }
    EXPECT_EQ(ofType(kArrowType)->getAnimation(), "u");
}

// A frame drawn with GL shows the plate's text and, once the player stands at
// the sign, the label's: pixels of the fonts' white where neither art has any.
class DrawnSignRoom : public GameFixture {
protected:
    void SetUp() override {
        scripts::resetGameServicesForTesting();
        if (!start(signLevel().scene(), true, signLevel().folder())) GTEST_SKIP();
    }
    void TearDown() override {
        GameFixture::TearDown();
        scripts::resetGameServicesForTesting();
    }
    // Pixels of the fonts' white in the box (x, y, w, h) of the scene.
    int whiteIn(const std::vector<std::uint32_t>& px, double x, double y, int w, int h) {
        const std::int32_t sw = quarvel::Engine::screenWidth, sh = quarvel::Engine::screenHeight;
        const double viewX = -quarvel::Engine::cameraX / quarvel::Engine::SCALE;
        const double viewY = -quarvel::Engine::cameraY / quarvel::Engine::SCALE;
        int n = 0;
        for (int dy = 0; dy < h; ++dy)
            for (int dx = 0; dx < w; ++dx) {
                const int sx = static_cast<int>(std::floor(x - viewX)) + dx, sy = static_cast<int>(std::floor(y - viewY)) + dy;
                if (sx < 0 || sy < 0 || sx >= sw || sy >= sh) continue;
                n += looksLike(px[static_cast<std::size_t>(sy) * static_cast<std::size_t>(sw) + static_cast<std::size_t>(sx)],
                               244, 244, 244, 8);
            }
        return n;
    }
};

TEST_F(DrawnSignRoom, AFrameShowsThePlatesTextAndTheLabelOfTheSignThePlayerTouches) {
    // Past the level's fade-in.
    run(2000);
    Ref<Actor> plate = firstOfType(engine(), kPlateType), sign = firstOfType(engine(), kSignType);
    ASSERT_TRUE(plate && sign);
    std::vector<std::uint32_t> before = snapshot();
    if (before.empty()) GTEST_SKIP() << "no GL context on this machine";
    // "WALK ON": 7 letters of 4 px from (6, 6); "HELLO" from (-8, -32).
    EXPECT_GT(whiteIn(before, plate->getX() + 6, plate->getY() + 6, 28, 6), 20);
    EXPECT_EQ(whiteIn(before, sign->getX() - 8, sign->getY() - 32, 20, 6), 0);
    Ref<Actor> player;
    engine().allActors.walk([&](std::int32_t, const Ref<Actor>& a) {
        if (a && a->typeID == 2 && !a->dead) player = a;
    });
    ASSERT_TRUE(player);
    player->setX(sign->getX());
    run(200);
    ASSERT_EQ(sign->getValue(names::kShowLabelOnTop, "_playerHere"), Dynamic(true));
    std::vector<std::uint32_t> after = snapshot();
    EXPECT_GT(whiteIn(after, sign->getX() - 8, sign->getY() - 32, 20, 6), 10);
}

// ---- the level with all of them ----

class DecorLevel : public GameFixture {
protected:
    static constexpr std::int32_t kScene = 41;
};

TEST_F(DecorLevel, LoadsWithEveryObjectAndNothingMissing) {
    testsupport::TraceCapture trace;
    if (!start(kScene, false, testsupport::EngineHarness::gameData())) GTEST_SKIP();
    run(500);
    for (const std::string& line : trace.lines())
        for (const char* mark : {"missing", "Could not", "Warning"})
            EXPECT_EQ(line.find(mark), std::string::npos) << line;
    std::map<std::int32_t, int> counts;
    engine().allActors.walk([&](std::int32_t, const Ref<Actor>& a) {
        if (a && !a->dead) ++counts[a->typeID];
    });
    const std::map<std::int32_t, int> expected = {{kRavenType, 2}, {kCreatureType, 2}, {kHintType, 2},
                                                  {kArrowType, 2}, {kPlateType, 2},    {kSignType, 2}};
    for (const auto& [type, n] : expected) EXPECT_EQ(counts[type], n) << "actor type " << type;
    // The start hint shows: the player starts in its region.
    bool shown = false;
    engine().allActors.walk([&](std::int32_t, const Ref<Actor>& a) {
        if (a && a->typeID == kHintType && a->getValue(names::kShowHint, "isShowing") == Dynamic(true)) shown = true;
    });
    EXPECT_TRUE(shown);
}

}  // namespace e2e
