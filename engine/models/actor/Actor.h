#pragma once
// The game object, a display sprite. This holds what behaviours and the engine
// use of an actor: identity, life, pause and update flags, its collision box and
// position, its behaviours and its listener lists with the record of every
// listener its behaviours registered.

#include <cstdint>
#include <string>
#include <unordered_map>

#include "engine/models/collision/CollisionOwner.h"
#include "platform/display/Sprite.h"
#include "platform/geom/Point.h"
#include "runtime/ClassInfo.h"
#include "runtime/Dynamic.h"

class b2Body;
class b2Contact;

namespace quarvel {

class BehaviorManager;
class Behavior;

class Actor : public platform::Sprite, public CollisionOwner {
    RUNTIME_CLASS()
public:
    Actor();
    ~Actor() override;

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
    double realX = 0, realY = 0;
    double drawX = 0, drawY = 0;
    double xSpeed = 0, ySpeed = 0, rSpeed = 0;
    double createTime = 0;
    runtime::Ref<platform::Point> currOffset;
    runtime::Ref<runtime::Map> registry;
    // The animation being shown (a display object that is an AbstractAnimation), or null.
    runtime::Ref<runtime::Object> currAnimation;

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

    // Collision owner.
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
};

}  // namespace quarvel
