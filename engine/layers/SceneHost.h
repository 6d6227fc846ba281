#pragma once
// What the models of a scene (regions, terrain, tile layers) ask of the engine
// that plays them. The engine implements it; the models see only this.

#include <cstdint>

#include "runtime/Dynamic.h"

namespace quarvel {

class Actor;
class Engine;
class Grid;
class PhysicsWorld;

class SceneHost {
public:
    // The engine as a host (null for null), and the engine of the run (null
    // when there is none). Defined with the engine.
    static SceneHost* of(Engine* engine);
    static SceneHost* current();
    // The engine a by-name argument holds, or null.
    static Engine* engineIn(const runtime::Dynamic& value);

    // The scene's physics world; null without physics.
    virtual PhysicsWorld* physicsWorld() = 0;
    // Puts a collision grid into the scene as an invisible terrain actor of
    // the terrain group (simple physics).
    virtual void mountTerrainGrid(const runtime::Ref<Grid>& grid) = 0;

protected:
    ~SceneHost() = default;
};

}  // namespace quarvel
