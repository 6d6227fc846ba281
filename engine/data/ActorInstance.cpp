/*
 * Builds a placed actor by storing its arguments and then resolving actorID through the current
 * ResourceStore into a typed reference.
 */
#include "engine/data/ActorInstance.h"

#include "engine/data/ResourceStore.h"
#include "runtime/Error.h"

namespace quarvel {

ActorInstance::ActorInstance(std::int32_t elementID, std::int32_t x, std::int32_t y, double scaleX, double scaleY,
                             std::int32_t layerID, std::int32_t angle, std::int32_t groupID, std::int32_t actorID,
                             runtime::Ref<runtime::Map> behaviorValues, bool isCustomized)
    : elementID(elementID),
      x(x),
      y(y),
      scaleX(scaleX),
      scaleY(scaleY),
      layerID(layerID),
      angle(angle),
      groupID(groupID),
      actorID(actorID),
      isCustomized(isCustomized),
      behaviorValues(std::move(behaviorValues)) {
    ResourceStore* data = ResourceStore::current();
    runtime::Ref<Resource> r = data ? data->resource(actorID) : nullptr;
    // A missing store and an unknown id both end here with actorType null, so users of an instance
    // must test it first.
    if (!r) return;
    actorType = runtime::cast<ActorType>(r);
    // r is non-null by now, so a null cast means a resource of another class.
    if (!actorType) throw runtime::ScriptError("Invalid cast: resource " + r->sID + " is not an actor type");
}

}  // namespace quarvel
