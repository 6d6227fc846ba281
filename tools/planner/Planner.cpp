/*
 * Finds a key sequence that takes the player from rest to the exit, by trying moves on the player
 * model and always carrying on from the cheapest state reached so far. The search pops a node,
 * plays turns, walks and waits from it, drops the results that fail or are no better than ones
 * already seen at their place, and queues the others with a link to their parent; following those
 * links back gives the route. The move functions replay one move from a copy of a state, on time
 * or shifted, and return the new state. The margin code replays a finished route on top of them to
 * see how far each key can shift. Nothing is shared between calls except the model.
 */
#include "tools/planner/Planner.h"

#include <cmath>
#include <optional>
#include <queue>
#include <unordered_map>

namespace quarvel::planner {

namespace {

// Bounds each settling loop. A player still moving after this many steps comes back not at rest,
// and the search then drops the move.
constexpr int kSettleLimit = 600;
constexpr int kWalkLimit = 4000;
// Steps a gravity key is held. The landing states of a turn are kept from this many steps after
// the press, since the next key cannot go down before this one is up.
constexpr std::int64_t kTapSteps = 3;

// One reached state in the search tree. `parent` is an index into the node vector, not a pointer,
// because the vector reallocates as it grows; the root has -1.
struct Node {
    PlayerState state;
    int turns = 0;
    int parent = -1;
    Move move;
    std::int64_t press = 0, release = 0;
};

// A move's result held back until it has passed the filters at the end of the search loop; only
// then does it become a Node.
struct Outcome {
    Move move;
    PlayerState state;
    std::int64_t press = 0, release = 0;
};

// One bit per star, so 3 stars give 7. Shifting a 32-bit value by 32 is undefined, hence the
// separate full mask.
std::uint32_t allStars(const LevelWorld& w) { return w.stars >= 32 ? ~0u : (1u << w.stars) - 1; }

// Where a resting state is, for telling states apart: its cell, gravity,
// stars and the buttons pressed; the bricks it has stood on are compared
// apart (see Seen).
std::string placeOf(const PlayerState& s) {
    std::string k;
    const auto put = [&](std::int64_t v) { k.append(reinterpret_cast<const char*>(&v), sizeof v); };
    // The cast to unsigned keeps a negative cellY from sign-extending over the cellX half of the
    // key.
    put((static_cast<std::int64_t>(s.cellX()) << 32) | static_cast<std::uint32_t>(s.cellY()));
    put((static_cast<std::int64_t>(s.gravity) << 32) | s.stars);
    // Only whether a button is pressed goes into the key, not when, so states that differ just in
    // the press time share a place.
    for (std::int32_t at : s.pressed) k.push_back(at < 0 ? '0' : '1');
    // floor buttons, gates and planks: what they are, and while a timer runs, the time
    bool timed = false;
    for (std::size_t c = 0; c < s.channelOn.size(); ++c) {
        const bool on = s.channelOn[c] >= 0 && s.channelOff[c] < 0;
        k.push_back(on ? 'n' : 'f');
        timed = timed || (on && s.channelOn[c] >= 0);
    }
    for (const PlayerState::ReceiverState& r : s.receivers) {
        // Three flags packed into one letter from 'a' to 'h': open and on but not going gives 'a'
        // + 1 + 2 = 'd'.
        k.push_back(static_cast<char>('a' + (r.open ? 1 : 0) + (r.on ? 2 : 0) + (r.goneAt >= 0 ? 4 : 0)));
        timed = timed || r.pendingOn >= 0 || r.pendingOff >= 0 || (r.goneAt >= 0 && s.step < r.goneAt);
    }
    // Ten steps share one value: steps 1230 to 1239 all give 123. Without a running timer the time
    // is left out, so that a later arrival can be compared with an earlier one.
    if (timed) put(s.step / 10);
    // riding a platform: the time (to a tenth of a second) is part of the place
    if (s.platform >= 0) put(((s.step / 10) << 16) | s.platform);
    return k;
}

using BrickSet = std::vector<std::uint64_t>;

// One bit per brick with a break step set: brick 70 is bit 6 of word 1. The size is rounded up to
// whole words.
BrickSet brickSetOf(const PlayerState& s) {
    BrickSet b((s.brickBreaks.size() + 63) / 64);
    for (std::size_t i = 0; i < s.brickBreaks.size(); ++i)
        if (s.brickBreaks[i] >= 0) b[i / 64] |= 1ull << (i % 64);
    return b;
}

// Both sets must have the same length, as `b` is indexed by the size of `a`; sets built from
// states of one level do. Equal sets count as subsets.
bool subset(const BrickSet& a, const BrickSet& b) {
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i] & ~b[i]) return false;
    return true;
}

// The states reached at one place: a new one is dropped when an earlier one
// came with no more turns, no later, and on no more bricks stood on (a brick
// left whole is taken to be worth at least as much as a brick gone).
struct Seen {
    struct Entry {
        int turns;
        std::int64_t step;
        BrickSet bricks;
        // Index the state has in the node vector, used to tell whether a queued node has been
        // beaten since.
        int node;
    };
    std::vector<Entry> entries;

    // Ties count as beaten, so an exact repeat is dropped. An entry with 1 turn at step 400 beats
    // a newcomer with 2 turns at step 500, unless the entry has used up a brick that the newcomer
    // still has whole.
    bool dominated(int turns, std::int64_t step, const BrickSet& bricks) const {
        for (const Entry& e : entries)
            if (e.turns <= turns && e.step <= step && subset(e.bricks, bricks)) return true;
        return false;
    }
    // Call only after dominated() returned false. Entries the new one beats are erased here, but
    // their nodes stay in the queue; the search skips those when it pops them and holds() says no.
    void add(int turns, std::int64_t step, BrickSet bricks, int node) {
        std::erase_if(entries, [&](const Entry& e) { return turns <= e.turns && step <= e.step && subset(bricks, e.bricks); });
        entries.push_back({turns, step, std::move(bricks), node});
    }
    // Whether a node is still one of the best here.
    bool holds(int node) const {
        for (const Entry& e : entries)
            if (e.node == node) return true;
        return false;
    }
};

// Keeps `s` first in `states`, at most `keep` of them.
void keepState(std::vector<PlayerState>& states, const PlayerState& s, int keep) {
    // The newest state goes in front and the oldest falls off the back, so index i is the state i
    // + 1 steps before the current one. Index arithmetic elsewhere relies on this order.
    if (keep <= 0) return;
    if (states.size() >= static_cast<std::size_t>(keep)) states.pop_back();
    states.insert(states.begin(), s);
}

// Records what the model expects after the move. `ends` is set for the exit or the goal, not for a
// death.
void fill(Move& m, const PlayerState& s) {
    m.cellX = s.cellX();
    m.cellY = s.cellY();
    m.gravityAfter = s.gravity;
    m.stars = s.stars;
    m.endStep = s.step;
    m.ends = s.exited || s.metGoal;
}

}  // namespace

const char* keyName(Key key) {
    switch (key) {
        case Key::Left: return "left";
        case Key::Right: return "right";
        case Key::Up: return "up";
        case Key::Down: return "down";
        case Key::GravityDown: return "s";
        case Key::GravityUp: return "w";
        case Key::GravityLeft: return "a";
        default: return "d";
    }
}

Key gravityKey(int g) {
    // The order must match the gravity numbers 0 to 3; the mask keeps the index in range.
    static constexpr Key keys[] = {Key::GravityDown, Key::GravityUp, Key::GravityLeft, Key::GravityRight};
    return keys[g & 3];
}

Key walkKey(int g, int walk) {
    // Gravities 0 and 1 have a horizontal floor, walked with left and right; 2 and 3 have a wall
    // as floor, walked with up and down. Positive is right or down.
    if (g < 2) return walk > 0 ? Key::Right : Key::Left;
    return walk > 0 ? Key::Down : Key::Up;
}

std::string describe(const Move& m) {
    static const char* dirs[] = {"down", "up", "left", "right"};
    std::string out;
    switch (m.kind) {
        case Move::Kind::Turn:
            out = std::string("gravity ") + dirs[m.gravity & 3];
            if (m.after > 0) out += " " + std::to_string(m.after) + " steps after the rest";
            break;
        case Move::Kind::Walk:
            // The target's fraction is cut off in the text, so the printed coordinate is not
            // exact.
            out = std::string("walk ") + (m.walk > 0 ? "+" : "-") + " to " + std::to_string(static_cast<int>(m.target));
            break;
        case Move::Kind::WalkOff: out = std::string("walk ") + (m.walk > 0 ? "+" : "-") + " off the edge"; break;
        case Move::Kind::Wait: out = "wait " + std::to_string(m.wait) + " steps"; break;
    }
    return out + " -> cell " + std::to_string(m.cellX) + "," + std::to_string(m.cellY) + " gravity " +
           dirs[m.gravityAfter & 3] + " stars " + std::to_string(__builtin_popcount(m.stars)) + " at step " +
           std::to_string(m.endStep) + (m.ends ? " (exit)" : "");
}

// Not for waits, which press no key; callers filter them out first. A turn ignores `release`: with
// `at` 100 and `after` 6 its key is down from 106 to 109.
KeyInput keyOf(const Move& m, int gravity, std::int64_t at, std::int64_t release) {
    if (m.kind == Move::Kind::Turn) return {gravityKey(m.gravity), at + m.after, at + m.after + kTapSteps};
    return {walkKey(gravity, m.walk), at, release};
}

// Ordered from strictest to loosest, and personPlan stops at the first that yields a route. The
// other settings of `base` carry over to all three.
std::vector<PlanOptions> personOptions(const PlanOptions& base) {
    PlanOptions room = base;
    room.earlySteps = kPersonEarly;
    room.lateSteps = kPersonLate;
    room.sameCell = true;
    PlanOptions alive = room;
    alive.sameCell = false;
    return {room, alive, base};
}

// If no try finds a route, the last plan is returned with `found` false and `slack` at the last
// index. `states` is the sum over the tries made, not the count of the last one.
Plan Planner::personPlan(const PlayerState& at, const std::vector<PlayerState>& landing, int* slack) const {
    Plan p;
    std::int64_t searched = 0;
    const std::vector<PlanOptions> tries = personOptions();
    for (std::size_t i = 0; i < tries.size(); ++i) {
        p = plan(at, tries[i], landing);
        searched += p.states;
        if (slack) *slack = static_cast<int>(i);
        if (p.found) break;
    }
    p.states = searched;
    return p;
}

// Starts from the cap and replaces only on a strictly smaller room, so the first key wins a tie,
// and the key stays "none" when no key has less room than the cap.
LeastMargin leastMargin(const std::vector<KeyMargin>& margins, int cap) {
    LeastMargin out{cap, "none"};
    for (const KeyMargin& k : margins)
        for (const auto& [room, side] : {std::pair{k.early, "early"}, std::pair{k.late, "late"}})
            if (room < out.steps)
                out = {room, "move " + std::to_string(k.move + 1) + " (" + keyName(k.key) + (k.release ? " up" : " down") +
                                 ", " + side + ")"};
    return out;
}

PlayerState Planner::restingStart() const {
    PlayerState s = model_.start();
    model_.settle(s, kSettleLimit);
    return s;
}

PlayerState Planner::apply(const PlayerState& from, const Move& m, std::int64_t* release,
                           std::vector<PlayerState>* landing, int keep) const {
    if (landing) landing->clear();
    PlayerState s = from;
    switch (m.kind) {
        case Move::Kind::Turn:
            // The delay is played before the turn, with no key down.
            for (int i = 0; i < m.after && !s.over(); ++i) model_.step(s);
            model_.turn(s, m.gravity);
            // The argument is worked out before settling starts, so it means three steps after the
            // turn. States before that are not kept, because the key is still down then.
            settleKeeping(s, s.step + kTapSteps, landing, keep);
            break;
        case Move::Kind::Wait:
            // No key is down during a wait, so its own states are also kept as moments when the
            // next key could go down.
            for (std::int64_t i = 0; i < m.wait && !s.over(); ++i) {
                if (landing) keepState(*landing, s, keep);
                model_.step(s);
            }
            settleKeeping(s, from.step, landing, keep);
            break;
        case Move::Kind::Walk:
        case Move::Kind::WalkOff: walk(s, m, 0, release, landing, keep); break;
    }
    return s;
}

PlayerState Planner::applyShifted(const PlayerState& rest, const std::vector<PlayerState>& landing, const Move& m,
                                  int press, int release) const {
    if (m.kind == Move::Kind::Wait) return apply(rest, m);
    // The shift is relative to the planned press, so the turn's own delay is added: a shift of -4
    // on a delay of 6 still presses 2 steps after the rest.
    if (m.kind == Move::Kind::Turn) press += m.after;
    PlayerState s = rest;
    // A press of -3 takes landing[2], the state three steps before the rest. Anything earlier than
    // the oldest kept state is clamped to it, and with no landing states the move starts from the
    // rest itself.
    if (press < 0 && !landing.empty())
        s = landing[std::min<std::size_t>(static_cast<std::size_t>(-press), landing.size()) - 1];
    for (int i = 0; i < press && !s.over(); ++i) model_.step(s);
    if (m.kind == Move::Kind::Turn) {
        model_.turn(s, m.gravity);
        model_.settle(s, kSettleLimit);
    } else {
        walk(s, m, release, nullptr, nullptr, 0);
    }
    return s;
}

// Unlike apply, the walk's key goes up at a given step and not at its target, and a turn's `after`
// is not used, since `from` is already the state at the press.
PlayerState Planner::played(const PlayerState& from, const Move& m, std::int64_t release, PlayerState* atRelease,
                           std::vector<PlayerState>* landing, int keep) const {
    if (landing) landing->clear();
    PlayerState s = from;
    if (m.kind == Move::Kind::Turn) model_.turn(s, m.gravity);
    if (m.kind == Move::Kind::Walk || m.kind == Move::Kind::WalkOff) s.walk = m.walk;
    const std::int64_t up = m.kind == Move::Kind::Wait ? from.step + m.wait : release;
    while (s.step < up && !s.over()) {
        if (landing && m.kind == Move::Kind::Wait) keepState(*landing, s, keep);
        model_.step(s);
    }
    // Copied before the walk is cleared, so the caller still sees the walk direction that was
    // held.
    if (atRelease) *atRelease = s;
    s.walk = 0;
    settleKeeping(s, s.step, landing, keep);
    return s;
}

// The end step is not compared; a shifted move may end sooner or later. If either run is over,
// both must have ended the same way, and a planned death never matches.
bool Planner::sameEnd(const PlayerState& shifted, const PlayerState& planned) {
    if (shifted.dead || shifted.stars != planned.stars) return false;
    if (planned.over() || shifted.over())
        return shifted.exited == planned.exited && shifted.metGoal == planned.metGoal && !planned.dead;
    return shifted.atRest() && shifted.gravity == planned.gravity && shifted.cellX() == planned.cellX() &&
           shifted.cellY() == planned.cellY();
}

std::vector<KeyMargin> Planner::margins(const PlayerState& from, const Plan& plan, int cap) const {
    std::vector<KeyMargin> out;
    PlayerState s = from;
    // `landing` belongs to the move before the current one and `next` is filled by the current
    // one; they are swapped at the end of each round. For the first move `landing` is empty.
    std::vector<PlayerState> landing, next;
    for (std::size_t i = 0; i < plan.moves.size(); ++i) {
        const Move& m = plan.moves[i];
        const PlayerState r = apply(s, m, nullptr, &next, cap);
        if (m.kind != Move::Kind::Wait) {
            const auto room = [&](int sign, bool up) {
                // Counts outward one step at a time and stops at the first shift that fails, so a
                // shift that works again beyond a failing one adds nothing.
                int n = 0;
                while (n < cap) {
                    const int d = sign * (n + 1);
                    // no earlier than the key before it goes up: room enough
                    if (!up && d < 0 && -d - m.after > static_cast<int>(landing.size())) return cap;
                    // Only this key is shifted; the later moves are replayed from where it ends.
                    // With room 4 late, shifts of 1 to 4 finish the route and 5 does not.
                    if (!finishes(applyShifted(s, landing, m, up ? 0 : d, up ? d : 0), plan, i + 1)) break;
                    ++n;
                }
                return n;
            };
            // The steps are passed as 0 because only the key's name is wanted. The gravity must be
            // the one before the move.
            const Key key = keyOf(m, s.gravity, 0, 0).key;
            out.push_back({static_cast<int>(i), key, false, room(-1, false), room(+1, false)});
            // a walk off an edge: the key goes up once the body falls
            // a walk off an edge or into the exit: the key goes up once the body falls or is out
            if (m.kind == Move::Kind::Walk && !m.ends)
                out.push_back({static_cast<int>(i), key, true, room(-1, true), room(+1, true)});
            else if (m.kind != Move::Kind::Turn)
                out.push_back({static_cast<int>(i), key, true, cap, room(+1, true)});
        }
        // Continue from the move played on time, so one key's shift does not leak into the next
        // key's margin.
        s = r;
        landing.swap(next);
    }
    return out;
}

// Takes its own copy of the state. Each further move needs a player at rest, and all stars are
// required here whatever options the plan was made with.
bool Planner::finishes(PlayerState s, const Plan& plan, std::size_t next) const {
    for (; next < plan.moves.size() && !s.over(); ++next) {
        if (!s.atRest()) return false;
        s = apply(s, plan.moves[next]);
    }
    const std::uint32_t every = allStars(model_.world());
    return !s.dead && (s.exited || s.metGoal) && (s.stars & every) == every;
}

// Each state is kept before it is stepped, so the final resting state is not among the landing
// states and landing[0] is the step just before it.
void Planner::settleKeeping(PlayerState& s, std::int64_t from, std::vector<PlayerState>* landing, int keep) const {
    for (int i = 0; i < kSettleLimit && !s.over() && !s.atRest(); ++i) {
        if (landing && s.step >= from) keepState(*landing, s, keep);
        model_.step(s);
    }
}

void Planner::walk(PlayerState& s, const Move& m, int release, std::int64_t* releaseStep,
                   std::vector<PlayerState>* landing, int keep) const {
    // Fallback for an early release when the walk loop took no step at all.
    const PlayerState start = s;
    std::vector<PlayerState> before;  // the states before the last steps, newest first
    s.walk = m.walk;
    for (int i = 0; i < kWalkLimit && !s.over(); ++i) {
        const double was = s.along();
        if (release < 0) keepState(before, s, -release);
        model_.step(s);
        const double now = s.along();
        // The product is zero or negative when the step crosses or touches the target: from 10 to
        // 14 past 12 gives -2 * 2 = -4. The last test keeps a body that did not move from counting
        // as arrived.
        const bool reached = m.kind == Move::Kind::Walk && (was - m.target) * (now - m.target) <= 0 && was != now;
        // Must stay the same test as the one in plan(), or a replayed walk would let go at another
        // step than the one planned.
        const bool off = m.kind == Move::Kind::WalkOff && !s.groundSeen() && (s.contacts & 1) == 0;
        if (reached || off) break;
    }
    // the key up early: where the body was that many steps before
    if (release < 0) s = before.empty() ? start : before.back();
    // For a late release the body goes on with the walk still held.
    for (int i = 0; i < release && !s.over(); ++i) model_.step(s);
    // Taken before settling, so it is the step the key goes up and not the step the player rests.
    if (releaseStep) *releaseStep = s.step;
    s.walk = 0;
    settleKeeping(s, s.step, landing, keep);
}

// Returns with `found` false when the queue runs dry or the state limit is reached; `states` then
// still tells how many were tried.
Plan Planner::plan(const PlayerState& from, const PlanOptions& options,
                   const std::vector<PlayerState>& rootLanding) const {
    const LevelWorld& world = model_.world();
    // With a zero mask the star test at the exit passes for any stars.
    const std::uint32_t every = options.allStars ? allStars(world) : 0;
    std::vector<Node> nodes;
    nodes.push_back({from, 0, -1, {}, 0, 0});
    using Entry = std::tuple<int, std::int64_t, int>;  // turns, step, node
    // std::greater turns the queue into smallest first: 1 turn at step 900 comes out before 2
    // turns at step 300. The node index settles exact ties.
    std::priority_queue<Entry, std::vector<Entry>, std::greater<>> open;
    open.emplace(0, from.step, 0);
    std::unordered_map<std::string, Seen> seen;
    // the start is not counted at its place: it may rest off the cell's centre
    // (a person's key up late), where a move back to the centre is worth taking
    Plan plan;
    plan.startStep = from.step;
    std::vector<Outcome> outcomes;

    // Walks the parent links from the goal to the root, which has no move of its own, then
    // reverses them.
    auto finish = [&](int goal) {
        plan.found = true;
        plan.turns = nodes[static_cast<std::size_t>(goal)].turns;
        plan.endStep = nodes[static_cast<std::size_t>(goal)].state.step;
        std::vector<int> chain;
        for (int n = goal; n > 0; n = nodes[static_cast<std::size_t>(n)].parent) chain.push_back(n);
        for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
            const Node& n = nodes[static_cast<std::size_t>(*it)];
            const Node& p = nodes[static_cast<std::size_t>(n.parent)];
            plan.moves.push_back(n.move);
            // A walk key depends on the floor walked on, so the parent's gravity is used and not
            // the one after the move.
            if (n.move.kind != Move::Kind::Wait) plan.keys.push_back(keyOf(n.move, p.state.gravity, n.press, n.release));
        }
    };

    while (!open.empty() && plan.states < options.stateLimit) {
        const auto [turns, step, index] = open.top();
        open.pop();
        // A copy, because pushing new nodes below can reallocate the vector while `s` still refers
        // to this state.
        const Node node = nodes[static_cast<std::size_t>(index)];
        // The goal is tested when a node is popped, not when it is made, since a cheaper one may
        // still be waiting in the queue.
        if (node.state.exited || node.state.metGoal) {
            finish(index);
            return plan;
        }
        // Skips a node that a better arrival has replaced since it was queued. The root was never
        // entered in `seen`, so it is exempt.
        if (index > 0 && !seen[placeOf(node.state)].holds(index)) continue;
        ++plan.states;

        outcomes.clear();
        const PlayerState& s = node.state;
        // `press` is the step of the rest even for a delayed turn; keyOf adds the delay later.
        auto add = [&](Move m, PlayerState r, std::int64_t release) {
            fill(m, r);
            outcomes.push_back({m, std::move(r), s.step, release});
        };
        // with a person's slack: the move played off its time lives and comes
        // to rest (with `sameCell`: where the move on time does)
        const auto holdsOff = [&](PlayerState off, const PlayerState& r) {
            model_.settle(off, kSettleLimit);
            // The looser form below lets the cell and the stars differ but still asks for the same
            // gravity, unless one of the runs is over.
            if (options.sameCell) return sameEnd(off, r);
            return !off.dead && (r.over() || off.over() || (off.atRest() && off.gravity == r.gravity));
        };
        // the states before this one came to rest, for a key that goes down early
        std::vector<PlayerState> landing;
        if (options.earlySteps > 0) {
            // The root has no parent to replay, so the caller's states are used, cut to the slack.
            // Other nodes replay their own move, which saves storing landing states in each node.
            if (index == 0)
                landing.assign(rootLanding.begin(),
                               rootLanding.begin() + std::min<std::ptrdiff_t>(options.earlySteps, std::ssize(rootLanding)));
            else
                apply(nodes[static_cast<std::size_t>(node.parent)].state, node.move, nullptr, &landing, options.earlySteps);
        }
        // the delays tried: where things move, every one; elsewhere half and all the slack
        const auto tried = [&](int d, int most) { return d == most || d == (most + 1) / 2 || !world.platforms.empty(); };
        // the player left alone from this rest, step by step, for keys that come later
        std::vector<PlayerState> idle{s};
        // the state a key planned `after` steps after the rest goes down at, `d` steps off
        // that; none before the key before it went up
        const auto pressedAt = [&](int after, int d) -> std::optional<PlayerState> {
            // With a delay of 0, a shift of -3 gives landing[2]; with a delay of 6, a shift of -4
            // gives idle[2].
            const int k = after + d;
            if (k < 0) {
                if (-k > static_cast<int>(landing.size())) return std::nullopt;
                return landing[static_cast<std::size_t>(-k - 1)];
            }
            // The list grows on demand and is shared by all turns tried from this rest. Once the
            // run is over the last state is repeated, which keeps the index valid.
            while (static_cast<int>(idle.size()) <= k) {
                PlayerState n = idle.back();
                if (!n.over()) model_.step(n);
                idle.push_back(std::move(n));
            }
            return idle[static_cast<std::size_t>(k)];
        };
        // a turn as planned and off its time: late, and early while the player still lands
        const auto turnHolds = [&](const Move& m, const PlayerState& r) {
            // Early shifts are all tested, late ones only at half and full slack (5 and 10 for 10)
            // unless the level has platforms. With no slack the loop has nothing to test and the
            // turn is accepted.
            for (int d = -options.earlySteps; d <= options.lateSteps; ++d) {
                if (d == 0 || (d > 0 && !tried(d, options.lateSteps))) continue;
                std::optional<PlayerState> off = pressedAt(m.after, d);
                if (!off) continue;
                if (!off->over()) model_.turn(*off, m.gravity);
                if (!holdsOff(std::move(*off), r)) return false;
            }
            return true;
        };
        if (options.turns)
            for (int g = 0; g < 4; ++g) {
                if (g == s.gravity) continue;
                // from the rest, or (with early slack) once the player has stood still a while
                for (int after : {0, options.earlySteps}) {
                    if (after > 0 && options.earlySteps == 0) break;
                    Move m;
                    m.kind = Move::Kind::Turn;
                    m.gravity = g;
                    m.after = after;
                    PlayerState r = apply(s, m);
                    // A delay equal to the early slack puts the earliest press exactly on the
                    // rest, so a turn that fails while the player lands can still pass with the
                    // delay.
                    if (!turnHolds(m, r)) continue;
                    add(m, std::move(r), s.step + after + kTapSteps);
                    break;
                }
            }
        // a walk's last states, for its key going up early
        std::vector<PlayerState> ring(static_cast<std::size_t>(std::max(options.earlySteps, 0)));
        for (int walk : {-1, 1}) {
            // one walk, stopped at every cell centre it passes and where it leaves the floor
            PlayerState w = s;
            w.walk = walk;
            int still = 0;
            std::size_t walked = 0;
            for (int i = 0; i < kWalkLimit && !w.over(); ++i) {
                const double before = w.along();
                // Stored before the step, in slot `walked` modulo the slack, so the ring holds the
                // last states the early release may need.
                if (!ring.empty()) ring[walked % ring.size()] = w;
                ++walked;
                model_.step(w);
                const double now = w.along();
                // the key goes up here; the player comes to rest
                const auto stop = [&](Move::Kind kind, double target) {
                    Move m;
                    m.kind = kind;
                    m.walk = walk;
                    m.target = target;
                    // Settles a copy, so `w` can walk on to the next centre with its key still
                    // down.
                    PlayerState r = w;
                    r.walk = 0;
                    model_.settle(r, kSettleLimit);
                    if (!w.over()) {
                        PlayerState late = w;
                        for (int d = 1; d <= options.lateSteps; ++d) {
                            if (!late.over()) model_.step(late);
                            // Half and full slack only: for 10 steps that is 5 and 10. A failure
                            // leaves the lambda before add(), so this stop is not offered.
                            if (d != options.lateSteps && d != (options.lateSteps + 1) / 2) continue;
                            PlayerState up = late;
                            up.walk = 0;
                            if (!holdsOff(std::move(up), r)) return;
                        }
                        // early, short of the target (off an edge the key goes up once the body falls)
                        for (int d = 1; kind == Move::Kind::Walk && d <= options.earlySteps; ++d) {
                            if (d != options.earlySteps && d != (options.earlySteps + 1) / 2) continue;
                            // The state `d` steps back: after 10 steps with a ring of 6, d = 6
                            // reads slot 4, the state after 4 steps. The min() stops at the walk's
                            // start when fewer than `d` steps were made.
                            PlayerState up = ring[(walked - std::min<std::size_t>(walked, d)) % ring.size()];
                            up.walk = 0;
                            if (!holdsOff(std::move(up), r)) return;
                        }
                    }
                    add(m, std::move(r), w.step);
                };
                // The run ended under way, so the position itself serves as the target. A walk
                // that ended in death is thrown out by the filters below.
                if (w.over()) {
                    stop(Move::Kind::Walk, now);
                    break;
                }
                if (!w.groundSeen() && (w.contacts & 1) == 0) {
                    stop(Move::Kind::WalkOff, 0);
                    break;
                }
                // Up to three steps in a row without movement are let pass; at the fourth the body
                // counts as blocked and the walk ends.
                still = before == now ? still + 1 : 0;
                if (still > 3) break;
                // Centre of the cell the body is in now: at 2.3 cells this gives 2.5 cells.
                const double centre = std::floor(now / kCell) * kCell + kCell / 2;
                if (before != now && (before - centre) * (now - centre) <= 0) stop(Move::Kind::Walk, centre);
            }
        }
        // a brick counting down or a door about to go: wait for it
        std::int64_t next = -1;
        // From here `next` becomes the earliest step after now at which something changes, or
        // stays -1 when nothing is due.
        for (std::int32_t at : s.brickBreaks)
            if (at >= 0 && s.step < at && (next < 0 || at < next)) next = at;
        for (const Thing& t : world.things) {
            if (t.opensAfter < 0 || t.slot < 0 || s.pressed[static_cast<std::size_t>(t.slot)] < 0) continue;
            // `opensAfter` is a time, divided by the step length and rounded to count from the
            // step the button was pressed.
            const std::int64_t at = s.pressed[static_cast<std::size_t>(t.slot)] + std::lround(t.opensAfter / kStep);
            if (s.step < at && (next < 0 || at < next)) next = at;
        }
        const auto sooner = [&](std::int64_t at) {
            if (at >= 0 && s.step < at && (next < 0 || at < next)) next = at;
        };
        for (std::size_t c = 0; c < world.channels.size(); ++c)
            if (s.channelOn[c] >= 0 && s.channelOff[c] < 0 && world.channels[c].offSteps > 0)
                sooner(s.channelOn[c] + world.channels[c].offSteps);
        for (const PlayerState::ReceiverState& r : s.receivers) {
            sooner(r.pendingOn);
            sooner(r.pendingOff);
            sooner(r.goneAt);
        }
        if (next >= 0) {
            Move m;
            m.kind = Move::Kind::Wait;
            // One step more than the distance, to end just past the event: resting at 500 with the
            // event at 520 waits 21 steps and ends at 521.
            m.wait = next - s.step + 1;
            add(m, apply(s, m), s.step);
        }
        // moving platforms: wait for them
        if (!world.platforms.empty())
            for (std::int64_t steps : {10, 30, 100}) {
                Move m;
                m.kind = Move::Kind::Wait;
                m.wait = steps;
                add(m, apply(s, m), s.step);
            }

        for (Outcome& o : outcomes) {
            PlayerState& r = o.state;
            if (options.allowed && !options.allowed(s, o.move)) continue;
            if (r.dead || r.step > options.stepLimit) continue;
            // Reaching the exit without the needed stars ends the run, so nothing could follow
            // from it.
            if ((r.exited || r.metGoal) && (r.stars & every) != every) continue;
            // Still moving when the settling limit ran out; moves start from rest, so this state
            // cannot be expanded.
            if (!r.over() && !r.atRest()) continue;
            const int t = turns + (o.move.kind == Move::Kind::Turn ? 1 : 0);
            // Finished runs skip the comparison and go straight to the queue, where the cost order
            // picks among them.
            if (!r.over()) {
                Seen& here = seen[placeOf(r)];
                BrickSet bricks = brickSetOf(r);
                if (here.dominated(t, r.step, bricks)) continue;
                // The index is the one the push below will give, so nothing may be added to
                // `nodes` in between.
                here.add(t, r.step, std::move(bricks), static_cast<int>(nodes.size()));
            }
            nodes.push_back({std::move(r), t, index, o.move, o.press, o.release});
            // The step is read from the stored node because `r` has been moved from.
            open.emplace(t, nodes.back().state.step, static_cast<int>(nodes.size() - 1));
        }
    }
    return plan;
}

}  // namespace quarvel::planner
