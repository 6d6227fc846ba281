#include "tools/planner/Planner.h"

#include <cmath>
#include <queue>
#include <unordered_map>

namespace quarvel::planner {

namespace {

constexpr int kSettleLimit = 600;
constexpr int kWalkLimit = 4000;
constexpr std::int64_t kTapSteps = 3;

struct Node {
    PlayerState state;
    int turns = 0;
    int parent = -1;
    Move move;
    std::int64_t press = 0, release = 0;
};

struct Outcome {
    Move move;
    PlayerState state;
    std::int64_t press = 0, release = 0;
};

std::uint32_t allStars(const LevelWorld& w) { return w.stars >= 32 ? ~0u : (1u << w.stars) - 1; }

// Where a resting state is, for telling states apart: its cell, gravity,
// stars and the buttons pressed; the bricks it has stood on are compared
// apart (see Seen).
std::string placeOf(const PlayerState& s) {
    std::string k;
    const auto put = [&](std::int64_t v) { k.append(reinterpret_cast<const char*>(&v), sizeof v); };
    put((static_cast<std::int64_t>(s.cellX()) << 32) | static_cast<std::uint32_t>(s.cellY()));
    put((static_cast<std::int64_t>(s.gravity) << 32) | s.stars);
    for (std::int32_t at : s.pressed) k.push_back(at < 0 ? '0' : '1');
    // floor buttons, gates and planks: what they are, and while a timer runs, the time
    bool timed = false;
    for (std::size_t c = 0; c < s.channelOn.size(); ++c) {
        const bool on = s.channelOn[c] >= 0 && s.channelOff[c] < 0;
        k.push_back(on ? 'n' : 'f');
        timed = timed || (on && s.channelOn[c] >= 0);
    }
    for (const PlayerState::ReceiverState& r : s.receivers) {
        k.push_back(static_cast<char>('a' + (r.open ? 1 : 0) + (r.on ? 2 : 0) + (r.goneAt >= 0 ? 4 : 0)));
        timed = timed || r.pendingOn >= 0 || r.pendingOff >= 0 || (r.goneAt >= 0 && s.step < r.goneAt);
    }
    if (timed) put(s.step / 10);
    // riding a platform: the time (to a tenth of a second) is part of the place
    if (s.platform >= 0) put(((s.step / 10) << 16) | s.platform);
    return k;
}

using BrickSet = std::vector<std::uint64_t>;

BrickSet brickSetOf(const PlayerState& s) {
    BrickSet b((s.brickBreaks.size() + 63) / 64);
    for (std::size_t i = 0; i < s.brickBreaks.size(); ++i)
        if (s.brickBreaks[i] >= 0) b[i / 64] |= 1ull << (i % 64);
    return b;
}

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
        int node;
    };
    std::vector<Entry> entries;

    bool dominated(int turns, std::int64_t step, const BrickSet& bricks) const {
        for (const Entry& e : entries)
            if (e.turns <= turns && e.step <= step && subset(e.bricks, bricks)) return true;
        return false;
    }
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
    static constexpr Key keys[] = {Key::GravityDown, Key::GravityUp, Key::GravityLeft, Key::GravityRight};
    return keys[g & 3];
}

Key walkKey(int g, int walk) {
    if (g < 2) return walk > 0 ? Key::Right : Key::Left;
    return walk > 0 ? Key::Down : Key::Up;
}

std::string describe(const Move& m) {
    static const char* dirs[] = {"down", "up", "left", "right"};
    std::string out;
    switch (m.kind) {
        case Move::Kind::Turn: out = std::string("gravity ") + dirs[m.gravity & 3]; break;
        case Move::Kind::Walk:
            out = std::string("walk ") + (m.walk > 0 ? "+" : "-") + " to " + std::to_string(static_cast<int>(m.target));
            break;
        case Move::Kind::WalkOff: out = std::string("walk ") + (m.walk > 0 ? "+" : "-") + " off the edge"; break;
        case Move::Kind::Wait: out = "wait " + std::to_string(m.wait) + " steps"; break;
    }
    return out + " -> cell " + std::to_string(m.cellX) + "," + std::to_string(m.cellY) + " gravity " +
           dirs[m.gravityAfter & 3] + " stars " + std::to_string(__builtin_popcount(m.stars)) + " at step " +
           std::to_string(m.endStep) + (m.ends ? " (exit)" : "");
}

KeyInput keyOf(const Move& m, int gravity, std::int64_t at, std::int64_t release) {
    if (m.kind == Move::Kind::Turn) return {gravityKey(m.gravity), at, at + kTapSteps};
    return {walkKey(gravity, m.walk), at, release};
}

PlayerState Planner::restingStart() const {
    PlayerState s = model_.start();
    model_.settle(s, kSettleLimit);
    return s;
}

PlayerState Planner::apply(const PlayerState& from, const Move& m, std::int64_t* release) const {
    PlayerState s = from;
    switch (m.kind) {
        case Move::Kind::Turn:
            model_.turn(s, m.gravity);
            model_.settle(s, kSettleLimit);
            break;
        case Move::Kind::Wait:
            for (std::int64_t i = 0; i < m.wait && !s.over(); ++i) model_.step(s);
            model_.settle(s, kSettleLimit);
            break;
        case Move::Kind::Walk:
        case Move::Kind::WalkOff: {
            s.walk = m.walk;
            for (int i = 0; i < kWalkLimit && !s.over(); ++i) {
                const double before = s.along();
                model_.step(s);
                const double now = s.along();
                const bool reached = m.kind == Move::Kind::Walk && (before - m.target) * (now - m.target) <= 0 && before != now;
                const bool off = m.kind == Move::Kind::WalkOff && !s.groundSeen() && (s.contacts & 1) == 0;
                if (reached || off) break;
            }
            if (release) *release = s.step;
            s.walk = 0;
            model_.settle(s, kSettleLimit);
            break;
        }
    }
    return s;
}

Plan Planner::plan(const PlayerState& from, const PlanOptions& options) const {
    const LevelWorld& world = model_.world();
    const std::uint32_t every = options.allStars ? allStars(world) : 0;
    std::vector<Node> nodes;
    nodes.push_back({from, 0, -1, {}, 0, 0});
    using Entry = std::tuple<int, std::int64_t, int>;  // turns, step, node
    std::priority_queue<Entry, std::vector<Entry>, std::greater<>> open;
    open.emplace(0, from.step, 0);
    std::unordered_map<std::string, Seen> seen;
    seen[placeOf(from)].add(0, from.step, brickSetOf(from), 0);
    Plan plan;
    plan.startStep = from.step;
    std::vector<Outcome> outcomes;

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
            if (n.move.kind != Move::Kind::Wait) plan.keys.push_back(keyOf(n.move, p.state.gravity, n.press, n.release));
        }
    };

    while (!open.empty() && plan.states < options.stateLimit) {
        const auto [turns, step, index] = open.top();
        open.pop();
        const Node node = nodes[static_cast<std::size_t>(index)];
        if (node.state.exited || node.state.metGoal) {
            finish(index);
            return plan;
        }
        if (!seen[placeOf(node.state)].holds(index)) continue;
        ++plan.states;

        outcomes.clear();
        const PlayerState& s = node.state;
        auto add = [&](Move m, PlayerState r, std::int64_t release) {
            fill(m, r);
            outcomes.push_back({m, std::move(r), s.step, release});
        };
        // with a person's slack: the late end of a move lives and comes to rest
        const auto holdsLate = [&](PlayerState late, const PlayerState& r) {
            model_.settle(late, kSettleLimit);
            return !late.dead && (r.over() || late.over() || (late.atRest() && late.gravity == r.gravity));
        };
        if (options.turns)
            for (int g = 0; g < 4; ++g) {
                if (g == s.gravity) continue;
                Move m;
                m.kind = Move::Kind::Turn;
                m.gravity = g;
                PlayerState r = apply(s, m);
                // where things move, every delay; elsewhere the longest
                bool holds = true;
                PlayerState late = s;
                for (int d = 1; d <= options.lateSteps && holds; ++d) {
                    if (!late.over()) model_.step(late);
                    if (d < options.lateSteps && world.platforms.empty()) continue;
                    PlayerState turned = late;
                    if (!turned.over()) model_.turn(turned, g);
                    holds = holdsLate(std::move(turned), r);
                }
                if (!holds) continue;
                add(m, std::move(r), s.step + kTapSteps);
            }
        for (int walk : {-1, 1}) {
            // one walk, stopped at every cell centre it passes and where it leaves the floor
            PlayerState w = s;
            w.walk = walk;
            int still = 0;
            for (int i = 0; i < kWalkLimit && !w.over(); ++i) {
                const double before = w.along();
                model_.step(w);
                const double now = w.along();
                // the key goes up here; the player comes to rest
                const auto stop = [&](Move::Kind kind, double target) {
                    Move m;
                    m.kind = kind;
                    m.walk = walk;
                    m.target = target;
                    PlayerState r = w;
                    r.walk = 0;
                    model_.settle(r, kSettleLimit);
                    if (options.lateSteps > 0 && !w.over()) {
                        // the key up half and all the slack late
                        PlayerState late = w;
                        for (int d = 1; d <= options.lateSteps; ++d) {
                            if (!late.over()) model_.step(late);
                            if (d != options.lateSteps && d != (options.lateSteps + 1) / 2) continue;
                            PlayerState up = late;
                            up.walk = 0;
                            if (!holdsLate(std::move(up), r)) return;
                        }
                    }
                    add(m, std::move(r), w.step);
                };
                if (w.over()) {
                    stop(Move::Kind::Walk, now);
                    break;
                }
                if (!w.groundSeen() && (w.contacts & 1) == 0) {
                    stop(Move::Kind::WalkOff, 0);
                    break;
                }
                still = before == now ? still + 1 : 0;
                if (still > 3) break;
                const double centre = std::floor(now / kCell) * kCell + kCell / 2;
                if (before != now && (before - centre) * (now - centre) <= 0) stop(Move::Kind::Walk, centre);
            }
        }
        // a brick counting down or a door about to go: wait for it
        std::int64_t next = -1;
        for (std::int32_t at : s.brickBreaks)
            if (at >= 0 && s.step < at && (next < 0 || at < next)) next = at;
        for (const Thing& t : world.things) {
            if (t.opensAfter < 0 || t.slot < 0 || s.pressed[static_cast<std::size_t>(t.slot)] < 0) continue;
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
            if ((r.exited || r.metGoal) && (r.stars & every) != every) continue;
            if (!r.over() && !r.atRest()) continue;
            const int t = turns + (o.move.kind == Move::Kind::Turn ? 1 : 0);
            if (!r.over()) {
                Seen& here = seen[placeOf(r)];
                BrickSet bricks = brickSetOf(r);
                if (here.dominated(t, r.step, bricks)) continue;
                here.add(t, r.step, std::move(bricks), static_cast<int>(nodes.size()));
            }
            nodes.push_back({std::move(r), t, index, o.move, o.press, o.release});
            open.emplace(t, nodes.back().state.step, static_cast<int>(nodes.size() - 1));
        }
    }
    return plan;
}

}  // namespace quarvel::planner
