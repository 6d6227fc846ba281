/*
 * Gives a behaviour two ways to act on the running game: virtual instance methods that hang
 * closures on listener lists, and static functions that need no script object. addTo appends a
 * closure and records it with the actor that ownActor names, so the same registration is tied to
 * an actor in an ActorScript and to none in a SceneScript. The statics share one engine, one set
 * of last-created objects and one set of scratch objects among all scripts. Objects that a
 * class-wide registry keeps from a scene are dropped through hooks run at scene clean-up, after
 * the actors are gone.
 */
#pragma once
// The base of every game behaviour, and through its statics the scripting
// interface. ActorScript adds the owning actor; SceneScript is the base of scene
// behaviours.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/behavior/BehaviorScript.h"
#include "runtime/ClassInfo.h"
#include "runtime/Dynamic.h"

// Box2D's types live in the global namespace, so these stay outside quarvel: declared inside it
// they would name new, unrelated types. Pointers to them are all this header needs; code that
// looks into a fixture or a shape must include Box2D itself.
class b2Fixture;
class b2Shape;

namespace platform {
class BitmapData;
class ByteArray;
class Ease;
}

namespace quarvel {

// A name is enough here, because the declarations below that use these types hold them behind
// runtime::Ref. A source file that calls members of one has to include its header first.
class Actor;
class ActorType;
class Behavior;
class BitmapWrapper;
class Collision;
class CollisionPoint;
class Engine;
class Font;
class ListenerMap;
class PhysicsVector;
class RegularLayer;
class Scene;
class Sound;
class Tile;
class TileLayer;
class TimedTask;
class Transition;

// Each script object owns its listener tables, a flag and a name table. Whatever is declared
// static below is shared by all scripts, of both derived classes too, so changing it through one
// script changes it for the rest.
class Script : public BehaviorScript {
    RUNTIME_CLASS()
public:
    // While this constructor runs, a virtual call reaches Script's own version even when an
    // ActorScript is being built. ownActor therefore gives no actor yet, and a registration that
    // must be tied to one belongs in a derived constructor's body or later.
    Script();
    ~Script() override;

    // Each value is a list and not a single closure, so several listeners can watch the same
    // property.
    runtime::Ref<runtime::Map> propertyChangeListeners;  // property name -> list
    // Keyed by the listener, the other way round from propertyChangeListeners. The value holds two
    // lists, so taking such a listener out means dealing with both of them.
    runtime::Ref<ListenerMap> equalityPairs;             // listener -> [list1, list2]
    bool checkProperties = false;
    // Maps in one direction only: going from a field name back to its attribute name would take a
    // search through the values.
    runtime::Ref<runtime::Map> nameMap;  // attribute name -> field name

    std::string toInternalName(const std::string& name) override;
    void forwardMessage(const std::string& message) override;
    virtual void clearListeners();
    // The group to report for one side of a collision: in the simple physics the
    // record's group of that side; with Box2D the fixture's group (the owning
    // actor's when the fixture inherits it), or the actor's group when there is
    // no fixture (with a warning).
    virtual runtime::Ref<runtime::Object> internalGetGroup(const runtime::Ref<Actor>& actor, b2Fixture* shape,
                                                            const runtime::Ref<Collision>& collision);
    void init() override;

    // Native-service listeners (ads, game centre, the on-screen keyboard):
    // appended to the scene's Engine::nativeListeners, not tied to an actor.
    virtual void addMobileKeyboardListener(std::int32_t type, const runtime::Dynamic& fn);
    // No actor keeps a record of these, so removing the actor whose script registered one does not
    // take the closure off Engine::nativeListeners. A closure that uses its actor has to allow for
    // that actor being gone.
    virtual void addMobileAdListener(std::int32_t type, const runtime::Dynamic& fn);
    virtual void addGameCenterListener(std::int32_t type, const runtime::Dynamic& fn);

    // Listener registration. Registrations of an actor script are recorded with
    // its actor, so that they leave their lists when the actor is removed.
    virtual void addWhenCreatedListener(const runtime::Ref<Actor>& a, const runtime::Dynamic& func);
    // The watched actor a and the script's own actor can differ. The record goes with the own
    // actor, so it is the removal of that one that takes the closure off the list.
    virtual void addWhenKilledListener(const runtime::Ref<Actor>& a, const runtime::Dynamic& func);
    virtual void addWhenUpdatedListener(const runtime::Ref<Actor>& a, const runtime::Dynamic& func);
    virtual void addWhenDrawingListener(const runtime::Ref<Actor>& a, const runtime::Dynamic& func);
    // A region is itself an Actor, so the results of createBoxRegion, createCircularRegion and
    // getRegion can be passed here directly.
    virtual void addActorEntersRegionListener(const runtime::Ref<Actor>& reg, const runtime::Dynamic& func);
    virtual void addActorExitsRegionListener(const runtime::Ref<Actor>& reg, const runtime::Dynamic& func);
    virtual void addActorPositionListener(const runtime::Ref<Actor>& a, const runtime::Dynamic& func);
    virtual void addActorTypeGroupPositionListener(const runtime::Dynamic& obj, const runtime::Dynamic& func);
    // The input listeners name no actor, yet when an actor script registers one it is still
    // recorded with that script's actor and ends with it. Input handling that must outlast the
    // actor belongs in a scene behaviour.
    virtual void addSwipeListener(const runtime::Dynamic& func);
    virtual void addMultiTouchStartListener(const runtime::Dynamic& func);
    virtual void addMultiTouchMoveListener(const runtime::Dynamic& func);
    virtual void addMultiTouchEndListener(const runtime::Dynamic& func);
    virtual void addKeyStateListener(const std::string& key, const runtime::Dynamic& func);
    virtual void addAnyKeyPressedListener(const runtime::Dynamic& func);
    virtual void addAnyKeyReleasedListener(const runtime::Dynamic& func);
    virtual void addAnyGamepadPressedListener(const runtime::Dynamic& func);
    virtual void addAnyGamepadReleasedListener(const runtime::Dynamic& func);
    virtual void addMousePressedListener(const runtime::Dynamic& func);
    virtual void addMouseReleasedListener(const runtime::Dynamic& func);
    virtual void addMouseMovedListener(const runtime::Dynamic& func);
    virtual void addMouseDraggedListener(const runtime::Dynamic& func);
    virtual void addMouseOverActorListener(const runtime::Ref<Actor>& a, const runtime::Dynamic& func);
    // The first key is a string and has to be given; the second is a Dynamic, which leaves room
    // for having none. With two keys the one listener belongs to two lists, and equalityPairs
    // keeps that pair of lists under the listener.
    virtual void addPropertyChangeListener(const std::string& propertyKey, const runtime::Dynamic& propertyKey2,
                                           const runtime::Dynamic& listener);
    // The key has to be the same text that was given at registration, since the listener lists are
    // found by property name.
    virtual void propertyChanged(const std::string& propertyKey, const runtime::Dynamic& property);
    virtual void addCollisionListener(const runtime::Ref<Actor>& a, const runtime::Dynamic& func);
    virtual void addSceneCollisionListener(const runtime::Dynamic& obj, const runtime::Dynamic& obj2,
                                           const runtime::Dynamic& func);
    virtual void addWhenTypeGroupCreatedListener(const runtime::Dynamic& obj, const runtime::Dynamic& func);
    virtual void addWhenTypeGroupKilledListener(const runtime::Dynamic& obj, const runtime::Dynamic& func);
    virtual void addSoundListener(const runtime::Dynamic& obj, const runtime::Dynamic& func);
    virtual void addFocusChangeListener(const runtime::Dynamic& func);
    virtual void addPauseListener(const runtime::Dynamic& func);
    // Virtual because what has to be disabled depends on the kind of script: ActorScript replaces
    // it, while SceneScript does not, so a scene behaviour runs this version.
    virtual void disableThisBehavior();
    // Tweens the property "alpha" of this script to toValue over `duration`
    // seconds (1 when not given), replacing its running tween; linear easing
    // when none is given. The name is not used.
    virtual void tweenNumber(const std::string& name, double toValue, std::optional<double> duration,
                             const runtime::Ref<platform::Ease>& easing);

    // ---- statics of the scripting interface ----
    static runtime::Ref<Engine> engine;
    // These are changeable variables and not constants, so they cannot serve as case labels or
    // array sizes, and a write to one is seen by all scripts.
    static std::int32_t FRONT;
    static std::int32_t MIDDLE;
    static std::int32_t BACK;
    // Upper bound for the sound functions, itself not a valid channel: if it were 8, channels 0 to
    // 7 would work and a call for channel 8 would be ignored without any sign to the caller.
    static std::int32_t CHANNELS;
    // A creation made by another script replaces this too. When one particular actor matters, keep
    // the reference that createActor returns instead of reading this later.
    static runtime::Ref<Actor> lastCreatedActor;
    static runtime::Dynamic lastCreatedJoint;
    static runtime::Ref<Actor> lastCreatedRegion;
    static runtime::Ref<Actor> lastCreatedTerrainRegion;
    static double mpx, mpy, mrx, mry;
    // Shared scratch objects.
    static runtime::Ref<PhysicsVector> dummyVec;
    // Scratch contents last only until the next user writes them. Copy out what must outlive the
    // current step, and do not count on the contents after calling another function that may use
    // the same object.
    static runtime::Ref<runtime::Array> drawData;
    static runtime::Dynamic ma;
    static runtime::Dynamic dummyRect;
    static runtime::Dynamic dummyPoint;
    // A std::string whose value may not be ready while the statics of another source file are
    // being initialised, so read it from code that runs after start-up.
    static const std::string BASE_64_ENCODINGS;
    static const std::string BASE_64_PADDING;

    // What keeps objects of a scene in a class-wide registry forgets them in a
    // hook run by the engine's scene clean-up, after the scene's actors are
    // gone. A hook added twice runs once.
    static void addSceneEndHook(void (*hook)());
    // A hook may drop references but must not expect live scene actors to act on. It is a plain
    // function pointer: a capturing lambda does not convert to it, so what the hook needs has to
    // be reachable through statics. As a repeated hook runs once, a registry may add its hook
    // again without harm.
    static void runSceneEndHooks();

    // Values.
    static bool sameAs(const runtime::Dynamic& one, const runtime::Dynamic& two);
    static bool sameAsAny(const runtime::Dynamic& value, const runtime::Dynamic& one, const runtime::Dynamic& two);
    static bool asBoolean(const runtime::Dynamic& o);
    static bool strCompare(const runtime::Dynamic& one, const runtime::Dynamic& two, std::int32_t whichWay);
    static bool strCompareBefore(const runtime::Dynamic& one, const runtime::Dynamic& two);
    static bool strCompareAfter(const runtime::Dynamic& one, const runtime::Dynamic& two);
    static double asNumber(const runtime::Dynamic& o);
    static bool hasValue(const runtime::Dynamic& o);
    static bool isPrimitive(const runtime::Dynamic& o);
    static runtime::Dynamic getDefaultValue(const runtime::Dynamic& o);
    static std::string convertToPseudoUnicode(const std::string& text);

    // Groups and regions.
    static runtime::Ref<runtime::Object> getGroupByName(const std::string& groupName);
    static runtime::Ref<Actor> getLastCreatedRegion();
    // The Array type does not say what it holds, so a caller has to turn each element back into
    // the type it expects.
    static runtime::Ref<runtime::Array> getAllRegions();
    static runtime::Ref<Actor> getRegion(std::int32_t regionID);
    // Takes the region's id, while isInRegion and getActorsInRegion take the region actor;
    // getRegion leads from the id to the actor.
    static void removeRegion(std::int32_t regionID);
    static runtime::Ref<Actor> createBoxRegion(double x, double y, double w, double h);
    static runtime::Ref<Actor> createCircularRegion(double x, double y, double r);
    static bool isInRegion(const runtime::Ref<Actor>& actor, const runtime::Ref<Actor>& region);
    static runtime::Ref<runtime::Array> getActorsInRegion(const runtime::Ref<Actor>& region);

    // Scene behaviours and game attributes.
    static bool sceneHasBehavior(const std::string& behaviorName);
    // Scene behaviours are addressed by name and not through an object, so renaming one breaks its
    // callers without a compile error.
    static void enableBehaviorForScene(const std::string& behaviorName);
    static void disableBehaviorForScene(const std::string& behaviorName);
    static bool isBehaviorEnabledForScene(const std::string& behaviorName);
    static runtime::Dynamic getValueForScene(const std::string& behaviorName, const std::string& attributeName);
    // The value travels as a Dynamic, so a value of the wrong kind for the attribute is not caught
    // by the compiler.
    static void setValueForScene(const std::string& behaviorName, const std::string& attributeName,
                                 const runtime::Dynamic& value);
    // No behaviour is named, so the message is not aimed at a particular one; sayToScene is the
    // form that names its receiver.
    static runtime::Dynamic shoutToScene(const std::string& msg, const runtime::Ref<runtime::Array>& args);
    static runtime::Dynamic sayToScene(const std::string& behaviorName, const std::string& msg,
                                       const runtime::Ref<runtime::Array>& args);
    static void setGameAttribute(const std::string& name, const runtime::Dynamic& value);
    // Game attributes are what saveGame stores and loadGame brings back, so a load can change what
    // this returns. The caller converts the Dynamic to the type it needs.
    static runtime::Dynamic getGameAttribute(const std::string& name);

    // Timed tasks.
    static runtime::Ref<TimedTask> runLater(double delay, const runtime::Dynamic& toExecute,
                                            const runtime::Ref<Actor>& actor = nullptr);
    // As a static function this has no script to take an actor from: called from an actor script
    // without the last argument, the task is still linked with no actor. Pass the actor explicitly
    // when the task belongs to one. The same holds for runLater.
    static runtime::Ref<TimedTask> runPeriodically(double interval, const runtime::Dynamic& toExecute,
                                                   const runtime::Ref<Actor>& actor = nullptr);
    static std::int32_t getStepSize();

    // Scenes. getIDForScene gives 0 (traced) when no scene has the name.
    static runtime::Ref<Scene> getScene();
    static std::int32_t getCurrentScene();
    // A missing name and a scene whose id is 0 give the same result, so a caller that must tell
    // them apart has to know beforehand that the name exists.
    static std::int32_t getIDForScene(const std::string& sceneName);
    static std::string getCurrentSceneName();
    static std::int32_t getSceneWidth();
    static std::int32_t getSceneHeight();
    static std::int32_t getTileWidth();
    static std::int32_t getTileHeight();
    // The leaving transition comes first. Both arguments have the same type, so a swapped pair
    // still compiles.
    static void reloadCurrentScene(const runtime::Ref<Transition>& leave, const runtime::Ref<Transition>& enter);
    // A scene known by name goes through getIDForScene first. An unknown name gives 0 there, and
    // passing that on asks for scene 0.
    static void switchScene(std::int32_t sceneID, const runtime::Ref<Transition>& leave,
                            const runtime::Ref<Transition>& enter);

    // Transition factories. A null colour is opaque black; nothing starts until
    // the transition is given to switchScene.
    static runtime::Ref<Transition> createPixelizeOut(double duration, std::int32_t pixelSize = 15);
    static runtime::Ref<Transition> createPixelizeIn(double duration, std::int32_t pixelSize = 15);
    // Leaving the colour out passes an empty Dynamic, the null case. An explicit 0 is a number and
    // not null, so it is not a way to ask for the default.
    static runtime::Ref<Transition> createBubblesOut(double duration, const runtime::Dynamic& color = {});
    static runtime::Ref<Transition> createBubblesIn(double duration, const runtime::Dynamic& color = {});
    static runtime::Ref<Transition> createBlindsOut(double duration, const runtime::Dynamic& color = {});
    static runtime::Ref<Transition> createBlindsIn(double duration, const runtime::Dynamic& color = {});
    static runtime::Ref<Transition> createRectangleOut(double duration, const runtime::Dynamic& color = {});
    static runtime::Ref<Transition> createRectangleIn(double duration, const runtime::Dynamic& color = {});
    // The direction is a Dynamic, so an unsuitable value is not caught at compile time; the four
    // functions after this one take no direction and avoid the question.
    static runtime::Ref<Transition> createSlideTransition(double duration, const runtime::Dynamic& direction);
    static runtime::Ref<Transition> createSlideUpTransition(double duration);
    static runtime::Ref<Transition> createSlideDownTransition(double duration);
    static runtime::Ref<Transition> createSlideLeftTransition(double duration);
    static runtime::Ref<Transition> createSlideRightTransition(double duration);
    static runtime::Ref<Transition> createCrossfadeTransition(double duration);
    static runtime::Ref<Transition> createFadeOut(double duration, const runtime::Dynamic& color = {});
    static runtime::Ref<Transition> createFadeIn(double duration, const runtime::Dynamic& color = {});
    static runtime::Ref<Transition> createCircleOut(double duration, const runtime::Dynamic& color = {});
    static runtime::Ref<Transition> createCircleIn(double duration, const runtime::Dynamic& color = {});

    // Layers and camera. A layer reference is (refType, ref): refType 0 reads
    // ref as a layer id, any other as a layer name.
    static runtime::Ref<RegularLayer> getLayer(std::int32_t refType, const std::string& ref);
    // An example of the reference: (0, "3") means the layer whose id is 3, while (1, "3") means
    // the layer named "3". Even an id is passed as text, because ref is a string in both cases.
    static void setBlendModeForLayer(std::int32_t refType, const std::string& ref, const runtime::Dynamic& mode);
    static void showTileLayer(std::int32_t refType, const std::string& ref);
    static void hideTileLayer(std::int32_t refType, const std::string& ref);
    static void fadeTileLayerTo(std::int32_t refType, const std::string& ref, double alphaValue, double duration,
                                const runtime::Ref<platform::Ease>& easing = nullptr);

    // Drawing target: the tile layer whose overlays the drawing interface paints
    // on, or the transition layer again.
    static void transitionToLayer(const runtime::Ref<RegularLayer>& layer);
    // The target is state that later drawing depends on, so the place of this call among the
    // drawing calls matters.
    static void setDrawingLayer(std::int32_t refType, const std::string& ref);
    static void setDrawingLayerToActorLayer(const runtime::Ref<Actor>& a);
    static void setDrawingLayerToSceneLayer();

    static double getScreenX();
    static double getScreenY();
    static double getScreenXCenter();
    static double getScreenYCenter();
    // The camera is an ordinary Actor reference, so functions that take an actor accept it.
    static runtime::Ref<Actor> getCamera();

    // Keyboard and mouse.
    static bool isCtrlDown();
    static bool isShiftDown();
    static void simulateKeyPress(const std::string& control);
    static void simulateKeyRelease(const std::string& control);
    static bool isKeyDown(const std::string& control);
    static bool isKeyPressed(const std::string& control);
    static bool isKeyReleased(const std::string& control);
    static bool isMouseDown();
    static bool isMousePressed();
    static bool isMouseReleased();
    static double getMouseX();
    static double getMouseY();
    static double getMouseWorldX();
    static double getMouseWorldY();
    static double getMousePressedX();
    static double getMousePressedY();
    static double getMouseReleasedX();
    static double getMouseReleasedY();
    static void showCursor();
    static void hideCursor();
    // Codes 32-126 and 160-255 give that character (160-255 as UTF-8); control
    // codes the empty text; codes above 255 null.
    static std::optional<std::string> charFromCharCode(std::int32_t charCode);

    // Actors, gravity, units.
    static runtime::Ref<Actor> getLastCreatedActor();
    // The layer is given in three ways: here by layerID, in createRecycledActor by layerConst, and
    // in createRecycledActorOnLayer by a (refType, ref) pair. The first two are plain integers, so
    // confusing them is not reported by the compiler.
    static runtime::Ref<Actor> createActor(const runtime::Ref<ActorType>& type, double x, double y, std::int32_t layerID);
    static runtime::Ref<Actor> createRecycledActor(const runtime::Ref<ActorType>& type, double x, double y,
                                                   std::int32_t layerConst);
    static runtime::Ref<Actor> createRecycledActorOnLayer(const runtime::Ref<ActorType>& type, double x, double y,
                                                          std::int32_t refType, const std::string& ref);
    static void recycleActor(const runtime::Ref<Actor>& actor);
    // Returns nothing, unlike createActor, so the caller gets no reference to the new actor and
    // has to find it from within the next scene.
    static void createActorInNextScene(const runtime::Ref<ActorType>& type, double x, double y, std::int32_t layerID);
    static runtime::Ref<ActorType> getActorTypeByName(const std::string& typeName);
    static runtime::Ref<ActorType> getActorType(std::int32_t actorTypeID);
    static runtime::Ref<runtime::Array> getAllActorTypes();
    static runtime::Ref<runtime::Array> getActorsOfType(const runtime::Ref<ActorType>& type);
    static runtime::Ref<Actor> getActor(std::int32_t actorID);
    // A group has no class of its own in this interface: it is handed out as a plain
    // runtime::Object, as getGroupByName and internalGetGroup do too.
    static runtime::Ref<runtime::Object> getActorGroup(std::int32_t groupID);
    static void setGravity(double x, double y);
    static runtime::Ref<PhysicsVector> getGravity();
    // Continuous collision detection looks at the movement between two steps, so that a fast body
    // does not skip over a thin one. This class offers no call to switch it off again.
    static void enableContinuousCollisions();
    // Convert a value exactly once, since a second pass scales it again. createDynamicTile expects
    // its position in physics units, so a pixel position has to come through here first.
    static double toPhysicalUnits(double value);
    static double toPixelUnits(double value);
    static void makeActorNotPassThroughTerrain(const runtime::Ref<Actor>& actor);

    // Sounds. Channel numbers outside 0..CHANNELS-1 are ignored (the getters give 0).
    static void mute();
    static void unmute();
    static runtime::Ref<Sound> getSound(std::int32_t soundID);
    static runtime::Ref<Sound> getSoundByName(const std::string& soundName);
    // Gives back no channel number. A sound that must later be stopped, paused or faded by itself
    // should be started with playSoundOnChannel, where the caller chooses the channel.
    static void playSound(const runtime::Ref<Sound>& clip);
    static void loopSound(const runtime::Ref<Sound>& clip);
    static void playSoundOnChannel(const runtime::Ref<Sound>& clip, std::int32_t channelNum);
    static void loopSoundOnChannel(const runtime::Ref<Sound>& clip, std::int32_t channelNum);
    static void stopSoundOnChannel(std::int32_t channelNum);
    static void pauseSoundOnChannel(std::int32_t channelNum);
    static void resumeSoundOnChannel(std::int32_t channelNum);
    static void setVolumeForChannel(double volume, std::int32_t channelNum);
    static void stopAllSounds();
    static void setVolumeForAllSounds(double volume);
    // The channel comes first and the time second, the reverse of setVolumeForChannel(volume,
    // channelNum). Integers and doubles convert into each other silently, so a swapped pair
    // compiles and addresses the wrong channel.
    static void fadeInSoundOnChannel(std::int32_t channelNum, double time);
    static void fadeOutSoundOnChannel(std::int32_t channelNum, double time);
    static void fadeInForAllSounds(double time);
    static void fadeOutForAllSounds(double time);
    // A result of 0 can mean the start of the sound or a channel number out of range, so check the
    // number against CHANNELS when that matters.
    static double getPositionForChannel(std::int32_t channelNum);
    static double getSoundLengthForChannel(std::int32_t channelNum);
    static double getSoundLength(const runtime::Ref<Sound>& clip);

    // Backgrounds.
    static void setColorBackground(std::int32_t color, std::int32_t color2 = -2);
    static void setScrollSpeedForBackground(std::int32_t refType, const std::string& ref, double xSpeed, double ySpeed);
    static void setScrollFactorForLayer(std::int32_t refType, const std::string& ref, double scrollFactorX,
                                        double scrollFactorY);
    static void changeBackground(std::int32_t refType, const std::string& ref, const std::string& newBackName);
    // Takes the bitmap itself where changeBackground takes the name of a background.
    static void changeBackgroundImage(std::int32_t refType, const std::string& ref,
                                      const runtime::Ref<platform::BitmapData>& img);
    static void addBackground(const std::string& backgroundName, const std::string& layerName, std::int32_t order);
    static void addBackgroundFromImage(const runtime::Ref<platform::BitmapData>& img, bool tiled,
                                       const std::string& layerName, std::int32_t order);
    static void removeBackground(std::int32_t refType, const std::string& ref);

    // Screen shake and the layer order.
    static void startShakingScreen(double intensity = 0.05, double duration = 0.5);
    static void stopShakingScreen();
    static std::int32_t getTopLayer();
    static std::int32_t getBottomLayer();
    static std::int32_t getMiddleLayer();

    // Tiles. Rows and columns are zero-based; every change clears the cell's
    // old collision before it sets the new one.
    static runtime::Ref<TileLayer> getTileLayerAt(std::int32_t refType, const std::string& ref);
    static std::int32_t getTilesetIDByName(const std::string& tilesetName);
    // The row comes before the column, the reverse of an (x, y) pair. With tiles of 32 x 32 pixels
    // the point x = 70, y = 40 lies in column 2, row 1, so the call starts with 1, 2. Clearing the
    // old collision first matters because the cell would otherwise stay solid in the shape of a
    // tile it no longer shows.
    static void setTileAt(double row, double col, std::int32_t refType, const std::string& ref, double tilesetID,
                          double tileID);
    static bool tileExistsAt(double row, double col, std::int32_t refType, const std::string& ref);
    static bool tileCollisionAt(double row, double col, std::int32_t refType, const std::string& ref);
    // Handles one axis at a time, so locating a point in the grid takes two calls, one for the
    // column and one for the row.
    static std::int32_t getTilePosition(const runtime::Dynamic& axis, double value);
    static std::int32_t getTileIDAt(double row, double col, std::int32_t refType, const std::string& ref);
    static std::int32_t getTileColIDAt(double row, double col, std::int32_t refType, const std::string& ref);
    static std::string getTileDataAt(double row, double col, std::int32_t refType, const std::string& ref);
    static std::int32_t getTilesetIDAt(double row, double col, std::int32_t refType, const std::string& ref);
    static runtime::Ref<Tile> getTileAt(double row, double col, std::int32_t refType, const std::string& ref);
    static void removeTileAt(double row, double col, std::int32_t refType, const std::string& ref);
    // Works from one contact point and not from the event alone, because one collision can touch
    // several tiles: another point of the same event may give another tile.
    static runtime::Ref<Tile> getTileForCollision(const runtime::Ref<Collision>& event,
                                                  const runtime::Ref<CollisionPoint>& point);
    static std::string getTileDataForCollision(const runtime::Ref<Collision>& event,
                                               const runtime::Ref<CollisionPoint>& point);
    // The static terrain actor of one solid tile: the convex pieces (physics
    // units, already scaled to the tile) at (x, y) physics units.
    static void createDynamicTile(const std::vector<const b2Shape*>& shape, double x, double y, std::int32_t layerID,
                                  double width, double height);

    // System.
    static runtime::Ref<Font> getFont(std::int32_t fontID);
    static void pause();
    static void unpause();
    static void toggleFullScreen();
    static void pauseAll();
    static void unpauseAll();
    static std::int32_t getScreenWidth();
    static std::int32_t getScreenHeight();
    static std::int32_t getStageWidth();
    static std::int32_t getStageHeight();
    // The order is top, left, bottom, right. All four are doubles, so a different order compiles
    // without complaint.
    static void setOffscreenTolerance(double top, double left, double bottom, double right);
    static bool isTransitioning();
    static void setTimeScale(double scale);
    static double randomFloat();
    static std::int32_t randomInt(double low, double high);
    static runtime::Dynamic abortTween(const runtime::Dynamic& target);
    static void loadAtlas(std::int32_t atlasID);
    static void unloadAtlas(std::int32_t atlasID);
    static bool atlasIsLoaded(std::int32_t atlasID);
    static void enableDebugDrawing();
    static void disableDebugDrawing();
    static void exitGame();
    // Images. Coordinates are logical pixels (times SCALE on the bitmaps);
    // wrappers and bitmaps that are null do nothing, give null or -1.
    using Image = runtime::Ref<platform::BitmapData>;
    using Wrapper = runtime::Ref<BitmapWrapper>;
    using Easing = runtime::Ref<platform::Ease>;
    // Two kinds of picture run through the functions below. An Image is the bitmap whose pixels
    // are read and drawn on; a Wrapper is what gets attached to an actor, a layer or the HUD and
    // is then moved, faded or turned. The calls for one do not accept the other.
    static Image captureScreenshot();
    static Image getImageForActor(const runtime::Ref<Actor>& a);
    // An image asset under "assets/data/"; names leaving that folder are refused.
    static Image getExternalImage(const std::string& fileName);
    // Sizes above 4096 x 4096 pixels are refused (traced) before anything is made.
    static Image getSubImage(const Image& img, double x, double y, double width, double height);
    static void setOrderForImage(const Wrapper& img, std::int32_t order);
    static std::int32_t getOrderForImage(const Wrapper& img);
    static void bringImageBack(const Wrapper& img);
    static void bringImageForward(const Wrapper& img);
    static void bringImageToBack(const Wrapper& img);
    static void bringImagetoFront(const Wrapper& img);
    // The offsets are whole numbers, so a fractional argument is cut off on the way in: 2.7
    // becomes 2. setXForImage and setYForImage take doubles for a finer position.
    static void attachImageToActor(const Wrapper& img, const runtime::Ref<Actor>& a, std::int32_t x, std::int32_t y,
                                   std::int32_t pos = 1);
    static void attachImageToHUD(const Wrapper& img, std::int32_t x, std::int32_t y);
    static void attachImageToLayer(const Wrapper& img, std::int32_t kind, const std::string& ref, std::int32_t x,
                                   std::int32_t y, std::int32_t pos = 1);
    static void removeImage(const Wrapper& img);
    // The result is the returned Image, so a call whose return value is dropped achieves nothing
    // useful. The flip, fill and clear functions return nothing and work on the bitmap they are
    // given.
    static Image resizeImage(const Image& img, double xScale = 1, double yScale = 1, bool smoothing = true);
    // Source comes first and dest second, whereas the two mask functions take dest first. Both
    // arguments are Images, so a swap compiles and draws on the wrong bitmap.
    static void drawImageOnImage(const Image& source, const Image& dest, double x, double y,
                                 const runtime::Dynamic& blendMode);
    static void drawTextOnImage(const Image& img, const std::string& text, double x, double y,
                                const runtime::Ref<Font>& font);
    // With a SCALE of 2, a 10 x 10 rectangle at (5, 5) covers 20 x 20 bitmap pixels starting at
    // (10, 10). Passing numbers already multiplied by SCALE would scale them twice.
    static void clearImagePartially(const Image& img, double x, double y, double width, double height);
    static void clearImage(const Image& img);
    static void clearImageUsingMask(const Image& dest, const Image& mask, double x, double y);
    static void retainImageUsingMask(const Image& dest, const Image& mask, double x, double y);
    static void fillImage(const Image& img, const runtime::Dynamic& color);
    static void filterImage(const Image& img, const runtime::Dynamic& filter);
    static void imageSetPixel(const Image& img, double x, double y, const runtime::Dynamic& color);
    // A null image gives -1, which has the same bits as 0xFFFFFFFF. A caller that compares the
    // result with a colour should test the image first.
    static std::int32_t imageGetPixel(const Image& img, double x, double y);
    static void imageSwapColor(const Image& img, const runtime::Dynamic& oldColor, const runtime::Dynamic& newColor);
    static void flipImageHorizontal(const Image& img);
    static void flipImageVertical(const Image& img);
    static void setXForImage(const Wrapper& img, double x);
    static void setYForImage(const Wrapper& img, double y);
    // Default arguments are filled in from the right, so a caller that wants its own easing has to
    // write the duration as well, even when it is the usual 1.
    static void fadeImageTo(const Wrapper& img, double alpha, double duration = 1, const Easing& easing = nullptr);
    static void setOriginForImage(const Wrapper& img, double x, double y);
    // The two scales have separate defaults: growImageTo(img, 2) leaves scaleY at 1, so the image
    // is stretched sideways only. Give both for an even growth.
    static void growImageTo(const Wrapper& img, double scaleX = 1, double scaleY = 1, double duration = 1,
                            const Easing& easing = nullptr);
    static void spinImageTo(const Wrapper& img, double angle, double duration = 1, const Easing& easing = nullptr);
    static void moveImageTo(const Wrapper& img, double x, double y, double duration = 1,
                            const Easing& easing = nullptr);
    static void spinImageBy(const Wrapper& img, double angle, double duration = 1, const Easing& easing = nullptr);
    // The amounts are relative to where the image stands, while moveImageTo names the end point:
    // from x = 30, a dx of 20 ends at 50, but moveImageTo with x = 20 ends at 20.
    static void moveImageBy(const Wrapper& img, double dx, double dy, double duration = 1,
                            const Easing& easing = nullptr);
    static void setFilterForImage(const Wrapper& img, const runtime::Dynamic& filter);
    static void clearFiltersForImage(const Wrapper& img);
    // "width;height;Base64 of the A, R, G, B bytes"; a text that is not one
    // (too few fields, sizes out of range, too few bytes, not Base64) gives null.
    static std::string imageToText(const Image& img);
    // Four bytes are needed for each pixel: a bitmap of 2 x 1 pixels takes 8 bytes, which Base64
    // turns into 12 characters, the last one padding. Data that decodes to fewer than 8 bytes
    // gives null here.
    static Image imageFromText(const std::string& text);
    // Base64 with padding; text that is not Base64 gives null.
    static std::string toBase64(const runtime::Ref<platform::ByteArray>& bytes);
    // Three bytes become four characters and a shorter last group is filled up with padding, so
    // well-formed text has a length divisible by 4: one byte gives two characters and two padding
    // signs.
    static runtime::Ref<platform::ByteArray> fromBase64(const std::string& text);

    // Saved game attributes; a null callback means no callback.
    static void saveGame(const std::string& fileName, const runtime::Dynamic& onComplete);
    // The function itself returns nothing, so code that depends on the loaded attributes belongs
    // in onComplete and not on the line after the call.
    static void loadGame(const std::string& fileName, const runtime::Dynamic& onComplete);

    // URLs. Only http and https URLs are opened or requested; any other traces
    // "Cannot open URL." at once. A null handler means defaultURLHandler.
    static void defaultURLHandler(const runtime::Dynamic& event);
    // A URL with another scheme, such as file or mailto, ends in the trace, and the caller gets no
    // return value to notice it by.
    static void openURLInBrowser(const std::string& url);
    // Null does not mean the same as in saveGame and loadGame: there it leaves out the callback,
    // here the answer still goes to defaultURLHandler. Pass a handler that does nothing to ignore
    // the answer.
    static void visitURL(const std::string& url, const runtime::Dynamic& fn);
    static void postToURL(const std::string& url, const runtime::Dynamic& data, const runtime::Dynamic& fn);
    // Images from a URL (registered with the image statics): onComplete gets the bitmap.
    static void loadImageFromURL(const std::string& url, const runtime::Dynamic& onComplete);

    // Outside services: web portals (fixed answers on this platform).
    static void simpleTweet(const std::string& message, const std::string& gameURL);
    static void newgroundsShowAd();
    static void newgroundsSetMedalPosition(double x, double y);
    static void newgroundsUnlockMedal(const std::string& medalName);
    static void newgroundsSubmitScore(const std::string& scoreBoardName, double value);
    static void newgroundsShowScore(const std::string& scoreBoardName);
    static void newgroundsHelper(const runtime::Dynamic& value);
    static void kongregateInitAPI();
    static void kongregateSubmitStat(const std::string& name, double stat);
    // The answer is fixed on this platform, so a branch on it takes the same side on each run and
    // says nothing about a real player.
    static bool kongregateIsGuest();
    static std::string kongregateGetUsername();
    static std::int32_t kongregateGetUserID();

    // Outside services: play-games and game-centre services, alerts, vibration,
    // the on-screen keyboard, the icon badge (fixed answers on this platform).
    static void initGooglePlayGames();
    static void stopGooglePlayGames();
    static bool getGPGConnectionInfo(std::int32_t info);
    static void showGPGAchievements();
    static void showGPGLeaderboards();
    static void showGPGLeaderboard(const std::string& id);
    static void showGPGQuests();
    static void unlockGPGAchievement(const std::string& id);
    static void incrementGPGAchievement(const std::string& id, std::int32_t amount);
    static void submitGPGScore(const std::string& id, std::int32_t amount);
    static void updateGPGEvent(const std::string& id, std::int32_t amount);
    static runtime::Ref<runtime::Array> getCompletedGPGQuests();
    static void gameCenterInitialize();
    // Being a fixed answer here, it does not change after gameCenterInitialize; a script that
    // waits for it to change would wait forever.
    static bool gameCenterIsAuthenticated();
    static std::string gameCenterGetPlayerName();
    static std::string gameCenterGetPlayerID();
    static void gameCenterShowLeaderboard(const std::string& leaderboardID);
    static void gameCenterShowAchievements();
    static void gameCenterSubmitScore(double score, const std::string& leaderboardID);
    static void gameCenterSubmitAchievement(const std::string& achievementID, double percent);
    static void gameCenterResetAchievements();
    static void gameCenterShowBanner(const std::string& title, const std::string& msg);
    static void showAlert(const std::string& title, const std::string& msg);
    static void vibrate(double time);
    static void showKeyboard();
    static void hideKeyboard();
    static void setKeyboardText(const std::string& text);
    static void setIconBadgeNumber(std::int32_t n);
    static std::string gameURL();

    // Colour filters: descriptors for Actor::setFilter.
    static runtime::Ref<runtime::Array> createGrayscaleFilter();
    // Building a descriptor changes nothing on screen; it takes effect when it is passed to
    // Actor::setFilter. The factories share one return type, so calling code can treat the filters
    // alike.
    static runtime::Ref<runtime::Array> createSepiaFilter();
    static runtime::Ref<runtime::Array> createNegativeFilter();
    static runtime::Ref<runtime::Array> createTintFilter(std::int32_t color, double amount = 1);
    static runtime::Ref<runtime::Array> createHueFilter(double h);
    static runtime::Ref<runtime::Array> createSaturationFilter(double s);
    static runtime::Ref<runtime::Array> createBrightnessFilter(double b);

protected:
    // The actor of an actor script, null for any other script.
    virtual runtime::Ref<Actor> ownActor() const;
    // Records the closure with the own actor (actor scripts only).
    void record(const runtime::Ref<runtime::Array>& list, const runtime::Dynamic& func);
    // Appends and records; for null lists nothing happens.
    void addTo(const runtime::Ref<runtime::Array>& list, const runtime::Dynamic& func);
    // The result has to be tested before target is used: on false there is no usable actor whose
    // lists could be reached.
    bool requireTarget(const runtime::Ref<Actor>& target, const char* what);
};

// Supplies the actor that the inherited registration functions record their closures with. Those
// functions are not overridden here; answering ownActor differently is enough to tie them to the
// actor.
class ActorScript : public Script {
    RUNTIME_CLASS()
public:
    // Explicit, so that an actor reference passed where a script is expected does not quietly turn
    // into a new script.
    explicit ActorScript(runtime::Ref<Actor> actor);
    // Declared here and defined out of line, so code that destroys a script through this header
    // need not know the full Actor class.
    ~ActorScript() override;

    runtime::Ref<Actor> actor;

    void disableThisBehavior() override;
    // Not static, unlike getValueForScene, because it concerns the behaviours of this script's
    // actor. For a behaviour of the scene use the static form, which takes the same two names.
    virtual runtime::Dynamic getValue(const std::string& behaviorName, const std::string& attributeName);
    virtual void setValue(const std::string& behaviorName, const std::string& attributeName,
                          const runtime::Dynamic& value);
    // Addressed to the actor's behaviours, where shoutToScene addresses those of the scene. As
    // there, no single receiver is named.
    virtual runtime::Dynamic shout(const std::string& message, const runtime::Ref<runtime::Array>& args);

protected:
    // The signature must match the base exactly, const included. Without the match, Script's
    // version would go on answering null and registrations would no longer leave their lists with
    // the actor; the override keyword turns such a mismatch into a compile error.
    runtime::Ref<Actor> ownActor() const override;
};

// Keeps Script's ownActor, which gives null, so its registrations are recorded with no actor and
// the removal of an actor does not end them.
class SceneScript : public Script {
    RUNTIME_CLASS()
public:
    // Nothing to set up beyond what Script() does, since the class adds no fields; a scene
    // behaviour reaches its scene through the statics.
    SceneScript() = default;
};

}  // namespace quarvel
