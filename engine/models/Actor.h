#pragma once
// The game object, a display sprite. This holds what behaviours use of an actor: identity, life and
// pause flags, its behaviours and its listener lists with the record of every
// listener its behaviours registered.

#include <cstdint>
#include <string>
#include <unordered_map>

#include "platform/display/Sprite.h"
#include "runtime/ClassInfo.h"
#include "runtime/Dynamic.h"

class b2Body;

namespace quarvel {

class BehaviorManager;
class Behavior;

class Actor : public platform::Sprite {
    RUNTIME_CLASS()
public:
    Actor();
    ~Actor() override;

    std::int32_t ID = 0;
    std::int32_t groupID = 0;
    std::int32_t physicsMode = 0;
    bool handlesCollisions = false;
    bool recycled = false;
    bool paused = false;
    bool dead = false;
    bool dying = false;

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

    // The collision group: the body's group in mode 0 (the field when there is
    // no body), the field otherwise.
    virtual std::int32_t getGroupID();
    // The engine's group of getGroupID(), or null.
    virtual runtime::Ref<runtime::Object> getGroup();

    // Starts the behaviours, then runs the when-created listeners.
    virtual void initScripts();
    virtual bool isPaused() { return paused; }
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
};

}  // namespace quarvel
