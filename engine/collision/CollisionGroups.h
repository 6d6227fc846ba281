#pragma once
// The game's collision-group matrix as the collision code reads it. The game
// model fills it when it reads the game file.

#include <cstdint>
#include <unordered_map>
#include <vector>

namespace quarvel {

struct CollisionGroups {
    static constexpr std::int32_t INHERIT_ID = -1000;
    static constexpr std::int32_t REGION_ID = -2;
    static constexpr std::int32_t PLAYERS_ID = 0;
    static constexpr std::int32_t TERRAIN_ID = 1;
    static constexpr std::int32_t DOODADS_ID = 2;
    static constexpr std::int32_t ACTORS_ID = 3;

    // One row per group id from 0; row a, column b: a collides with b.
    std::vector<std::vector<bool>> collisionMap;
    // Group id to the group ids it collides with, in order.
    std::unordered_map<std::int32_t, std::vector<std::int32_t>> groupsCollidesWith;

    // Matrix lookup; false for ids outside the matrix.
    bool matrix(std::int32_t a, std::int32_t b) const {
        if (a < 0 || a >= static_cast<std::int32_t>(collisionMap.size())) return false;
        const auto& row = collisionMap[static_cast<std::size_t>(a)];
        if (b < 0 || b >= static_cast<std::int32_t>(row.size())) return false;
        return row[static_cast<std::size_t>(b)];
    }
    const std::vector<std::int32_t>* collidesWith(std::int32_t group) const {
        auto it = groupsCollidesWith.find(group);
        return it == groupsCollidesWith.end() ? nullptr : &it->second;
    }

    // The engine-wide table.
    static CollisionGroups& current();
};

}  // namespace quarvel
