#pragma once
// The level planner: a search over the player's resting states (where it
// rests, its gravity, the stars taken, the bricks' countdowns, the time) under
// the moves a player makes from rest: a gravity key, a walk key of the
// current floor held until the body's centre reaches a cell's centre, a walk
// off the floor's edge, or a wait for a brick to give way. Each move is
// stepped on the player model; the cost of a route is its gravity turns and
// then its time, so the first route found has the least turns.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "tools/planner/PlayerModel.h"

namespace quarvel::planner {

enum class Key { Left, Right, Up, Down, GravityDown, GravityUp, GravityLeft, GravityRight };
const char* keyName(Key key);
// The gravity key of a direction (0 down, 1 up, 2 left, 3 right).
Key gravityKey(int g);
// The walk key that moves `walk` (-1 or +1) along the floor of gravity `g`.
Key walkKey(int g, int walk);

// A key held from step `press` to step `release` (it is down for the steps
// press .. release - 1), in engine steps from the level's start.
struct KeyInput {
    Key key = Key::Left;
    std::int64_t press = 0, release = 0;
};

struct Move {
    enum class Kind { Turn, Walk, WalkOff, Wait } kind = Kind::Turn;
    int gravity = 0;  // Turn: the new gravity
    int walk = 0;     // Walk, WalkOff: -1 or +1 along the floor's axis
    double target = 0;  // Walk: the centre's coordinate along the axis where the key goes up
    std::int64_t wait = 0;  // Wait: steps
    // What the model expects after the move.
    int cellX = 0, cellY = 0, gravityAfter = 0;
    std::uint32_t stars = 0;
    std::int64_t endStep = 0;
    bool ends = false;  // the move reaches the exit (or the goal actor)
};
std::string describe(const Move& m);

struct PlanOptions {
    bool turns = true;          // false: the walk keys alone
    bool allStars = true;       // the exit counts only with every star
    std::int64_t stateLimit = 400000;
    std::int64_t stepLimit = 120 * 100;  // a route ends within this level time
    // Slack for a person's timing: a move is taken only when it also holds
    // with its key going down (a turn) or up (a walk) up to this many steps
    // late: the player lives and comes to rest.
    int lateSteps = 0;
    // When set, a move from a resting state is tried only when it says so
    // (the closed loop bars the moves the engine showed to fail).
    std::function<bool(const PlayerState&, const Move&)> allowed;
};

struct Plan {
    bool found = false;
    int turns = 0;
    std::vector<Move> moves;
    std::vector<KeyInput> keys;
    std::int64_t states = 0;   // resting states taken from the queue
    std::int64_t startStep = 0, endStep = 0;  // the route's first step and the step it reaches the exit
};

// The keys a move presses when it starts at step `at` and, for a walk, goes
// up at `release`.
KeyInput keyOf(const Move& m, int gravity, std::int64_t at, std::int64_t release);

class Planner {
public:
    explicit Planner(const LevelWorld& world) : model_(world) {}
    // The player as the level starts it, come to rest.
    PlayerState restingStart() const;
    // The best route from a resting state.
    Plan plan(const PlayerState& from, const PlanOptions& options = {}) const;
    // One move from a resting state, as the model steps it (the key release
    // of a walk at `release`, filled in).
    PlayerState apply(const PlayerState& from, const Move& m, std::int64_t* release = nullptr) const;
    const PlayerModel& model() const { return model_; }

private:
    PlayerModel model_;
};

}  // namespace quarvel::planner
