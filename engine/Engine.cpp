/*
 * Brings up the single engine of a run, holds its run-wide statics, and passes script requests on
 * to the current scene. The main constructor first publishes the object through Engine::engine and
 * ScriptLink and hooks the stage's frame and focus events. It then runs begin(), which reads the
 * game data, builds the display containers, sound channels and game attributes, and loads the
 * first scene last. A start-up failure is stored in startFailure instead of leaving the
 * constructor. The rest works on that state: messages go to the scene's behaviours, timed tasks
 * advance one fixed step per call, and an ended sound is reported to its listeners.
 */
#include "engine/Engine.h"

#include <exception>

#include "engine/input/Input.h"
#include "engine/data/Attribute.h"
#include "engine/behavior/Behavior.h"
#include "engine/graphics/G.h"
#include "engine/behavior/BehaviorManager.h"
#include "engine/behavior/ScriptLink.h"
#include "engine/data/DataHooks.h"
#include "engine/world/TimedTask.h"
#include "engine/event/EventMaster.h"
#include "engine/event/ListenerMap.h"
#include "engine/graphics/shaders/ShaderHost.h"
#include "engine/graphics/transitions/FadeInTransition.h"
#include "engine/graphics/transitions/Transition.h"
#include "engine/world/Actor.h"
#include "engine/io/Data.h"
#include "engine/io/GameModelReader.h"
#include "engine/data/GameModel.h"
#include "engine/data/Sound.h"
#include "engine/data/SoundChannel.h"
#include "engine/collision/Collision.h"
#include "engine/data/Scene.h"
#include "engine/physics/PhysicsDebugDraw.h"
#include "engine/physics/PhysicsWorld.h"
#include "platform/debug/StatsOverlay.h"
#include "platform/display/Shape.h"
#include "platform/display/Sprite.h"
#include "platform/display/Stage.h"
#include "platform/system/System.h"
#include "platform/tween/Actuate.h"
#include "platform/core/FatalError.h"
#include "runtime/ClassBuilder.h"
#include "runtime/IntMap.h"
#include "runtime/Number.h"
#include "runtime/Trace.h"

namespace quarvel {

using runtime::Array;
using runtime::Dynamic;
using runtime::make;
using runtime::Map;
using runtime::Ref;

// The starting values here are repeated in resetStatics(); a static added or changed here needs
// the same change there, or a reset no longer matches program start.
std::string Engine::DOODAD;
std::string Engine::INTERNAL_SHIFT = "iSHIFT";
std::string Engine::INTERNAL_CTRL = "iCTRL";
bool Engine::DEBUG_DRAW = false;
bool Engine::isStandardIOS = false;
bool Engine::isExtendedIOS = false;
bool Engine::isIPhone6 = false;
bool Engine::isIPhone6Plus = false;
bool Engine::isTabletIOS = false;
Ref<Engine> Engine::engine;
bool Engine::landscape = false;
bool Engine::started = false;
Ref<EventMaster> Engine::events = make<EventMaster>();
std::int32_t Engine::ITERATIONS = 3;
Dynamic Engine::ngID;
std::string Engine::ngKey;
Dynamic Engine::movieClip;
Ref<platform::Stage> Engine::stage;
Ref<platform::Sprite> Engine::root;
double Engine::elapsedTime = 0;
double Engine::timeScale = 1.0;
bool Engine::debug = false;
bool Engine::debugDraw = false;

// Some of these names (paused, the paddings) are references into RunValues, so assigning them
// writes the shared run values, which RunValues::reset() then resets as a whole.
void Engine::resetStatics() {
    DOODAD.clear();
    INTERNAL_SHIFT = "iSHIFT";
    INTERNAL_CTRL = "iCTRL";
    DEBUG_DRAW = false;
    isStandardIOS = isExtendedIOS = isIPhone6 = isIPhone6Plus = isTabletIOS = false;
    // Dropped before stage is cleared: if this was the last reference, the destructor runs here
    // and still needs the stage to take its listeners off.
    engine = nullptr;
    ScriptLink::setEngine(nullptr);
    landscape = false;
    paused = false;
    started = false;
    events = make<EventMaster>();
    ITERATIONS = 3;
    paddingLeft = paddingRight = paddingTop = paddingBottom = 0;
    ngID = Dynamic();
    ngKey.clear();
    movieClip = Dynamic();
    stage = nullptr;
    root = nullptr;
    elapsedTime = 0;
    timeScale = 1.0;
    debug = false;
    debugDraw = false;
    PhysicsWorld::continuousPhysics = false;
    RunValues::reset();
    ShaderHost::reset();
    Behavior::forgetReportedClasses();
}

namespace {

// The settings used when the game's settings class does not give them.
constexpr std::int32_t kSoundChannels = 32;

}  // namespace

// SceneState is an earlier base than ActorHost, so it is already constructed when ActorHost
// receives it. The attribute map is made here because setGameAttribute() and getGameAttribute()
// use it without a null check, and a bare engine may never run begin().
Engine::Engine() : ActorHost(static_cast<SceneState&>(*this)), gameAttributes(make<Map>()) {
    connectLowerLayers();
    engine = Ref<Engine>(this);
    ScriptLink::setEngine(this);
}

Engine::Engine(const Ref<platform::Sprite>& rootSprite) : Engine(rootSprite, EngineDef::fromSettings()) {}

// Engine::stage must be set before this runs: without it listenToStage() adds nothing, and the
// constructor does not try again. The root may be null; the containers are then made but attached
// to nothing.
Engine::Engine(const Ref<platform::Sprite>& rootSprite, const EngineDef& def)
    : ActorHost(static_cast<SceneState&>(*this)), gameAttributes(make<Map>()), def_(def) {
    isFullScreen = false;
    keyPollOccurred = false;
    shaderLayer = make<platform::Sprite>();
    if (rootSprite) {
        rootSprite->setMouseChildren(false);
        rootSprite->setMouseEnabled(false);
    }
    // Only switches the flag on; settings without debugDraw leave a DEBUG_DRAW that is already set
    // as it is.
    if (def.debugDraw) DEBUG_DRAW = true;
    connectLowerLayers();
    engine = Ref<Engine>(this);
    ScriptLink::setEngine(this);
    // Must come before readScreenFromRoot(), which reads the static and not the parameter.
    root = rootSprite;
    readScreenFromRoot();
    NO_PHYSICS = def.noPhysics;
    listenToStage();
    // Kept for the caller: a constructor that threw would leave the statics
    // above holding an object that is gone.
    try {
        begin(def.firstScene);
    } catch (...) {
        // Replaces a data or model failure that begin() had recorded before it threw, so the
        // exception that really ended the start is the one reported.
        startFailure = std::current_exception();
    }
    // Added after begin() has filled the root, so that it lies above those containers. As the
    // catch ends the exception, this also happens after a failed start.
    if (root) root->addChild(shaderLayer);
}

// The stage's listeners hold a raw pointer to this object, so each must be gone before the object
// is; one left behind would call into freed memory at the next event.
Engine::~Engine() {
    if (stage) {
        stage->removeEventListener("enterFrame", frameListener_);
        stage->removeEventListener("activate", activateListener_);
        stage->removeEventListener("deactivate", deactivateListener_);
        stage->removeEventListener("keyDown", keyDownListener_);
        if (firstFrameListener_) stage->removeEventListener("enterFrame", firstFrameListener_);
    }
}

void Engine::refitScreen() { readScreenFromRoot(); }

// Runs once. It takes off its own listener and zeroes the handle before any early return, so later
// frames do not come here and the destructor has nothing left to remove.
void Engine::startFadeAtFirstFrame() {
    if (stage && firstFrameListener_) stage->removeEventListener("enterFrame", firstFrameListener_);
    firstFrameListener_ = 0;
    Ref<Transition> fade = std::move(firstFade_);
    // A transition that replaced the first one in enter, or a first one that has already ended, is
    // left alone; restarting it would cover a scene already in view.
    firstFade_ = nullptr;
    // Only while it is still the enter transition that runs.
    if (!fade || fade != enter || !fade->isActive() || fade->isComplete()) return;
    // Only a FadeTransition has the overlay rectangle whose tween is restarted below; a transition
    // of another type simply runs on.
    auto* overlay = dynamic_cast<FadeTransition*>(fade.get());
    if (!overlay) return;
    // Its tween has counted the load of the first scene: a new one starts now,
    // from the opaque overlay, at the screen's size as it stands.
    if (overlay->rect) platform::Actuate::unload(overlay->rect);
    overlay->cleanup();
    overlay->start();
}

// Copies the root's placement into the shared run values. Scales stay fractional, while offsets
// are cut to whole pixels. Without a root the earlier values stand.
void Engine::readScreenFromRoot() {
    if (!root) return;
    screenScaleX = root->scaleX();
    screenScaleY = root->scaleY();
    screenOffsetX = runtime::truncate(root->x());
    screenOffsetY = runtime::truncate(root->y());
}

// Keeps the handle of each listener, since the destructor can only remove them by handle.
void Engine::listenToStage() {
    if (!stage) return;
    // The engine lives for the whole run; a raw pointer keeps the stage from
    // holding it alive.
    Engine* self = this;
    frameListener_ = stage->addEventListener("enterFrame", [self](platform::Event&) { self->onUpdate(Dynamic()); });
    deactivateListener_ =
        stage->addEventListener("deactivate", [self](platform::Event&) { self->onFocusLost(Dynamic()); });
    activateListener_ = stage->addEventListener("activate", [self](platform::Event&) { self->onFocus(Dynamic()); });
}

// Stops the frame updates but leaves the focus listeners in place. Zeroing the handle makes a
// second call do nothing.
void Engine::stopListeningForFrames() {
    if (stage && frameListener_) stage->removeEventListener("enterFrame", frameListener_);
    frameListener_ = 0;
}

// The order matters: containers, drawing interface, channels and game attributes all exist before
// loadScene() is called as the last step. Failures while reading data are caught here, but one
// from loadScene() goes on to the caller.
void Engine::begin(std::int32_t initSceneID) {
    loadedAtlases = make<runtime::IntMap>();
    atlasesToLoad = make<runtime::IntMap>();
    atlasesToUnload = make<runtime::IntMap>();
    Input::enable();
    Input::define(INTERNAL_SHIFT, make<Array>(std::initializer_list<Dynamic>{Dynamic(16)}));
    Input::define(INTERNAL_CTRL, make<Array>(std::initializer_list<Dynamic>{Dynamic(17)}));
    const EngineDef def = settings();
    landscape = def.landscape;
    std::int32_t stageWidth = def.stageWidth;
    std::int32_t stageHeight = def.stageHeight;
    screenWidth = stageWidth;
    screenHeight = stageHeight;
    // Halves are whole pixels: a stage 641 wide gives 320.
    screenWidthHalf = runtime::truncate(stageWidth * 0.5);
    screenHeightHalf = runtime::truncate(stageHeight * 0.5);

    // Broken or missing game data is reported and the engine goes on without it.
    try {
        Data::get();
    } catch (const std::exception& e) {
        const std::string why = std::string("Could not load the game data: ") + e.what();
        QTRACE(why);
        startFailure = std::make_exception_ptr(platform::FatalError(why));
    }
    GameModel* model = nullptr;
    try {
        // The pointer is set before loadScenes() runs, so if only the scenes fail to read, the
        // atlases and game attributes below are still taken from the model.
        model = GameModel::get();
        if (model) GameModelReader::loadScenes(*model);
    } catch (const std::exception& e) {
        const std::string why = std::string("Could not read the game model: ") + e.what();
        QTRACE(why);
        // Keeps the first failure: when the game data could not be loaded either, that error is
        // the likelier cause and stays the one reported.
        if (!startFailure) startFailure = std::make_exception_ptr(platform::FatalError(why));
    }
    if (model) {
        // Only atlases marked active are queued. The id serves as both key and value, so the map
        // works as a set.
        for (const auto& [id, atlas] : model->atlases) {
            if (atlas && atlas->active) atlasesToLoad->set(id, Dynamic(id));
        }
    }

    started = true;
    shakeIntensity = 0.01;
    tileUpdated = false;
    shakeTimer = 0;
    isShaking = false;
    leave = nullptr;
    enter = nullptr;
    cameraX = cameraY = 0;
    stepClock.start(platform::System::getTimer());
    sceneWidth = stageWidth;
    sceneHeight = stageHeight;

    colorLayer = make<platform::Shape>();
    master = make<platform::Sprite>();
    hudLayer = make<platform::Sprite>();
    transitionLayer = make<platform::Sprite>();
    transitionBitmapLayer = make<platform::Sprite>();
    debugLayer = make<platform::Sprite>();
    // The one drawing interface of the run.
    if (!g) g = make<G>();
    if (root) {
        root->addChild(colorLayer);
        root->addChild(master);
        root->addChild(hudLayer);
        root->addChild(transitionLayer);
        root->addChild(debugLayer);
    }

    actorsToCreateInNextScene = make<Array>();
    // Replaces the constructor's map, so attributes set before begin() are dropped; the model's
    // values are copied in further down.
    gameAttributes = make<Map>();
    if (def.showConsole) {
        stats = make<platform::StatsOverlay>();
        if (stage) {
            // Goes on the stage and not into root, so the root's scale and offset do not move it.
            // It sits against the right edge: a stage 1280 wide and an overlay 100 wide give x =
            // 1180.
            stage->addChild(stats);
            stats->setX(stage->stageWidth - stats->width());
        }
    }
    if (model && model->gameAttributes) {
        for (const auto& [key, value] : model->gameAttributes->entries) gameAttributes->set(key, value);
    }

    channels = make<Array>();
    // Each channel is stored at the index equal to its number, 0 to 31; soundFinished() relies on
    // this to find a channel by number.
    for (std::int32_t i = 0; i < kSoundChannels; ++i) channels->push(Dynamic(make<SoundChannel>(this, i)));

    enter = make<FadeInTransition>(0.5);
    enter->start();
    // Remembered apart from enter, so that startFadeAtFirstFrame() can tell whether another
    // transition has taken its place by then.
    firstFade_ = enter;
    if (stage) {
        // Ahead of the frame listener, so the first frame's steps see the new clock.
        Engine* self = this;
        // The frame listener was already added by listenToStage(), so the order of adding cannot
        // put this one first; the priority of 1 does.
        firstFrameListener_ =
            stage->addEventListener("enterFrame", [self](platform::Event&) { self->startFadeAtFirstFrame(); }, false, 1);
    }
    sceneToEnter = initSceneID;
    loadScene(initSceneID);
}

// ---- behaviours, messages, tasks, game attributes ----

Dynamic Engine::getValue(const std::string& behaviorName, const std::string& attributeName) {
    // With no behaviour manager, reads and messages in this group give a null Dynamic and
    // setValue() drops the value, so scripts may call them without a scene.
    return behaviors ? behaviors->getAttribute(behaviorName, attributeName) : Dynamic();
}

void Engine::setValue(const std::string& behaviorName, const std::string& attributeName, const Dynamic& value) {
    if (behaviors) behaviors->setAttribute(behaviorName, attributeName, value);
}

Dynamic Engine::shout(const std::string& message, const Ref<Array>& args) {
    return behaviors ? behaviors->call(message, args) : Dynamic();
}

Dynamic Engine::say(const std::string& behaviorName, const std::string& message, const Ref<Array>& args) {
    return behaviors ? behaviors->call2(behaviorName, message, args) : Dynamic();
}

namespace {

// A hook, when installed, has the final word: if it returns null there is no second lookup in the
// game data. An unknown id gives null.
Ref<Behavior> behaviorDefinition(std::int32_t id) {
    if (DataHooks::behaviorDefinition) return DataHooks::behaviorDefinition(id);
    if (!Data::instance) return nullptr;
    auto it = Data::instance->behaviors.find(id);
    return it == Data::instance->behaviors.end() ? nullptr : it->second;
}

}  // namespace

// Builds each enabled instance from its template with an attribute map of its own. Example: an
// event template has a number "hp" and a list "items", and the instance gives only hp = 5; the
// behaviour gets hp = 5 and an empty "items". Other attributes without an instance value are left
// out of the map.
void Engine::initBehaviors(const Ref<BehaviorManager>& manager, const Ref<Map>& behaviorValues, const Dynamic& parent,
                           const Ref<Engine>& engine, bool initialize) {
    if (!behaviorValues || !manager) return;
    for (const auto& [key, value] : behaviorValues->entries) {
        Ref<BehaviorInstance> bi = value.as<BehaviorInstance>();
        if (!bi || !bi->enabled) continue;
        Ref<Behavior> tmpl = behaviorDefinition(bi->behaviorID);
        if (!tmpl) {
            QTRACE("Non-Existent Behavior ID (Init): " + runtime::numberToString(bi->behaviorID));
            continue;
        }
        auto attributes = make<Map>();
        auto copyOf = [](const Attribute& att, Dynamic v) {
            return make<Attribute>(att.ID, att.fieldName, att.fullName, std::move(v), att.type, Dynamic(), att.hidden);
        };
        // Every event behaviour gets new containers here; sharing the template's would let one
        // behaviour's changes show up in another.
        if (tmpl->isEvent && tmpl->attributes) {
            for (const auto& [k, a] : tmpl->attributes->entries) {
                Ref<Attribute> att = a.as<Attribute>();
                if (!att) continue;
                if (att->type == "list") attributes->set(k, Dynamic(copyOf(*att, Dynamic(make<Array>()))));
                else if (att->type == "map") attributes->set(k, Dynamic(copyOf(*att, Dynamic(make<Map>()))));
            }
        }
        // Runs second so that the instance's values replace the empty containers set above. A
        // value whose key the template does not know is skipped, since its type and names come
        // from the template.
        if (bi->values && tmpl->attributes) {
            for (const auto& [k, v] : bi->values->entries) {
                const Dynamic* found = tmpl->attributes->entries.find(k);
                Ref<Attribute> att = found ? found->as<Attribute>() : nullptr;
                if (att) attributes->set(k, Dynamic(copyOf(*att, v)));
            }
        }
        const runtime::ClassInfo* cls = engine ? tmpl->namedClass() : nullptr;
        manager->add(make<Behavior>(cls, parent, engine, tmpl->ID, tmpl->name, tmpl->classname, true, false,
                                    attributes, tmpl->type, tmpl->isEvent));
    }
    // Done after the loop, so that every behaviour is already in the manager when the first script
    // is initialised.
    if (initialize) manager->initScripts();
}

void Engine::addTask(const Ref<TimedTask>& task) {
    if (!tasks) tasks = make<Array>();
    tasks->push(Dynamic(task));
}

void Engine::removeTask(const Ref<TimedTask>& task) {
    if (tasks) tasks->remove(Dynamic(task));
}

void Engine::updateTasks() {
    // Keep the list alive: a closure may switch the scene and drop it.
    Ref<Array> list = tasks;
    if (!list) return;
    // The length is read anew on each pass, so a task that a closure appends to this list gets its
    // first update in the same step. After a scene switch the walk still goes on over the old
    // list.
    for (std::int32_t i = 0; i < list->length();) {
        Ref<TimedTask> t = list->get(i).as<TimedTask>();
        // A task marked done before its turn gets no further update and is only taken out.
        if (t && !t->done) t->update(STEP_SIZE);
        if (!t || t->done) {
            // The closure may have changed the list: take out this very task.
            std::int32_t at = list->get(i) == Dynamic(t) ? i : list->indexOf(Dynamic(t));
            // The index normally stays put after a removal, because the next task moves into the
            // gap: in [A, B, C] with B done at 1, C slides to 1 and is updated next.
            if (at >= 0) list->items.erase(list->items.begin() + at);
            if (at < 0 || at > i) ++i;
        } else {
            ++i;
        }
    }
}

void Engine::setGameAttribute(const std::string& name, const Dynamic& value) { gameAttributes->set(name, value); }

Dynamic Engine::getGameAttribute(const std::string& name) const { return gameAttributes->get(name); }

void Engine::soundFinished(std::int32_t channelNum) {
    Ref<SoundChannel> sc = channels ? channels->get(channelNum).as<SoundChannel>() : nullptr;
    if (!sc) return;
    // Holds a reference to the ended sound, so the comparison at the end is against this very
    // object even if a listener replaces it on the channel.
    Ref<platform::SoundChannel> ended = sc->currentSound;
    if (soundListeners) {
        // Both lists are fetched before either is called, so a channel listener that starts
        // another clip does not change whose clip listeners are told.
        Dynamic byChannel = soundListeners->get(Dynamic(channelNum));
        Dynamic byClip = sc->currentClip ? soundListeners->get(Dynamic(sc->currentClip)) : Dynamic();
        if (!byChannel.isNull()) invokeListeners(byChannel);
        if (!byClip.isNull()) invokeListeners(byClip);
    }
    // A listener may have started another sound on the channel: that one plays on.
    if (sc->currentSound == ended) sc->currentSound = nullptr;
}

}  // namespace quarvel
