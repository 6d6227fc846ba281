#pragma once
// The generated event scripts: one scene script per scene of the game's scene
// list ("scripts.SceneEvents_<scene id>") and one actor script per listed actor
// type ("scripts.ActorEvents_<type id>"). Each name is a class of its own in
// the registry, made from the two id lists; an empty one behaves exactly as
// its base, SceneScript or ActorScript.

#include <cstdint>
#include <vector>

#include "engine/script/Script.h"

namespace scripts {

// The scene ids with an event script, ascending.
const std::vector<std::int32_t>& sceneEventIds();
// The actor-type ids with an event script, ascending.
const std::vector<std::int32_t>& actorEventIds();

// A scene event script; its class is the one of its own id.
class SceneEvents : public quarvel::SceneScript {
public:
    explicit SceneEvents(const runtime::ClassInfo& cls) : cls_(&cls) {}
    const runtime::ClassInfo& classInfo() const override { return *cls_; }
    void init() override {}
    void forwardMessage(const std::string&) override {}

private:
    const runtime::ClassInfo* cls_;
};

// An actor event script; its class is the one of its actor type's id.
class ActorEvents : public quarvel::ActorScript {
public:
    ActorEvents(const runtime::ClassInfo& cls, runtime::Ref<quarvel::Actor> actor);
    const runtime::ClassInfo& classInfo() const override { return *cls_; }
    void init() override {}
    void forwardMessage(const std::string&) override {}

private:
    const runtime::ClassInfo* cls_;
};

// Actors of type 337 turn at 3 degrees per second.
class ActorEvents337 : public ActorEvents {
public:
    using ActorEvents::ActorEvents;
    static constexpr double SPIN = 0.052359877559828336;  // rad/s
    void init() override;
};

// Registers all 250 classes by name.
void registerEventScripts();

}  // namespace scripts
