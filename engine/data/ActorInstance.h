#pragma once
// One actor placed in a scene file, or asked for at run time: position in scene
// pixels, scale, layer, angle, group, actor type and its own behaviour values.

#include <cstdint>

#include "engine/data/ActorType.h"
#include "runtime/ClassInfo.h"
#include "runtime/Dynamic.h"

namespace quarvel {

class ActorInstance : public runtime::Object {
    RUNTIME_CLASS()
public:
    // Looks the actor type up in the resource database: null when no resource
    // has actorID; a resource of another kind raises a ScriptError.
    ActorInstance(std::int32_t elementID, std::int32_t x, std::int32_t y, double scaleX, double scaleY,
                  std::int32_t layerID, std::int32_t angle, std::int32_t groupID, std::int32_t actorID,
                  runtime::Ref<runtime::Map> behaviorValues, bool isCustomized);

    std::int32_t elementID = 0;
    std::int32_t x = 0;
    std::int32_t y = 0;
    double scaleX = 1;
    double scaleY = 1;
    std::int32_t layerID = 0;
    std::int32_t angle = 0;
    std::int32_t groupID = 0;
    std::int32_t actorID = 0;
    bool isCustomized = false;
    // Behaviour id text -> BehaviorInstance; null when not customised.
    runtime::Ref<runtime::Map> behaviorValues;
    runtime::Ref<ActorType> actorType;
};

}  // namespace quarvel
