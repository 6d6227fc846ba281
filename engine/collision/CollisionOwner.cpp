/*
 * Converts between a raw owner pointer and a by-name value, with null standing for no owner in
 * both directions.
 */
#include "engine/collision/CollisionOwner.h"

#include "runtime/Dynamic.h"

namespace quarvel {

runtime::Dynamic CollisionOwner::valueOf(CollisionOwner* owner) {
    return owner ? runtime::Dynamic(owner->ownerObject()) : runtime::Dynamic();
}

CollisionOwner* CollisionOwner::from(const runtime::Dynamic& value) {
    // The cast goes across from Object to CollisionOwner, so it needs the run-time type; it yields
    // null on a mismatch.
    return value.isObject() ? dynamic_cast<CollisionOwner*>(value.objectValue().get()) : nullptr;
}

}  // namespace quarvel
