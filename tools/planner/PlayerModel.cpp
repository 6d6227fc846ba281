/*
 * Advances a player on a level in fixed steps. The model holds only a reference to the level, and
 * everything that changes lives in the PlayerState the caller passes, so one model can serve many
 * states. A step pushes the body out of platforms, adds gravity, moves along x and then y, lets
 * touch() and signal() react to the new place, and last sets the velocity the next step will use.
 * That order matters: the move yields the ground contact and the platform stood on, which the
 * velocity rules then read. The step counter rises at the very end, so timers set and tested
 * within one step share one number.
 */
#include "tools/planner/PlayerModel.h"

#include <algorithm>
#include <cmath>

namespace quarvel::planner {

namespace {

constexpr double kTouch = 0.3;     // a gap this small is a contact
constexpr double kOverlap = 1e-4;  // boxes overlap by more than this
constexpr double kSkin = 0.1;      // a sensor meets a body this near (the two shapes' skins)
// Velocity gained in one step: 850 * 0.01 = 8.5 pixels a second.
constexpr double kGravityStep = kGravity * kStep;

// The comparisons are strict, so boxes that share just an edge do not overlap at margin 0. A
// positive margin also accepts gaps smaller than it; a negative one asks for that much depth.
bool overlaps(const Box& a, const Box& b, double margin = 0) {
    return a.x0 < b.x1 + margin && b.x0 < a.x1 + margin && a.y0 < b.y1 + margin && b.y0 < a.y1 + margin;
}

// A sensor circle (the box's inscribed circle) against a box.
bool circleMeets(const Box& circle, const Box& b) {
    // The radius comes from the width alone, so the box is taken to be square.
    const double cx = (circle.x0 + circle.x1) / 2, cy = (circle.y0 + circle.y1) / 2, r = (circle.x1 - circle.x0) / 2 + kSkin;
    // The point of the box nearest the centre. With the centre inside the box it is the centre
    // itself, so the distance is 0 and the two meet.
    const double nx = std::clamp(cx, b.x0, b.x1), ny = std::clamp(cy, b.y0, b.y1);
    return (nx - cx) * (nx - cx) + (ny - cy) * (ny - cy) < r * r;
}

// Deadly and Bulk things also stop the body. It comes to rest at their face, which is why touch()
// looks for them with a widened box.
bool isSolid(Role r) {
    return r == Role::Solid || r == Role::Brick || r == Role::Deadly || r == Role::Bulk || r == Role::Platform;
}

Box bodyAt(const PlayerState& s) {
    const Box b = bodyBox(s.gravity);
    return {s.x + b.x0, s.y + b.y0, s.x + b.x1, s.y + b.y1};
}

}  // namespace

// The body is 16 wide and 26 long, with its feet on the frame edge gravity pulls toward: y = 32
// for 0, y = 0 for 1, x = 0 for 2, x = 32 for 3. A turn between a vertical and a horizontal
// gravity therefore swaps the box's sides, and it may then stick into a wall.
Box bodyBox(int g) {
    switch (g) {
        case 1: return {8, 0, 24, 26};
        case 2: return {0, 8, 26, 24};
        case 3: return {6, 8, 32, 24};
        default: return {8, 6, 24, 32};
    }
}

// The centre of the body, not of the frame: x + 16 under gravity 0, but x + 13 under gravity 2.
double PlayerState::centerX() const {
    const Box b = bodyBox(gravity);
    return x + (b.x0 + b.x1) / 2;
}

double PlayerState::centerY() const {
    const Box b = bodyBox(gravity);
    return y + (b.y0 + b.y1) / 2;
}

// The vectors get their sizes here and keep them, as the other methods index them by brick, slot,
// channel and receiver without a check. -1 stands for "has not happened".
PlayerState PlayerModel::start() const {
    PlayerState s;
    s.x = world_.startX;
    s.y = world_.startY;
    s.gravity = world_.gravity;
    s.brickBreaks.assign(static_cast<std::size_t>(world_.bricks), -1);
    s.pressed.assign(static_cast<std::size_t>(world_.buttons), -1);
    s.channelOn.assign(world_.channels.size(), -1);
    s.channelOff.assign(world_.channels.size(), -1);
    for (const Receiver& r : world_.receivers) {
        PlayerState::ReceiverState x;
        x.open = r.startsOpen;
        s.receivers.push_back(x);
    }
    return s;
}

bool PlayerModel::gone(const PlayerState& s, const Thing& t) const {
    if (t.opensAfter < 0 || t.slot < 0) return false;
    const std::int32_t at = s.pressed[static_cast<std::size_t>(t.slot)];
    // Rounded to whole steps: with opensAfter 0.5 and a press at step 200, the thing is gone from
    // step 250 on.
    return at >= 0 && s.step >= at + std::lround(t.opensAfter / kStep);
}

bool PlayerModel::solidAt(const PlayerState& s, const Thing& t) const {
    if (!isSolid(t.role) || gone(s, t)) return false;
    if (t.receiver >= 0) {
        const PlayerState::ReceiverState& r = s.receivers[static_cast<std::size_t>(t.receiver)];
        if (r.open || (r.goneAt >= 0 && s.step >= r.goneAt)) return false;
    }
    if (t.role != Role::Brick) return true;
    const std::int32_t at = s.brickBreaks[static_cast<std::size_t>(t.index)];
    // A brick still carries the player through the step before `at`.
    return at < 0 || s.step < at;
}

Box PlayerModel::boxOf(const PlayerState& s, const Thing& t) const {
    if (t.path < 0) return t.box;
    const Trajectory& p = world_.paths[static_cast<std::size_t>(t.path)];
    // The counter rises only at the end of step(), so during step n a path thing already stands at
    // its place for n + 1. The platform velocity in step() counts on the same offset.
    const double dx = p.dx(s.step + 1), dy = p.dy(s.step + 1);
    return {t.box.x0 + dx, t.box.y0 + dy, t.box.x1 + dx, t.box.y1 + dy};
}

// Passes grid cells with a null Thing and things with their address inside world_.things. The cell
// range includes both ends, so boxes beyond `area` can come up and a thing near several cells can
// come up repeatedly. Callbacks must do their own overlap test and bear repeats; those here keep
// extremes or set flags.
template <class F>
void PlayerModel::forSolids(const PlayerState& s, const Box& area, F&& each) const {
    const int c0 = static_cast<int>(std::floor(area.x0 / kCell)), c1 = static_cast<int>(std::floor(area.x1 / kCell)),
              r0 = static_cast<int>(std::floor(area.y0 / kCell)), r1 = static_cast<int>(std::floor(area.y1 / kCell));
    for (int r = r0; r <= r1; ++r)
        for (int c = c0; c <= c1; ++c) {
            if (world_.solidCell(c, r)) each(Box{c * kCell, r * kCell, (c + 1) * kCell, (r + 1) * kCell}, nullptr);
            for (int i : world_.near(c, r)) {
                const Thing& t = world_.things[static_cast<std::size_t>(i)];
                if (solidAt(s, t)) each(t.box, &t);
            }
        }
    for (int i : world_.platforms) {
        const Thing& t = world_.things[static_cast<std::size_t>(i)];
        const Box b = boxOf(s, t);
        if (overlaps(b, area, 1)) each(b, &t);
    }
}

// Moves the body along one axis up to the nearest face in its way. The whole swept box is
// searched, so a fast body cannot jump over a thin solid.
void PlayerModel::moveAxis(PlayerState& s, bool xAxis, double delta, bool& hitMinus, bool& hitPlus) const {
    if (delta == 0) return;
    const Box body = bodyAt(s);
    Box swept = body;
    if (xAxis) (delta > 0 ? swept.x1 : swept.x0) += delta;
    else (delta > 0 ? swept.y1 : swept.y0) += delta;
    double allowed = delta;
    const Thing* hitThing = nullptr;
    forSolids(s, swept, [&](const Box& b, const Thing* t) {
        // The body must overlap the box sideways by more than kOverlap. Without that slack,
        // rounding in the resting height could make the floor underfoot block a walk.
        const bool across = xAxis ? (b.y0 < body.y1 - kOverlap && body.y0 < b.y1 - kOverlap)
                                  : (b.x0 < body.x1 - kOverlap && body.x0 < b.x1 - kOverlap);
        if (!across) return;
        if (delta > 0) {
            const double front = xAxis ? body.x1 : body.y1, face = xAxis ? b.x0 : b.y0;
            // Only faces ahead count; a box the body is already deeper in is left to
            // depenetrate(). With the front at 100, delta 3 and a face at 102, `allowed` becomes
            // 2. A gap of exactly delta is no hit, so that contact shows up in the next step.
            if (face >= front - kOverlap && face - front < allowed) {
                allowed = std::max(0.0, face - front);
                hitThing = t;
            }
        } else {
            const double front = xAxis ? body.x0 : body.y0, face = xAxis ? b.x1 : b.y1;
            if (face <= front + kOverlap && face - front > allowed) {
                allowed = std::min(0.0, face - front);
                hitThing = t;
            }
        }
    });
    (xAxis ? s.x : s.y) += allowed;
    // `allowed` changes only when a nearer face is found, so the exact comparison tells a hit from
    // a free move.
    if (allowed != delta) {
        (xAxis ? s.vx : s.vy) = 0;
        (delta > 0 ? hitPlus : hitMinus) = true;
        // a brick the player lands on starts its countdown
        const bool groundward = (s.gravity == 0 && !xAxis && delta > 0) || (s.gravity == 1 && !xAxis && delta < 0) ||
                                (s.gravity == 2 && xAxis && delta < 0) || (s.gravity == 3 && xAxis && delta > 0);
        if (groundward && hitThing && hitThing->role == Role::Platform)
            s.platform = static_cast<int>(hitThing - world_.things.data());
        if (groundward && hitThing && hitThing->role == Role::Brick) {
            std::int32_t& at = s.brickBreaks[static_cast<std::size_t>(hitThing->index)];
            // Only the first landing sets the time; standing on or coming back does not restart
            // it. A timeout of 0.3 landed on at step 100 gives 130.
            if (at < 0) at = static_cast<std::int32_t>(s.step + std::lround(hitThing->timeout / kStep));
        }
    }
}

// Pushes the body out of solids without touching its velocity. Each round takes the shallower way
// out of each overlapping box and applies the largest such push per axis. As a push may lead into
// another box, it looks again, up to four times.
void PlayerModel::depenetrate(PlayerState& s) const {
    for (int round = 0; round < 4; ++round) {
        const Box body = bodyAt(s);
        double bestX = 0, bestY = 0;
        forSolids(s, body, [&](const Box& b, const Thing*) {
            // The negative margin leaves plain contact alone, so a body resting on a floor is not
            // pushed.
            if (!overlaps(body, b, -kOverlap)) return;
            const double left = body.x1 - b.x0, right = b.x1 - body.x0, up = body.y1 - b.y0, down = b.y1 - body.y0;
            // A body at x 8..24, y 6..32 over a box at x 0..64, y 30..62 gets px = -24 and py =
            // -2, so it rises by 2. On a tie the y push wins.
            const double px = left < right ? -left : right, py = up < down ? -up : down;
            if (std::fabs(px) < std::fabs(py)) {
                if (std::fabs(px) > std::fabs(bestX)) bestX = px;
            } else if (std::fabs(py) > std::fabs(bestY)) {
                bestY = py;
            }
        });
        if (bestX == 0 && bestY == 0) return;
        s.x += bestX;
        s.y += bestY;
    }
}

void PlayerModel::touch(PlayerState& s, bool) const {
    const Box body = bodyAt(s);
    const Box area{body.x0 - kTouch, body.y0 - kTouch, body.x1 + kTouch, body.y1 + kTouch};
    if (!world_.platforms.empty()) {
        // pressed between a platform and anything solid
        bool left = false, right = false, up = false, down = false, platform = false;
        forSolids(s, area, [&](const Box& b, const Thing* t) {
            // More than a pixel of sideways overlap is needed, so touching a corner does not count
            // as being pressed.
            const bool acrossY = b.y0 < body.y1 - 1 && body.y0 < b.y1 - 1, acrossX = b.x0 < body.x1 - 1 && body.x0 < b.x1 - 1;
            bool touched = false;
            if (acrossY && std::fabs(b.x1 - body.x0) <= kTouch * 2) left = touched = true;
            if (acrossY && std::fabs(b.x0 - body.x1) <= kTouch * 2) right = touched = true;
            if (acrossX && std::fabs(b.y1 - body.y0) <= kTouch * 2) up = touched = true;
            if (acrossX && std::fabs(b.y0 - body.y1) <= kTouch * 2) down = touched = true;
            if (touched && t && t->role == Role::Platform) platform = true;
        });
        if (platform && ((left && right) || (up && down))) s.dead = true;
    }
    // a moving crusher, where its path has it
    for (int i : world_.platforms) {
        const Thing& t = world_.things[static_cast<std::size_t>(i)];
        if (t.role == Role::Bulk && overlaps(area, boxOf(s, t))) s.dead = s.bulk = true;
    }
    const int c0 = static_cast<int>(std::floor(area.x0 / kCell)), c1 = static_cast<int>(std::floor(area.x1 / kCell)),
              r0 = static_cast<int>(std::floor(area.y0 / kCell)), r1 = static_cast<int>(std::floor(area.y1 / kCell));
    for (int r = r0; r <= r1; ++r)
        for (int c = c0; c <= c1; ++c)
            for (int i : world_.near(c, r)) {
                const Thing& t = world_.things[static_cast<std::size_t>(i)];
                if (t.goal && overlaps(area, t.box)) s.metGoal = true;
                switch (t.role) {
                    case Role::Deadly:
                    case Role::Bulk:
                        // Uses the box widened by kTouch, since the move stops the body at the
                        // face and the bare boxes would not overlap.
                        if (!gone(s, t) && overlaps(area, t.box)) {
                            s.dead = true;
                            s.bulk = s.bulk || t.role == Role::Bulk;
                        }
                        break;
                    case Role::Star:
                        // One bit per star, so taking it again changes nothing; t.index has to
                        // stay below 32.
                        if (circleMeets(t.box, body)) s.stars |= 1u << t.index;
                        break;
                    case Role::Exit:
                        if (overlaps(body, t.box, kSkin)) s.exited = true;
                        break;
                    case Role::Trigger:
                        if (overlaps(body, t.box, kSkin)) press(s, t.slot);
                        break;
                    case Role::Button:
                        // Keeps the step of the first contact, which gone() counts from; later
                        // contacts do not move it.
                        if (std::int32_t& at = s.pressed[static_cast<std::size_t>(t.slot)]; at < 0 && overlaps(body, t.box, kSkin))
                            at = static_cast<std::int32_t>(s.step);
                        break;
                    default: break;
                }
            }
    // Dead once less than 2 pixels of the 32-pixel frame are left within the level on either axis.
    if (s.x < -30 || s.y < -30 || s.x > world_.width - 2 || s.y > world_.height - 2) s.dead = true;
}

bool PlayerModel::inside(const PlayerState& s, const Box& zone) const { return overlaps(bodyAt(s), zone, kSkin); }

// Called in each step the body is on the trigger. The first call switches the channel on and the
// following ones return early until signal() has switched it off.
void PlayerModel::press(PlayerState& s, int channel) const {
    const auto c = static_cast<std::size_t>(channel);
    // a button that is on takes no press
    if (s.channelOn[c] >= 0 && s.channelOff[c] < 0) return;
    s.channelOn[c] = static_cast<std::int32_t>(s.step);
    s.channelOff[c] = -1;
    for (std::size_t i = 0; i < world_.receivers.size(); ++i) {
        const Receiver& r = world_.receivers[i];
        PlayerState::ReceiverState& x = s.receivers[i];
        // signal() runs after touch() in the same step, so a delay of 0 acts at once. A receiver
        // that is already on gets no new message.
        if (r.channel == channel && !x.on && r.onAction != Action::None)
            x.pendingOn = static_cast<std::int32_t>(s.step + r.onDelay);
    }
}

// The floor buttons' timers and the messages their receivers get, at the
// end of a step.
void PlayerModel::signal(PlayerState& s) const {
    constexpr std::int64_t kRetry = 50;  // a button or gate held by what stands on it looks again 0.5 s later
    for (std::size_t c = 0; c < world_.channels.size(); ++c) {
        const Channel& ch = world_.channels[c];
        // Skips channels never pressed, already off again, or without an off time; the last kind
        // stays on.
        if (s.channelOn[c] < 0 || s.channelOff[c] >= 0 || ch.offSteps <= 0) continue;
        const std::int64_t late = s.step - s.channelOn[c] - ch.offSteps;
        // Pressed at step 100 with offSteps 300, a channel is looked at in steps 400, 450, 500 and
        // so on. This matches exact steps, so signal() has to run in each one.
        if (late < 0 || late % kRetry != 0) continue;
        if (std::any_of(ch.holdZones.begin(), ch.holdZones.end(), [&](const Box& z) { return inside(s, z); })) continue;
        s.channelOff[c] = static_cast<std::int32_t>(s.step);
        for (std::size_t i = 0; i < world_.receivers.size(); ++i) {
            const Receiver& r = world_.receivers[i];
            if (static_cast<std::size_t>(r.channel) == c && !r.autoOff && s.receivers[i].on && r.offAction != Action::None)
                s.receivers[i].pendingOff = static_cast<std::int32_t>(s.step + r.offDelay);
        }
    }
    for (std::size_t i = 0; i < world_.receivers.size(); ++i) {
        const Receiver& r = world_.receivers[i];
        PlayerState::ReceiverState& x = s.receivers[i];
        const auto act = [&](Action a) {
            if (a == Action::Open) x.open = true;
            if (a == Action::Close) x.open = false;
            // The first break message fixes the time; a later one does not postpone it.
            if (a == Action::Break && x.goneAt < 0) x.goneAt = static_cast<std::int32_t>(s.step + r.breakSteps);
        };
        // On is handled before off, so with autoOffSteps 0 both happen in this one step.
        if (x.pendingOn >= 0 && s.step >= x.pendingOn) {
            x.pendingOn = -1;
            act(r.onAction);
            x.on = true;
            if (r.autoOff && r.offAction != Action::None) x.pendingOff = static_cast<std::int32_t>(s.step + r.autoOffSteps);
        }
        if (x.pendingOff >= 0 && s.step >= x.pendingOff) {
            // a gate does not close on what stands in it
            if (r.offAction == Action::Close && r.hasZone && inside(s, r.zone)) {
                x.pendingOff = static_cast<std::int32_t>(s.step + kRetry);
                // `on` stays true while the gate waits, so a new press sends it no second on
                // message.
                continue;
            }
            x.pendingOff = -1;
            act(r.offAction);
            x.on = false;
        }
    }
}

// Keeps the velocity, so the player drifts on while the new gravity takes hold. With the contacts
// cleared, groundSeen() needs two more steps with contact before a walk can start.
void PlayerModel::turn(PlayerState& s, int g) const {
    if (g == s.gravity || s.over()) return;
    s.gravity = g;
    // the old floor is no ground in the new direction
    s.contacts = 0;
    depenetrate(s);
}

void PlayerModel::step(PlayerState& s) const {
    if (s.over()) return;
    // a platform moving into the player pushes it
    if (!world_.platforms.empty()) depenetrate(s);
    // Cleared after the push and before the moves, as moveAxis() sets it anew only when the player
    // lands on a platform in this step.
    s.platform = -1;
    // physics: gravity, then the move, one axis at a time
    switch (s.gravity) {
        // Added on the ground too: from rest the 8.5 makes a move of 0.085 pixels into the floor,
        // and being stopped there is what reports the contact. Without it a standing player would
        // lose the ground.
        case 0: s.vy += kGravityStep; break;
        case 1: s.vy -= kGravityStep; break;
        case 2: s.vx -= kGravityStep; break;
        default: s.vx += kGravityStep; break;
    }
    bool left = false, right = false, up = false, down = false;
    moveAxis(s, true, s.vx * kStep, left, right);
    moveAxis(s, false, s.vy * kStep, up, down);
    // The side gravity pulls toward; hits on the other sides do not count as ground.
    const bool ground = s.gravity == 0 ? down : s.gravity == 1 ? up : s.gravity == 2 ? left : right;
    touch(s, ground);
    if (!world_.receivers.empty()) signal(s);
    // The newest contact enters at bit 0 and groundSeen() reads bit 1. A first landing makes 0b01,
    // and only the next step with contact, 0b11, lets the walk act.
    s.contacts = static_cast<std::uint8_t>((s.contacts << 1) | (ground ? 1 : 0));
    // the walk, on the contacts of the step before
    const bool horizontal = s.gravity < 2;
    double& across = horizontal ? s.vx : s.vy;
    double& along = horizontal ? s.vy : s.vx;
    s.groundVX = s.groundVY = 0;
    if (s.platform >= 0 && ground) {
        // the platform's velocity in the next step
        const Trajectory& p = world_.paths[static_cast<std::size_t>(world_.things[static_cast<std::size_t>(s.platform)].path)];
        // The path's next displacement as a speed: 0.6 pixels in a step give 60 pixels a second.
        s.groundVX = (p.dx(s.step + 2) - p.dx(s.step + 1)) / kStep;
        s.groundVY = (p.dy(s.step + 2) - p.dy(s.step + 1)) / kStep;
    }
    if (s.groundSeen() && s.walk != 0) {
        // Set outright, so there is no run-up, and a platform's own speed is not added.
        across = s.walk * kWalkSpeed;
    } else if (!s.groundSeen()) {
        if (std::fabs(along) > kFallLimit) along = along > 0 ? kFallLimit : -kFallLimit;
        // A player walking off an edge at 120 keeps that speed for one more step, as groundSeen()
        // lags, and is then cut to 100.
        if (std::fabs(across) > kAcrossLimit) across = across > 0 ? kAcrossLimit : -kAcrossLimit;
    } else if (s.platform >= 0) {
        // Takes on the platform's velocity so the next move carries the player along; atRest()
        // compares against these same values.
        s.vx = s.groundVX;
        s.vy = s.groundVY;
    } else {
        // No key on still ground stops the player at once, with an exact 0 that atRest() can
        // compare to.
        across = 0;
    }
    ++s.step;
}

// Leaves `walk` as it is, so a key still held on still ground keeps the player from resting.
bool PlayerModel::settle(PlayerState& s, int limit) const {
    for (int i = 0; i < limit; ++i) {
        if (s.over()) return false;
        if (s.atRest()) return true;
        step(s);
    }
    // Judges the state the last step led to, which the loop has not looked at yet. With limit 0 it
    // only reports on the state given.
    return !s.over() && s.atRest();
}

}  // namespace quarvel::planner
