/*
 * Makes a scene's actors, files them by ID, type, group and layer, and takes them out of play
 * again, either for reuse or for good. The lists live in the shared SceneState. loadActors builds
 * the placed actors first and initActorScripts runs their scripts afterwards, while an actor made
 * during play gets its scripts and created listeners at once. The pool in recycledActorsOfType
 * holds actors from the moment they are made, so being listed there does not mean being free: the
 * `recycled` flag decides. recycleActor parks an actor and sets that flag,
 * getRecycledActorOfTypeOnLayer brings it back, and removeActor destroys it.
 */
#include "engine/world/ActorTable.h"

#include <vector>

#include "engine/data/ActorInstance.h"
#include "engine/data/ActorType.h"
#include "engine/data/GameModel.h"
#include "engine/data/ResourceStore.h"
#include "engine/data/Scene.h"
#include "engine/data/Sprite.h"
#include "engine/event/ListenerMap.h"
#include "engine/physics/ContactListener.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/run/RunValues.h"
#include "engine/utils/Utils.h"
#include "engine/world/Actor.h"
#include "engine/world/Group.h"
#include "engine/world/LayerStack.h"
#include "platform/system/System.h"
#include "runtime/IntMap.h"
#include "runtime/Number.h"
#include "runtime/Trace.h"

namespace quarvel {

using runtime::Array;
using runtime::Dynamic;
using runtime::make;
using runtime::Ref;

namespace {

// The list under the key, made and stored when missing.
Ref<Array> typeListOf(runtime::IntMap& map, std::int32_t key) {
    // A value that is not an array counts as missing and is replaced.
    Ref<Array> list = map.get(key).asArray();
    if (!list) {
        list = make<Array>();
        map.set(key, Dynamic(list));
    }
    return list;
}

// Mode 0 without a body (physics off, or made without one) has nothing to switch.
void setBodyInPlay(SceneState& s, Actor& a, bool inPlay) {
    if (a.physicsMode != 0 || !a.body) return;
    if (s.world) s.world->setEnabled(a.body, inPlay);
    // Box2D does not simulate a sleeping body, so one that comes back into play is woken.
    if (inPlay) a.body->SetAwake(true);
}

// The created listeners of the actor's type, then of its group (both fetched first).
void callCreatedListeners(SceneState& s, const Ref<Actor>& a, const Ref<ActorType>& type) {
    if (!s.whenTypeGroupCreatedListeners) return;
    // With both lists in hand before any call, a type listener that changes the actor's group
    // cannot change which group list runs.
    Dynamic typeList = s.whenTypeGroupCreatedListeners->get(Dynamic(type));
    Dynamic groupList;
    if (Ref<runtime::Object> g = a->getGroup()) groupList = s.whenTypeGroupCreatedListeners->get(Dynamic(g));
    if (!typeList.isNull()) ActorHost::invokeListeners2(typeList, Dynamic(a));
    if (!groupList.isNull()) ActorHost::invokeListeners2(groupList, Dynamic(a));
}

}  // namespace

// Scripts do not run here; the actors wait in actorsToCreate for initActorScripts, so a script can
// find the other placed actors. The list is made before the scene is checked, so without a scene
// it is empty, not null.
void ActorTable::loadActors() {
    SceneState& st = state();
    st.actorsToCreate = make<Array>();
    Scene* s = st.scene.get();
    if (!s) return;
    for (const auto& [id, instance] : s->actors) {
        if (!instance) continue;
        // An instance without a type is reported and left out; the rest of the scene still loads.
        if (!instance->actorType) {
            QTRACE("Actor " + runtime::numberToString(instance->elementID) + " of scene " +
                   runtime::numberToString(s->ID) + " has no actor type; left out");
            continue;
        }
        if (Ref<Actor> a = createActor(instance)) st.actorsToCreate->push(Dynamic(a));
    }
}

void ActorTable::initActorScripts() {
    SceneState& st = state();
    // An own reference keeps the list alive during the walk. Actors that a script makes through
    // createActorOfType run their scripts there and are not added to this list.
    Ref<Array> created = st.actorsToCreate;
    if (created) {
        for (const Dynamic& item : created->items)
            if (auto a = item.as<Actor>()) a->initScripts();
    }
    // Dropping the list makes a second call do nothing.
    st.actorsToCreate = nullptr;
}

// Enters an actor built elsewhere into the ID table and the type lists; layer and group are left
// to the caller. INTEGER_MAX stands for "no ID yet". nextID is the highest ID in use: at 40 a new
// actor gets 41, while one that brings 57 raises it to 57.
void ActorTable::registerActor(const Ref<Actor>& a) {
    if (!a) return;
    SceneState& s = state();
    if (a->ID == Utils::INTEGER_MAX) {
        ++s.nextID;
        a->ID = s.nextID;
    } else if (a->ID > s.nextID) {
        s.nextID = a->ID;
    }
    s.allActors.set(a->ID, a);
    if (!s.actorsOfType) s.actorsOfType = make<runtime::IntMap>();
    if (!s.recycledActorsOfType) s.recycledActorsOfType = make<runtime::IntMap>();
    typeListOf(*s.recycledActorsOfType, a->typeID)->push(Dynamic(a));
    typeListOf(*s.actorsOfType, a->typeID)->push(Dynamic(a));
}

// Builds, places and files an actor, but runs neither its scripts nor its listeners; that is up to
// the caller. Returns null, with nothing filed, when the type or its sprite is missing.
Ref<Actor> ActorTable::createActor(const Ref<ActorInstance>& ai) {
    if (!ai || !ai->actorType) {
        QTRACE("Tried to create actor with null or invalid type.");
        return nullptr;
    }
    const Ref<ActorType>& type = ai->actorType;
    const ResourceStore* store = ResourceStore::current();
    // The sprite supplies the actor's width and height, so no actor can be made without it. A
    // missing store ends the same way.
    Ref<quarvel::Sprite> sprite = store ? runtime::cast<quarvel::Sprite>(store->resource(type->spriteID)) : nullptr;
    if (!sprite) {
        QTRACE("Actor type " + type->name + " has no sprite " + runtime::numberToString(type->spriteID) +
               "; no actor made.");
        return nullptr;
    }
    // The instance's position is divided by physicsScale here. With NO_PHYSICS the actor gets no
    // body definition.
    auto a = make<Actor>(ActorDef{.engine = &host_,
                                  .ID = ai->elementID,
                                  .groupID = ai->groupID,
                                  .x = ai->x / RunValues::physicsScale,
                                  .y = ai->y / RunValues::physicsScale,
                                  .layerID = ai->layerID,
                                  .width = static_cast<double>(sprite->width),
                                  .height = static_cast<double>(sprite->height),
                                  .sprite = sprite.get(),
                                  .behaviorValues = ai->behaviorValues,
                                  .actorType = type.get(),
                                  .bodyDef = RunValues::NO_PHYSICS ? nullptr : &type->bodyDef,
                                  .typeID = type->ID,
                                  .autoScale = type->autoScale,
                                  .ignoreGravity = type->ignoreGravity,
                                  .physicsMode = type->physicsMode});
    if (ai->angle != 0) {
        // Without an offset the pivot is already the centre, so the angle can be set directly.
        if (a->currOffset->x == 0 && a->currOffset->y == 0) {
            a->setAngle(ai->angle, false);
        } else {
            // Turn about the centre, then put the pivot back.
            const std::int32_t ox = a->currOrigin ? runtime::truncate(a->currOrigin->x) : 0;
            // Both coordinates are read before the pivot moves. They are cut to whole numbers, so
            // a fraction does not come back.
            const std::int32_t oy = a->currOrigin ? runtime::truncate(a->currOrigin->y) : 0;
            a->setOriginPoint(runtime::truncate(a->cacheWidth * 0.5), runtime::truncate(a->cacheHeight * 0.5));
            a->setAngle(ai->angle, false);
            a->setOriginPoint(ox, oy);
        }
    }
    if (ai->scaleX != 1 || ai->scaleY != 1) a->growTo(ai->scaleX, ai->scaleY, 0, nullptr);
    a->setName(type->name);
    layers_.moveActorToLayer(a, ai->layerID);
    SceneState& s = state();
    // Pooled from the start, although it is in play; recycleActor then just has to set the flag.
    if (!s.recycledActorsOfType) s.recycledActorsOfType = make<runtime::IntMap>();
    typeListOf(*s.recycledActorsOfType, type->ID)->push(Dynamic(a));
    // Actors of mode 2 and above join no group here.
    if (type->physicsMode < 2) {
        if (Ref<Group> g = runtime::cast<Group>(getGroup(ai->groupID, nullptr))) g->addChild(Dynamic(a));
    }
    // Numbered as in registerActor. The ID has to be settled before the actor is stored, because
    // it is the key.
    if (ai->elementID == Utils::INTEGER_MAX) {
        ++s.nextID;
        a->ID = s.nextID;
        s.allActors.set(a->ID, a);
    } else {
        s.allActors.set(a->ID, a);
        if (a->ID > s.nextID) s.nextID = a->ID;
    }
    a->internalUpdate(0, false);
    a->updateDrawingMatrix();
    if (!s.actorsOfType) s.actorsOfType = make<runtime::IntMap>();
    typeListOf(*s.actorsOfType, type->ID)->push(Dynamic(a));
    return a;
}

// Makes an actor during play. INTEGER_MAX has createActor hand out the next ID, and the position
// is cut to whole numbers: 12.9 becomes 12.
Ref<Actor> ActorTable::createActorOfType(const Ref<ActorType>& type, double x, double y, std::int32_t layerID) {
    if (!type) {
        QTRACE("Tried to create actor with null or invalid type.");
        return nullptr;
    }
    auto ai = make<ActorInstance>(Utils::INTEGER_MAX, runtime::truncate(x), runtime::truncate(y), 1.0, 1.0, layerID, 0,
                                  type->groupID, type->ID, nullptr, false);
    // The record resolves its type from the database; a type given directly stands.
    if (!ai->actorType) ai->actorType = type;
    Ref<Actor> a = createActor(ai);
    if (!a) return nullptr;
    // Scripts come before the created listeners, so those see an actor that is already set up.
    a->initScripts();
    callCreatedListeners(state(), a, type);
    return a;
}

Ref<Actor> ActorTable::getRecycledActorOfType(const Ref<ActorType>& type, double x, double y,
                                              std::int32_t layerConst) {
    // 0 is the top layer and 2 the bottom one; any other value gives the middle.
    std::int32_t layer = layerConst == 0   ? layers_.getTopLayer()
                         : layerConst == 2 ? layers_.getBottomLayer()
                                           : layers_.getMiddleLayer();
    return getRecycledActorOfTypeOnLayer(type, x, y, layer);
}

// Reuses the first free actor of the type, or makes a new one when there is none. A reused actor
// keeps its ID and its group, so what follows restores what recycleActor took away and resets what
// its last life left behind.
Ref<Actor> ActorTable::getRecycledActorOfTypeOnLayer(const Ref<ActorType>& type, double x, double y,
                                                     std::int32_t layerID) {
    if (!type) {
        QTRACE("Tried to create actor with null or invalid type.");
        return nullptr;
    }
    SceneState& s = state();
    if (!s.recycledActorsOfType) s.recycledActorsOfType = make<runtime::IntMap>();
    Ref<Array> pool = typeListOf(*s.recycledActorsOfType, type->ID);
    Ref<Actor> a;
    // The pool also lists actors in play, so the flags have to be checked.
    for (const Dynamic& d : pool->items) {
        Ref<Actor> c = d.as<Actor>();
        if (c && c->recycled && !c->destroyed) {
            a = c;
            break;
        }
    }
    if (!a) return createActorOfType(type, x, y, layerID);

    a->createTime = platform::System::getTimer();
    // recycleActor took it out of the ID table.
    s.allActors.set(a->ID, a);
    a->dead = a->dying = a->recycled = a->killLeaveScreen = false;
    a->switchToDefaultAnimation();
    a->enableAllBehaviors();
    setBodyInPlay(s, *a, true);
    // A fresh map, so values stored in its former life do not show up in the new one.
    a->registry = make<runtime::Map>();
    a->enableActorDrawing();
    a->setX(x, false, true);
    a->setY(y, false, true);
    if (a->physicsMode == 0) {
        a->colX = x;
        a->colY = y;
        // The corner was written directly, so the broad phase has to be told or its tree would
        // keep the old place.
        a->boxChanged();
    }
    a->setAngle(0, false);
    a->setIgnoreGravity(a->defaultGravity);
    a->setAlpha(1);
    a->realScaleX = a->realScaleY = 1;
    // recycleActor switched this off; the type's body definition holds the proper value.
    if (a->bodyDef) a->continuousCollision = a->bodyDef->bullet;
    layers_.moveActorToLayer(a, layerID);
    a->initScripts();
    callCreatedListeners(state(), a, type);
    return a;
}

// Takes an actor out of play but keeps it for reuse. The die listeners run first, while it is
// still in place: its own, then its type's, then its group's. Null and actors already recycled or
// destroyed are ignored, so they do not hear of it twice.
void ActorTable::recycleActor(const Ref<Actor>& a) {
    if (!a || a->recycled || a->destroyed) return;
    // Fetched before any listener runs, so a listener that changes the actor's group does not
    // change who is told.
    Dynamic typeList, groupList;
    // The die listeners are the running engine's, when there is one.
    ActorHost* running = ActorHost::current();
    SceneState& listening = running ? running->state() : state();
    if (listening.whenTypeGroupDiesListeners) {
        if (Ref<ActorType> type = a->getType()) typeList = listening.whenTypeGroupDiesListeners->get(Dynamic(type));
        if (Ref<runtime::Object> group = a->getGroup())
            groupList = listening.whenTypeGroupDiesListeners->get(Dynamic(group));
    }
    if (a->whenKilledListeners) ActorHost::invokeListeners(Dynamic(a->whenKilledListeners));
    if (!typeList.isNull()) ActorHost::invokeListeners2(typeList, Dynamic(a));
    if (!groupList.isNull()) ActorHost::invokeListeners2(groupList, Dynamic(a));
    // A listener may have recycled or removed it already.
    if (a->recycled || a->destroyed) return;
    if (a->isHUD) a->unanchorFromScreen();
    if (a->alwaysSimulate) a->makeSometimesSimulate(false);
    a->firstMove = false;
    a->setX(1000000, false, true);
    a->setY(1000000, false, true);
    // The box is parked at the same far place, away from the queries of actors in play.
    a->colX = a->colY = 1000000;
    a->boxChanged();
    // The actor stays in its group's list and its type's list; this flag is what keeps the
    // collision queries from seeing it.
    a->recycled = true;
    a->killLeaveScreen = false;
    a->lastScreenState = false;
    a->lastSceneState = false;
    a->cancelTweens();
    a->clearFilters();
    a->resetBlendMode();
    a->fadeTo(1, 0.01, nullptr);
    a->realScaleX = a->realScaleY = 1;
    a->switchToDefaultAnimation();
    a->disableActorDrawing();
    if (a->physicsMode == 0 && a->body) ContactListener::instance().endContactsOf(*a->body);
    // Listeners of this life must not carry over, since initScripts runs again on reuse.
    a->removeAllListeners();
    a->resetListeners();
    layers_.removeActorFromLayer(a, a->layerID);
    SceneState& s = state();
    setBodyInPlay(s, *a, false);
    a->xSpeed = a->ySpeed = a->rSpeed = 0;
    a->continuousCollision = false;
    // Removed just if the entry still is this actor; another one stored under the same ID stays.
    s.allActors.removeIf(a->ID, [&](const Ref<Actor>& v) { return v == a; });
}

// Takes an actor out for good: it leaves the ID table, layer, group and HUD list before destroy(),
// then the type list and the pool. No die listener is called from here.
void ActorTable::removeActor(const Ref<Actor>& a) {
    if (!a) return;
    SceneState& s = state();
    s.allActors.removeIf(a->ID, [&](const Ref<Actor>& v) { return v == a; });
    layers_.removeActorFromLayer(a, a->layerID);
    // The group's own removeChild keeps its list; a removed actor leaves it
    // here, so nothing that walks the list meets it again.
    if (Ref<Group> g = runtime::cast<Group>(getGroup(a->getGroupID(), nullptr))) {
        g->removeChild(Dynamic(a));
        // One call removes one entry, so it repeats until none is left, in case the actor was
        // listed twice.
        if (g->list)
            while (g->list->remove(Dynamic(a))) {
            }
    }
    // hudActors can also hold actors that are simulated off screen, not just those of the HUD.
    if (a->isHUD || a->alwaysSimulate) s.hudActors.removeIf(a->ID, [&](const Ref<Actor>& v) { return v == a; });
    a->destroy();
    if (const ResourceStore* store = ResourceStore::current(); s.actorsOfType && store) {
        if (Ref<ActorType> type = runtime::cast<ActorType>(store->resource(a->typeID))) {
            if (Ref<Array> list = s.actorsOfType->get(type->ID).asArray()) list->remove(Dynamic(a));
        }
    }
    // A removed actor is never taken again: its pool entry would only hold it
    // (and its images and behaviours) until the scene ends.
    if (s.recycledActorsOfType) {
        if (Ref<Array> pool = s.recycledActorsOfType->get(a->typeID).asArray()) pool->remove(Dynamic(a));
    }
}

// Destroys the parked actors and leaves those in play. They are collected first, because removing
// from the pool while walking it would shift the items under the loop; the vector also keeps them
// alive until removeActor is done.
void ActorTable::optimizePool() {
    SceneState& s = state();
    if (!s.recycledActorsOfType) return;
    for (auto& [typeID, d] : s.recycledActorsOfType->entries) {
        Ref<Array> pool = d.asArray();
        if (!pool) continue;
        std::vector<Ref<Actor>> free;
        for (const Dynamic& e : pool->items) {
            if (Ref<Actor> a = e.as<Actor>(); a && a->recycled) free.push_back(a);
        }
        for (const Ref<Actor>& a : free) {
            pool->remove(Dynamic(a));
            removeActor(a);
        }
    }
}

// Hands out the table's own list, not a copy, so changes by the caller reach the table. Parked
// actors are in it too. A null or unknown type gives a new empty list instead of null.
Ref<Array> ActorTable::getActorsOfType(const Ref<ActorType>& type) const {
    if (!type) {
        QTRACE("Error: getActorsOfType was passed a null type");
        return make<Array>();
    }
    const SceneState& s = state();
    Ref<Array> list = s.actorsOfType ? s.actorsOfType->get(type->ID).asArray() : nullptr;
    return list ? list : make<Array>();
}

// Lists all pooled actors of the type, those in play included, so check `recycled`. Unlike
// getActorsOfType it can return null.
Ref<Array> ActorTable::getRecycledActorsOfType(const Ref<ActorType>& type) const {
    if (!type) {
        QTRACE("Error: getRecycledActorsOfType was passed a null type");
        return nullptr;
    }
    const SceneState& s = state();
    return s.recycledActorsOfType ? s.recycledActorsOfType->get(type->ID).asArray() : nullptr;
}

void ActorTable::addHUDActor(const Ref<Actor>& a) {
    if (a) state().hudActors.set(a->ID, a);
}

// The entry goes just when it holds this very actor, not another under the same ID.
void ActorTable::removeHUDActor(const Ref<Actor>& a) {
    if (a) state().hudActors.removeIf(a->ID, [&](const Ref<Actor>& v) { return v == a; });
}

Ref<runtime::Object> ActorTable::getGroupByName(const std::string& name) const {
    const SceneState& s = state();
    if (s.reverseGroups) {
        if (Ref<runtime::Object> g = s.reverseGroups->get(name).as<runtime::Object>()) return g;
    }
    // An unknown name, or a scene without the name table, falls back to the ACTOR_ID group, so a
    // misspelt name is not reported.
    return getGroup(GameModel::ACTOR_ID, nullptr);
}

}  // namespace quarvel
