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
    int after = 0;    // Turn: the steps after the rest its key goes down (the player let come to a stop)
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
    // early or late: the player lives and comes to rest. A key goes down early
    // while the player still lands (never before the key before it is up).
    int earlySteps = 0, lateSteps = 0;
    // With slack: the early and late ends also rest in the planned cell, with
    // the planned stars.
    bool sameCell = false;
    // When set, a move from a resting state is tried only when it says so
    // (the closed loop bars the moves the engine showed to fail).
    std::function<bool(const PlayerState&, const Move&)> allowed;
};

// A person's keys: each press and release comes up to this many 10 ms steps
// early or late.
constexpr int kPersonEarly = 6, kPersonLate = 10;
// The slack a person's route leaves, tried in turn: keys early and late
// ending in the planned cell, then anywhere alive and at rest, then none.
std::vector<PlanOptions> personOptions(const PlanOptions& base = {});

// The room of one key of a route: how many steps earlier and later its press
// (and for a walk its release) can come with the move still ending as planned.
struct KeyMargin {
    int move = 0;  // the move's index in the route
    Key key = Key::Left;
    bool release = false;  // the key's going up, else its going down
    int early = 0, late = 0;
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

// The least room of any key of a route, steps, and which key it is (e.g.
// "move 3 (d down, early)").
struct LeastMargin {
    int steps = 0;
    std::string key;
};
LeastMargin leastMargin(const std::vector<KeyMargin>& margins, int cap);

class Planner {
public:
    explicit Planner(const LevelWorld& world) : model_(world) {}
    // The player as the level starts it, come to rest.
    PlayerState restingStart() const;
    // The best route from a resting state; `landing` holds the states before
    // it came to rest after the last key went up, newest first (a key may go
    // down that early).
    Plan plan(const PlayerState& from, const PlanOptions& options = {},
              const std::vector<PlayerState>& landing = {}) const;
    // One move from a resting state, as the model steps it (the key release
    // of a walk at `release`, filled in). With `landing`, the last `keep`
    // states after the move's key went up and before the player rests, newest first.
    PlayerState apply(const PlayerState& from, const Move& m, std::int64_t* release = nullptr,
                      std::vector<PlayerState>* landing = nullptr, int keep = 0) const;
    // A move played off its time: its key down `press` steps after its
    // planned step (before the rest: from `landing`, no earlier than its
    // oldest state) and a walk's key up `release` steps after the body
    // reaches the target.
    PlayerState applyShifted(const PlayerState& rest, const std::vector<PlayerState>& landing, const Move& m,
                             int press, int release) const;
    // The route a person plans (`landing` as for plan): the most slack any
    // route leaves; `slack` gets the index of the options of personOptions used.
    Plan personPlan(const PlayerState& from, const std::vector<PlayerState>& landing = {}, int* slack = nullptr) const;
    // A move as a person played it: its key down at `from` (a walk's held
    // until `release`, a wait's steps waited); `atRelease` gets the state
    // when the key went up, `landing` the states after it as in apply.
    PlayerState played(const PlayerState& from, const Move& m, std::int64_t release, PlayerState* atRelease,
                       std::vector<PlayerState>* landing, int keep) const;
    // Whether a move played off its time ends as planned: alive, resting in
    // the cell with the gravity and the stars of `planned`, or over as it is.
    static bool sameEnd(const PlayerState& shifted, const PlayerState& planned);
    // Whether the moves of `plan` from its `next` on, played from `s`, take every star to the exit.
    bool finishes(PlayerState s, const Plan& plan, std::size_t next) const;
    // How far each key of a route can move, alone, and the route's later
    // moves still take every star to the exit, in steps up to `cap`, from a
    // resting state. A key going down early counts as room up to the step the
    // key before it goes up (or the route's start).
    std::vector<KeyMargin> margins(const PlayerState& from, const Plan& plan, int cap) const;
    const PlayerModel& model() const { return model_; }

private:
    // Steps until the player rests, keeping the states from step `from` on (see apply).
    void settleKeeping(PlayerState& s, std::int64_t from, std::vector<PlayerState>* landing, int keep) const;
    // A walk to its target or off its edge, the key going up `release` steps
    // off that step; then the player settles.
    void walk(PlayerState& s, const Move& m, int release, std::int64_t* releaseStep, std::vector<PlayerState>* landing,
              int keep) const;

    PlayerModel model_;
};

}  // namespace quarvel::planner
