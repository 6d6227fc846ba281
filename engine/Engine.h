#pragma once
// The single engine object. This holds the scene state that behaviours reach:
// listener lists, timed tasks, the scene's behaviours, actors, regions, groups
// and the game attributes.

#include <cstdint>
#include <string>
#include <unordered_map>

#include "runtime/ClassInfo.h"
#include "runtime/Dynamic.h"

namespace platform {
class Sprite;
class Stage;
}  // namespace platform

namespace quarvel {

class Actor;
class BehaviorManager;
class EventMaster;
class ListenerMap;
class TimedTask;

class Engine : public runtime::Object {
    RUNTIME_CLASS()
public:
    // Stores itself in Engine::engine and Script::engine.
    Engine();
    ~Engine() override;

    // Scene state.
    runtime::Ref<runtime::Array> tasks;  // of TimedTask
    std::unordered_map<std::int32_t, runtime::Ref<Actor>> regions;
    std::unordered_map<std::int32_t, runtime::Ref<runtime::Object>> groups;
    std::unordered_map<std::int32_t, runtime::Ref<Actor>> allActors;
    runtime::Ref<runtime::Map> gameAttributes;
    runtime::Ref<BehaviorManager> behaviors;

    // Listener lists of the scene.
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
    runtime::Ref<ListenerMap> soundListeners;              // sound -> list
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

    // Set inside a step from its key-listener poll on.
    bool keyPollOccurred = false;

    static runtime::Ref<Engine> engine;
    // The queue of native-service events, one for the whole run.
    static runtime::Ref<EventMaster> events;
    static constexpr std::int32_t STEP_SIZE = 10;
    static bool paused;
    static bool NO_PHYSICS;
    // Image scale and the matching image folder ("1x", "2x", ...), set at start-up.
    static double SCALE;
    static std::string IMG_BASE;
    // Pixels per physics unit.
    static constexpr double physicsScale = 10.0;

    // The platform's stage and root container (null until the application has them).
    static runtime::Ref<platform::Stage> stage;
    static runtime::Ref<platform::Sprite> root;
    // Stage pixels to logical stage coordinates: (stage - offset) / scale.
    static std::int32_t screenOffsetX, screenOffsetY;
    static double screenScaleX, screenScaleY;

    static bool isPaused() { return paused; }

    // Creates every listener list empty (scene load).
    void createListenerLists();

    // Actors, regions and groups of the scene; null when absent.
    runtime::Ref<Actor> getActor(std::int32_t ID) const;
    runtime::Ref<Actor> getRegion(std::int32_t ID) const;
    runtime::Ref<runtime::Object> getGroup(std::int32_t ID, const runtime::Ref<Actor>& actor = nullptr) const;

    // The scene's behaviours.
    runtime::Dynamic getValue(const std::string& behaviorName, const std::string& attributeName);
    void setValue(const std::string& behaviorName, const std::string& attributeName, const runtime::Dynamic& value);
    runtime::Dynamic shout(const std::string& message, const runtime::Ref<runtime::Array>& args);
    runtime::Dynamic say(const std::string& behaviorName, const std::string& message,
                         const runtime::Ref<runtime::Array>& args);

    // Turns behaviour values (key -> BehaviorInstance) into live behaviours of the
    // manager; with initialize, their scripts are created and initialised.
    static void initBehaviors(const runtime::Ref<BehaviorManager>& manager, const runtime::Ref<runtime::Map>& behaviorValues,
                              const runtime::Dynamic& parent, const runtime::Ref<Engine>& engine, bool initialize);

    // Timed tasks.
    void addTask(const runtime::Ref<TimedTask>& task);
    void removeTask(const runtime::Ref<TimedTask>& task);
    // One step of the timed tasks: each gets update(STEP_SIZE); finished ones leave.
    void updateTasks();

    // Game attributes.
    void setGameAttribute(const std::string& name, const runtime::Dynamic& value);
    runtime::Dynamic getGameAttribute(const std::string& name) const;
};

}  // namespace quarvel
