/*
 * Holds the game-wide model and derives two things from its data: convex Box2D pieces from shape
 * outlines, and the collision matrix from groups and their pairs. The model is created by an
 * installed reader on the first call to get and kept until reset. buildCollisionMatrix needs
 * groups and collisionGroups to be filled beforehand, and it publishes its result to the shared
 * CollisionGroups table, which is where collides looks.
 */
#include "engine/data/GameModel.h"

#include <algorithm>
#include <cmath>

#include "engine/collision/CollisionGroups.h"
#include "engine/data/Scene.h"
#include "engine/physics/PhysicsLimits.h"
#include "engine/run/RunValues.h"
#include "engine/utils/PolyDecompBayazit.h"
#include "runtime/Error.h"
#include "runtime/Trace.h"

namespace quarvel {

using runtime::make;
using runtime::Ref;

std::int32_t GameModel::INHERIT_ID = -1000;
// Being negative, this id can appear in partner lists but never has a row or column in the matrix.
std::int32_t GameModel::REGION_ID = -2;
std::int32_t GameModel::PLAYER_ID = 0;
std::int32_t GameModel::TERRAIN_ID = 1;
std::int32_t GameModel::DOODAD_ID = 2;
std::int32_t GameModel::ACTOR_ID = 3;
Ref<GameModel> GameModel::instance;
std::vector<std::vector<bool>> GameModel::collisionMap;
GameModel::Reading GameModel::reading;

std::vector<b2PolygonShape> GameModel::makePolygonPieces(const std::vector<b2Vec2>& outline) {
    std::vector<b2PolygonShape> out;
    // One NaN or infinite coordinate rejects the whole outline, before the decomposition does
    // arithmetic with it.
    for (const b2Vec2& p : outline)
        if (!std::isfinite(p.x) || !std::isfinite(p.y)) return out;
    std::vector<PolyPoint> pts;
    pts.reserve(outline.size());
    for (const b2Vec2& p : outline) pts.push_back({p.x, p.y});
    auto add = [&](const std::vector<b2Vec2>& piece) {
        b2PolygonShape shape;
        // A piece that setPolygon refuses is left out, and the remaining pieces are still
        // returned.
        if (limits::setPolygon(shape, piece.data(), static_cast<int32>(piece.size()))) out.push_back(shape);
    };
    PolyDecompBayazit poly(std::move(pts));
    if (poly.points.size() < 3) return out;
    poly.decompose([&](const PolyDecompBayazit& piece) {
        std::vector<b2Vec2> v;
        for (const PolyPoint& p : piece.points) v.emplace_back(static_cast<float>(p.x), static_cast<float>(p.y));
        if (v.size() <= static_cast<std::size_t>(b2_maxPolygonVertices)) {
            add(v);
            return;
        }
        // A convex piece over the limit: a fan of pieces sharing the first vertex.
        const std::size_t step = static_cast<std::size_t>(b2_maxPolygonVertices) - 2;
        // With a limit of 8 the step is 6. A piece of 12 vertices gives v0 with v1 to v7, then v0
        // with v7 to v11; v7 is in both, so no gap is left between them.
        for (std::size_t i = 1; i + 1 < v.size(); i += step) {
            std::vector<b2Vec2> fan{v[0]};
            for (std::size_t j = i; j <= std::min(i + step, v.size() - 1); ++j) fan.push_back(v[j]);
            add(fan);
        }
    });
    return out;
}

GameModel* GameModel::get() {
    if (!instance) {
        if (!reading.readInstance) throw runtime::ScriptError("GameModel - no reader is installed to read game.xml");
        reading.readInstance();
    }
    // The model stays owned by instance, so the returned pointer must not be kept across a reset.
    return instance.get();
}

void GameModel::reset() {
    instance = {};
}

bool GameModel::collides(std::int32_t a, std::int32_t b) { return CollisionGroups::current().matrix(a, b); }

GameModel::GameModel() = default;

GameModel::~GameModel() = default;

void GameModel::buildCollisionMatrix() {
    std::int32_t top = 0;
    for (const auto& g : groups) {
        if (g->ID > MAX_GROUP_ID) {
            QTRACE("group " + std::to_string(g->ID) + " (" + g->name + ") is above " + std::to_string(MAX_GROUP_ID) +
                   ": it gets no place in the collision matrix");
            continue;
        }
        top = std::max(top, g->ID);
    }
    // Ids are used directly as indexes, so a highest id of 5 needs 6 rows. With no groups the
    // matrix is still 1 by 1.
    const std::size_t n = static_cast<std::size_t>(top) + 1;
    std::vector<std::vector<bool>> matrix(n, std::vector<bool>(n, false));

    // These pairs pass through the same loop as the others. As REGION_ID is negative they add
    // partner entries only and set no matrix cell.
    if (RunValues::NO_PHYSICS)
        for (const auto& g : groups) collisionGroups.push_back(make<CollisionGroupDef>(g->ID, REGION_ID));

    groupsCollidesWith.clear();
    for (const auto& pair : collisionGroups) {
        const std::int32_t a = pair->group1, b = pair->group2;
        // The reference stays valid when the lookup of b below inserts an entry, because an
        // unordered_map does not move its elements on rehashing. A pair of a group with itself
        // lists that group twice.
        auto& listA = groupsCollidesWith[a];
        if (a >= 0 && b >= 0 && static_cast<std::size_t>(a) < n && static_cast<std::size_t>(b) < n) {
            matrix[static_cast<std::size_t>(a)][static_cast<std::size_t>(b)] = true;
            matrix[static_cast<std::size_t>(b)][static_cast<std::size_t>(a)] = true;
        }
        listA.push_back(b);
        groupsCollidesWith[b].push_back(a);
    }
    // The copy has to come before the move below, which empties the local matrix.
    collisionMap = matrix;
    CollisionGroups& table = CollisionGroups::current();
    table.collisionMap = std::move(matrix);
    table.groupsCollidesWith = groupsCollidesWith;
}

runtime::Ref<Scene> GameModel::scene(std::int32_t id) const {
    auto it = scenes.find(id);
    return it == scenes.end() ? nullptr : it->second;
}

}  // namespace quarvel
