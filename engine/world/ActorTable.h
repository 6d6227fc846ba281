#pragma once
// The scene's actors: made from placement records and types, registered by
// id, recycled into and taken from the per-type pools, removed for good,
// looked up, and their groups. The tables are the scene state's; the layer
// moves go to the scene's layer stack.

#include <cstdint>
#include <string>

#include "engine/data/GameModel.h"
#include "engine/world/Actor.h"
#include "engine/world/ActorHost.h"
#include "engine/world/SceneState.h"
#include "runtime/Dynamic.h"

namespace quarvel {

class Actor;
class ActorInstance;
class ActorType;
class LayerStack;

class ActorTable {
public:
    ActorTable(ActorHost& host, LayerStack& layers) : host_(host), layers_(layers) {}
    ActorTable(const ActorTable&) = delete;
    ActorTable& operator=(const ActorTable&) = delete;

    // Scene loading: the actors of the scene's placements (into
    // actorsToCreate), and later their behaviours started.
    void loadActors();
    void initActorScripts();

    // Puts an actor in play: an ID of Utils.INTEGER_MAX asks for the next free
    // one; the actor enters allActors, its type's list and its type's pool.
    void registerActor(const runtime::Ref<Actor>& a);
    // Builds an actor from a placement record (its behaviours are not
    // started). Null, with a trace line, when the record has no actor type
    // or the type no sprite.
    runtime::Ref<Actor> createActor(const runtime::Ref<ActorInstance>& ai);
    // A new actor of the type at a pixel position on a layer, behaviours
    // started and the created listeners called; null for a null type.
    runtime::Ref<Actor> createActorOfType(const runtime::Ref<ActorType>& type, double x, double y,
                                          std::int32_t layerID);
    // layerConst: 0 front, 2 back, anything else the middle layer.
    runtime::Ref<Actor> getRecycledActorOfType(const runtime::Ref<ActorType>& type, double x, double y,
                                               std::int32_t layerConst);
    runtime::Ref<Actor> getRecycledActorOfTypeOnLayer(const runtime::Ref<ActorType>& type, double x, double y,
                                                      std::int32_t layerID);
    // Takes an actor out of play into its type's pool (die listeners first).
    void recycleActor(const runtime::Ref<Actor>& a);
    // Removes an actor for good and destroys it.
    void removeActor(const runtime::Ref<Actor>& a);
    // Removes for good every actor waiting in a pool.
    void optimizePool();
    // The live list of the type's actors (pooled ones included), or a new empty one.
    runtime::Ref<runtime::Array> getActorsOfType(const runtime::Ref<ActorType>& type) const;
    // The type's pool list itself, or null (also for a null type, with a trace line).
    runtime::Ref<runtime::Array> getRecycledActorsOfType(const runtime::Ref<ActorType>& type) const;

    void addHUDActor(const runtime::Ref<Actor>& a);
    void removeHUDActor(const runtime::Ref<Actor>& a);

    // The registered actor of that ID, or null.
    // Inline: collision dispatch and the simple physics ask on every step.
    runtime::Ref<Actor> getActor(std::int32_t ID) const {
        const runtime::Ref<Actor>* a = state().allActors.get(ID);
        return a ? *a : nullptr;
    }
    // The group of that id (INHERIT_ID with an actor: the actor's), or null.
    runtime::Ref<runtime::Object> getGroup(std::int32_t ID, const runtime::Ref<Actor>& actor = nullptr) const {
        if (ID == GameModel::INHERIT_ID && actor) ID = actor->getGroupID();
        const SceneState& s = state();
        auto it = s.groups.find(ID);
        return it == s.groups.end() ? nullptr : it->second;
    }
    // The group of that name, else the Actors group.
    runtime::Ref<runtime::Object> getGroupByName(const std::string& name) const;

private:
    SceneState& state() const { return host_.state(); }

    ActorHost& host_;
    LayerStack& layers_;
};

}  // namespace quarvel
