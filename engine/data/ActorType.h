#pragma once
// The template actors are made from: sprite, group, body definition, physics
// mode, flags and the behaviours with their attribute values.

#include <cstdint>

#include "engine/data/Resource.h"
#include "engine/physics/PhysicsTypes.h"
#include "runtime/Dynamic.h"

namespace quarvel {

class ActorType : public Resource {
    RUNTIME_CLASS()
public:
    ActorType(std::int32_t ID, std::int32_t atlasID, std::string name, std::int32_t groupID, std::int32_t spriteID,
              runtime::Ref<runtime::Map> behaviorValues, const BodyDef& bodyDef, std::int32_t physicsMode,
              bool autoScale, bool pausable, bool ignoreGravity);

    std::int32_t groupID = 0;
    std::int32_t spriteID = 0;
    // Behaviour id text -> BehaviorInstance.
    runtime::Ref<runtime::Map> behaviorValues;
    BodyDef bodyDef;
    std::int32_t physicsMode = 0;
    bool autoScale = false;
    bool pausable = false;
    bool ignoreGravity = false;

    // Forwarded to the sprite resource `spriteID`; nothing when there is none.
    void loadGraphics() override;
    void unloadGraphics() override;
};

}  // namespace quarvel
