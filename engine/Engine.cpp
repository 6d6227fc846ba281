#include "engine/Engine.h"

#include "engine/behavior/Attribute.h"
#include "engine/behavior/Behavior.h"
#include "engine/behavior/BehaviorManager.h"
#include "engine/behavior/DataHooks.h"
#include "engine/behavior/Script.h"
#include "engine/behavior/TimedTask.h"
#include "engine/event/EventMaster.h"
#include "engine/event/ListenerMap.h"
#include "engine/models/Actor.h"
#include "platform/display/Sprite.h"
#include "platform/display/Stage.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Number.h"
#include "runtime/Trace.h"

namespace quarvel {

using runtime::Array;
using runtime::Dynamic;
using runtime::make;
using runtime::Map;
using runtime::Ref;

Ref<Engine> Engine::engine;
Ref<EventMaster> Engine::events = make<EventMaster>();
bool Engine::paused = false;
bool Engine::NO_PHYSICS = false;
double Engine::SCALE = 1.0;
std::string Engine::IMG_BASE;
Ref<platform::Stage> Engine::stage;
Ref<platform::Sprite> Engine::root;
std::int32_t Engine::screenOffsetX = 0;
std::int32_t Engine::screenOffsetY = 0;
double Engine::screenScaleX = 1;
double Engine::screenScaleY = 1;

Engine::Engine()
    : tasks(make<Array>()), gameAttributes(make<Map>()), behaviors(make<BehaviorManager>()) {
    engine = Ref<Engine>(this);
    Script::engine = engine;
    createListenerLists();
}

Engine::~Engine() = default;

void Engine::createListenerLists() {
    whenKeyPressedListeners = make<Map>();
    hasKeyPressedListeners = false;
    for (Ref<Array>* l : {&whenAnyKeyPressedListeners, &whenAnyKeyReleasedListeners, &whenAnyGamepadPressedListeners,
                          &whenAnyGamepadReleasedListeners, &whenUpdatedListeners, &whenDrawingListeners,
                          &whenMousePressedListeners, &whenMouseReleasedListeners, &whenMouseMovedListeners,
                          &whenMouseDraggedListeners, &whenPausedListeners, &whenSwipedListeners, &whenMTStartListeners,
                          &whenMTDragListeners, &whenMTEndListeners, &whenFocusChangedListeners}) {
        *l = make<Array>();
    }
    for (Ref<ListenerMap>* m : {&whenTypeGroupCreatedListeners, &whenTypeGroupDiesListeners,
                                &typeGroupPositionListeners, &collisionListeners, &soundListeners}) {
        *m = make<ListenerMap>();
    }
}

Ref<Actor> Engine::getActor(std::int32_t ID) const {
    auto it = allActors.find(ID);
    return it == allActors.end() ? nullptr : it->second;
}

Ref<Actor> Engine::getRegion(std::int32_t ID) const {
    auto it = regions.find(ID);
    return it == regions.end() ? nullptr : it->second;
}

Ref<runtime::Object> Engine::getGroup(std::int32_t ID, const Ref<Actor>& actor) const {
    if (ID == -1000 && actor) ID = actor->groupID;
    auto it = groups.find(ID);
    return it == groups.end() ? nullptr : it->second;
}

Dynamic Engine::getValue(const std::string& behaviorName, const std::string& attributeName) {
    return behaviors->getAttribute(behaviorName, attributeName);
}

void Engine::setValue(const std::string& behaviorName, const std::string& attributeName, const Dynamic& value) {
    behaviors->setAttribute(behaviorName, attributeName, value);
}

Dynamic Engine::shout(const std::string& message, const Ref<Array>& args) { return behaviors->call(message, args); }

Dynamic Engine::say(const std::string& behaviorName, const std::string& message, const Ref<Array>& args) {
    return behaviors->call2(behaviorName, message, args);
}

void Engine::initBehaviors(const Ref<BehaviorManager>& manager, const Ref<Map>& behaviorValues, const Dynamic& parent,
                           const Ref<Engine>& engine, bool initialize) {
    if (!behaviorValues) return;
    for (const auto& [key, value] : behaviorValues->entries) {
        Ref<BehaviorInstance> bi = value.as<BehaviorInstance>();
        if (!bi || !bi->enabled) continue;
        Ref<Behavior> tmpl = DataHooks::behaviorDefinition ? DataHooks::behaviorDefinition(bi->behaviorID) : nullptr;
        if (!tmpl) {
            QTRACE("Non-Existent Behavior ID (Init): " + runtime::numberToString(bi->behaviorID));
            continue;
        }
        auto attributes = make<Map>();
        auto copyOf = [](const Attribute& att, Dynamic v) {
            return make<Attribute>(att.ID, att.fieldName, att.fullName, std::move(v), att.type, Dynamic(), att.hidden);
        };
        if (tmpl->isEvent && tmpl->attributes) {
            for (const auto& [k, a] : tmpl->attributes->entries) {
                Ref<Attribute> att = a.as<Attribute>();
                if (!att) continue;
                if (att->type == "list") attributes->set(k, Dynamic(copyOf(*att, Dynamic(make<Array>()))));
                else if (att->type == "map") attributes->set(k, Dynamic(copyOf(*att, Dynamic(make<Map>()))));
            }
        }
        if (bi->values && tmpl->attributes) {
            for (const auto& [k, v] : bi->values->entries) {
                Ref<Attribute> att = tmpl->attributes->get(k).as<Attribute>();
                if (att) attributes->set(k, Dynamic(copyOf(*att, v)));
            }
        }
        manager->add(make<Behavior>(parent, engine, tmpl->ID, tmpl->name, tmpl->classname, true, false, attributes,
                                    tmpl->type, tmpl->isEvent));
    }
    if (initialize) manager->initScripts();
}

void Engine::addTask(const Ref<TimedTask>& task) { tasks->push(Dynamic(task)); }

void Engine::removeTask(const Ref<TimedTask>& task) { tasks->remove(Dynamic(task)); }

void Engine::updateTasks() {
    // Keep the list alive: a closure may clear the scene's tasks.
    Ref<Array> list = tasks;
    for (std::int32_t i = 0; i < list->length(); ++i) {
        Ref<TimedTask> t = list->get(i).as<TimedTask>();
        if (t && !t->done) t->update(STEP_SIZE);
        if (!t || t->done) {
            list->items.erase(list->items.begin() + i);
            --i;
        }
    }
}

void Engine::setGameAttribute(const std::string& name, const Dynamic& value) { gameAttributes->set(name, value); }

Dynamic Engine::getGameAttribute(const std::string& name) const { return gameAttributes->get(name); }

const runtime::ClassInfo& Engine::staticClass() {
    using B = runtime::ClassBuilder<Engine>;
    using runtime::CastMode;
    static const runtime::ClassInfo& info = runtime::define<Engine>("com.quarvel.Engine", &Object::staticClass(), [](B& b) {
        b.field("tasks", &Engine::tasks)
            .field("gameAttributes", &Engine::gameAttributes)
            .field("behaviors", &Engine::behaviors)
            .field("whenKeyPressedListeners", &Engine::whenKeyPressedListeners)
            .field("hasKeyPressedListeners", &Engine::hasKeyPressedListeners)
            .field("whenAnyKeyPressedListeners", &Engine::whenAnyKeyPressedListeners)
            .field("whenAnyKeyReleasedListeners", &Engine::whenAnyKeyReleasedListeners)
            .field("whenAnyGamepadPressedListeners", &Engine::whenAnyGamepadPressedListeners)
            .field("whenAnyGamepadReleasedListeners", &Engine::whenAnyGamepadReleasedListeners)
            .field("whenTypeGroupCreatedListeners", &Engine::whenTypeGroupCreatedListeners)
            .field("whenTypeGroupDiesListeners", &Engine::whenTypeGroupDiesListeners)
            .field("typeGroupPositionListeners", &Engine::typeGroupPositionListeners)
            .field("collisionListeners", &Engine::collisionListeners)
            .field("soundListeners", &Engine::soundListeners)
            .field("whenUpdatedListeners", &Engine::whenUpdatedListeners)
            .field("whenDrawingListeners", &Engine::whenDrawingListeners)
            .field("whenMousePressedListeners", &Engine::whenMousePressedListeners)
            .field("whenMouseReleasedListeners", &Engine::whenMouseReleasedListeners)
            .field("whenMouseMovedListeners", &Engine::whenMouseMovedListeners)
            .field("whenMouseDraggedListeners", &Engine::whenMouseDraggedListeners)
            .field("whenPausedListeners", &Engine::whenPausedListeners)
            .field("whenSwipedListeners", &Engine::whenSwipedListeners)
            .field("whenMTStartListeners", &Engine::whenMTStartListeners)
            .field("whenMTDragListeners", &Engine::whenMTDragListeners)
            .field("whenMTEndListeners", &Engine::whenMTEndListeners)
            .field("whenFocusChangedListeners", &Engine::whenFocusChangedListeners)
            .field("keyPollOccurred", &Engine::keyPollOccurred)
            .method("getActor", &Engine::getActor)
            .method("getRegion", &Engine::getRegion)
            .method("getGroup", &Engine::getGroup, {}, CastMode::Lenient)
            .method("getValue", &Engine::getValue)
            .method("setValue", &Engine::setValue)
            .method("shout", &Engine::shout, {}, CastMode::Lenient)
            .method("say", &Engine::say, {}, CastMode::Lenient)
            .method("addTask", &Engine::addTask)
            .method("removeTask", &Engine::removeTask)
            .method("setGameAttribute", &Engine::setGameAttribute)
            .method("getGameAttribute", &Engine::getGameAttribute)
            .staticVar("engine", &Engine::engine)
            .staticVar("events", &Engine::events)
            .staticValue("STEP_SIZE", [] { return Dynamic(STEP_SIZE); })
            .staticVar("paused", &Engine::paused)
            .staticVar("NO_PHYSICS", &Engine::NO_PHYSICS)
            .staticVar("SCALE", &Engine::SCALE)
            .staticVar("IMG_BASE", &Engine::IMG_BASE)
            .staticVar("stage", &Engine::stage)
            .staticVar("root", &Engine::root)
            .staticVar("screenOffsetX", &Engine::screenOffsetX)
            .staticVar("screenOffsetY", &Engine::screenOffsetY)
            .staticVar("screenScaleX", &Engine::screenScaleX)
            .staticVar("screenScaleY", &Engine::screenScaleY)
            .staticFunction("isPaused", &Engine::isPaused)
            .staticFunction("initBehaviors", &Engine::initBehaviors);
    });
    return info;
}

}  // namespace quarvel
