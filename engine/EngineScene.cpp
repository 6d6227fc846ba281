// Engine: loading a scene's state, switching scenes through transitions and
// taking the old scene down.
#include <algorithm>
#include <map>
#include <utility>
#include <vector>

#include "engine/Engine.h"
#include "platform/core/FatalError.h"
#include "engine/input/Input.h"
#include "engine/behavior/BehaviorManager.h"
#include "engine/behavior/ScriptLink.h"
#include "engine/event/ListenerMap.h"
#include "engine/graphics/transitions/Transition.h"
#include "engine/world/Actor.h"
#include "engine/io/Data.h"
#include "engine/data/GameModel.h"
#include "engine/data/ActorType.h"
#include "engine/world/Group.h"
#include "engine/data/Sprite.h"
#include "engine/data/Scene.h"
#include "engine/data/Background.h"
#include "engine/data/DeferredActor.h"
#include "engine/layers/Layer.h"
#include "engine/world/Region.h"
#include "engine/world/Terrain.h"
#include "engine/layers/BackgroundLayer.h"
#include "engine/utils/Utils.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/physics/PhysicsDebugDraw.h"
#include "engine/physics/PhysicsWorld.h"
#include "platform/display/DisplayObjectContainer.h"
#include "platform/display/Shape.h"
#include "platform/display/Sprite.h"
#include "platform/display/Stage.h"
#include "runtime/ClassInfo.h"
#include "runtime/Error.h"
#include "runtime/IntMap.h"
#include "runtime/Number.h"
#include "runtime/Trace.h"

namespace quarvel {

using runtime::Array;
using runtime::Dynamic;
using runtime::make;
using runtime::Map;
using runtime::Ref;

namespace {

GameModel* gameModel() {
    if (GameModel::instance) return GameModel::instance.get();
    try {
        return GameModel::get();
    } catch (const std::exception& e) {
        QTRACE(std::string("Could not read the game model: ") + e.what());
        return nullptr;
    }
}

// The game model's scene of that id, or null.
Ref<Scene> findScene(std::int32_t id) {
    GameModel* model = gameModel();
    return model ? model->scene(id) : nullptr;
}

// The actor that owns a body, when it is one.
Actor* bodyActor(b2Body* body) {
    const BodyData* d = bodyData(body);
    return d && d->owner ? dynamic_cast<Actor*>(d->owner->ownerObject()) : nullptr;
}

void removeAllChildren(platform::DisplayObjectContainer* c) {
    if (c) c->removeChildren();
}

// The atlas set of the new scene: the ones kept from before (all of them when
// the scene retains atlases, else those for every scene), the scene's own and
// the requested ones, less the ones asked to go. Ids that name no atlas of the
// game model are left out with a trace.
void updateAtlases(Engine& e, const Scene& scene) {
    if (!e.loadedAtlases) e.loadedAtlases = make<runtime::IntMap>();
    if (!e.atlasesToLoad) e.atlasesToLoad = make<runtime::IntMap>();
    if (!e.atlasesToUnload) e.atlasesToUnload = make<runtime::IntMap>();
    GameModel* model = gameModel();
    auto known = [model](std::int32_t id) {
        if (!model) return true;
        auto it = model->atlases.find(id);
        return it != model->atlases.end() && it->second;
    };
    std::map<std::int32_t, bool> needed;
    auto need = [&](std::int32_t id, const char* from) {
        if (known(id)) needed[id] = true;
        else QTRACE("Atlas " + runtime::numberToString(id) + " " + from + " is not in the game model; left out");
    };
    for (const auto& [id, v] : e.loadedAtlases->entries) {
        if (scene.retainsAtlases) {
            needed[id] = true;
            continue;
        }
        if (!model) continue;
        auto it = model->atlases.find(id);
        if (it != model->atlases.end() && it->second && it->second->allScenes) needed[id] = true;
    }
    for (std::int32_t id : scene.atlases) need(id, "of the scene");
    for (const auto& [id, v] : e.atlasesToLoad->entries) need(id, "asked for");
    for (const auto& [id, v] : e.atlasesToUnload->entries) needed.erase(id);

    std::vector<std::int32_t> unload;
    for (const auto& [id, v] : e.loadedAtlases->entries)
        if (!needed.count(id)) unload.push_back(id);
    for (std::int32_t id : unload) {
        if (Data::instance) Data::instance->unloadAtlas(id);
        e.loadedAtlases->remove(id);
    }
    for (const auto& [id, yes] : needed) {
        if (e.loadedAtlases->exists(id)) continue;
        if (Data::instance) Data::instance->loadAtlas(id);
        e.loadedAtlases->set(id, Dynamic(id));
    }
    e.atlasesToLoad = make<runtime::IntMap>();
    e.atlasesToUnload = make<runtime::IntMap>();
}

}  // namespace

void Engine::resetSceneState() {
    SceneState old = std::exchange(static_cast<SceneState&>(*this), SceneState());
}

void Engine::loadScene(std::int32_t sceneID) {
    // Everything of the scene starts new and empty.
    resetSceneState();
    paddingTop = paddingLeft = paddingBottom = paddingRight = 0;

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
        scene->load();
    } catch (const std::exception& e) {
        // A scene whose files cannot be read ends the run (names the scene
        // that failed, which may be the default one).
        const std::int32_t failed = scene->ID;
        scene = nullptr;
        stopListeningForFrames();
        throw platform::FatalError("Could not load scene " + runtime::numberToString(failed) + ": " + e.what());
    }

    updateAtlases(*this, *scene);

    sceneWidth = scene->sceneWidth;
    sceneHeight = scene->sceneHeight;

    // Groups of the game model and the regions group.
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

    if (!NO_PHYSICS) initPhysics();
    gravityX = scene->gravityX;
    gravityY = scene->gravityY;

    loadTerrain();
    regionTable_.loadRegions();
    regionTable_.loadTerrainRegions();
    actorTable_.loadActors();
    sceneCamera_.load();
    jointTable_.loadJoints(actorTable_);
    loadDeferredActors();
    initBehaviors(behaviors, scene->behaviorValues, Dynamic(Ref<Engine>(this)), Ref<Engine>(this), true);
    actorTable_.initActorScripts();
}

void Engine::initPhysics() {
    const double gx = scene ? scene->gravityX : 0;
    const double gy = scene ? scene->gravityY : 0;
    world = std::make_unique<PhysicsWorld>(b2Vec2(static_cast<float>(gx), static_cast<float>(gy)), false);
    // The continuous-collision flag is class-wide (PhysicsWorld::continuousPhysics): the world takes it as it is.
    world->world().SetWarmStarting(true);
    b2AABB box;
    box.lowerBound.Set(0, 0);
    box.upperBound.Set(static_cast<float>(screenWidth / physicsScale), static_cast<float>(screenHeight / physicsScale));
    world->setScreenBounds(box);
    debugDrawer = std::make_unique<PhysicsDebugDraw>(debugLayer, SCALE * 10);
    world->world().SetDebugDraw(debugDrawer.get());
}

// Without a physics world there is nothing to let sleep.
void Engine::enableGlobalSleeping() {
    if (world) world->world().SetAllowSleeping(true);
}

void Engine::disableGlobalSleeping() {
    if (world) world->world().SetAllowSleeping(false);
}

b2Vec2& Engine::vToPhysicalUnits(b2Vec2& v) {
    v.x = static_cast<float>(v.x / physicsScale);
    v.y = static_cast<float>(v.y / physicsScale);
    return v;
}

b2Vec2& Engine::vToPixelUnits(b2Vec2& v) {
    v.x = static_cast<float>(v.x * physicsScale);
    v.y = static_cast<float>(v.y * physicsScale);
    return v;
}

void Engine::loadTerrain() {
    initLayers();
    regionTable_.loadTerrainOutlines(layerStack_.getTopLayer());
}

void Engine::initLayers() {
    Scene* s = scene.get();
    setColorBackground(s ? Ref<runtime::Object>(s->colorBackground) : nullptr);
    layerStack_.load();
}

void Engine::setColorBackground(const Ref<runtime::Object>& background) {
    if (!colorLayer) return;
    auto* drawable = dynamic_cast<Background*>(background.get());
    if (!drawable) return;
    drawable->draw(colorLayer->graphics(), 0, 0, runtime::truncate(screenWidth * SCALE),
                   runtime::truncate(screenHeight * SCALE));
}

void Engine::loadDeferredActors() {
    Ref<Array> queued = actorsToCreateInNextScene;
    actorsToCreateInNextScene = make<Array>();
    if (!queued) return;
    for (const Dynamic& item : queued->items) {
        Ref<ActorType> type;
        double x = 0, y = 0;
        std::int32_t layer = 0;
        if (auto d = item.as<DeferredActor>()) {
            type = d->type;
            x = d->x;
            y = d->y;
            layer = d->layer;
        } else if (Ref<Map> m = item.asMap()) {
            Dynamic t = m->get("type");
            type = t.as<ActorType>();
            if (!type && t.isNumber() && Data::instance) type = Data::instance->resourceAs<ActorType>(t.toInt());
            x = m->get("x").toFloat();
            y = m->get("y").toFloat();
            layer = m->get("layer").toInt();
        }
        ScriptLink::actorCreated(actorTable_.createActorOfType(type, x, y, layer));
    }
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
    // Held to the end: what the scene's objects do as they go may reach the engine.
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
    if (state().camera) state().camera->destroy();
    state().camera = nullptr;

    // Joints first, then bodies; no actor keeps a body that is gone. The
    // world itself goes with the scene's state below, so its bodies are only
    // retired, unless a step is under way.
    if (world && !world->isLocked()) {
        world->retire([](b2Body* b) {
            if (Actor* owner = bodyActor(b)) owner->body = nullptr;
        });
    } else if (world) {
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
        for (const Dynamic& item : interactiveLayers->items) {
            if (auto layer = item.as<Layer>(); layer && layer->tiles) layer->tiles->clearBitmap();
        }
    }
    allActors.walk([](std::int32_t, const Ref<Actor>& a) {
        if (a) a->destroy();
    });
    allActors.removeAll();
    // Regions and terrain regions are actors of the scene as well.
    state().regions.walk([](std::int32_t, const Ref<Actor>& r) {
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
        if (scene) scene->unload();
    } catch (const std::exception& e) {
        QTRACE(std::string("Could not unload the scene: ") + e.what());
    }

    // The scene's state goes whole. The new, empty one has its listener lists:
    // a script that registers a listener before the next load finds a list,
    // and no old listener survives.
    resetSceneState();
    if (g && runtime::reflect::hasField(g, "actor")) runtime::reflect::setField(g, "actor", Dynamic());

    ScriptLink::sceneEnded();
    Input::update();
}

}  // namespace quarvel
