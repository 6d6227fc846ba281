#pragma once
// A level as the planner sees it: the solid cells of its map and its placed
// actors as boxes with the part they play for the player (solid, deadly,
// star, exit, brick...), read from the scene the generator makes of the map,
// with the shapes and groups of the game data.

#include <algorithm>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "tools/datagen/Levels.h"

namespace quarvel::planner {

constexpr double kCell = 32;

struct Box {
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

// What a placed actor is to the player.
enum class Role {
    Solid,   // blocks (doors of group 8, gates, breaking platforms the model keeps whole)
    Deadly,  // kills on touch (spikes, laser doors)
    Bulk,    // kills on touch with the "bulk" death (crushers)
    Star,    // a sensor: taken on touch
    Exit,    // a sensor: the level ends on touch
    Brick,   // solid until its timeout after the player first stands on it
    Button,  // a sensor: a key or button that opens the doors of its id
    Platform,  // solid, moving along its path ("Platform", "Follow Path"); carries a player standing on it
    Trigger,   // a sensor: a floor button's pressing zone, switching on its channel
};

// What a receiver does when it is sent a signal's message.
enum class Action { None, Open, Close, Break };

// A floor button's channel ("Trigger"): on when its button is touched, off
// again its timer after (0: never), the timer waiting while the player
// stands in the button's holding zone. The first button of a channel gives
// its timer.
struct Channel {
    int buttonID = 0;
    std::int64_t offSteps = 0;
    std::vector<Box> holdZones;
};

// A receiver of a channel ("Reciever") that the player can meet: a gate
// (open or shut, waiting to shut while anything stands in its zone) or a
// breaking platform (gone its breaking time after its message).
struct Receiver {
    int channel = 0;
    std::int64_t onDelay = 0, offDelay = 0;  // steps
    Action onAction = Action::None, offAction = Action::None;
    bool startsOpen = false;
    bool autoOff = false;
    std::int64_t autoOffSteps = 0;
    std::int64_t breakSteps = 0;
    bool hasZone = false;
    Box zone;  // its holding zone
};

// Where a moving platform is at each engine step from the level's start (its
// frame's top left), as its path step moves it.
struct Trajectory {
    std::vector<float> x, y;
    double startX = 0, startY = 0;
    // The offset from the start at step `n` (the last one after the end).
    double dx(std::int64_t n) const { return x.empty() ? 0 : x[clamp(n)] - startX; }
    double dy(std::int64_t n) const { return y.empty() ? 0 : y[clamp(n)] - startY; }
    std::size_t clamp(std::int64_t n) const {
        return static_cast<std::size_t>(std::max<std::int64_t>(0, std::min<std::int64_t>(n, static_cast<std::int64_t>(x.size()) - 1)));
    }
};

struct Thing {
    Role role = Role::Solid;
    Box box;
    int type = 0;
    int id = -1;       // the placed actor's id
    int index = 0;     // among the things of its role (stars and bricks)
    double timeout = 0;  // a brick's seconds from the first stand to its break
    bool goal = false;   // the actor the player must meet instead of an exit
    // A button's slot (one per button id), or the slot of the buttons that
    // open a door; -1 for none.
    int slot = -1;
    double opensAfter = -1;  // a door: seconds from the press to its going; -1 never
    int path = -1;  // the trajectory of a platform or a moving crusher
    int receiver = -1;  // the receiver whose state it follows (a gate's bars, a breaking plank)
};

struct LevelWorld {
    std::string source;
    int scene = 0;
    int cols = 0, rows = 0;
    double width = 0, height = 0;
    std::vector<std::uint8_t> solid;  // by cell, row by row
    std::vector<Thing> things;
    // By cell: the things whose boxes reach into it or touch it (not the moving ones), as
    // runs of `bucketItems` from `bucketStart`.
    std::vector<int> bucketStart, bucketItems;
    std::vector<int> platforms;            // the things moving along paths (platforms, moving crushers)
    std::vector<Trajectory> paths;
    std::vector<Channel> channels;
    std::vector<Receiver> receivers;
    double startX = 0, startY = 0;   // the player's actor, top left
    int gravity = 0;                 // 0 down, 1 up, 2 left, 3 right
    int stars = 0, bricks = 0, buttons = 0;
    bool goalActor = false;          // the level ends when the player meets the goal thing
    // The actor types on the map the model does not know (they are ignored).
    std::vector<std::string> unmodelled;

    bool solidCell(int c, int r) const {
        if (c < 0 || r < 0 || c >= cols || r >= rows) return false;
        return solid[static_cast<std::size_t>(r * cols + c)] != 0;
    }
    std::span<const int> near(int c, int r) const {
        if (c < 0 || r < 0 || c >= cols || r >= rows) return {};
        const auto k = static_cast<std::size_t>(r * cols + c);
        return {bucketItems.data() + bucketStart[k], static_cast<std::size_t>(bucketStart[k + 1] - bucketStart[k])};
    }
};

// The world of a parsed level; `error` says why there is none.
LevelWorld worldOf(const datagen::Level& level, std::string& error);
// A level file's world.
LevelWorld worldOfFile(const std::string& path, std::string& error);
// The built-in level (tools/datagen/levels) of a scene id.
LevelWorld worldOfScene(int scene, std::string& error);

}  // namespace quarvel::planner
