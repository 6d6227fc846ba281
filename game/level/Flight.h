#pragma once
// What the raven and the fluttering creature share: their attributes and
// class table, the perch they start from, the fright, the legs of the flight
// and the glide home; the group of what touched them, the turn of a hop and a
// random start frame.

#include <cstdint>
#include <functional>
#include <optional>

#include "engine/script/Script.h"
#include "game/support/BehaviorSupport.h"
#include "game/support/GameScript.h"
#include "runtime/ClassInfo.h"
#include "runtime/Dynamic.h"

namespace quarvel {
class Actor;
class Collision;
class Group;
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

namespace scripts {

// The state and steps both kinds have; a kind derives from FlyerBehavior<Self>
// and gives its pose (update), its fright (collide) and its legs (flyUp). The
// kinds trace from their own files.
class Flyer : public quarvel::ActorScript {
public:
    // Listens to the actor's steps and drawing.
    explicit Flyer(runtime::Ref<quarvel::Actor> owner);
    ~Flyer() override;

    static const auto& attributes() {
        static constexpr auto rows = scripts::attributes(
            attr("x", "x", &Flyer::x), attr("y", "y", &Flyer::y), attr("xDirection", "xDirection", &Flyer::xDirection),
            attr("playerGroup", "playerGroup", &Flyer::playerGroup), attr("birdGroup", "birdGroup", &Flyer::birdGroup),
            attr("isFlying", "isFlying", &Flyer::isFlying), attr("isLanding", "isLanding", &Flyer::isLanding));
        return rows;
    }

    double x = 0;
    double y = 0;
    double xDirection = 0;
    runtime::Ref<quarvel::Group> playerGroup;
    runtime::Ref<quarvel::Group> birdGroup;
    bool isFlying = false;
    bool isLanding = false;

    virtual void update(double elapsed) = 0;
    void draw() {}
    virtual void collide(const runtime::Ref<quarvel::Collision>& collision, const runtime::Dynamic& list) = 0;
    void flyDown();
    void onUpdate(double elapsed, const runtime::Dynamic& list);
    void onDraw(const runtime::Dynamic&, double, double, const runtime::Dynamic&) {}

    // The by-name methods of a kind, in their order.
    template <class Kind, class Builder>
    static void methods(Builder& b) {
        b.method("init", &Kind::init)
            .method("update", &Kind::update)
            .method("draw", &Kind::draw)
            .method("collide", &Kind::collide, {}, runtime::CastMode::Lenient)
            .method("flyUp", &Kind::flyUp)
            .method("flyDown", &Kind::flyDown)
            .method("onUpdate", &Kind::onUpdate, {}, runtime::CastMode::Lenient)
            .method("onDraw", &Kind::onDraw, {}, runtime::CastMode::Lenient);
    }

protected:
    // The start of init: always simulated, perched where the actor stands.
    void perch();
    // Then: collide() hears of every touch; the groups "Players" and "bird".
    void watch();
    // A touch by a member of "Players" while enabled and not yet flying.
    bool frightenedBy(const runtime::Ref<quarvel::Collision>& collision) const;
    // The first move: sideways by a random amount, up or down by one within
    // [dyFrom, dyTo], over 1 s; `next` runs 1 s later.
    void leap(std::int32_t dyFrom, std::int32_t dyTo, std::function<void()> next);
    // A leg of length factor t: sideways the other way, up or down within
    // [dyFrom, dyTo], both times t, over 1 s; `next` runs t + 0.2 s later.
    void leg(double t, std::int32_t dyFrom, std::int32_t dyTo, std::function<void()> next);
    // The flight is over: landing, gliding home.
    void land();
};

template <class C>
using FlyerBehavior = GameScript<C, Flyer>;

}  // namespace scripts
