#pragma once
// The single engine object. It owns the current scene's state (physics world,
// actors, layers, regions, tasks, listener lists), the display containers that
// everything is drawn into, the sound channels and the game attributes; it runs
// the fixed-step frame loop, dispatches collisions to the scene's listeners and
// switches scenes.

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/IdTable.h"
#include "engine/graphics/transitions/Transition.h"
#include "engine/models/actor/Actor.h"
#include "runtime/ClassInfo.h"
#include "runtime/Dynamic.h"
#include "runtime/IntMap.h"

namespace platform {
class DisplayObject;
class Event;
class KeyboardEvent;
class Shape;
class Sprite;
class Stage;
}  // namespace platform

namespace quarvel {

class BehaviorManager;
class Collision;
class EventMaster;
class ListenerMap;
class PhysicsWorld;
class TimedTask;

class Engine : public runtime::Object {
    RUNTIME_CLASS()
public:
    // A bare engine: the per-scene state only (listener lists, tables, tasks,
    // the scene's behaviours), no display stack and no start. Stores itself in
    // Engine::engine and Script::engine.
    Engine();
    // The engine of the run: takes the root display object, listens to the
    // stage (Engine::stage) for frames and focus, runs begin() with the game's
    // first scene and puts the shader container on top.
    explicit Engine(const runtime::Ref<platform::Sprite>& root);
    ~Engine() override;

    // ---- scene and run state ----
    std::unique_ptr<PhysicsWorld> world;  // null without physics
    double gravityX = 0;
    double gravityY = 0;
    double physicalWidth = 0;
    double physicalHeight = 0;
    runtime::Ref<Transition> leave;
    runtime::Ref<Transition> enter;
    std::int32_t sceneToEnter = 0;
    std::int32_t shakeTimer = 0;
    double shakeIntensity = 0;
    bool isShaking = false;
    // The scene being played; null before the first load and between the
    // clean-up of a scene and the load of the next.
    runtime::Ref<runtime::Object> scene;
    runtime::Ref<Actor> camera;
    runtime::Ref<runtime::Array> channels;  // of SoundChannel, index = channel number
    runtime::Ref<runtime::Array> tasks;     // of TimedTask
    IdTable<runtime::Ref<Actor>> regions{32};
    runtime::Ref<runtime::IntMap> terrainRegions;
    runtime::Ref<runtime::IntMap> joints;
    runtime::Ref<platform::DisplayObject> defaultGroup;
    // The display stack in root, back to front: colorLayer, master, hudLayer,
    // transitionLayer, debugLayer, shaderLayer.
    runtime::Ref<platform::Shape> colorLayer;
    runtime::Ref<platform::Sprite> master;
    runtime::Ref<platform::Sprite> hudLayer;
    runtime::Ref<platform::Sprite> transitionBitmapLayer;  // never put into root
    runtime::Ref<platform::Sprite> transitionLayer;
    runtime::Ref<platform::Sprite> debugLayer;
    // The drawing interface handed to drawing listeners (null until one exists).
    runtime::Ref<runtime::Object> g;
    std::unordered_map<std::int32_t, runtime::Ref<runtime::Object>> groups;
    runtime::Ref<runtime::Map> reverseGroups;
    IdTable<runtime::Ref<Actor>> allActors{256};
    std::int32_t nextID = 0;
    runtime::Ref<runtime::IntMap> actorsPerLayer;
    IdTable<runtime::Ref<Actor>> hudActors{64};
    runtime::Ref<runtime::IntMap> actorsOfType;          // type id -> list of Actor
    runtime::Ref<runtime::IntMap> recycledActorsOfType;  // type id -> pool list of Actor
    runtime::Ref<runtime::Array> actorsToCreateInNextScene;
    IdTable<runtime::Ref<runtime::Object>> layers;
    runtime::Ref<runtime::Map> layersByName;
    runtime::Ref<runtime::Array> interactiveLayers;
    runtime::Ref<runtime::Array> backgroundLayers;
    runtime::Ref<runtime::Map> dynamicTiles;
    runtime::Ref<runtime::Array> animatedTiles;
    std::int32_t topLayer = 0;
    std::int32_t bottomLayer = 0;
    std::int32_t middleLayer = 0;
    runtime::Ref<runtime::IntMap> layersToDraw;
    bool tileUpdated = false;
    runtime::Ref<runtime::IntMap> loadedAtlases;
    runtime::Ref<runtime::IntMap> atlasesToLoad;
    runtime::Ref<runtime::IntMap> atlasesToUnload;
    runtime::Ref<runtime::Array> actorsToCreate;
    runtime::Ref<runtime::Map> gameAttributes;
    runtime::Ref<BehaviorManager> behaviors;
    double lastTime = 0;
    double acc = 0;
    double mx = 0;
    double my = 0;
    // Actor id -> ids of the actors already dispatched with it in this step.
    IdTable<std::vector<std::int32_t>> collisionPairs{32};
    runtime::Ref<runtime::Array> disableCollisionList;

    // ---- listener lists of the scene ----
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
    static std::string DOODAD;
    static std::string INTERNAL_SHIFT;
    static std::string INTERNAL_CTRL;
    static bool NO_PHYSICS;
    static bool DEBUG_DRAW;
    // Image folder ("1x", "2x", ...) and image scale, set at start-up.
    static std::string IMG_BASE;
    static double SCALE;
    static bool isStandardIOS, isExtendedIOS, isIPhone6, isIPhone6Plus, isTabletIOS;
    static runtime::Ref<Engine> engine;
    static bool landscape;
    // The camera offset: the negated camera position in screen pixels.
    static double cameraX, cameraY;
    // Stage pixels to logical stage coordinates: (stage - offset) / scale.
    static double screenScaleX, screenScaleY;
    static std::int32_t screenOffsetX, screenOffsetY;
    static std::int32_t screenWidth, screenHeight;
    static std::int32_t sceneWidth, sceneHeight;
    static std::int32_t screenWidthHalf, screenHeightHalf;
    static bool paused;
    static bool started;
    // The queue of native-service events, one for the whole run.
    static runtime::Ref<EventMaster> events;
    static std::int32_t ITERATIONS;
    // Pixels per physics unit.
    static constexpr double physicsScale = 10.0;
    // Off-screen tolerance in pixels.
    static std::int32_t paddingLeft, paddingRight, paddingTop, paddingBottom;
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

    // ---- start ----
    // Prepares what lives for the whole run and loads the first scene.
    virtual void begin(std::int32_t initSceneID);

    // ---- unit conversions ----
    static double toPhysicalUnits(double x) { return x / physicsScale; }
    static double toPixelUnits(double x) { return x * physicsScale; }
    double getPhysicalWidth() const { return physicalWidth; }
    double getPhysicalHeight() const { return physicalHeight; }

    // ---- listener calls ----
    // Every listener of the list gets the values and then the list itself. The
    // length is read before every call; a listener that left the list during
    // its call does not make the next one be skipped, nor does the removal of
    // a listener that was already called. Whatever a listener throws is traced
    // and the next listener runs. A null element traces "Null Function Pointer".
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
    // The common loop; `line` is the source line its trace lines report.
    static void callListeners(const runtime::Dynamic& listeners, runtime::Args values, int line);
    static void callListeners(const runtime::Dynamic& listeners, std::initializer_list<runtime::Dynamic> values,
                              int line) {
        callListeners(listeners, runtime::Args(values.begin(), values.size()), line);
    }

    // Hands one collision record of the step to the scene's type and group
    // listeners, at most once per pair of actors and step.
    virtual void handleCollision(const runtime::Ref<Actor>& a, const runtime::Ref<Collision>& event);

    // ---- frame loop ----
    virtual void update(double elapsedTime);
    virtual void onUpdate(const runtime::Dynamic& event);
    virtual void postUpdate(double currTime);
    virtual void onFocus(const runtime::Dynamic& event);
    virtual void onFocusLost(const runtime::Dynamic& event);
    virtual void focusChanged(bool lost);
    virtual void pause();
    virtual void unpause();
    static bool isPaused() { return paused; }
    virtual void draw();
    // Shakes the scene layers for `duration` seconds, by up to intensity times the screen size.
    virtual void shakeScreen(double intensity, double duration);
    virtual void stopShakingScreen();

    // ---- scenes ----
    // Creates the per-scene state and loads the scene (-1: the game's default).
    virtual void loadScene(std::int32_t sceneID);
    virtual void initPhysics();
    virtual void cleanup();
    virtual void switchScene(std::int32_t sceneID, const runtime::Ref<Transition>& leave,
                             const runtime::Ref<Transition>& enter);
    virtual void enterScene();
    virtual bool isTransitioning();
    virtual bool isTransitioningOut();
    virtual void createActorInNextScene(const runtime::Dynamic& type, double x, double y, std::int32_t layer);
    // Creates every listener list and per-scene table empty (scene load and clean-up).
    void createListenerLists();

    // ---- actors, regions, groups ----
    // Puts an actor in play: an ID of Utils.INTEGER_MAX asks for the next free
    // one; the actor enters allActors, its type's list and its type's pool.
    virtual void registerActor(const runtime::Ref<Actor>& a);
    // Takes an actor out of play into its type's pool (die listeners first).
    virtual void recycleActor(const runtime::Ref<Actor>& a);
    // Removes an actor for good and destroys it.
    virtual void removeActor(const runtime::Ref<Actor>& a);
    virtual void addHUDActor(const runtime::Ref<Actor>& a);
    virtual void removeHUDActor(const runtime::Ref<Actor>& a);
    runtime::Ref<Actor> getActor(std::int32_t ID);
    runtime::Ref<Actor> getRegion(std::int32_t ID);
    runtime::Ref<runtime::Object> getGroup(std::int32_t ID, const runtime::Ref<Actor>& actor = nullptr) const;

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

    virtual void addTask(const runtime::Ref<TimedTask>& task);
    virtual void removeTask(const runtime::Ref<TimedTask>& task);
    // One step of the timed tasks: each gets update(STEP_SIZE); finished ones leave.
    void updateTasks();

    virtual void setGameAttribute(const std::string& name, const runtime::Dynamic& value);
    virtual runtime::Dynamic getGameAttribute(const std::string& name) const;

    // A sound channel's sound ended: the channel's listeners, then the sound's.
    virtual void soundFinished(std::int32_t channelNum);

    // ---- full screen and shaders ----
    virtual void onKeyDown(const runtime::Dynamic& event);
    virtual bool isInFullScreen();
    virtual void toggleFullscreen(const runtime::Dynamic& leave);
    virtual void addShader(const runtime::Ref<platform::DisplayObject>& postProcess, const runtime::Dynamic& addToLayer);
    virtual void clearShaders();
    virtual void toggleShadersForHUD();
    virtual void resetShaders();

    // ==== scene loading steps and layer management (owner: scene) ====

    // ==== actor creation, recycling, removal; camera and unit conversion (owner: actor) ====

    // ==== regions, terrain regions and joints (owner: regions) ====

private:
    // The walk of the tasks, key listeners, update listeners, physics, regions and actors of one step.
    void stepActors(double elapsed);
    void readScreenFromRoot();
    void listenToStage();
    void stopListeningForFrames();
    void onStageKeyDown(const platform::KeyboardEvent& e);
    // Collision dispatch of one key pair (forward, then reverse).
    void dispatchPair(const runtime::Ref<Collision>& event, std::int32_t k1, std::int32_t k2, bool forward);

    std::uint64_t frameListener_ = 0;
    std::uint64_t activateListener_ = 0;
    std::uint64_t deactivateListener_ = 0;
    std::uint64_t keyDownListener_ = 0;
};

}  // namespace quarvel
