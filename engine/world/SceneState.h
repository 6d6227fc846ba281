#pragma once
// What the engine holds of the scene being played: the physics world, the
// tables of actors, regions and layers, the groups and pools, the timed tasks
// and every listener list. A new SceneState is all empty (no world, no scene);
// the engine starts each scene load from a new one and drops it whole at
// clean-up, so nothing of one scene is left for the next.

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/world/IdTable.h"
#include "runtime/Dynamic.h"
#include "runtime/IntMap.h"

namespace platform {
class DisplayObject;
}  // namespace platform

namespace quarvel {

class Actor;
class BehaviorManager;
class ListenerMap;
class PhysicsWorld;
class RegularLayer;
class Scene;

struct SceneState {
    SceneState();
    ~SceneState();
    SceneState(SceneState&&) noexcept;
    SceneState& operator=(SceneState&&) noexcept;

    // Makes every listener list new and empty.
    void createListenerLists();

    // ---- scene and physics ----
    std::unique_ptr<PhysicsWorld> world;  // null without physics
    double gravityX = 0;
    double gravityY = 0;
    // The scene being played; null before the first load and between the
    // clean-up of a scene and the load of the next.
    runtime::Ref<Scene> scene;
    runtime::Ref<Actor> camera;
    runtime::Ref<runtime::Array> tasks;  // of TimedTask
    runtime::Ref<BehaviorManager> behaviors;

    // ---- actors, regions, groups ----
    // The actor tables are sized by the constructor: a size given here would need Actor complete.
    IdTable<runtime::Ref<Actor>> regions;
    runtime::Ref<runtime::IntMap> terrainRegions;
    runtime::Ref<runtime::IntMap> joints;
    std::unordered_map<std::int32_t, runtime::Ref<runtime::Object>> groups;
    runtime::Ref<runtime::Map> reverseGroups;
    IdTable<runtime::Ref<Actor>> allActors;
    std::int32_t nextID = 0;
    IdTable<runtime::Ref<Actor>> hudActors;
    runtime::Ref<runtime::IntMap> actorsOfType;          // type id -> list of Actor
    runtime::Ref<runtime::IntMap> recycledActorsOfType;  // type id -> pool list of Actor
    // The actors of the scene's placements, from loadActors until their
    // behaviours start in initActorScripts.
    runtime::Ref<runtime::Array> actorsToCreate;
    // Actor id -> ids of the actors already dispatched with it in this step.
    IdTable<std::vector<std::int32_t>> collisionPairs{32};
    runtime::Ref<runtime::Array> disableCollisionList;

    // ---- layers and tiles ----
    IdTable<runtime::Ref<RegularLayer>> layers;
    runtime::Ref<runtime::Map> layersByName;
    runtime::Ref<runtime::Array> interactiveLayers;  // of Layer
    runtime::Ref<runtime::Array> backgroundLayers;   // of BackgroundLayer
    runtime::Ref<runtime::IntMap> layersToDraw;      // order -> layer
    runtime::Ref<runtime::IntMap> actorsPerLayer;    // layer id -> actor container
    // The actors' container of the front-most interactive layer (or of a plain
    // layer of their own when the scene has none).
    runtime::Ref<platform::DisplayObject> defaultGroup;
    std::int32_t topLayer = 0;
    std::int32_t bottomLayer = 0;
    std::int32_t middleLayer = 0;
    runtime::Ref<runtime::Map> dynamicTiles;
    runtime::Ref<runtime::Array> animatedTiles;

    // ---- listener lists ----
    runtime::Ref<runtime::Map> whenKeyPressedListeners;  // control name -> list
    bool hasKeyPressedListeners = false;
    runtime::Ref<runtime::Array> whenAnyKeyPressedListeners;
    runtime::Ref<runtime::Array> whenAnyKeyReleasedListeners;
    runtime::Ref<runtime::Array> whenAnyGamepadPressedListeners;
    runtime::Ref<runtime::Array> whenAnyGamepadReleasedListeners;
    runtime::Ref<ListenerMap> whenTypeGroupCreatedListeners;  // type or group -> list
    runtime::Ref<ListenerMap> whenTypeGroupDiesListeners;
    runtime::Ref<ListenerMap> typeGroupPositionListeners;  // integer -> list
    runtime::Ref<ListenerMap> collisionListeners;          // integer -> (integer -> list)
    runtime::Ref<ListenerMap> soundListeners;              // channel number or sound -> list
    runtime::Ref<runtime::Array> whenUpdatedListeners;
    runtime::Ref<runtime::Array> whenDrawingListeners;
    runtime::Ref<runtime::Array> whenMousePressedListeners;
    runtime::Ref<runtime::Array> whenMouseReleasedListeners;
    runtime::Ref<runtime::Array> whenMouseMovedListeners;
    runtime::Ref<runtime::Array> whenMouseDraggedListeners;
    runtime::Ref<runtime::Array> whenPausedListeners;
    runtime::Ref<runtime::Array> whenSwipedListeners;
    runtime::Ref<runtime::Array> whenMTStartListeners;
    runtime::Ref<runtime::Array> whenMTDragListeners;
    runtime::Ref<runtime::Array> whenMTEndListeners;
    runtime::Ref<runtime::Array> whenFocusChangedListeners;
    runtime::Ref<runtime::Array> nativeListeners;
};

}  // namespace quarvel
