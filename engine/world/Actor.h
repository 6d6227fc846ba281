#pragma once
// The game object, a display sprite. This holds what behaviours and the engine
// use of an actor: identity, life, pause and update flags, its collision box and
// position, its behaviours and its listener lists with the record of every
// listener its behaviours registered.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/collision/CollisionOwner.h"
#include "engine/collision/Mask.h"
#include "platform/display/Sprite.h"
#include "platform/display/BitmapData.h"
#include "platform/geom/Matrix.h"
#include "platform/geom/Point.h"
#include "platform/tween/Actuate.h"
#include "platform/tween/Ease.h"
#include "engine/world/ActorDef.h"
#include "engine/world/AnimationTable.h"
#include "engine/world/NameTable.h"
#include "engine/world/AngleHolder.h"
#include "engine/utils/Utils.h"
#include "runtime/ClassInfo.h"
#include "runtime/Dynamic.h"

namespace runtime {
template <class C>
class ClassBuilder;
}

class b2Body;
class b2Contact;
class b2PolygonShape;
class b2Shape;
struct b2MassData;
struct b2Vec2;

namespace quarvel {

class AbstractAnimation;

class BehaviorManager;
class Behavior;
class ActorHost;
class Sprite;
class ActorType;
class Animation;
class AnimationShape;
class Masklist;
class SheetAnimation;
struct BodyDef;
class Collision;

class Actor : public platform::Sprite, public CollisionOwner {
    RUNTIME_CLASS()
public:
    // A bare actor: every field at its default, no body, no animations. The
    // by-name factory makes these; the engine builds its actors from a def.
    Actor();
    // A full actor: its animations, its body in physics mode 0, its behaviours
    // (attached, not started). It is in no engine table or layer yet.
    explicit Actor(const ActorDef& def);
    ~Actor() override;

    ActorHost* engine = nullptr;  // not owned
    runtime::Ref<quarvel::Sprite> sprite;
    runtime::Ref<ActorType> type;
    bool autoScale = true;
    bool continuousCollision = false;
    double originX = 0, originY = 0;
    // The definition the body was made from (null without a body).
    std::unique_ptr<BodyDef> bodyDef;
    // The type's mass data, applied to the body; null when none was given.
    std::unique_ptr<b2MassData> md;
    runtime::Ref<platform::Point> bodyScale;

    // A box shape of width by height pixels, in physics units.
    static b2PolygonShape createBox(double width, double height);

    // ---- animations ----
    std::string currAnimationName;
    std::string defaultAnim;
    AnimationTable animationMap;
    // Collision shapes per animation: masks (modes 1, 2) or fixture definitions (mode 0).
    NameTable<runtime::Ref<Masklist>> shapeMap;
    NameTable<std::vector<runtime::Ref<AnimationShape>>> fixtureMap;
    // Origin per animation, pixels from the image's top-left corner.
    NameTable<std::pair<double, double>> originMap;
    runtime::Ref<platform::Point> currOrigin;

    // One animation cut from a strip image (placeholder when the image is
    // missing); `shapes` is the record whose collision shapes it takes, or null.
    virtual void addAnim(std::int32_t animID, const std::string& animName, const runtime::Ref<platform::BitmapData>& imgData,
                         std::int32_t frameCount, std::int32_t framesAcross, std::int32_t framesDown, double originX,
                         double originY, const std::vector<std::int32_t>& durations, bool looping,
                         const runtime::Ref<Animation>& shapes, const runtime::Ref<Animation>& model = nullptr);
    virtual void addAnimation(const std::string& name, const runtime::Ref<SheetAnimation>& animation);
    virtual std::string getAnimation() { return currAnimationName; }
    virtual void setAnimation(const std::string& name) { switchAnimation(name); }
    // Shows the named animation; its shapes replace the current ones when they differ.
    virtual void switchAnimation(const std::string& name);
    virtual void switchToDefaultAnimation();
    virtual bool isAnimationPlaying();
    virtual std::int32_t getCurrentFrame();
    virtual void setCurrentFrame(std::int32_t frame);
    virtual std::int32_t getNumFrames();
    // ---- body properties (mode 0; 0 or nothing without a body) ----
    // The type's mass data when it gave one, else the body's own, kept from the first set.
    virtual double getMass();
    virtual double getAngularMass();
    virtual void setMass(double mass);
    virtual void setAngularMass(double inertia);
    b2Body* getBody() const { return body; }
    // The type's pausable flag; false for an actor without a type.
    virtual bool isPausable();

    // Rotation pivot in pixels from the image's top-left corner.
    virtual void setOriginPoint(std::int32_t x, std::int32_t y);
    // Gives the actor a body made from a prepared definition.
    virtual void initFromBody(const BodyDef& def);
    // Builds a body at the display position with one fixture of `shape`, or with
    // terrain fixtures when `shapeList` (outline pieces).
    virtual void initBody(std::int32_t groupID, bool isSensor, bool isStationary, bool isKinematic, bool canRotate,
                          const std::vector<const b2Shape*>& shapes, bool shapeList);

    std::int32_t ID = 0;
    std::int32_t typeID = 0;
    std::int32_t groupID = 0;
    std::int32_t layerID = 0;
    std::int32_t physicsMode = 0;
    bool handlesCollisions = false;
    bool recycled = false;
    bool paused = false;
    bool pausable = true;
    bool dead = false;
    bool dying = false;
    bool destroyed = false;
    bool isHUD = false;
    bool alwaysSimulate = false;
    bool killLeaveScreen = false;
    bool isCamera = false;
    bool isOnScreenCache = false;
    bool smoothMove = false;
    bool updateMatrix = false;
    bool resetOrigin = false;
    bool firstMove = false;

    // Collision box (scene pixels), position and drawn position (pixels).
    double colX = 0, colY = 0;
    double cacheWidth = 0, cacheHeight = 0;
    // A write of the box above outside resetReal calls boxChanged(), so that
    // the simple-physics broad phase sees it (the number marks its trees' actors).
    std::uint32_t boxIndexGeneration = 0;
    void boxChanged();
    double realX = 0, realY = 0;
    double drawX = 0, drawY = 0;
    double xSpeed = 0, ySpeed = 0, rSpeed = 0;
    double realAngle = 0;  // degrees
    double realScaleX = 1, realScaleY = 1;
    // Pose at the end of the previous step; -1000 makes the first step mark the transform stale.
    double lastX = -1000, lastY = -1000, lastAngle = 0;
    runtime::Ref<platform::Point> lastScale;
    bool ignoreGravity = false;
    bool defaultGravity = false;
    double createTime = 0;
    runtime::Ref<platform::Point> currOffset;
    runtime::Ref<runtime::Map> registry;
    // The animation being shown (a display object that is an AbstractAnimation), or null.
    runtime::Ref<runtime::Object> currAnimation;
    // currAnimation as the animation interface, or null; cast once per animation shown.
    AbstractAnimation* currAnimationInterface() {
        if (currAnimation != castAnimation_) {
            castAnimation_ = currAnimation;
            castAnimationInterface_ = castCurrAnimation();
        }
        return castAnimationInterface_;
    }

    runtime::Ref<BehaviorManager> behaviors;
    // For each index into allListenerReferences, the functions registered into it.
    std::unordered_map<std::int32_t, runtime::Ref<runtime::Array>> allListeners;
    runtime::Ref<runtime::Array> allListenerReferences;
    runtime::Ref<runtime::Array> whenCreatedListeners;
    runtime::Ref<runtime::Array> whenUpdatedListeners;
    runtime::Ref<runtime::Array> whenDrawingListeners;
    runtime::Ref<runtime::Array> whenKilledListeners;
    runtime::Ref<runtime::Array> mouseOverListeners;
    runtime::Ref<runtime::Array> positionListeners;
    runtime::Ref<runtime::Array> collisionListeners;
    // The Box2D body in physics mode 0 (owned by the physics world), or null.
    b2Body* body = nullptr;
    // The body that mode 0 works on: null in the other modes.
    b2Body* modeBody() const { return physicsMode == 0 ? body : nullptr; }
    std::int32_t positionListenerCount = 0;
    std::int32_t collisionListenerCount = 0;

    static constexpr std::int32_t GROUP_OFFSET = 1000000;

    // Live contacts by key (filled by the contact listener during the step).
    std::unordered_map<std::int32_t, b2Contact*> contacts;
    std::unordered_map<std::int32_t, b2Contact*> regionContacts;

    // The collision group: the body's group in mode 0 (the field when there is
    // no body), the field otherwise.
    virtual std::int32_t getGroupID();
    // The engine's group of getGroupID(), or null.
    virtual runtime::Ref<runtime::Object> getGroup();

    // Starts the behaviours, then runs the when-created listeners.
    virtual void initScripts();
    virtual bool isPaused() { return paused; }
    // Pauses a pausable actor; unpause always clears the pause.
    virtual void pause();
    virtual void unpause();

    // One fixed step: the actor's update listeners get the elapsed time. Does
    // nothing for a paused, dying, dead or destroyed actor or the camera; with
    // skipAlwaysUpdated, also nothing for a HUD or always-simulated actor
    // (those are updated in their own pass).
    virtual void innerUpdate(double elapsed, bool skipAlwaysUpdated);
    // innerUpdate(elapsed, true): the form scripts call.
    virtual void update(double elapsed);
    // Pose (from the body, or the simple physics), stale flag and animation.
    virtual void internalUpdate(double elapsed, bool advanceAnimation);
    // The actor, its type or its group has collision listeners.
    bool hasCollisionListeners() const;
    // Places the display object at the actor's position in screen pixels.
    virtual void updateDrawingMatrix();
    // Takes the actor apart for good: display children, body, tweens,
    // behaviours and every listener its behaviours registered. Runs once.
    virtual void destroy();
    virtual bool isAlive() { return !dead && !dying && !recycled; }

    virtual void addBehavior(const runtime::Ref<Behavior>& b);
    virtual bool hasBehavior(const std::string& name);
    virtual void enableBehavior(const std::string& name);
    virtual void disableBehavior(const std::string& name);
    virtual bool isBehaviorEnabled(const std::string& name);
    virtual void enableAllBehaviors();
    virtual runtime::Dynamic getValue(const std::string& behaviorName, const std::string& attributeName);
    virtual void setValue(const std::string& behaviorName, const std::string& attributeName,
                          const runtime::Dynamic& value);
    virtual runtime::Dynamic shout(const std::string& message, const runtime::Ref<runtime::Array>& args);
    virtual runtime::Dynamic say(const std::string& behaviorName, const std::string& message,
                                 const runtime::Ref<runtime::Array>& args);

    // Remembers that the listener was put into the list.
    virtual void registerListener(const runtime::Ref<runtime::Array>& list, const runtime::Dynamic& listener);
    // Takes every remembered listener out of its list.
    virtual void removeAllListeners();
    // Empties the actor's own lists (all but the when-created one) and the records.
    virtual void resetListeners();

    // ---- simple physics ----
    bool isRegionActor = false;         // "isRegion"
    bool isTerrainRegionActor = false;  // "isTerrainRegion"
    bool isTerrain = false;
    bool collidable = true;
    bool solid = true;
    bool fixedRotation = false;
    // Groups this actor's group collides with, or null when the game lists none.
    runtime::Ref<runtime::Array> groupsToCollideWith;
    // Base mask and current mask (property "shape").
    runtime::Ref<Mask> HITBOX;
    runtime::Ref<Mask> _mask;
    // The other mask of the last query hit.
    runtime::Ref<Mask> colMask;
    double _x = 0, _y = 0;
    double _moveX = 0, _moveY = 0;
    // Records of the simple mode by key, one per mask pair ever met.
    std::map<std::int32_t, runtime::Ref<Collision>> simpleCollisions;
    std::int32_t collisionsCount = 0;
    std::vector<runtime::Ref<Actor>> collidedList;
    std::int32_t listChecked = 0;
    // The other actor of the collision being delivered.
    static runtime::Ref<Actor> lastCollided;

    runtime::Ref<Mask> get_shape() const { return _mask; }
    runtime::Ref<Mask> set_shape(const runtime::Ref<Mask>& mask);
    // Sets the position and derives the collision box from it.
    virtual void resetReal(double x, double y);
    // First actor of the group hit at (x, y), or null.
    virtual runtime::Ref<Actor> collide(std::int32_t groupID, double x, double y);
    // Appends every actor of the group hit at (x, y) that the list lacks.
    virtual void collideInto(std::int32_t groupID, double x, double y, std::vector<runtime::Ref<Actor>>& list);
    // Queries the base mask's groups into collidedList; the last actor found, or null.
    virtual runtime::Ref<Actor> collideTypes(const runtime::Dynamic& types, double x, double y);
    virtual runtime::Ref<Actor> collideWith(const runtime::Ref<Actor>& actor, double x, double y);
    virtual void clearCollisionInfoList();
    virtual void clearCollidedList();
    virtual runtime::Ref<Collision> addCollision(const runtime::Ref<Collision>& info);
    virtual std::int32_t alreadyCollided(const Mask* maskA, const Mask* maskB);
    virtual double adjustByWidth(bool right);
    virtual double adjustByHeight(bool bottom);
    virtual runtime::Ref<Collision> getAllCollisionInfo(double xDir, double yDir);
    virtual void fillCollisionInfo(Collision& info, Actor& other, double xDir, double yDir);
    // Moves by (x, y) pixels, stopping flush against the first solid thing met.
    virtual void moveActorBy(double x, double y, const runtime::Dynamic& types, bool sweep = false);
    virtual void moveActorTo(double x, double y, const runtime::Dynamic& types, bool sweep = false);
    virtual void moveActorTowards(double x, double y, double amount, const runtime::Dynamic& types,
                                  bool sweep = false);
    virtual void moveCollideX(const runtime::Ref<Collision>&, double) {}
    virtual void moveCollideY(const runtime::Ref<Collision>&, double) {}
    // Hands the current records to the collision listeners and the engine.
    virtual void handleCollisionsSimple();

    // Collision owner.
    bool isRegion() const override { return isRegionActor; }
    bool isTerrainRegion() const override { return isTerrainRegionActor; }
    runtime::Object* ownerObject() override { return this; }
    double maskColX() const override { return colX; }
    double maskColY() const override { return colY; }
    double maskWidth() const override { return cacheWidth; }
    double maskHeight() const override { return cacheHeight; }
    std::int32_t collisionGroup() const override { return groupID; }
    bool isRecycled() const override { return recycled; }
    bool isDestroyed() const override { return destroyed; }
    void addContact(b2Contact* contact, std::int32_t key) override;
    void removeContact(b2Contact* contact, std::int32_t key) override;
    void addRegionContact(b2Contact* contact, std::int32_t key) override;
    void removeRegionContact(b2Contact* contact, std::int32_t key) override;

    // ==== lifecycle, contacts, motion, physical properties, identity and layers ====

    // ---- lifecycle ----
    // Marks the actor dying and runs its killed listeners, then its type's and group's.
    virtual void die();
    virtual bool isDying() { return dying; }
    // "[Actor <ID>,<name>]".
    std::string toString() const override;
    virtual std::string getName() { return name(); }
    virtual void setActorValue(const std::string& name, const runtime::Dynamic& value);
    virtual runtime::Dynamic getActorValue(const std::string& name);
    virtual bool hasActorValue(const std::string& name);

    // ---- Box2D contacts and their collision records ----
    // One record per live contact, made at the first handleCollisions after it began.
    std::map<std::int32_t, runtime::Ref<Collision>> collisions;
    // Turns the live contacts into records and hands them to the collision
    // listeners and the engine's dispatch.
    virtual void handleCollisions();
    virtual runtime::Ref<Actor> getLastCollidedActor() { return lastCollided; }

    // ---- position, motion and forces (positions in scene pixels) ----
    // Left / top edge; rounded (floor of +0.5) unless round is false.
    virtual double getX(bool round = true);
    virtual double getY(bool round = true);
    virtual double getXCenter();
    virtual double getYCenter();
    virtual double getScreenX();
    virtual double getScreenY();
    virtual void setX(double x, bool resetSpeed = false, bool noCollision = false);
    virtual void setY(double y, bool resetSpeed = false, bool noCollision = false);
    virtual void setLocation(double x, double y);
    virtual void follow(const runtime::Ref<Actor>& other);
    virtual void followWithOffset(const runtime::Ref<Actor>& other, std::int32_t dx, std::int32_t dy);
    virtual double getXVelocity();
    virtual double getYVelocity();
    virtual void setXVelocity(double v);
    virtual void setYVelocity(double v);
    // Angle in degrees.
    virtual void setVelocity(double angle, double speed);
    virtual void accelerateX(double amount);
    virtual void accelerateY(double amount);
    virtual void accelerate(double angle, double amount);
    // Radians.
    virtual double getAngle();
    virtual double getAngleInDegrees();
    virtual void setAngle(double angle, bool inRadians = true);
    virtual void rotate(double angle, bool inRadians = true);
    virtual double getAngularVelocity();
    virtual void setAngularVelocity(double v);
    virtual void changeAngularVelocity(double dv);
    virtual void push(double dirX, double dirY, double magnitude);
    virtual void applyImpulse(double dirX, double dirY, double magnitude);
    virtual void pushInDirection(double angle, double magnitude);
    virtual void applyImpulseInDirection(double angle, double magnitude);
    virtual void applyTorque(double torque);
    // setX and setY also move the drawn position at once.
    bool snapOnSet = false;

    // ---- size, body properties and shapes ----
    virtual double getWidth() { return cacheWidth; }
    virtual double getHeight() { return cacheHeight; }
    virtual double getPhysicsWidth();
    virtual double getPhysicsHeight();
    virtual void enableRotation();
    virtual void disableRotation();
    virtual void setIgnoreGravity(bool value);
    virtual bool ignoresGravity();
    virtual double getFriction();
    virtual double getBounciness();
    virtual void setFriction(double value);
    virtual void setBounciness(double value);
    virtual double getLinearDamping();
    virtual double getAngularDamping();
    virtual void setLinearDamping(double value);
    virtual void setAngularDamping(double value);
    // Image coordinates: pixels from the image's top-left corner.
    virtual void addRectangularShape(double x, double y, double width, double height);
    // Centre in pixels from the origin point.
    virtual void addCircularShape(double x, double y, double radius);
    virtual void addVertex(std::vector<b2Vec2>& vertices, double x, double y);
    virtual void addPolygonalShape(const std::vector<b2Vec2>& vertices);
    // Scales a circle's radius, or a polygon's vertices about the centre, in place.
    static void scaleShape(b2Shape* shape, const b2Vec2& centre, double factor);

    // ---- identity, layers and draw order ----
    virtual std::int32_t getID() { return ID; }
    virtual std::int32_t getLayerID() { return layerID; }
    // The order of the actor's layer; -1 when the engine has no such layer.
    virtual std::int32_t getLayerOrder();
    // Looked up on each call; null for -1, a missing id or another kind of resource.
    virtual runtime::Ref<ActorType> getType();
    virtual bool getIsRegion() { return isRegionActor; }
    virtual bool getIsTerrainRegion() { return isTerrainRegionActor; }
    // refType 0: ref is a layer id written as text; otherwise a layer name.
    virtual void moveToLayer(std::int32_t refType, const std::string& ref);
    virtual void bringToFront();
    virtual void bringForward();
    virtual void sendToBack();
    virtual void sendBackward();
    virtual void moveToTop();
    virtual void moveToBottom();
    virtual void moveUp();
    virtual void moveDown();
    // Index in the display parent; -1 without one.
    virtual std::int32_t getZIndex();
    virtual void setZIndex(std::int32_t index);

    // ==== tweens, drawing transform, screen and mouse state, members by name ====
    // ---- tweens (durations in seconds; a null easing is linear) ----
    runtime::Ref<platform::Point> tweenLoc = runtime::make<platform::Point>();  // position target: left/top edge, pixels
    runtime::Ref<AngleHolder> tweenAngle = runtime::make<AngleHolder>();  // angle target, degrees
    std::int32_t activeAngleTweens = 0;
    std::int32_t activePositionTweens = 0;
    // The latest angle and position tweens: a new one takes over the holder's
    // properties and so ends the old one, which then no longer counts as running.
    platform::TweenRef angleTween, positionTween;
    virtual void fadeTo(double value, double duration = 1, const platform::EaseRef& easing = nullptr);
    virtual void growTo(double scaleX = 1, double scaleY = 1, double duration = 1,
                        const platform::EaseRef& easing = nullptr);
    virtual void spinTo(double angle, double duration = 1, const platform::EaseRef& easing = nullptr);
    virtual void spinBy(double angle, double duration = 1, const platform::EaseRef& easing = nullptr);
    virtual void moveTo(double x, double y, double duration = 1, const platform::EaseRef& easing = nullptr);
    virtual void moveBy(double dx, double dy, double duration = 1, const platform::EaseRef& easing = nullptr);
    // Stops every tween of the actor and its holders; no completion handler runs.
    virtual void cancelTweens();
    virtual void onTweenAngleComplete();
    virtual void onTweenPositionComplete();
    // Copies the running position and angle tweens into the pose; rescales an
    // auto-scaled body to the tweened scale.
    virtual void updateTweenProperties();

    // ---- drawing transform, images, filters ----
    bool drawActor = true;
    double moveMultiplier = 0.33;  // share of the distance the drawn position covers per rebuild
    double minMove = 3;            // snap distance and smallest step, pixels
    double maxMove = 99999;        // beyond this the drawn position snaps
    double moveXDistance = 0, moveYDistance = 0;
    runtime::Ref<platform::Point> transformPoint = runtime::make<platform::Point>();
    runtime::Ref<platform::Matrix> transformMatrix = runtime::make<platform::Matrix>();
    runtime::Ref<platform::Matrix> drawMatrix = runtime::make<platform::Matrix>();
    // The display transform last handed to the display object (null before the first rebuild).
    runtime::Ref<platform::Matrix> transformObj;
    // Unfiltered copy of each sheet animation's image, made by the first pixel filter.
    std::map<std::string, runtime::Ref<platform::BitmapData>> backupAnimationMap;
    bool animsBackedUp = false;
    bool tint = false;
    // Rescales every fixture from bodyScale to (scaleX, scaleY).
    virtual void scaleBody(double scaleX, double scaleY);
    virtual void enableSmoothMotion() { smoothMove = true; }
    // Draws the current frame through the drawing interface `g` (read by name: x, y, drawActor, alpha).
    virtual void drawImage(const runtime::Ref<runtime::Object>& g);
    virtual runtime::Ref<platform::BitmapData> getCurrentImage();
    virtual void enableActorDrawing();
    virtual void disableActorDrawing();
    virtual bool drawsImage() { return drawActor; }
    // Applies the first filter description of the list (a kind name, then numbers).
    virtual void setFilter(const runtime::Ref<runtime::Array>& filters);
    virtual void clearFilters();
    virtual void setBlendMode(const runtime::Dynamic& blendMode);
    virtual void resetBlendMode();

    // ---- screen, simulation and mouse state ----
    std::int32_t mouseState = 0;  // 0 away, 1 entered, 2 over, 3 pressed, 4 held, 5 released, -1 left
    bool lastScreenState = false;
    bool lastSceneState = false;
    // Step update: with mouse-over listeners, the new mouse state goes to each of them.
    void updateMouseState();
    // The actor, its type or its group has screen/scene listeners.
    bool hasPositionListeners() const;
    virtual bool isMouseOver();
    virtual bool isMouseHover();
    virtual bool isMouseDown();
    virtual bool isMousePressed();
    virtual bool isMouseReleased();
    virtual bool isOnScreen();
    virtual bool isInScene();
    // Calls the screen and scene listeners with what changed since the last check.
    virtual void checkScreenState();
    virtual void killSelfAfterLeavingScreen() { killLeaveScreen = true; }
    virtual void anchorToScreen();
    virtual void unanchorFromScreen();
    virtual bool isAnchoredToScreen() { return isHUD; }
    virtual void makeAlwaysSimulate(bool alterBody = true);
    virtual void makeSometimesSimulate(bool alterBody = true);
    virtual bool alwaysSimulates() { return alwaysSimulate; }

    // ---- by name ----
    // A text label shown with the actor (its alpha follows the actor's), or null.
    runtime::Ref<platform::DisplayObject> label;
    runtime::Ref<runtime::Array> attachedImages = runtime::make<runtime::Array>();
    // Takes every attached image off the actor and starts a new empty list.
    virtual void removeAttachedImages();
    // Scratch points (physics units), and the shared utility point.
    runtime::Ref<platform::Point> dummy = runtime::make<platform::Point>();
    runtime::Ref<platform::Point> zero = runtime::make<platform::Point>();
    runtime::Ref<platform::Point> _point = Utils::point;
    // Fills the class table (fields in declaration order, methods with their arities).
    static void describeMembers(runtime::ClassBuilder<Actor>& b);

private:
    AbstractAnimation* castCurrAnimation() const;
    // Held, so the cast pointer is never taken for another object at the same address.
    runtime::Ref<runtime::Object> castAnimation_;
    AbstractAnimation* castAnimationInterface_ = nullptr;
};

}  // namespace quarvel
