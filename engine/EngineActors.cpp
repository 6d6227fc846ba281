// Engine: the actors of the scene — creation from placement records and types,
// the per-type pools of recycled actors, removal, lookups and groups.
#include <vector>

#include "engine/Engine.h"
#include "engine/event/ListenerMap.h"
#include "engine/io/Data.h"
#include "engine/data/GameModel.h"
#include "engine/world/Actor.h"
#include "engine/data/ActorType.h"
#include "engine/world/Group.h"
#include "engine/data/Sprite.h"
#include "engine/data/ActorInstance.h"
#include "engine/physics/ContactListener.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/utils/Utils.h"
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
Ref<Array> listOf(runtime::IntMap& map, std::int32_t key) {
    // A key that yields no array gets a new one stored under it. The array returned is the one the
    // map holds, so a push on the result is seen by later lookups.
    Ref<Array> list = map.get(key).asArray();
    if (!list) {
        list = make<Array>();
        map.set(key, Dynamic(list));
    }
    return list;
}

// Mode 0 without a body (physics off, or made without one) has nothing to switch.
void setBodyInPlay(Engine& e, Actor& a, bool inPlay) {
    if (a.physicsMode != 0 || !a.body) return;
    if (e.world) e.world->setEnabled(a.body, inPlay);
    // Box2D leaves sleeping bodies out of its step, so a body that fell asleep in its last use is
    // woken on its way back into play.
    if (inPlay) a.body->SetAwake(true);
}

}  // namespace

// Enters an actor made elsewhere into the tables that createActor fills for its own. Neither list
// is checked for the actor first, so a second call for the same one would list it twice.
void Engine::registerActor(const Ref<Actor>& a) {
    if (!a) return;
    // INTEGER_MAX stands for "no ID yet". With nextID at 7 such an actor becomes 8; one that
    // brings ID 12 keeps it and lifts nextID to 12, so the next one handed out is 13.
    if (a->ID == Utils::INTEGER_MAX) {
        ++nextID;
        a->ID = nextID;
    } else if (a->ID > nextID) {
        nextID = a->ID;
    }
    allActors.set(a->ID, a);
    if (!actorsOfType) actorsOfType = make<runtime::IntMap>();
    if (!recycledActorsOfType) recycledActorsOfType = make<runtime::IntMap>();
    // The pool takes actors while they are still in use; the recycled flag, not membership, tells
    // which are free.
    listOf(*recycledActorsOfType, a->typeID)->push(Dynamic(a));
    listOf(*actorsOfType, a->typeID)->push(Dynamic(a));
}

// Builds the actor, then turns, scales and layers it, and enters it into the pool, its group,
// allActors and the type list. Scripts and created listeners are not run here: createActorOfType
// does that, and a direct caller has to see to it.
Ref<Actor> Engine::createActor(const Ref<ActorInstance>& ai, bool offscreen) {
    (void)offscreen;
    if (!ai || !ai->actorType) {
        QTRACE("Tried to create actor with null or invalid type.");
        return nullptr;
    }
    const Ref<ActorType>& type = ai->actorType;
    Ref<quarvel::Sprite> sprite = Data::instance ? Data::instance->resourceAs<quarvel::Sprite>(type->spriteID) : nullptr;
    if (!sprite) {
        QTRACE("Actor type " + type->name + " has no sprite " + runtime::numberToString(type->spriteID) +
               "; no actor made.");
        return nullptr;
    }
    // The record holds pixels and the actor starts in physics units: at a physicsScale of 10, x
    // 320 is passed as 32. With NO_PHYSICS the body definition is null.
    auto a = make<Actor>(ActorDef{.engine = this,
                                  .ID = ai->elementID,
                                  .groupID = ai->groupID,
                                  .x = ai->x / physicsScale,
                                  .y = ai->y / physicsScale,
                                  .layerID = ai->layerID,
                                  .width = static_cast<double>(sprite->width),
                                  .height = static_cast<double>(sprite->height),
                                  .sprite = sprite.get(),
                                  .behaviorValues = ai->behaviorValues,
                                  .actorType = type.get(),
                                  .bodyDef = NO_PHYSICS ? nullptr : &type->bodyDef,
                                  .typeID = type->ID,
                                  .autoScale = type->autoScale,
                                  .ignoreGravity = type->ignoreGravity,
                                  .physicsMode = type->physicsMode});
    if (ai->angle != 0) {
        // With no offset between pivot and centre the plain turn is enough; otherwise the pivot
        // has to be moved for the turn and restored.
        if (a->currOffset->x == 0 && a->currOffset->y == 0) {
            a->setAngle(ai->angle, false);
        } else {
            // Turn about the centre, then put the pivot back.
            const std::int32_t ox = a->currOrigin ? runtime::truncate(a->currOrigin->x) : 0;
            const std::int32_t oy = a->currOrigin ? runtime::truncate(a->currOrigin->y) : 0;
            a->setOriginPoint(runtime::truncate(a->cacheWidth * 0.5), runtime::truncate(a->cacheHeight * 0.5));
            a->setAngle(ai->angle, false);
            a->setOriginPoint(ox, oy);
        }
    }
    if (ai->scaleX != 1 || ai->scaleY != 1) a->growTo(ai->scaleX, ai->scaleY, 0, nullptr);
    a->setName(type->name);
    moveActorToLayer(a, ai->layerID);
    if (!recycledActorsOfType) recycledActorsOfType = make<runtime::IntMap>();
    listOf(*recycledActorsOfType, type->ID)->push(Dynamic(a));
    // Only modes 0 and 1 join the group's children; an actor of mode 2 or above still carries its
    // groupID but is not added.
    if (type->physicsMode < 2) {
        if (Ref<Group> g = runtime::cast<Group>(getGroup(ai->groupID))) g->addChild(Dynamic(a));
    }
    // The actor was built with the record's ID, so until this point a new one still bears
    // INTEGER_MAX. It must get its real ID before it is stored, as allActors is keyed by it.
    if (ai->elementID == Utils::INTEGER_MAX) {
        ++nextID;
        a->ID = nextID;
        allActors.set(a->ID, a);
    } else {
        allActors.set(a->ID, a);
        if (a->ID > nextID) nextID = a->ID;
    }
    a->internalUpdate(0, false);
    a->updateDrawingMatrix();
    if (!actorsOfType) actorsOfType = make<runtime::IntMap>();
    listOf(*actorsOfType, type->ID)->push(Dynamic(a));
    return a;
}

namespace {

// The created listeners of the actor's type, then of its group (both fetched first).
void callCreatedListeners(Engine& e, const Ref<Actor>& a, const Ref<ActorType>& type) {
    if (!e.whenTypeGroupCreatedListeners) return;
    // Fetching both lists before either runs means a type listener that moves the actor to another
    // group does not change which group's listeners follow.
    Dynamic typeList = e.whenTypeGroupCreatedListeners->get(Dynamic(type));
    Dynamic groupList;
    if (Ref<runtime::Object> g = a->getGroup()) groupList = e.whenTypeGroupCreatedListeners->get(Dynamic(g));
    if (!typeList.isNull()) Engine::invokeListeners2(typeList, Dynamic(a));
    if (!groupList.isNull()) Engine::invokeListeners2(groupList, Dynamic(a));
}

}  // namespace

// Wraps the arguments in a temporary record whose INTEGER_MAX ID makes createActor hand out the
// next free one. The position is cut to whole pixels on the way, so x 10.9 arrives as 10.
Ref<Actor> Engine::createActorOfType(const Ref<ActorType>& type, double x, double y, std::int32_t layerID) {
    if (!type) {
        QTRACE("Tried to create actor with null or invalid type.");
        return nullptr;
    }
    auto ai = make<ActorInstance>(Utils::INTEGER_MAX, runtime::truncate(x), runtime::truncate(y), 1.0, 1.0, layerID, 0,
                                  type->groupID, type->ID, nullptr, false);
    // The record resolves its type from the database; a type given directly stands.
    if (!ai->actorType) ai->actorType = type;
    Ref<Actor> a = createActor(ai, true);
    if (!a) return nullptr;
    // Scripts come before the listeners, so a created listener meets an actor whose behaviours
    // have been initialised.
    a->initScripts();
    callCreatedListeners(*this, a, type);
    return a;
}

Ref<Actor> Engine::getRecycledActorOfType(const Ref<ActorType>& type, double x, double y, std::int32_t layerConst) {
    // 0 picks the top layer, 2 the bottom one, and 1 or any other value the middle one.
    std::int32_t layer = layerConst == 0 ? getTopLayer() : layerConst == 2 ? getBottomLayer() : getMiddleLayer();
    return getRecycledActorOfTypeOnLayer(type, x, y, layer);
}

Ref<Actor> Engine::getRecycledActorOfTypeOnLayer(const Ref<ActorType>& type, double x, double y,
                                                 std::int32_t layerID) {
    if (!type) {
        QTRACE("Tried to create actor with null or invalid type.");
        return nullptr;
    }
    if (!recycledActorsOfType) recycledActorsOfType = make<runtime::IntMap>();
    Ref<Array> pool = listOf(*recycledActorsOfType, type->ID);
    Ref<Actor> a;
    // Takes the first free actor: in a pool of one in use and two recycled, the second entry is
    // chosen. It stays in the pool and only its flags change.
    for (const Dynamic& d : pool->items) {
        Ref<Actor> c = d.as<Actor>();
        if (c && c->recycled && !c->destroyed) {
            a = c;
            break;
        }
    }
    // With none free a new actor is made, and createActor adds it to this same pool for later
    // reuse.
    if (!a) return createActorOfType(type, x, y, layerID);

    a->createTime = platform::System::getTimer();
    // recycleActor took the actor out of allActors; it comes back under its old ID, so an ID kept
    // from its earlier life finds it again.
    allActors.set(a->ID, a);
    a->dead = a->dying = a->recycled = a->killLeaveScreen = false;
    a->switchToDefaultAnimation();
    a->enableAllBehaviors();
    setBodyInPlay(*this, *a, true);
    // A fresh registry keeps values stored in the previous life from showing up in this one.
    a->registry = make<runtime::Map>();
    a->enableActorDrawing();
    a->setX(x, false, true);
    a->setY(y, false, true);
    // Mode 0 keeps its collision position in colX and colY as well; left alone they would still
    // hold the 1000000 set by recycleActor.
    if (a->physicsMode == 0) {
        a->colX = x;
        a->colY = y;
        a->boxChanged();
    }
    a->setAngle(0, false);
    a->setIgnoreGravity(a->defaultGravity);
    a->setAlpha(1);
    a->realScaleX = a->realScaleY = 1;
    // recycleActor switched this off, so the setting is read again from the body definition.
    if (a->bodyDef) a->continuousCollision = a->bodyDef->bullet;
    moveActorToLayer(a, layerID);
    a->initScripts();
    callCreatedListeners(*this, a, type);
    return a;
}

// Retires an actor for reuse: listeners are told, its state is reset, and it leaves its layer and
// allActors. It remains in its pool and in actorsOfType, where getRecycledActorOfTypeOnLayer can
// find it.
void Engine::recycleActor(const Ref<Actor>& a) {
    if (!a || a->recycled || a->destroyed) return;
    Dynamic typeList, groupList;
    Engine* e = Engine::engine ? Engine::engine.get() : this;
    // The lists are looked up before any listener runs, so a listener that changes the actor's
    // group does not alter who is told. The order is the actor's own, then type, then group.
    if (e->whenTypeGroupDiesListeners) {
        if (Ref<ActorType> type = a->getType()) typeList = e->whenTypeGroupDiesListeners->get(Dynamic(type));
        if (Ref<runtime::Object> group = a->getGroup()) groupList = e->whenTypeGroupDiesListeners->get(Dynamic(group));
    }
    if (a->whenKilledListeners) invokeListeners(Dynamic(a->whenKilledListeners));
    if (!typeList.isNull()) invokeListeners2(typeList, Dynamic(a));
    if (!groupList.isNull()) invokeListeners2(groupList, Dynamic(a));
    // A listener may have recycled or removed it already.
    if (a->recycled || a->destroyed) return;
    if (a->isHUD) a->unanchorFromScreen();
    if (a->alwaysSimulate) a->makeSometimesSimulate(false);
    a->firstMove = false;
    // Parked far outside the scene, with the collision box moved along, until it is reused.
    a->setX(1000000, false, true);
    a->setY(1000000, false, true);
    a->colX = a->colY = 1000000;
    a->boxChanged();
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
    // Contacts are ended while the actor still has its listeners and its body is still enabled;
    // both are taken away further down.
    if (a->physicsMode == 0 && a->body) ContactListener::instance().endContactsOf(*a->body);
    a->removeAllListeners();
    a->resetListeners();
    removeActorFromLayer(a, a->layerID);
    setBodyInPlay(*this, *a, false);
    a->xSpeed = a->ySpeed = a->rSpeed = 0;
    a->continuousCollision = false;
    // The entry goes only if it still holds this very actor, so another one stored under the same
    // ID stays.
    allActors.removeIf(a->ID, [&](const Ref<Actor>& v) { return v == a; });
}

// Takes an actor out for good, unlike recycleActor. The tables are emptied one by one while the
// reference is still read, so the caller must hold a Ref that is not itself an entry of one of
// those lists.
void Engine::removeActor(const Ref<Actor>& a) {
    if (!a) return;
    allActors.removeIf(a->ID, [&](const Ref<Actor>& v) { return v == a; });
    removeActorFromLayer(a, a->layerID);
    // The group's own removeChild keeps its list; a removed actor leaves it
    // here, so nothing that walks the list meets it again.
    if (Ref<Group> g = runtime::cast<Group>(getGroup(a->getGroupID()))) {
        g->removeChild(Dynamic(a));
        if (g->list)
            while (g->list->remove(Dynamic(a))) {
            }
    }
    if (a->isHUD || a->alwaysSimulate) hudActors.removeIf(a->ID, [&](const Ref<Actor>& v) { return v == a; });
    a->destroy();
    if (actorsOfType && Data::instance) {
        if (Ref<ActorType> type = Data::instance->resourceAs<ActorType>(a->typeID)) {
            if (Ref<Array> list = actorsOfType->get(type->ID).asArray()) list->remove(Dynamic(a));
        }
    }
    // A removed actor is never taken again: its pool entry would only hold it
    // (and its images and behaviours) until the scene ends.
    if (recycledActorsOfType) {
        if (Ref<Array> pool = recycledActorsOfType->get(a->typeID).asArray()) pool->remove(Dynamic(a));
    }
}

void Engine::optimizePool() {
    if (!recycledActorsOfType) return;
    // removeActor only looks type keys up and never adds one, which keeps this walk over the
    // entries valid.
    for (auto& [typeID, d] : recycledActorsOfType->entries) {
        Ref<Array> pool = d.asArray();
        if (!pool) continue;
        // The free actors are copied out first: removing them during the loop would change the
        // list being walked, and the copies keep each one alive until removeActor is done.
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

// Hands out the engine's own list, not a copy: it changes as actors come and go, and it includes
// recycled ones. A null or unknown type gives a new empty array, so callers need no null check.
Ref<Array> Engine::getActorsOfType(const Ref<ActorType>& type) {
    if (!type) {
        QTRACE("Error: getActorsOfType was passed a null type");
        return make<Array>();
    }
    Ref<Array> list = actorsOfType ? actorsOfType->get(type->ID).asArray() : nullptr;
    return list ? list : make<Array>();
}

// Unlike getActorsOfType this can return null. The pool also holds actors in use, so test recycled
// before treating an entry as free.
Ref<Array> Engine::getRecycledActorsOfType(const Ref<ActorType>& type) {
    if (!type) {
        QTRACE("Error: getRecycledActorsOfType was passed a null type");
        return nullptr;
    }
    return recycledActorsOfType ? recycledActorsOfType->get(type->ID).asArray() : nullptr;
}

// Keyed by ID, so the actor must already have its final one; a second actor with the same ID would
// replace the first.
void Engine::addHUDActor(const Ref<Actor>& a) {
    if (a) hudActors.set(a->ID, a);
}

void Engine::removeHUDActor(const Ref<Actor>& a) {
    if (a) hudActors.removeIf(a->ID, [&](const Ref<Actor>& v) { return v == a; });
}

Ref<Actor> Engine::getActor(std::int32_t ID) {
    const Ref<Actor>* a = allActors.get(ID);
    return a ? *a : nullptr;
}

Ref<Actor> Engine::getRegion(std::int32_t ID) {
    const Ref<Actor>* r = regions.get(ID);
    return r ? *r : nullptr;
}

Ref<runtime::Object> Engine::getGroup(std::int32_t ID, const Ref<Actor>& actor) const {
    // The inherit marker is resolved only when an actor is given; without one it is looked up like
    // any other ID.
    if (ID == GameModel::INHERIT_ID && actor) ID = actor->getGroupID();
    auto it = groups.find(ID);
    return it == groups.end() ? nullptr : it->second;
}

// An unknown name falls back to the group under ACTOR_ID, so a misspelt name gives that group
// instead of null.
Ref<runtime::Object> Engine::getGroupByName(const std::string& name) const {
    if (reverseGroups) {
        if (Ref<runtime::Object> g = reverseGroups->get(name).as<runtime::Object>()) return g;
    }
    return getGroup(GameModel::ACTOR_ID);
}

}  // namespace quarvel
