// By name the operations of the engine's facets (actors, layers, regions,
// joints, camera) are the engine's own methods, with the parameters scripts
// have always passed: each name answers with its arity, whatever the facet's
// C++ signature.
#include <gtest/gtest.h>

#include <cstdint>

#include "engine/Engine.h"
#include "engine/EngineClasses.h"
#include "runtime/ClassInfo.h"

namespace {

// One expected entry: the name a script uses and the number of arguments it passes.
struct NamedArity {
    const char* name;
    std::int32_t arity;
};

// The arities are those of the calls by name, which may differ from the C++ signatures, so a
// changed facet signature alone is no reason to edit a number here. Change an entry only when the
// scripts' own calls change. The check runs one way: a method of the engine that is not listed
// here goes unnoticed, so a new facet operation needs its own row.
constexpr NamedArity kFacetMethods[] = {
    // actors
    {"createActor", 2}, {"createActorOfType", 4}, {"getRecycledActorOfType", 4},
    {"getRecycledActorOfTypeOnLayer", 4}, {"optimizePool", 0}, {"getActorsOfType", 1},
    {"getRecycledActorsOfType", 1}, {"getGroupByName", 1}, {"registerActor", 1}, {"removeActor", 1},
    {"recycleActor", 1}, {"getActor", 1}, {"addHUDActor", 1}, {"removeHUDActor", 1}, {"getGroup", 2},
    {"loadActors", 0}, {"initActorScripts", 0},
    // camera
    {"loadCamera", 0}, {"moveCamera", 2}, {"cameraFollow", 3}, {"setOffscreenTolerance", 4},
    // layers
    {"getLayer", 2}, {"moveToLayer", 3}, {"sendToBack", 1}, {"bringToFront", 1}, {"sendBackward", 1},
    {"bringForward", 1}, {"getNumberOfActorsWithinLayer", 2}, {"getNumberOfLayers", 0}, {"getOrderOfLayer", 2},
    {"moveLayerToOrder", 3}, {"getNextLayerID", 0}, {"insertLayer", 2}, {"removeLayer", 1}, {"refreshLayers", 0},
    {"setScrollFactor", 3}, {"getTopLayer", 0}, {"getBottomLayer", 0}, {"getMiddleLayer", 0},
    {"removeActorFromLayer", 2}, {"moveActorToLayer", 2},
    // regions and terrain regions
    {"createRegion", 4}, {"createTerrainRegion", 5}, {"createBoxRegion", 4}, {"createCircularRegion", 3},
    {"addRegion", 1}, {"removeRegion", 1}, {"getRegions", 0}, {"getRegion", 1}, {"nextRegionID", 0},
    {"isInRegion", 2}, {"createBoxTerrainRegion", 5}, {"createCircularTerrainRegion", 4}, {"addTerrainRegion", 1},
    {"removeTerrainRegion", 1}, {"getTerrainRegion", 1}, {"getTerrainRegions", 0}, {"nextTerrainRegionID", 0},
    {"loadRegions", 0}, {"loadTerrainRegions", 0},
    // joints
    {"nextJointID", 0}, {"getJoint", 1}, {"addJoint", 1}, {"destroyJoint", 1}, {"createStickJoint", 6},
    {"createCustomStickJoint", 6}, {"createHingeJoint", 11}, {"createSlidingJoint", 11}, {"loadJoints", 0},
};

TEST(FacetsByName, EachFacetOperationIsAnEngineMethodOfItsArity) {
    // Registration comes first, so that the class can be looked up by member name.
    quarvel::registerEngineClasses();
    const runtime::ClassInfo& engine = quarvel::Engine::staticClass();
    for (const NamedArity& m : kFacetMethods) {
        // Adds the method's name to a failure message, which would otherwise not tell which row
        // failed.
        SCOPED_TRACE(m.name);
        const runtime::Member* member = engine.member(m.name);
        // A missing name ends the whole test here, since the pointer is used next. A wrong kind or
        // arity only records a failure, and the loop goes on to the remaining rows.
        ASSERT_NE(member, nullptr);
        EXPECT_EQ(member->kind, runtime::Member::Kind::Method);
        EXPECT_EQ(member->arity, m.arity);
    }
}

}  // namespace
