/*
 * Holds the settings that actors are made from and passes graphics requests on to the sprite named
 * by spriteID.
 */
#include "engine/data/ActorType.h"

#include "engine/data/ResourceStore.h"

namespace quarvel {

using runtime::Ref;

// A null behaviour map is replaced by a new empty one, so a new type starts with a map that can be
// read without a test.
ActorType::ActorType(std::int32_t ID, std::int32_t atlasID, std::string name, std::int32_t groupID,
                     std::int32_t spriteID, Ref<runtime::Map> behaviorValues, const BodyDef& bodyDef,
                     std::int32_t physicsMode, bool autoScale, bool pausable, bool ignoreGravity)
    : Resource(ID, std::move(name), atlasID),
      groupID(groupID),
      spriteID(spriteID),
      behaviorValues(behaviorValues ? std::move(behaviorValues) : runtime::make<runtime::Map>()),
      bodyDef(bodyDef),
      physicsMode(physicsMode),
      autoScale(autoScale),
      pausable(pausable),
      ignoreGravity(ignoreGravity) {}

void ActorType::loadGraphics() {
    // The sprite is its own resource; an actor type never forwards to itself.
    if (ResourceStore* store = ResourceStore::current())
        if (Ref<Resource> r = store->resource(spriteID); r && r.get() != this) r->loadGraphics();
}

// The sprite is looked up again by its present id, so a spriteID changed since loading sends this
// call to the new sprite.
void ActorType::unloadGraphics() {
    // Without the test against this, a spriteID that finds this very object would recurse without
    // end.
    if (ResourceStore* store = ResourceStore::current())
        if (Ref<Resource> r = store->resource(spriteID); r && r.get() != this) r->unloadGraphics();
}

}  // namespace quarvel
