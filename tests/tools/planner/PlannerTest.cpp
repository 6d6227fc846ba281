// The planner on small maps: the least gravity turns of a three-star route,
// the walk keys alone, and the model's player (walk speed, falls, bricks,
// spikes) as the engine steps it.
#include <gtest/gtest.h>

#include <string>

#include "tools/planner/Planner.h"

using namespace quarvel::planner;

namespace {

LevelWorld worldOfText(const std::string& map, const std::string& header = "scene: 33\n") {
    std::string error;
    const auto level = quarvel::datagen::parseLevel(header + "map:\n" + map, "test.level", error);
    EXPECT_EQ(error, "");
    LevelWorld w = worldOf(level, error);
    EXPECT_EQ(error, "");
    return w;
}

Plan planOf(const LevelWorld& w, bool turns = true, bool allStars = true) {
    const Planner p(w);
    PlanOptions o;
    o.turns = turns;
    o.allStars = allStars;
    return p.plan(p.restingStart(), o);
}

const char* const kFlat =
    "SSSSSSSSSSSS\n"
    "S..........S\n"
    "S..........S\n"
    "SP.*.*.*.E.S\n"
    "SSSSSSSSSSSS\n";

}  // namespace

// Small rooms: the least turns of a three-star route, and what the walk keys
// alone reach (every star, or the exit at all).
TEST(Planner, TheLeastTurnsOfSmallRooms) {
    const struct {
        const char* what;
        const char* map;
        int turns;
        bool walkAllStars, walkExit;
    } rooms[] = {
        {"a flat room", kFlat, 0, true, true},
        {"a star on the ceiling, one at the right wall's top",
         "SSSSSSSSSSSS\n"
         "S.....*...*S\n"
         "S..........S\n"
         "S..........S\n"
         "SP.*.....E.S\n"
         "SSSSSSSSSSSS\n",
         2, false, true},
        {"the exit walked to without the ceiling's star",
         "SSSSSSSSSSSS\n"
         "S.........*S\n"
         "S..........S\n"
         "SP.*.*...E.S\n"
         "SSSSSSSSSSSS\n",
         2, false, true},
        {"spikes across the floor: over the ceiling",
         "SSSSSSSSSSSS\n"
         "S..........S\n"
         "S..........S\n"
         "SP*.*^^*E..S\n"
         "SSSSSSSSSSSS\n",
         2, false, false},
    };
    for (const auto& room : rooms) {
        SCOPED_TRACE(room.what);
        const LevelWorld w = worldOfText(room.map);
        const Plan p = planOf(w);
        ASSERT_TRUE(p.found);
        EXPECT_EQ(p.turns, room.turns);
        EXPECT_EQ(planOf(w, false).found, room.walkAllStars);
        EXPECT_EQ(planOf(w, false, false).found, room.walkExit);
    }
    // the flat room: one walk key, held to the exit
    const Plan flat = planOf(worldOfText(kFlat));
    ASSERT_EQ(flat.keys.size(), 1u);
    EXPECT_EQ(flat.keys[0].key, Key::Right);
}

TEST(Planner, SpikesKill) {
    const LevelWorld w = worldOfText(
        "SSSSSSSSSSSS\n"
        "S..........S\n"
        "S..........S\n"
        "SP*.*^^*E..S\n"
        "SSSSSSSSSSSS\n");
    const Planner planner(w);
    PlayerState s = planner.restingStart();
    s.walk = 1;
    for (int i = 0; i < 300 && !s.over(); ++i) planner.model().step(s);
    EXPECT_TRUE(s.dead);
    EXPECT_FALSE(s.bulk);
}

TEST(Planner, AWalkGoesAtTwelveMetresASecondAndAFallIsCapped) {
    const LevelWorld w = worldOfText(kFlat);
    const Planner planner(w);
    PlayerState s = planner.restingStart();
    EXPECT_EQ(s.cellX(), 1);
    EXPECT_EQ(s.cellY(), 3);
    const double x = s.x;
    s.walk = 1;
    for (int i = 0; i < 11; ++i) planner.model().step(s);
    // the walk starts a step after the key, as the contacts reach it
    EXPECT_NEAR(s.x - x, 10 * 1.2, 1.3);

    // gravity up: the player falls to the ceiling, never faster than 50 m/s
    s.walk = 0;
    planner.model().settle(s, 50);
    planner.model().turn(s, 1);
    double fastest = 0;
    for (int i = 0; i < 200 && !s.atRest(); ++i) {
        planner.model().step(s);
        fastest = std::max(fastest, -s.vy);
    }
    EXPECT_TRUE(s.atRest());
    EXPECT_EQ(s.cellY(), 1);
    EXPECT_LE(fastest, kFallLimit + kGravity * kStep);
}

TEST(Planner, ABrickGivesWayItsTimeoutAfterTheFirstStand) {
    const LevelWorld w = worldOfText(
        "SSSSSSSSSS\n"
        "S........S\n"
        "S.P......S\n"
        "S.B......S\n"
        "S........S\n"
        "S*.*.*.E.S\n"
        "SSSSSSSSSS\n");
    ASSERT_EQ(w.bricks, 1);
    const Planner planner(w);
    const PlayerState s = planner.restingStart();
    EXPECT_EQ(s.cellY(), 2);
    ASSERT_GE(s.brickBreaks[0], 0);
    EXPECT_NEAR(static_cast<double>(s.brickBreaks[0]), 100, 3);
    // waiting on the brick drops the player to the floor
    Move wait;
    wait.kind = Move::Kind::Wait;
    wait.wait = s.brickBreaks[0] - s.step + 1;
    const PlayerState after = planner.apply(s, wait);
    EXPECT_TRUE(after.atRest());
    EXPECT_EQ(after.cellX(), 2);
    EXPECT_EQ(after.cellY(), 5);
    const Plan p = planOf(w);
    ASSERT_TRUE(p.found);
    EXPECT_EQ(p.turns, 0);
}

TEST(Planner, TheFirstTutorialTakesThreeTurns) {
    std::string error;
    const LevelWorld w = worldOfScene(29, error);
    ASSERT_EQ(error, "");
    EXPECT_EQ(planOf(w).turns, 3);
    EXPECT_FALSE(planOf(w, false, false).found);
}

TEST(Planner, AKeyOpensTheDoorsOfItsIdAfterTheirTime) {
    // the door closes the way to the exit; the key lies on the ceiling
    const LevelWorld w = worldOfText(
        "SSSSSSSSSSSSSS\n"
        "S....y.......S\n"
        "S.......SSSSSS\n"
        "S.......z....S\n"
        "SP.*.*..z.*E.S\n"
        "SSSSSSSSSSSSSS\n",
        "scene: 33\n"
        "object: y = k; buttonEvent.buttonId = 2\n"
        "object: z = D; doorEvent.buttonId = 2; doorEvent.TimeOut = 0.5; doorEvent.killAfter = 1\n");
    ASSERT_EQ(w.buttons, 1);
    const Plan p = planOf(w);
    ASSERT_TRUE(p.found);
    EXPECT_EQ(p.turns, 2);
    EXPECT_FALSE(planOf(w, false, false).found) << "the door stays shut without the key";

    // the door goes 1.5 s after the key is touched
    const Planner planner(w);
    PlayerState s = planner.restingStart();
    s.pressed[0] = static_cast<std::int32_t>(s.step);
    s.walk = 1;
    for (int i = 0; i < 140; ++i) planner.model().step(s);
    EXPECT_LT(s.cellX(), 8) << "still shut";
    for (int i = 0; i < 200 && !s.over(); ++i) planner.model().step(s);
    EXPECT_TRUE(s.exited);
}

namespace {

const char* const kGateRoom =
    "SSSSSSSSSSSSSS\n"
    "S............S\n"
    "S.......SSSSSS\n"
    "S............S\n"
    "SP.*.*t.g.*E.S\n"
    "SSSSSSSSSSSSSS\n";

const char* const kGateObjects =
    "scene: 33\n"
    "object: t = T; Trigger.buttonID = 3; Trigger.offTimer = 3\n"
    "object: g = G; Reciever.buttonID = 3\n";

// Steps the player with a walk key held until `until` holds (at most `limit` steps).
template <class F>
void walkUntil(const Planner& p, PlayerState& s, int walk, F until, int limit = 1000) {
    s.walk = walk;
    for (int i = 0; i < limit && !s.over() && !until(s); ++i) p.model().step(s);
    s.walk = 0;
}

}  // namespace

// A floor button opens the gate of its channel at once and shuts it its
// timer later, not while the player stands on the button or in the gate.
TEST(Planner, AFloorButtonOpensItsGateForItsTimer) {
    const LevelWorld w = worldOfText(kGateRoom, kGateObjects);
    EXPECT_TRUE(w.unmodelled.empty());
    ASSERT_EQ(w.channels.size(), 1u);
    ASSERT_EQ(w.receivers.size(), 1u);
    EXPECT_EQ(w.channels[0].offSteps, 300);
    const Plan p = planOf(w);
    ASSERT_TRUE(p.found);
    EXPECT_EQ(p.turns, 0);
    // the gate is 20 px of bars, not its 32 px holding zone: the player stops at its face
    std::string noButton = kGateRoom;
    noButton[noButton.find('t')] = '.';
    const std::string gateAlone = "scene: 33\nobject: g = G; Reciever.buttonID = 3\n";
    EXPECT_FALSE(planOf(worldOfText(noButton, gateAlone)).found) << "the gate stays shut without its button";

    const Planner planner(w);
    PlayerState s = planner.restingStart();
    walkUntil(planner, s, 1, [](const PlayerState& x) { return x.channelOn[0] >= 0; });
    ASSERT_GE(s.channelOn[0], 0);
    const std::int64_t pressed = s.channelOn[0];
    planner.model().settle(s, 100);
    EXPECT_TRUE(s.receivers[0].open);
    // standing on the button holds it on past its timer
    while (s.step < pressed + 500) planner.model().step(s);
    EXPECT_EQ(s.channelOff[0], -1);
    EXPECT_TRUE(s.receivers[0].open);
    // walked off it, the button goes off at its next look and the gate shuts
    walkUntil(planner, s, -1, [](const PlayerState& x) { return x.cellX() <= 3; });
    for (int i = 0; i < 60; ++i) planner.model().step(s);
    EXPECT_GE(s.channelOff[0], pressed + 500);
    EXPECT_FALSE(s.receivers[0].open);
    // the shut gate stops a walk from where the button was left
    PlayerState blocked = s;
    blocked.channelOn[0] = blocked.channelOff[0] = -1;
    blocked.x = 7 * kCell;
    walkUntil(planner, blocked, 1, [](const PlayerState& x) { return x.cellX() >= 9; }, 300);
    EXPECT_EQ(blocked.cellX(), 7);
    // walked over again, the button goes on anew
    walkUntil(planner, s, 1, [](const PlayerState& x) { return x.cellX() >= 9; }, 400);
    EXPECT_GT(s.channelOn[0], pressed);
    EXPECT_EQ(s.cellX(), 9);
}

// A breaking platform gone its breaking time after its channel's button;
// the laser door kills until its button opens it; the spinning wheel and the
// signal lamp are scenery the player walks through.
TEST(Planner, PlanksBreakLasersKillAndSceneryLetsThrough) {
    const LevelWorld plank = worldOfText(
        "SSSSSSSSSSSSSS\n"
        "S............S\n"
        "SP.t.........S\n"
        "SSSSSSS7SSSSSS\n"
        "S............S\n"
        "S*.*.*.....E.S\n"
        "SSSSSSSSSSSSSS\n",
        "scene: 33\n"
        "object: t = T; Trigger.buttonID = 2; Trigger.isOneOff = true\n"
        "object: 7 = =; Reciever.buttonID = 2; Reciever.behavior = BreakingPlatform; Reciever.onEventName = breakNow; "
        "Reciever.onDelay = 0.5\n");
    ASSERT_EQ(plank.receivers.size(), 1u);
    EXPECT_EQ(plank.receivers[0].breakSteps, 150);
    const Plan broken = planOf(plank);
    ASSERT_TRUE(broken.found);
    EXPECT_EQ(broken.turns, 0);
    {
        const Planner planner(plank);
        PlayerState s = planner.restingStart();
        walkUntil(planner, s, 1, [](const PlayerState& x) { return x.channelOn[0] >= 0; });
        const std::int64_t pressed = s.channelOn[0];
        walkUntil(planner, s, 1, [](const PlayerState& x) { return x.centerX() >= 7 * kCell + 16; });
        planner.model().settle(s, 100);
        while (s.step < pressed + 50 + 150 - 2) planner.model().step(s);
        EXPECT_EQ(s.cellY(), 2) << "still on the plank";
        for (int i = 0; i < 100; ++i) planner.model().step(s);
        EXPECT_EQ(s.cellY(), 5) << "fallen through";
    }

    const LevelWorld laser = worldOfText(
        "SSSSSSSSSSSSSS\n"
        "S............S\n"
        "S....y.......S\n"
        "S........z...S\n"
        "SP.*.*...z*E.S\n"
        "SSSSSSSSSSSSSS\n",
        "scene: 33\n"
        "object: y = b; buttonEvent.buttonId = 4\n"
        "object: z = L; doorEvent.buttonId = 4\n");
    {
        const Planner planner(laser);
        PlayerState s = planner.restingStart();
        walkUntil(planner, s, 1, [](const PlayerState&) { return false; }, 400);
        EXPECT_TRUE(s.dead) << "the shut laser kills";
        EXPECT_FALSE(s.bulk);
    }
    const Plan opened = planOf(laser);
    ASSERT_TRUE(opened.found) << "the button on the ceiling opens the laser";
    EXPECT_EQ(opened.turns, 2);

    const LevelWorld scenery = worldOfText(
        "SSSSSSSSSSSS\n"
        "S..........S\n"
        "S..........S\n"
        "SP.*O*.R*E.S\n"
        "SSSSSSSSSSSS\n");
    EXPECT_TRUE(scenery.unmodelled.empty());
    const Plan walked = planOf(scenery, false);
    ASSERT_TRUE(walked.found);
    EXPECT_EQ(walked.keys.size(), 1u);
}

// A crusher given a path moves along it as the engine steps it: deadly where
// it is now, so a walk into its way dies and the route waits for it to pass.
TEST(Planner, AMovingCrusherKillsWhereItIsAndIsWaitedFor) {
    const char* const room =
        "SSSSSSSSSSSS\n"
        "S....c.....S\n"
        "S..........S\n"
        "SP.*...*.E.S\n"
        "SSSSSSSSSSSS\n";
    // on the floor for a second, then up (64 px at 50 px/s, slowing within its last 5 px) for a second, and down again
    const LevelWorld w =
        worldOfText(room, "scene: 33\nobject: c = X; Follow Path.Coordinates = 160,96,5,1 | 160,32,5,1;"
                        " Follow Path.loopFromFirstPoint = false\n");
    ASSERT_EQ(w.platforms.size(), 1u);
    const Thing& crusher = w.things[static_cast<std::size_t>(w.platforms[0])];
    EXPECT_EQ(crusher.role, Role::Bulk);
    const Planner planner(w);
    PlayerState at = planner.model().start();
    const auto rise = [&](std::int64_t step) {
        at.step = step;
        return crusher.box.y0 + 64 - planner.model().boxOf(at, crusher).y0;
    };
    EXPECT_NEAR(rise(0), 0, 0.5) << "placed on its first point";
    EXPECT_NEAR(rise(99), 0, 0.5) << "in its pause";
    EXPECT_NEAR(rise(150), 25, 1) << "half a second up";
    EXPECT_NEAR(rise(300), 64, 0.5) << "at the top";
    EXPECT_LT(rise(500), 64) << "down again after its pause";

    // held right from the start: into the crusher as it comes down
    PlayerState s = planner.restingStart();
    s.walk = 1;
    for (int i = 0; i < 400 && !s.over(); ++i) planner.model().step(s);
    EXPECT_TRUE(s.dead);
    EXPECT_TRUE(s.bulk);

    // the walk keys alone still finish, passing under it while it is up
    const Plan p = planOf(w, false);
    ASSERT_TRUE(p.found);
    // the same crusher standing still under the ceiling is no danger on the floor
    const LevelWorld still = worldOfText(room, "scene: 33\nobject: c = X\n");
    EXPECT_TRUE(still.platforms.empty());
    const Plan direct = planOf(still, false);
    ASSERT_TRUE(direct.found);
    EXPECT_EQ(direct.moves.size(), 1u) << "one walk to the exit";
    EXPECT_GT(p.endStep, direct.endStep + 50) << "the route waits for the crusher";
    EXPECT_GT(p.moves.size(), 1u);
}

namespace {

// The star on the ceiling between spikes: a turn pressed while the walk
// before it still moves the player drifts into them.
const char* const kStarBetweenSpikes =
    "SSSSSSSSSSSS\n"
    "S..^*^.....S\n"
    "S..........S\n"
    "S..........S\n"
    "SP....*.*E.S\n"
    "SSSSSSSSSSSS\n";

struct Played {
    PlayerState rest;                 // where the move starts
    std::vector<PlayerState> landing;  // the states before that rest
};

// The resting states a route's moves start from.
std::vector<Played> startsOf(const Planner& planner, const Plan& plan) {
    std::vector<Played> out{{planner.restingStart(), {}}};
    for (const Move& m : plan.moves) {
        Played next;
        next.rest = planner.apply(out.back().rest, m, nullptr, &next.landing, 20);
        out.push_back(std::move(next));
    }
    return out;
}

}  // namespace

// The machine's route turns the moment the walk stops: a key a step early
// drifts into the spikes. A person's route lets the player stand still first,
// so that the key may come 60 ms early or 100 ms late.
TEST(Planner, APersonsRouteTurnsOnceThePlayerStandsStill) {
    const LevelWorld w = worldOfText(kStarBetweenSpikes);
    const Planner planner(w);
    const PlayerState start = planner.restingStart();
    const Plan tight = planner.plan(start);
    int slack = -1;
    const Plan person = planner.personPlan(start, {}, &slack);
    ASSERT_TRUE(tight.found);
    ASSERT_TRUE(person.found);
    EXPECT_EQ(slack, 0) << "the person's route leaves room for early and late keys";
    EXPECT_EQ(person.turns, tight.turns);

    const auto turnAt = [](const Plan& p) {
        for (std::size_t i = 0; i < p.moves.size(); ++i)
            if (p.moves[i].kind == Move::Kind::Turn) return i;
        return p.moves.size();
    };
    const std::size_t t = turnAt(tight), u = turnAt(person);
    ASSERT_LT(t, tight.moves.size());
    ASSERT_LT(u, person.moves.size());
    EXPECT_EQ(tight.moves[t].after, 0);
    EXPECT_EQ(person.moves[u].after, kPersonEarly);
    const Played a = startsOf(planner, tight)[t], b = startsOf(planner, person)[u];
    ASSERT_FALSE(a.landing.empty()) << "the walk's last step before the rest";
    EXPECT_TRUE(planner.finishes(planner.applyShifted(a.rest, a.landing, tight.moves[t], 0, 0), tight, t + 1));
    EXPECT_FALSE(planner.finishes(planner.applyShifted(a.rest, a.landing, tight.moves[t], -1, 0), tight, t + 1))
        << "a key a step early drifts into the spikes";
    for (int d : {-kPersonEarly, -1, 1, kPersonLate})
        EXPECT_TRUE(planner.finishes(planner.applyShifted(b.rest, b.landing, person.moves[u], d, 0), person, u + 1))
            << "the person's turn " << d << " steps off";

    // each key's room as the margins report it: the edge of what still finishes
    const std::vector<KeyMargin> tightRoom = planner.margins(start, tight, 20);
    const LeastMargin least = leastMargin(tightRoom, 20), personLeast = leastMargin(planner.margins(start, person, 20), 20);
    EXPECT_EQ(least.steps, 0);
    EXPECT_EQ(least.key, "move " + std::to_string(t + 1) + " (w down, early)");
    EXPECT_GE(personLeast.steps, kPersonEarly);
    const std::vector<Played> starts = startsOf(planner, tight);
    for (const KeyMargin& k : tightRoom) {
        SCOPED_TRACE("move " + std::to_string(k.move + 1) + (k.release ? " up" : " down"));
        const Played& p = starts[static_cast<std::size_t>(k.move)];
        const Move& m = tight.moves[static_cast<std::size_t>(k.move)];
        const auto works = [&](int d) {
            return planner.finishes(planner.applyShifted(p.rest, p.landing, m, k.release ? 0 : d, k.release ? d : 0), tight,
                                    static_cast<std::size_t>(k.move) + 1);
        };
        if (k.late < 20) {
            EXPECT_TRUE(k.late == 0 || works(k.late));
            EXPECT_FALSE(works(k.late + 1));
        }
        if (k.early < 20 && (k.release || k.early < static_cast<int>(p.landing.size()))) {
            EXPECT_TRUE(k.early == 0 || works(-k.early));
            EXPECT_FALSE(works(-k.early - 1));
        }
    }
}

// A walk into the exit or off an edge: its key goes up once the body is out or
// falls, so only a later release counts; the route's first key has no key
// before it to wait for.
TEST(Planner, AWalkIntoTheExitHasRoomToRelease) {
    const LevelWorld w = worldOfText(kFlat);
    const Planner planner(w);
    const PlayerState start = planner.restingStart();
    const Plan plan = planner.plan(start);
    ASSERT_TRUE(plan.found);
    ASSERT_EQ(plan.moves.size(), 1u);
    const std::vector<KeyMargin> room = planner.margins(start, plan, 20);
    ASSERT_EQ(room.size(), 2u);
    for (const KeyMargin& k : room) {
        EXPECT_EQ(k.key, Key::Right);
        EXPECT_EQ(k.early, 20);
        EXPECT_EQ(k.late, 20);
    }
    EXPECT_EQ(leastMargin(room, 20).steps, 20);
}

// A key up late leaves the player off its cell's centre, where the turn it
// planned would fly it into the crushers: the route from there walks back to
// the centre first, although that ends in the cell it starts in.
TEST(Planner, ARouteFromOffTheCentreMayWalkBackToIt) {
    const LevelWorld w = worldOfText(
        "SSSSSSSSSSSS\n"
        "SSSSSSSSSSSS\n"
        "SXXXXXXXX..S\n"
        "SE.*.*.*...S\n"
        "S^^^^^^^^..S\n"
        "SSSSSSSSS.PS\n"
        "SSSSSSSSSSSS\n",
        "scene: 33\ngravity: right\n");
    const Planner planner(w);
    const PlayerState start = planner.restingStart();
    const Plan plan = planner.plan(start);
    ASSERT_TRUE(plan.found);
    ASSERT_GE(plan.moves.size(), 2u);
    ASSERT_EQ(plan.moves[0].kind, Move::Kind::Walk);
    // the walk up the wall, its key 10 steps late
    const PlayerState off = planner.applyShifted(start, {}, plan.moves[0], 0, 10);
    ASSERT_TRUE(off.atRest());
    EXPECT_EQ(off.cellY(), plan.moves[0].cellY);
    EXPECT_FALSE(planner.finishes(off, plan, 1)) << "the planned turn from off the centre";
    const Plan again = planner.plan(off);
    ASSERT_TRUE(again.found);
    EXPECT_TRUE(planner.finishes(off, again, 0));
}
