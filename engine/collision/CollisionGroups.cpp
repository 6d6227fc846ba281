/*
 * Holds the one shared collision-group table, built empty on first use.
 */
#include "engine/collision/CollisionGroups.h"

namespace quarvel {

CollisionGroups& CollisionGroups::current() {
    static CollisionGroups table;
    return table;
}

}  // namespace quarvel
