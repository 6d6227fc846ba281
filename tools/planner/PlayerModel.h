#pragma once
// The player on a level, stepped as the engine steps it (10 ms): the walk
// along the floor the gravity gives (12 m/s while a walk key is held and the
// player stands), the fall under gravity (85 m/s², capped at 50 m/s along
// the gravity and 10 m/s across it while in the air), the body box of each
// gravity direction, and what the body touches: ground, stars, the exit,
// spikes and crushers, bricks that give way their timeout after the first
// stand, floor buttons and the gates and planks their channels switch. Contacts reach the walk two steps late, as the behaviours read
// them. Lengths are pixels, velocities pixels a second.

#include <cstdint>
#include <vector>

#include "tools/planner/LevelWorld.h"

namespace quarvel::planner {

constexpr double kStep = 0.01;  // seconds
constexpr double kWalkSpeed = 120, kGravity = 850, kFallLimit = 500, kAcrossLimit = 100;

// The player's body box within its 32 x 32 frame, feet toward gravity `g`.
Box bodyBox(int g);

struct PlayerState {
    double x = 0, y = 0;    // the frame's top left
    double vx = 0, vy = 0;
    int gravity = 0;
    std::int64_t step = 0;  // engine steps since the level started
    std::uint32_t stars = 0;   // taken, by star index
    std::uint8_t contacts = 0;  // ground contact of the last steps, newest in bit 0
    int walk = 0;           // the held walk key: -1, 0, +1 along the floor's axis (x or y)
    int platform = -1;      // the platform thing the player stood on in the last step
    double groundVX = 0, groundVY = 0;  // that platform's velocity
    bool dead = false, bulk = false, exited = false, metGoal = false;
    std::vector<std::int32_t> brickBreaks;  // by brick: the step it breaks at, or -1
    std::vector<std::int32_t> pressed;      // by button slot: the step it was pressed at, or -1
    // Floor buttons, by channel: the step it went on and the step it went off again, or -1.
    std::vector<std::int32_t> channelOn, channelOff;
    struct ReceiverState {
        std::int32_t pendingOn = -1, pendingOff = -1;  // the step a signal's message arrives, or -1
        std::int32_t goneAt = -1;                      // a breaking plank: the step it falls apart
        bool open = false, on = false;
    };
    std::vector<ReceiverState> receivers;

    bool groundSeen() const { return (contacts & 0b10) != 0; }  // as Walking reads it
    // as the player's rest reads: on the ground this step and the step before, not moving
    // (on a moving platform: moving with it)
    bool atRest() const { return (contacts & 0b11) == 0b11 && vx == groundVX && vy == groundVY; }
    bool over() const { return dead || exited || metGoal; }
    double centerX() const;
    double centerY() const;
    int cellX() const { return static_cast<int>(centerX() / kCell); }
    int cellY() const { return static_cast<int>(centerY() / kCell); }
    // The body's position along the floor's axis (x for a horizontal floor).
    double along() const { return gravity < 2 ? centerX() : centerY(); }
};

class PlayerModel {
public:
    explicit PlayerModel(const LevelWorld& world) : world_(world) {}

    // The player as the level places it (not yet at rest).
    PlayerState start() const;
    // One engine step.
    void step(PlayerState& s) const;
    // Gravity turns to `g` (the key's press, before a step).
    void turn(PlayerState& s, int g) const;
    // Steps until the player rests or the level is over, at most `limit`
    // steps; false when it did not come to rest.
    bool settle(PlayerState& s, int limit) const;

    const LevelWorld& world() const { return world_; }
    // A thing's box in the physics of the state's step (a platform where it moves to).
    Box boxOf(const PlayerState& s, const Thing& t) const;

private:
    bool solidAt(const PlayerState& s, const Thing& t) const;
    bool gone(const PlayerState& s, const Thing& t) const;
    template <class F>
    void forSolids(const PlayerState& s, const Box& area, F&& each) const;
    void moveAxis(PlayerState& s, bool xAxis, double delta, bool& hitMinus, bool& hitPlus) const;
    void depenetrate(PlayerState& s) const;
    void touch(PlayerState& s, bool ground) const;
    void press(PlayerState& s, int channel) const;
    void signal(PlayerState& s) const;
    bool inside(const PlayerState& s, const Box& zone) const;

    const LevelWorld& world_;
};

}  // namespace quarvel::planner
