#pragma once
// A bare engine for the scripting statics: a resource database and a game
// model filled by the test, one scene of its own tile size, tile layers made
// in code, and Box2D or the simple physics as the case needs.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "engine/Engine.h"
#include "engine/script/Script.h"
#include "engine/io/Data.h"
#include "engine/data/GameModel.h"
#include "engine/layers/Layer.h"
#include "engine/data/Scene.h"
#include "engine/data/Tile.h"
#include "engine/data/Tileset.h"
#include "tests/support/TempDir.h"

namespace scripttest {

class ScriptFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // The resource under its id and name in the database.
    void addResource(const runtime::Ref<quarvel::Resource>& r);
    // A tile layer of cols x rows cells in the scene (call layersDone() after the last).
    runtime::Ref<quarvel::Layer> addTileLayer(std::int32_t id, const std::string& name, std::int32_t cols,
                                              std::int32_t rows);
    // Builds the engine's layer tables from the scene's layers.
    void layersDone();
    // A Box2D world for the scene (physics on); without it the simple physics.
    void usePhysics();
    // A tileset of `count` tiles with the given collision id (-1 none) each.
    runtime::Ref<quarvel::Tileset> addTileset(std::int32_t id, const std::string& name, std::int32_t count,
                                              std::int32_t collisionID);
    // A square collision shape of the game, laid out for a 32 x 32 tile (physics units).
    void addSquareShape(std::int32_t collisionID);
    // A shape of two convex pieces (an L of three 16 x 16 quarters).
    void addTwoPieceShape(std::int32_t collisionID);

    testsupport::TempDir dir;
    std::filesystem::path previousRoot;
    runtime::Ref<quarvel::Engine> engine;
    runtime::Ref<quarvel::Scene> scene;
};

}  // namespace scripttest
