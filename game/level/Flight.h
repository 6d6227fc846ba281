#pragma once
// What the raven and the fluttering creature share: the group of what touched
// them, the turn of a hop, a random start frame and the glide home.

#include <cstdint>
#include <functional>
#include <optional>

#include "game/support/BehaviorSupport.h"
#include "runtime/Dynamic.h"

namespace quarvel {
class Actor;
class Collision;
}

namespace scripts::flight {

// The group id of a collision's other side: its shape's group, or the other
// actor's where the shape takes its body's group or the record has no shape
// (simple physics). None when the record names no other actor.
std::optional<std::int32_t> otherSideGroup(const runtime::Ref<quarvel::Collision>& collision);

// The sign of the next hop: the other way from `last`; right when `last` is 0.
double turnedSign(double last);

// Starts the actor's animation at a random frame; one without frames is left alone.
void randomStartFrame(quarvel::Actor& actor);

// Registers the behaviour's onUpdate and onDraw on its actor's own lists.
template <class B>
void listenToStepsAndDrawing(B& self) {
    B* b = &self;
    self.addWhenUpdatedListener(nullptr, listener([b](runtime::Args a) {
                                    b->onUpdate(runtime::arg(a, 0).toFloat(), runtime::arg(a, 1));
                                }));
    self.addWhenDrawingListener(nullptr, listener([b](runtime::Args a) {
                                    b->onDraw(runtime::arg(a, 0), runtime::arg(a, 1).toFloat(),
                                              runtime::arg(a, 2).toFloat(), runtime::arg(a, 3));
                                }));
}

// Glides back to (x ± 6, y) over 2 s; 2 s later `settle` runs, tied to the actor.
void glideHome(const runtime::Ref<quarvel::Actor>& actor, double x, double y, std::function<void()> settle);

}  // namespace scripts::flight
