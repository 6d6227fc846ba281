// Engine: loading a scene's state, switching scenes through transitions and
// taking the old scene down.
#include <vector>

#include "engine/Engine.h"
#include "engine/Input.h"
#include "engine/behavior/BehaviorManager.h"
#include "engine/behavior/DataHooks.h"
#include "engine/behavior/Script.h"
#include "engine/event/ListenerMap.h"
#include "engine/graphics/transitions/Transition.h"
#include "engine/models/actor/Actor.h"
#include "engine/models/Data.h"
#include "engine/models/GameModel.h"
#include "engine/models/actor/Group.h"
#include "engine/models/scene/Scene.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/physics/PhysicsWorld.h"
#include "platform/display/DisplayObjectContainer.h"
#include "platform/display/Sprite.h"
#include "platform/display/Stage.h"
#include "runtime/ClassInfo.h"
#include "runtime/Error.h"
#include "runtime/Number.h"
#include "runtime/Trace.h"

namespace quarvel {

using runtime::Array;
using runtime::Dynamic;
using runtime::make;
using runtime::Map;
using runtime::Ref;

namespace {

Dynamic fieldOf(const Ref<runtime::Object>& o, const char* name) {
    if (!o || !runtime::reflect::hasField(o, name)) return {};
    return runtime::reflect::getField(o, name);
}

void callIfPresent(const Ref<runtime::Object>& o, const char* name) {
    if (!o) return;
    if (Ref<runtime::Function> f = runtime::reflect::boundMethod(o, name)) f->call({});
}

GameModel* gameModel() {
    if (GameModel::instance) return GameModel::instance.get();
    try {
        return GameModel::get();
    } catch (const std::exception& e) {
        QTRACE(std::string("Could not read the game model: ") + e.what());
        return nullptr;
    }
}

// The scene of that id: the one the data hook gives, or else a scene model
// for the game model's entry of the scene list.
Ref<runtime::Object> findScene(std::int32_t id) {
    if (DataHooks::scene) return DataHooks::scene(id).as<runtime::Object>();
    GameModel* model = gameModel();
    if (!model) return nullptr;
    auto it = model->scenes.find(id);
    if (it == model->scenes.end()) return nullptr;
    return make<Scene>(it->second.id, it->second.name);
}

// The actor that owns a body, when it is one.
Actor* bodyActor(b2Body* body) {
    const BodyData* d = bodyData(body);
    return d && d->owner ? dynamic_cast<Actor*>(d->owner->ownerObject()) : nullptr;
}

void removeAllChildren(platform::DisplayObjectContainer* c) {
    if (c) c->removeChildren();
}

}  // namespace

void Engine::createListenerLists() {
    whenKeyPressedListeners = make<Map>();
    hasKeyPressedListeners = false;
    for (Ref<Array>* l : {&whenAnyKeyPressedListeners, &whenAnyKeyReleasedListeners, &whenAnyGamepadPressedListeners,
                          &whenAnyGamepadReleasedListeners, &whenUpdatedListeners, &whenDrawingListeners,
                          &whenMousePressedListeners, &whenMouseReleasedListeners, &whenMouseMovedListeners,
                          &whenMouseDraggedListeners, &whenPausedListeners, &whenSwipedListeners, &whenMTStartListeners,
                          &whenMTDragListeners, &whenMTEndListeners, &whenFocusChangedListeners, &nativeListeners}) {
        *l = make<Array>();
    }
    for (Ref<ListenerMap>* m : {&whenTypeGroupCreatedListeners, &whenTypeGroupDiesListeners,
                                &typeGroupPositionListeners, &collisionListeners, &soundListeners}) {
        *m = make<ListenerMap>();
    }
}

void Engine::loadScene(std::int32_t sceneID) {
    collisionPairs.clear();
    paddingTop = paddingLeft = paddingBottom = paddingRight = 0;
    tasks = make<Array>();

    scene = findScene(sceneID);
    if (sceneID == -1 || !scene) {
        GameModel* model = gameModel();
        scene = model ? findScene(model->defaultSceneID) : nullptr;
        if (!scene) {
            QTRACE("Could not load scene: " + runtime::numberToString(sceneID));
            stopListeningForFrames();
            return;
        }
    }
    try {
        callIfPresent(scene, "load");
    } catch (const std::exception& e) {
        // A scene that cannot be read stops the frame loop.
        QTRACE("Could not load scene: " + runtime::numberToString(sceneID) + " - " + e.what());
        scene = nullptr;
        stopListeningForFrames();
        return;
    }

    // Atlases: keep those for every scene (all loaded ones when the scene
    // retains them), add the scene's and the requested ones, drop the rest.
    if (!loadedAtlases) loadedAtlases = make<runtime::IntMap>();
    if (!atlasesToLoad) atlasesToLoad = make<runtime::IntMap>();
    if (!atlasesToUnload) atlasesToUnload = make<runtime::IntMap>();
    {
        GameModel* model = gameModel();
        std::vector<std::int32_t> needed;
        auto need = [&needed](std::int32_t id) {
            for (std::int32_t n : needed)
                if (n == id) return;
            needed.push_back(id);
        };
        const bool retains = fieldOf(scene, "retainsAtlases").toBool();
        for (const auto& [id, v] : loadedAtlases->entries) {
            if (retains) {
                need(id);
                continue;
            }
            if (!model) continue;
            auto it = model->atlases.find(id);
            if (it != model->atlases.end() && it->second && it->second->allScenes) need(id);
        }
        if (Ref<Array> own = fieldOf(scene, "atlases").asArray()) {
            for (const Dynamic& id : own->items) need(id.toInt());
        }
        for (const auto& [id, v] : atlasesToLoad->entries) need(id);
        std::vector<std::int32_t> kept;
        for (std::int32_t id : needed)
            if (!atlasesToUnload->exists(id)) kept.push_back(id);
        std::vector<std::int32_t> unload;
        for (const auto& [id, v] : loadedAtlases->entries) {
            bool stays = false;
            for (std::int32_t k : kept) stays = stays || k == id;
            if (!stays) unload.push_back(id);
        }
        for (std::int32_t id : unload) {
            if (Data::instance) Data::instance->unloadAtlas(id);
            loadedAtlases->remove(id);
        }
        for (std::int32_t id : kept) {
            if (loadedAtlases->exists(id)) continue;
            if (Data::instance) Data::instance->loadAtlas(id);
            loadedAtlases->set(id, Dynamic(id));
        }
        atlasesToLoad = make<runtime::IntMap>();
        atlasesToUnload = make<runtime::IntMap>();
    }

    if (Dynamic w = fieldOf(scene, "sceneWidth"); w.isNumber()) sceneWidth = w.toInt();
    if (Dynamic h = fieldOf(scene, "sceneHeight"); h.isNumber()) sceneHeight = h.toInt();
    behaviors = make<BehaviorManager>();

    // Groups of the game model and the regions group.
    groups.clear();
    reverseGroups = make<Map>();
    auto addGroup = [this](std::int32_t id, const std::string& name) {
        auto group = make<Group>(id, name);
        groups[id] = group;
        reverseGroups->set(name, Dynamic(group));
    };
    if (GameModel* model = gameModel()) {
        for (const auto& def : model->groups) {
            if (def) addGroup(def->ID, def->name);
        }
    }
    addGroup(GameModel::REGION_ID, "Regions");

    // The other per-scene collections, new and empty.
    disableCollisionList = make<Array>();
    actorsOfType = make<runtime::IntMap>();
    recycledActorsOfType = make<runtime::IntMap>();
    regions.removeAll();
    terrainRegions = make<runtime::IntMap>();
    joints = make<runtime::IntMap>();
    dynamicTiles = make<Map>();
    animatedTiles = make<Array>();
    hudActors.removeAll();
    allActors.removeAll();
    actorsPerLayer = make<runtime::IntMap>();
    nextID = 0;
    createListenerLists();

    if (!NO_PHYSICS) initPhysics();
    gravityX = fieldOf(scene, "gravityX").toFloat();
    gravityY = fieldOf(scene, "gravityY").toFloat();

    // The scene's contents (layers, terrain, regions, actors, camera, joints
    // and the actors queued for it) are built here once the scene model reads
    // them.

    initBehaviors(behaviors, fieldOf(scene, "behaviorValues").asMap(), Dynamic(Ref<Engine>(this)), Ref<Engine>(this),
                  true);
}

void Engine::initPhysics() {
    double gx = fieldOf(scene, "gravityX").toFloat();
    double gy = fieldOf(scene, "gravityY").toFloat();
    world = std::make_unique<PhysicsWorld>(b2Vec2(static_cast<float>(gx), static_cast<float>(gy)), false);
    world->world().SetContinuousPhysics(false);
    world->world().SetWarmStarting(true);
    b2AABB box;
    box.lowerBound.Set(0, 0);
    box.upperBound.Set(static_cast<float>(screenWidth / physicsScale), static_cast<float>(screenHeight / physicsScale));
    world->setScreenBounds(box);
}

void Engine::switchScene(std::int32_t sceneID, const Ref<Transition>& leaveWith, const Ref<Transition>& enterWith) {
    if (isTransitioning()) return;
    QTRACE("Switching to scene " + runtime::numberToString(sceneID));
    Ref<Transition> out = leaveWith;
    Ref<Transition> in = enterWith;
    if (out && out->isComplete()) out->reset();
    if (!out || out->duration == 0) out = make<Transition>(0);
    if (!in || in->duration == 0) in = make<Transition>(1);
    leave = out;
    enter = in;
    if (!out->isComplete()) out->start();
    sceneToEnter = sceneID;
}

void Engine::enterScene() {
    if (enter && !enter->isComplete()) {
        enter->start();
        if (leave) leave->cleanup();
    }
    leave = nullptr;
    cleanup();
    loadScene(sceneToEnter);
}

bool Engine::isTransitioning() { return (enter && enter->isActive()) || (leave && leave->isActive()); }

bool Engine::isTransitioningOut() { return leave && leave->isActive(); }

void Engine::createActorInNextScene(const Dynamic& type, double x, double y, std::int32_t layer) {
    // The queued actor, read by the next scene load.
    auto deferred = make<Map>();
    deferred->set("type", type);
    deferred->set("x", Dynamic(x));
    deferred->set("y", Dynamic(y));
    deferred->set("layer", Dynamic(layer));
    if (!actorsToCreateInNextScene) actorsToCreateInNextScene = make<Array>();
    actorsToCreateInNextScene->push(Dynamic(deferred));
}

void Engine::cleanup() {
    // Held to the end: the engine's own references go one by one.
    Ref<Engine> self(this);
    if (debugLayer) debugLayer->graphics().clear();
    removeAllChildren(master.get());
    removeAllChildren(hudLayer.get());
    if (behaviors) behaviors->destroy();
    if (actorsPerLayer) {
        for (const auto& [id, c] : actorsPerLayer->entries) {
            if (auto container = c.as<platform::DisplayObjectContainer>()) container->removeChildren();
        }
    }
    if (auto container = runtime::cast<platform::DisplayObjectContainer>(defaultGroup)) container->removeChildren();
    if (camera) camera->destroy();
    camera = nullptr;

    // Joints first, then bodies; no actor keeps a body that is gone.
    if (world) {
        b2World& w = world->world();
        for (b2Joint* j = w.GetJointList(); j;) {
            b2Joint* next = j->GetNext();
            world->destroyJoint(j);
            j = next;
        }
        for (b2Body* b = w.GetBodyList(); b;) {
            b2Body* next = b->GetNext();
            if (Actor* owner = bodyActor(b)) owner->body = nullptr;
            world->destroyBody(b);
            b = next;
        }
    }

    if (actorsOfType) {
        for (auto& [id, list] : actorsOfType->entries) {
            if (Ref<Array> l = list.asArray()) l->items.clear();
        }
    }
    if (recycledActorsOfType) {
        for (auto& [id, list] : recycledActorsOfType->entries) {
            Ref<Array> l = list.asArray();
            if (!l) continue;
            for (const Dynamic& d : l->items) {
                if (auto a = d.as<Actor>(); a && !a->destroyed) a->destroy();
            }
            l->items.clear();
        }
    }
    if (interactiveLayers) {
        for (const Dynamic& layer : interactiveLayers->items) {
            Ref<runtime::Object> tiles = fieldOf(layer.as<runtime::Object>(), "tiles").as<runtime::Object>();
            callIfPresent(tiles, "clearBitmap");
        }
    }
    allActors.walk([](std::int32_t, const Ref<Actor>& a) {
        if (a) a->destroy();
    });
    allActors.removeAll();
    // Regions and terrain regions are actors of the scene as well.
    regions.walk([](std::int32_t, const Ref<Actor>& r) {
        if (r) r->destroy();
    });
    if (terrainRegions) {
        for (const auto& [id, t] : terrainRegions->entries) {
            if (auto a = t.as<Actor>()) a->destroy();
        }
    }
    hudActors.walk([](std::int32_t, const Ref<Actor>& a) {
        if (a) a->destroy();
    });
    try {
        callIfPresent(scene, "unload");
    } catch (const std::exception& e) {
        QTRACE(std::string("Could not unload the scene: ") + e.what());
    }

    actorsOfType = nullptr;
    recycledActorsOfType = nullptr;
    hudActors.removeAll();
    layers.removeAll();
    layersByName = nullptr;
    interactiveLayers = nullptr;
    backgroundLayers = nullptr;
    actorsPerLayer = nullptr;
    layersToDraw = nullptr;
    dynamicTiles = nullptr;
    animatedTiles = nullptr;
    regions.removeAll();
    terrainRegions = nullptr;
    joints = nullptr;
    groups.clear();
    reverseGroups = nullptr;
    scene = nullptr;
    tasks = nullptr;
    collisionPairs.clear();
    disableCollisionList = nullptr;
    actorsToCreate = nullptr;
    // Fresh empty lists rather than none: a script that registers a listener
    // before the next load finds a list, and no old listener survives.
    createListenerLists();
    if (g && runtime::reflect::hasField(g, "actor")) runtime::reflect::setField(g, "actor", Dynamic());

    Script::lastCreatedActor = nullptr;
    Script::lastCreatedJoint = Dynamic();
    Script::lastCreatedRegion = nullptr;
    Script::lastCreatedTerrainRegion = nullptr;
    Input::update();
}

}  // namespace quarvel
