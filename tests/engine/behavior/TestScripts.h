#pragma once
// Small behaviour classes for the tests, registered by name.

#include <string>

#include "engine/Engine.h"
#include "engine/data/Attribute.h"
#include "engine/behavior/Behavior.h"
#include "engine/behavior/BehaviorManager.h"
#include "engine/script/Script.h"
#include "engine/world/TimedTask.h"
#include "engine/world/Actor.h"
#include "runtime/Error.h"

namespace behaviortest {

// An actor behaviour with one field per attribute kind.
class Plate : public quarvel::ActorScript {
    RUNTIME_CLASS()
public:
    explicit Plate(runtime::Ref<quarvel::Actor> a);

    std::string _text;
    std::int32_t count = 0;
    double speed = 0;
    bool flag = false;
    runtime::Dynamic anything;
    runtime::Ref<runtime::Array> items;
    runtime::Ref<runtime::Map> table;
    runtime::Ref<quarvel::Actor> target;
    runtime::Ref<quarvel::Actor> area;
    runtime::Dynamic group;
    runtime::Dynamic joint;
    std::int32_t initCount = 0;
    std::int32_t forwarded = 0;
    std::string lastForward;

    void init() override { ++initCount; }
    void forwardMessage(const std::string& m) override {
        ++forwarded;
        lastForward = m;
    }
    runtime::Dynamic ping(runtime::Dynamic v) { return runtime::Dynamic(std::string("plate:") + v.toString()); }
    runtime::Dynamic fail() { throw runtime::ScriptError("boom"); }
};

// A scene behaviour.
class Board : public quarvel::SceneScript {
    RUNTIME_CLASS()
public:
    Board() = default;
    runtime::Ref<quarvel::Actor> actor;  // an "actor" attribute named "actor"
    runtime::Dynamic owner;
    std::int32_t initCount = 0;
    std::int32_t forwarded = 0;
    void init() override { ++initCount; }
    void forwardMessage(const std::string&) override { ++forwarded; }
    runtime::Dynamic ping(runtime::Dynamic v) { return runtime::Dynamic(std::string("board:") + v.toString()); }
};

// Fails in its constructor / in init.
class Broken : public quarvel::SceneScript {
    RUNTIME_CLASS()
};
class FailingInit : public quarvel::SceneScript {
    RUNTIME_CLASS()
public:
    bool textError = true;
    void init() override;
};

void registerTestScripts();

// A new actor, remembered for cleanUp.
runtime::Ref<quarvel::Actor> newActor();
// What a scene cleanup does to the objects of a test: behaviour managers are
// destroyed and actors' listeners removed, so that nothing keeps them alive.
void cleanUp(const runtime::Ref<quarvel::Engine>& engine);

// A definition of one attribute.
runtime::Ref<quarvel::Attribute> attr(std::int32_t id, const std::string& field, const std::string& type,
                                      runtime::Dynamic value = {}, bool hidden = false);

// A live behaviour over the given attributes.
runtime::Ref<quarvel::Behavior> liveBehavior(runtime::Dynamic parent, const std::string& name,
                                             const std::string& classname, const std::string& type,
                                             std::initializer_list<runtime::Ref<quarvel::Attribute>> attributes = {},
                                             bool enabled = true);

}  // namespace behaviortest
