#pragma once
// The base of every game behaviour, and through its statics the scripting
// interface. ActorScript adds the owning actor; SceneScript is the base of scene
// behaviours.

#include <cstdint>
#include <optional>
#include <string>

#include "runtime/ClassInfo.h"
#include "runtime/Dynamic.h"

class b2Fixture;

namespace platform {
class BitmapData;
class ByteArray;
class Ease;
}

namespace quarvel {

class Actor;
class Behavior;
class BitmapWrapper;
class Collision;
class Engine;
class Font;
class ListenerMap;
class RegularLayer;
class TimedTask;
class Transition;

class Script : public runtime::Object {
    RUNTIME_CLASS()
public:
    Script();
    ~Script() override;

    runtime::Ref<Behavior> wrapper;
    runtime::Ref<runtime::Map> propertyChangeListeners;  // property name -> list
    runtime::Ref<ListenerMap> equalityPairs;             // listener -> [list1, list2]
    bool checkProperties = false;
    runtime::Ref<runtime::Map> nameMap;  // attribute name -> field name
    bool scriptInit = false;

    virtual std::string toInternalName(const std::string& name);
    virtual void forwardMessage(const std::string& message);
    virtual void clearListeners();
    // The group to report for one side of a collision: in the simple physics the
    // record's group of that side; with Box2D the fixture's group (the owning
    // actor's when the fixture inherits it), or the actor's group when there is
    // no fixture (with a warning).
    virtual runtime::Ref<runtime::Object> internalGetGroup(const runtime::Ref<Actor>& actor, b2Fixture* shape,
                                                            const runtime::Ref<Collision>& collision);
    virtual void init();

    // Listener registration. Registrations of an actor script are recorded with
    // its actor, so that they leave their lists when the actor is removed.
    virtual void addWhenCreatedListener(const runtime::Ref<Actor>& a, const runtime::Dynamic& func);
    virtual void addWhenKilledListener(const runtime::Ref<Actor>& a, const runtime::Dynamic& func);
    virtual void addWhenUpdatedListener(const runtime::Ref<Actor>& a, const runtime::Dynamic& func);
    virtual void addWhenDrawingListener(const runtime::Ref<Actor>& a, const runtime::Dynamic& func);
    virtual void addActorEntersRegionListener(const runtime::Ref<Actor>& reg, const runtime::Dynamic& func);
    virtual void addActorExitsRegionListener(const runtime::Ref<Actor>& reg, const runtime::Dynamic& func);
    virtual void addActorPositionListener(const runtime::Ref<Actor>& a, const runtime::Dynamic& func);
    virtual void addActorTypeGroupPositionListener(const runtime::Dynamic& obj, const runtime::Dynamic& func);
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
    virtual void addPropertyChangeListener(const std::string& propertyKey, const runtime::Dynamic& propertyKey2,
                                           const runtime::Dynamic& listener);
    virtual void propertyChanged(const std::string& propertyKey, const runtime::Dynamic& property);
    virtual void addCollisionListener(const runtime::Ref<Actor>& a, const runtime::Dynamic& func);
    virtual void addSceneCollisionListener(const runtime::Dynamic& obj, const runtime::Dynamic& obj2,
                                           const runtime::Dynamic& func);
    virtual void addWhenTypeGroupCreatedListener(const runtime::Dynamic& obj, const runtime::Dynamic& func);
    virtual void addWhenTypeGroupKilledListener(const runtime::Dynamic& obj, const runtime::Dynamic& func);
    virtual void addSoundListener(const runtime::Dynamic& obj, const runtime::Dynamic& func);
    virtual void addFocusChangeListener(const runtime::Dynamic& func);
    virtual void addPauseListener(const runtime::Dynamic& func);
    virtual void disableThisBehavior();
    // Tweens the property "alpha" of this script to toValue over `duration`
    // seconds (1 when not given), replacing its running tween; linear easing
    // when none is given. The name is not used.
    virtual void tweenNumber(const std::string& name, double toValue, std::optional<double> duration,
                             const runtime::Ref<platform::Ease>& easing);

    // ---- statics of the scripting interface ----
    static runtime::Ref<Engine> engine;
    static std::int32_t FRONT;
    static std::int32_t MIDDLE;
    static std::int32_t BACK;
    static std::int32_t CHANNELS;
    static runtime::Ref<Actor> lastCreatedActor;
    static runtime::Dynamic lastCreatedJoint;
    static runtime::Ref<Actor> lastCreatedRegion;
    static runtime::Ref<Actor> lastCreatedTerrainRegion;
    static double mpx, mpy, mrx, mry;
    // Shared scratch objects (dummyVec waits for the physics vector type).
    static runtime::Dynamic dummyVec;
    static runtime::Ref<runtime::Array> drawData;
    static runtime::Dynamic ma;
    static runtime::Dynamic dummyRect;
    static runtime::Dynamic dummyPoint;
    static const std::string BASE_64_ENCODINGS;
    static const std::string BASE_64_PADDING;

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

    // Scene behaviours and game attributes.
    static bool sceneHasBehavior(const std::string& behaviorName);
    static void enableBehaviorForScene(const std::string& behaviorName);
    static void disableBehaviorForScene(const std::string& behaviorName);
    static bool isBehaviorEnabledForScene(const std::string& behaviorName);
    static runtime::Dynamic getValueForScene(const std::string& behaviorName, const std::string& attributeName);
    static void setValueForScene(const std::string& behaviorName, const std::string& attributeName,
                                 const runtime::Dynamic& value);
    static runtime::Dynamic shoutToScene(const std::string& msg, const runtime::Ref<runtime::Array>& args);
    static runtime::Dynamic sayToScene(const std::string& behaviorName, const std::string& msg,
                                       const runtime::Ref<runtime::Array>& args);
    static void setGameAttribute(const std::string& name, const runtime::Dynamic& value);
    static runtime::Dynamic getGameAttribute(const std::string& name);

    // Timed tasks.
    static runtime::Ref<TimedTask> runLater(double delay, const runtime::Dynamic& toExecute,
                                            const runtime::Ref<Actor>& actor = nullptr);
    static runtime::Ref<TimedTask> runPeriodically(double interval, const runtime::Dynamic& toExecute,
                                                   const runtime::Ref<Actor>& actor = nullptr);
    static std::int32_t getStepSize();

    // Transition factories. A null colour is opaque black; nothing starts until
    // the transition is given to switchScene.
    static runtime::Ref<Transition> createPixelizeOut(double duration, std::int32_t pixelSize = 15);
    static runtime::Ref<Transition> createPixelizeIn(double duration, std::int32_t pixelSize = 15);
    static runtime::Ref<Transition> createBubblesOut(double duration, const runtime::Dynamic& color = {});
    static runtime::Ref<Transition> createBubblesIn(double duration, const runtime::Dynamic& color = {});
    static runtime::Ref<Transition> createBlindsOut(double duration, const runtime::Dynamic& color = {});
    static runtime::Ref<Transition> createBlindsIn(double duration, const runtime::Dynamic& color = {});
    static runtime::Ref<Transition> createRectangleOut(double duration, const runtime::Dynamic& color = {});
    static runtime::Ref<Transition> createRectangleIn(double duration, const runtime::Dynamic& color = {});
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

    // Drawing target: the tile layer whose overlays the drawing interface paints
    // on, or the transition layer again.
    static void transitionToLayer(const runtime::Ref<RegularLayer>& layer);
    static void setDrawingLayer(std::int32_t refType, const std::string& ref);
    static void setDrawingLayerToActorLayer(const runtime::Ref<Actor>& a);
    static void setDrawingLayerToSceneLayer();

    // Images. Coordinates are logical pixels (times SCALE on the bitmaps);
    // wrappers and bitmaps that are null do nothing, give null or -1.
    using Image = runtime::Ref<platform::BitmapData>;
    using Wrapper = runtime::Ref<BitmapWrapper>;
    using Easing = runtime::Ref<platform::Ease>;
    static Image captureScreenshot();
    static Image getImageForActor(const runtime::Ref<Actor>& a);
    // An image asset under "assets/data/"; names leaving that folder are refused.
    static Image getExternalImage(const std::string& fileName);
    static void loadImageFromURL(const std::string& url, const runtime::Dynamic& onComplete);
    // Sizes above 4096 x 4096 pixels are refused (traced) before anything is made.
    static Image getSubImage(const Image& img, double x, double y, double width, double height);
    static void setOrderForImage(const Wrapper& img, std::int32_t order);
    static std::int32_t getOrderForImage(const Wrapper& img);
    static void bringImageBack(const Wrapper& img);
    static void bringImageForward(const Wrapper& img);
    static void bringImageToBack(const Wrapper& img);
    static void bringImagetoFront(const Wrapper& img);
    static void attachImageToActor(const Wrapper& img, const runtime::Ref<Actor>& a, std::int32_t x, std::int32_t y,
                                   std::int32_t pos = 1);
    static void attachImageToHUD(const Wrapper& img, std::int32_t x, std::int32_t y);
    static void attachImageToLayer(const Wrapper& img, std::int32_t kind, const std::string& ref, std::int32_t x,
                                   std::int32_t y, std::int32_t pos = 1);
    static void removeImage(const Wrapper& img);
    static Image resizeImage(const Image& img, double xScale = 1, double yScale = 1, bool smoothing = true);
    static void drawImageOnImage(const Image& source, const Image& dest, double x, double y,
                                 const runtime::Dynamic& blendMode);
    static void drawTextOnImage(const Image& img, const std::string& text, double x, double y,
                                const runtime::Ref<Font>& font);
    static void clearImagePartially(const Image& img, double x, double y, double width, double height);
    static void clearImage(const Image& img);
    static void clearImageUsingMask(const Image& dest, const Image& mask, double x, double y);
    static void retainImageUsingMask(const Image& dest, const Image& mask, double x, double y);
    static void fillImage(const Image& img, const runtime::Dynamic& color);
    static void filterImage(const Image& img, const runtime::Dynamic& filter);
    static void imageSetPixel(const Image& img, double x, double y, const runtime::Dynamic& color);
    static std::int32_t imageGetPixel(const Image& img, double x, double y);
    static void imageSwapColor(const Image& img, const runtime::Dynamic& oldColor, const runtime::Dynamic& newColor);
    static void flipImageHorizontal(const Image& img);
    static void flipImageVertical(const Image& img);
    static void setXForImage(const Wrapper& img, double x);
    static void setYForImage(const Wrapper& img, double y);
    static void fadeImageTo(const Wrapper& img, double alpha, double duration = 1, const Easing& easing = nullptr);
    static void setOriginForImage(const Wrapper& img, double x, double y);
    static void growImageTo(const Wrapper& img, double scaleX = 1, double scaleY = 1, double duration = 1,
                            const Easing& easing = nullptr);
    static void spinImageTo(const Wrapper& img, double angle, double duration = 1, const Easing& easing = nullptr);
    static void moveImageTo(const Wrapper& img, double x, double y, double duration = 1,
                            const Easing& easing = nullptr);
    static void spinImageBy(const Wrapper& img, double angle, double duration = 1, const Easing& easing = nullptr);
    static void moveImageBy(const Wrapper& img, double dx, double dy, double duration = 1,
                            const Easing& easing = nullptr);
    static void setFilterForImage(const Wrapper& img, const runtime::Dynamic& filter);
    static void clearFiltersForImage(const Wrapper& img);
    // "width;height;Base64 of the A, R, G, B bytes"; a text that is not one
    // (too few fields, sizes out of range, too few bytes, not Base64) gives null.
    static std::string imageToText(const Image& img);
    static Image imageFromText(const std::string& text);
    // Base64 with padding; text that is not Base64 gives null.
    static std::string toBase64(const runtime::Ref<platform::ByteArray>& bytes);
    static runtime::Ref<platform::ByteArray> fromBase64(const std::string& text);

    // Saved game attributes; a null callback means no callback.
    static void saveGame(const std::string& fileName, const runtime::Dynamic& onComplete);
    static void loadGame(const std::string& fileName, const runtime::Dynamic& onComplete);

protected:
    // The actor of an actor script, null for any other script.
    virtual runtime::Ref<Actor> ownActor() const;
    // Records the closure with the own actor (actor scripts only).
    void record(const runtime::Ref<runtime::Array>& list, const runtime::Dynamic& func);
    // Appends and records; for null lists nothing happens.
    void addTo(const runtime::Ref<runtime::Array>& list, const runtime::Dynamic& func);
    bool requireTarget(const runtime::Ref<Actor>& target, const char* what);
};

class ActorScript : public Script {
    RUNTIME_CLASS()
public:
    explicit ActorScript(runtime::Ref<Actor> actor);
    ~ActorScript() override;

    runtime::Ref<Actor> actor;

    void disableThisBehavior() override;
    virtual runtime::Dynamic getValue(const std::string& behaviorName, const std::string& attributeName);
    virtual void setValue(const std::string& behaviorName, const std::string& attributeName,
                          const runtime::Dynamic& value);
    virtual runtime::Dynamic shout(const std::string& message, const runtime::Ref<runtime::Array>& args);

protected:
    runtime::Ref<Actor> ownActor() const override;
};

class SceneScript : public Script {
    RUNTIME_CLASS()
public:
    SceneScript() = default;
};

// Registers the behaviour, engine, actor and utility classes by name.
void registerEngineBehaviorClasses();

}  // namespace quarvel
