#pragma once
// The groups the two sides of a contact touch with, as floor buttons and
// receivers compare them.

#include <cstdint>
#include <optional>

#include "runtime/Object.h"

class b2Fixture;

namespace quarvel {
class CollisionOwner;
}

namespace scripts {

// The shape's group, or its owner's when the shape takes its body's (-1000);
// none for a side without a shape.
std::optional<std::int32_t> contactGroup(const b2Fixture* shape, const quarvel::CollisionOwner* owner);
// The ID of a run-time group object; none for anything else.
std::optional<std::int32_t> groupID(const runtime::Ref<runtime::Object>& group);

}  // namespace scripts
