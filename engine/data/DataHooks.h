#pragma once
// What behaviours need of the resource database, which the database sets up
// when it loads (tests set their own). Each answers null when unset or when
// nothing matches.

#include <cstdint>
#include <functional>
#include <string_view>

#include "runtime/Dynamic.h"

namespace quarvel {

class Behavior;

struct DataHooks {
    // The resource of that ID when it is of the kind named ("sound", "actortype",
    // "font"), else null.
    static std::function<runtime::Dynamic(std::int32_t id, std::string_view kind)> resourceOfKind;
    // The behaviour definition of that ID.
    static std::function<runtime::Ref<Behavior>(std::int32_t id)> behaviorDefinition;
};

}  // namespace quarvel
