/*
 * Finds the group a contact side counts as, and the ID of a group object, giving nullopt where
 * there is none.
 */
#include "game/level/ContactGroup.h"

#include "engine/world/Group.h"
#include "engine/collision/CollisionGroups.h"
#include "engine/collision/CollisionOwner.h"
#include "engine/physics/PhysicsTypes.h"

namespace scripts {

std::optional<std::int32_t> contactGroup(const b2Fixture* shape, const quarvel::CollisionOwner* owner) {
    const quarvel::FixtureData* data = quarvel::fixtureData(shape);
    if (!data) return std::nullopt;
    // The shape's own group wins; the owner is asked when the shape inherits, and may be null
    // until then.
    if (data->groupID != quarvel::CollisionGroups::INHERIT_ID) return data->groupID;
    if (!owner) return std::nullopt;
    return owner->collisionGroup();
}

std::optional<std::int32_t> groupID(const runtime::Ref<runtime::Object>& group) {
    if (auto g = runtime::cast<quarvel::Group>(group)) return g->ID;
    return std::nullopt;
}

}  // namespace scripts
