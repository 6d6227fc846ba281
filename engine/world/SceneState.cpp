/*
 * Builds the empty state that a scene is loaded into. The constructor allocates the shared
 * containers and then has createListenerLists fill in the listener fields, which can also be
 * renewed later on their own.
 */
#include "engine/world/SceneState.h"

#include "engine/behavior/BehaviorManager.h"
#include "engine/event/ListenerMap.h"
#include "engine/world/Actor.h"
#include "engine/data/Scene.h"
#include "engine/layers/RegularLayer.h"
#include "engine/physics/PhysicsWorld.h"
#include "platform/display/DisplayObject.h"

namespace quarvel {

using runtime::Array;
using runtime::IntMap;
using runtime::make;
using runtime::Map;

// Containers held through a Ref would be null unless made here, while the IdTable members are
// plain values and start empty by themselves. The scene, camera, actorsToCreate and defaultGroup
// stay null.
SceneState::SceneState()
    : tasks(make<Array>()),
      behaviors(make<BehaviorManager>()),
      regions(),
      terrainRegions(make<IntMap>()),
      joints(make<IntMap>()),
      reverseGroups(make<Map>()),
      allActors(),
      hudActors(),
      actorsOfType(make<IntMap>()),
      recycledActorsOfType(make<IntMap>()),
      disableCollisionList(make<Array>()),
      layersByName(make<Map>()),
      interactiveLayers(make<Array>()),
      backgroundLayers(make<Array>()),
      layersToDraw(make<IntMap>()),
      actorsPerLayer(make<IntMap>()),
      dynamicTiles(make<Map>()),
      animatedTiles(make<Array>()) {
    createListenerLists();
}

// Defaulted here and not in the header, because destroying the unique_ptr to PhysicsWorld needs
// that type complete.
SceneState::~SceneState() = default;
SceneState::SceneState(SceneState&&) noexcept = default;
SceneState& SceneState::operator=(SceneState&&) noexcept = default;

// Puts new lists in place instead of emptying the old ones, so a holder of an old list keeps its
// entries.
void SceneState::createListenerLists() {
    whenKeyPressedListeners = make<Map>();
    hasKeyPressedListeners = false;
    // The loop goes over the fields' addresses so that the assignment reaches the members
    // themselves; a list left out here stays null.
    for (runtime::Ref<Array>* l :
         {&whenAnyKeyPressedListeners, &whenAnyKeyReleasedListeners, &whenAnyGamepadPressedListeners,
          &whenAnyGamepadReleasedListeners, &whenUpdatedListeners, &whenDrawingListeners, &whenMousePressedListeners,
          &whenMouseReleasedListeners, &whenMouseMovedListeners, &whenMouseDraggedListeners, &whenPausedListeners,
          &whenSwipedListeners, &whenMTStartListeners, &whenMTDragListeners, &whenMTEndListeners,
          &whenFocusChangedListeners, &nativeListeners}) {
        *l = make<Array>();
    }
    for (runtime::Ref<ListenerMap>* m : {&whenTypeGroupCreatedListeners, &whenTypeGroupDiesListeners,
                                         &typeGroupPositionListeners, &collisionListeners, &soundListeners}) {
        *m = make<ListenerMap>();
    }
}

}  // namespace quarvel
