#pragma once
// A broad phase for the simple-physics queries. While the engine steps its
// actors, each group list that is queried gets a dynamic tree of its actors'
// collision boxes, built on its first query of the step and kept up to date by
// every write of a box (Actor::boxChanged). A query gets the list positions
// whose box may meet its own, in list order, and tests them exactly as the
// plain scan would; outside the actors' step the queries scan the list.

#include <cstdint>
#include <vector>

#include "runtime/Dynamic.h"
#include "runtime/Object.h"

namespace quarvel {

class Actor;

class SimpleBroadPhase {
public:
    // Around the engine's actor step (nested calls count as one).
    static void begin();
    static void end();

    // The positions in `list` whose actor's box may meet [x0, x0 + w] x
    // [y0, y0 + h], ascending. False when it cannot answer: outside the
    // actors' step or for a box the tree cannot hold; the caller scans.
    static bool candidates(const runtime::Ref<runtime::Array>& list, double x0, double y0, double w, double h,
                           std::vector<std::int32_t>& out);

    // The box of `a` changed; `a` is in a tree of this step.
    static void moved(Actor* a);

    // Actors in a tree of this step carry this number (Actor::boxIndexGeneration).
    static std::uint32_t generation;
};

}  // namespace quarvel
