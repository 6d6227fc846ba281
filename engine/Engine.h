#pragma once
// The single engine object. It holds the current scene's state (its SceneState
// base: physics world, actors, layers, regions, tasks, listener lists) and what
// lives for the whole run: the display containers that everything is drawn
// into, the sound channels, the atlas sets and the game attributes. It runs the
// fixed-step frame loop, dispatches collisions to the scene's listeners and
// switches scenes.

#include <cstdint>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/world/IdTable.h"
#include "engine/input/InputHost.h"
#include "engine/world/ActorHost.h"
#include "engine/world/ActorTable.h"
#include "engine/world/JointTable.h"
#include "engine/world/LayerStack.h"
#include "engine/world/RegionTable.h"
#include "engine/world/SceneCamera.h"
#include "engine/world/SceneState.h"
#include "engine/layers/SceneHost.h"
#include "engine/run/EngineDef.h"
#include "engine/run/StepClock.h"
#include "engine/run/RunValues.h"
#include "runtime/ClassInfo.h"
#include "runtime/Dynamic.h"

struct b2Vec2;
class b2Body;
class b2DistanceJoint;
class b2Joint;
class b2PrismaticJoint;
class b2RevoluteJoint;
class b2Shape;

namespace platform {
class DisplayObject;
class Event;
class KeyboardEvent;
class Shape;
class Sprite;
class Stage;
}  // namespace platform

namespace runtime {
template <class T>
class ClassBuilder;
class IntMap;
}  // namespace runtime

namespace quarvel {

class Actor;
class ActorInstance;
class ActorType;
class BehaviorManager;
class RegularLayer;
class Collision;
class EventMaster;
class ListenerMap;
class PhysicsDebugDraw;
class PhysicsWorld;
class Region;
class Terrain;
class TimedTask;
class Transition;

class Engine : public runtime::Object, public SceneState, public SceneHost, public ActorHost,
               public InputHost {
    RUNTIME_CLASS()
public:
    // A bare engine: a new, empty scene state (listener lists, tables, tasks,
    // the scene's behaviours), no scene, no display stack and no start. Stores
    // itself in Engine::engine and Script::engine.
    Engine();
    // The engine of the run: takes the root display object and the engine's
    // settings, listens to the stage (Engine::stage) for frames and focus,
    // runs begin() with the settings' first scene and puts the shader
    // container on top.
    Engine(const runtime::Ref<platform::Sprite>& root, const EngineDef& def);
    // The same with the settings the game's settings class gives.
    explicit Engine(const runtime::Ref<platform::Sprite>& root);
    ~Engine() override;

    // What ended begin() when the first scene could not be loaded, or what
    // kept the game data or model from loading (the engine goes on without
    // them); the start-up that made the engine rethrows it.
    std::exception_ptr startFailure;

    // ---- run state (the scene's own state is the SceneState base) ----
    double physicalWidth = 0;
    double physicalHeight = 0;
    runtime::Ref<Transition> leave;
    runtime::Ref<Transition> enter;
    std::int32_t sceneToEnter = 0;
    std::int32_t shakeTimer = 0;
    double shakeIntensity = 0;
    bool isShaking = false;
    runtime::Ref<runtime::Array> channels;  // of SoundChannel, index = channel number
    // The display stack in root, back to front: colorLayer, master, hudLayer,
    // transitionLayer, debugLayer, shaderLayer.
    runtime::Ref<platform::Shape> colorLayer;
    runtime::Ref<platform::Sprite> master;
    runtime::Ref<platform::Sprite> hudLayer;
    runtime::Ref<platform::Sprite> transitionBitmapLayer;  // never put into root
    runtime::Ref<platform::Sprite> transitionLayer;
    runtime::Ref<platform::Sprite> debugLayer;
    // The physics debug view over debugLayer, made with each physics world.
    std::unique_ptr<PhysicsDebugDraw> debugDrawer;
    // The drawing interface handed to drawing listeners (a G, made by begin).
    runtime::Ref<runtime::Object> g;
    // Actors queued by createActorInNextScene for the next scene load.
    runtime::Ref<runtime::Array> actorsToCreateInNextScene;
    bool tileUpdated = false;
    runtime::Ref<runtime::IntMap> loadedAtlases;
    runtime::Ref<runtime::IntMap> atlasesToLoad;
    runtime::Ref<runtime::IntMap> atlasesToUnload;
    runtime::Ref<runtime::Map> gameAttributes;
    // Called once a frame after its steps with the frame's elapsed milliseconds
    // (then the list, as listeners are); kept across scenes, for what lives for
    // the whole run. Null until something adds the first.
    runtime::Ref<runtime::Array> frameListeners;
    // The frame loop's clock; by name its fields are the engine's "lastTime"
    // and "acc".
    StepClock stepClock;
    double mx = 0;
    double my = 0;

    // ---- full screen and shaders ----
    runtime::Dynamic shader;
    runtime::Ref<platform::Sprite> shaderLayer;
    // Post-process passes (display objects): null until the first is added.
    runtime::Ref<runtime::Array> shaders;
    bool isFullScreen = false;
    // The debug statistics overlay, when the settings ask for a console.
    runtime::Ref<platform::DisplayObject> stats;

    // Set inside a step from its key-listener poll to the end of its actor pass.
    bool keyPollOccurred = false;

    // ---- statics ----
    // The display and physics values of the run are RunValues'; the engine
    // names them as its own statics (by name and in C++).
    static inline std::string& IMG_BASE = RunValues::IMG_BASE;
    static inline double& SCALE = RunValues::SCALE;
    static inline bool& NO_PHYSICS = RunValues::NO_PHYSICS;
    static inline double& cameraX = RunValues::cameraX;
    static inline double& cameraY = RunValues::cameraY;
    static inline double& screenScaleX = RunValues::screenScaleX;
    static inline double& screenScaleY = RunValues::screenScaleY;
    static inline std::int32_t& screenOffsetX = RunValues::screenOffsetX;
    static inline std::int32_t& screenOffsetY = RunValues::screenOffsetY;
    static inline std::int32_t& screenWidth = RunValues::screenWidth;
    static inline std::int32_t& screenHeight = RunValues::screenHeight;
    static inline std::int32_t& sceneWidth = RunValues::sceneWidth;
    static inline std::int32_t& sceneHeight = RunValues::sceneHeight;
    static inline std::int32_t& screenWidthHalf = RunValues::screenWidthHalf;
    static inline std::int32_t& screenHeightHalf = RunValues::screenHeightHalf;
    // Pixels per physics unit.
    static constexpr double physicsScale = RunValues::physicsScale;

    static std::string DOODAD;
    static std::string INTERNAL_SHIFT;
    static std::string INTERNAL_CTRL;
    static bool DEBUG_DRAW;
    static bool isStandardIOS, isExtendedIOS, isIPhone6, isIPhone6Plus, isTabletIOS;
    static runtime::Ref<Engine> engine;
    static bool landscape;
    static inline bool& paused = RunValues::paused;
    static bool started;
    // The queue of native-service events, one for the whole run.
    static runtime::Ref<EventMaster> events;
    // Readable by name; the physics step keeps its own fixed iterations.
    static std::int32_t ITERATIONS;
    // Off-screen tolerance in pixels.
    static inline std::int32_t& paddingLeft = RunValues::paddingLeft;
    static inline std::int32_t& paddingRight = RunValues::paddingRight;
    static inline std::int32_t& paddingTop = RunValues::paddingTop;
    static inline std::int32_t& paddingBottom = RunValues::paddingBottom;
    static runtime::Dynamic ngID;
    static std::string ngKey;
    static runtime::Dynamic movieClip;
    // The platform's stage and the root container (null until the application has them).
    static runtime::Ref<platform::Stage> stage;
    static runtime::Ref<platform::Sprite> root;
    static constexpr std::int32_t STEP_SIZE = 10;
    static constexpr std::int32_t MS_PER_SEC = 1000;
    // The last frame's elapsed time in ms, at most 200.
    static double elapsedTime;
    static double timeScale;
    static bool debug;
    static bool debugDraw;

    // Puts every run-wide static back to its value at program start: the
    // engine's own (no engine, stage or root; an empty event queue), the
    // RunValues and the scripts' engine. Tests call it between cases.
    static void resetStatics();

    // ---- start ----
    // Prepares what lives for the whole run and loads the first scene.
    void begin(std::int32_t initSceneID);

    // ---- unit conversions ----
    static double toPhysicalUnits(double x) { return RunValues::toPhysicalUnits(x); }
    static double toPixelUnits(double x) { return RunValues::toPixelUnits(x); }
    double getPhysicalWidth() const { return physicalWidth; }
    double getPhysicalHeight() const { return physicalHeight; }

    // ---- listener calls ----
    // Each calls the list by the engine's listener convention (see
    // event/ListenerCalls.h) with the values given, then the list itself.
    static void invokeListeners(const runtime::Dynamic& listeners);
    static void invokeListeners2(const runtime::Dynamic& listeners, const runtime::Dynamic& a);
    static void invokeListeners3(const runtime::Dynamic& listeners, const runtime::Dynamic& a,
                                 const runtime::Dynamic& b);
    static void invokeListeners4(const runtime::Dynamic& listeners, const runtime::Dynamic& a,
                                 const runtime::Dynamic& b, const runtime::Dynamic& c);
    static void invokeListeners5(const runtime::Dynamic& listeners, const runtime::Dynamic& a,
                                 const runtime::Dynamic& b, const runtime::Dynamic& c, const runtime::Dynamic& d);
    static void invokeListeners6(const runtime::Dynamic& listeners, const runtime::Dynamic& a,
                                 const runtime::Dynamic& b, const runtime::Dynamic& c, const runtime::Dynamic& d,
                                 const runtime::Dynamic& e);

    // Hands one collision record of the step to the scene's type and group
    // listeners, at most once per pair of actors and step.
    void handleCollision(const runtime::Ref<Actor>& a, const runtime::Ref<Collision>& event) override;

    // ---- frame loop ----
    void update(double elapsedTime);
    void onUpdate(const runtime::Dynamic& event);
    void postUpdate(double currTime);
    void onFocus(const runtime::Dynamic& event);
    void onFocusLost(const runtime::Dynamic& event);
    void focusChanged(bool lost);
    void pause();
    void unpause();
    static bool isPaused() { return paused; }
    void draw();
    // Shakes the scene layers for `duration` seconds, by up to intensity times the screen size.
    void shakeScreen(double intensity, double duration);
    void stopShakingScreen();

    // ---- scenes ----
    // Creates the per-scene state and loads the scene (-1: the game's default).
    void loadScene(std::int32_t sceneID);
    void initPhysics();
    void cleanup();
    void switchScene(std::int32_t sceneID, const runtime::Ref<Transition>& leave,
                     const runtime::Ref<Transition>& enter);
    void enterScene();
    bool isTransitioning();
    bool isTransitioningOut();
    void createActorInNextScene(const runtime::Dynamic& type, double x, double y, std::int32_t layer);

    // ---- behaviours, messages, tasks, game attributes, sound ----
    runtime::Dynamic getValue(const std::string& behaviorName, const std::string& attributeName);
    void setValue(const std::string& behaviorName, const std::string& attributeName, const runtime::Dynamic& value);
    runtime::Dynamic shout(const std::string& message, const runtime::Ref<runtime::Array>& args);
    runtime::Dynamic say(const std::string& behaviorName, const std::string& message,
                         const runtime::Ref<runtime::Array>& args);

    // Turns behaviour values (key -> BehaviorInstance) into live behaviours of the
    // manager; with initialize, their scripts are created and initialised.
    static void initBehaviors(const runtime::Ref<BehaviorManager>& manager, const runtime::Ref<runtime::Map>& behaviorValues,
                              const runtime::Dynamic& parent, const runtime::Ref<Engine>& engine, bool initialize);

    void addTask(const runtime::Ref<TimedTask>& task);
    void removeTask(const runtime::Ref<TimedTask>& task);
    // One step of the timed tasks: each gets update(STEP_SIZE); finished ones leave.
    void updateTasks();

    void setGameAttribute(const std::string& name, const runtime::Dynamic& value);
    runtime::Dynamic getGameAttribute(const std::string& name) const;

    // A sound channel's sound ended: the channel's listeners, then the sound's.
    void soundFinished(std::int32_t channelNum);

    // ---- full screen and shaders ----
    void onKeyDown(const runtime::Dynamic& event);
    bool isInFullScreen();
    void toggleFullscreen(const runtime::Dynamic& leave);
    // After the root was fitted to the screen again (a stage resized in full
    // screen): the engine takes the root's new scale and offset.
    void refitScreen();
    void addShader(const runtime::Ref<platform::DisplayObject>& postProcess, const runtime::Dynamic& addToLayer);
    void clearShaders();
    void toggleShadersForHUD();
    void resetShaders();

    // ---- scene loading steps ----
    // Scene loading, after the per-scene state is new: the layers and the
    // terrain outlines, then (by the facets) regions, terrain regions, placed
    // actors, joints, the actors queued for this scene, and the placed
    // actors' behaviours.
    void loadTerrain();
    // Fills master with the scene's layers back to front (file orders count
    // from the front) and picks the bottom, middle and top interactive layers.
    void initLayers();
    void setColorBackground(const runtime::Ref<runtime::Object>& background);
    void loadDeferredActors();
    // By-name entries of the load steps and the layer operations, for Engine's class table.
    static void describeSceneMembers(runtime::ClassBuilder<Engine>& b);

    // ---- sleeping and unit conversion ----
    void enableGlobalSleeping();
    void disableGlobalSleeping();
    // Scale a Box2D vector in place and return it.
    static b2Vec2& vToPhysicalUnits(b2Vec2& v);
    static b2Vec2& vToPixelUnits(b2Vec2& v);
    // By-name entries of the actor operations and the camera, for Engine's class table.
    static void describeActorMembers(runtime::ClassBuilder<Engine>& b);

    // ---- the scene's facets ----
    // The scene's actor table, layer stack, region and joint tables and
    // camera, each over the scene state; by name their operations are the
    // engine's own.
    ActorTable& actors() override { return actorTable_; }
    LayerStack& layers() override { return layerStack_; }
    RegionTable& regions() { return regionTable_; }
    JointTable& joints() { return jointTable_; }
    SceneCamera& camera() { return sceneCamera_; }
    const ActorTable& actors() const { return actorTable_; }
    const LayerStack& layers() const { return layerStack_; }
    const RegionTable& regions() const { return regionTable_; }
    const JointTable& joints() const { return jointTable_; }

    // By-name entries of the region operations, for Engine's class table.
    static void describeRegionMembers(runtime::ClassBuilder<Engine>& b);
    // By-name entries of the joint operations that take bodies and joints.
    static void describeJointMembers(runtime::ClassBuilder<Engine>& b);
    // By-name entries of the scene's tables by id (live views), the pause
    // test and the vector unit conversions, for Engine's class table.
    static void describeTableMembers(runtime::ClassBuilder<Engine>& b);

    // ---- what the scene's models and the actors ask of the engine ----
    PhysicsWorld* physicsWorld() override { return world.get(); }
    platform::Sprite* hud() override;
    runtime::Ref<runtime::Array> inputListeners(InputHost::List which) override;
    runtime::Ref<runtime::Array> polledKeyListeners(const std::string& control) override;
    void mountTerrainGrid(const runtime::Ref<Grid>& grid) override;

private:
    // The settings handed over; a bare engine reads the game's when it begins.
    EngineDef settings() const { return def_ ? *def_ : EngineDef::fromSettings(); }
    std::optional<EngineDef> def_;

    // Points the lower layers' hooks (transition layer, sound channels) at the engine of the run.
    static void connectLowerLayers();

    // Replaces the scene state with a new, empty one. The old one is released
    // after the swap, so whatever its objects do as they go finds the new state.
    void resetSceneState();
    // The walk of the tasks, key listeners, update listeners, physics, regions and actors of one step.
    void stepActors(double elapsed);
    void readScreenFromRoot();
    void listenToStage();
    void stopListeningForFrames();
    void onStageKeyDown(const platform::KeyboardEvent& e);
    // The fade-in begun with the engine starts its clock again at the first
    // frame the platform draws, so the time the first scene took to load (and
    // the window to reach its size) is not taken from it.
    void startFadeAtFirstFrame();
    // Collision dispatch of one key pair (forward, then reverse).
    void dispatchPair(const runtime::Ref<Collision>& event, std::int32_t k1, std::int32_t k2, bool forward);

    std::uint64_t frameListener_ = 0;
    std::uint64_t activateListener_ = 0;
    std::uint64_t deactivateListener_ = 0;
    std::uint64_t keyDownListener_ = 0;
    // The fade-in of begin and the stage listener that waits for the first frame.
    runtime::Ref<Transition> firstFade_;
    std::uint64_t firstFrameListener_ = 0;

    // The scene's facets, over the scene state.
    LayerStack layerStack_{*this, master};
    ActorTable actorTable_{*this, layerStack_};
    RegionTable regionTable_{*this, actorTable_};
    JointTable jointTable_{*this};
    SceneCamera sceneCamera_{*this, layerStack_};
};

}  // namespace quarvel
