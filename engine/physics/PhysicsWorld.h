#pragma once
// The engine's physics world: a Box2D world with the engine's contact listener
// and filter, the records of the engine's additions, the screen-bounds and
// paused-body rules around each step, and work deferred until after the step.

#include <box2d/box2d.h>

#include <functional>
#include <optional>
#include <vector>

#include "engine/physics/PhysicsTypes.h"

namespace quarvel {

class PhysicsWorld {
public:
    explicit PhysicsWorld(b2Vec2 gravity, bool allowSleeping = false);

    // Continuous collision detection for every world, class-wide: off at
    // start; once switched on it holds for the worlds of later scenes too.
    static bool continuousPhysics;
    // Sets the flag and applies it to a world (the current one, or none).
    static void setContinuousPhysics(bool on, PhysicsWorld* current);
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    b2World& world() noexcept { return world_; }
    // Whether the Box2D world belongs to a physics world not yet destroyed.
    static bool isLive(const b2World* world);
    bool isLocked() const { return world_.IsLocked(); }

    // Null while the world is locked.
    b2Body* createBody(const BodyDef& def);
    b2Fixture* createFixture(b2Body& body, const FixtureDef& def);
    b2Joint* createJoint(const b2JointDef& def, const JointData& extras = {});
    template <class D>
    b2Joint* createJoint(const JointDef<D>& def) {
        return createJoint(static_cast<const D&>(def), JointData{def.ID, def.actor1, def.actor2});
    }

    // Destruction and enabling wait for the end of the step when the world is
    // locked (inside a callback).
    void destroyBody(b2Body* body);
    void destroyFixture(b2Body* body, b2Fixture* fixture);
    void destroyJoint(b2Joint* joint);
    void setEnabled(b2Body* body, bool enabled);
    // For a world that is dropped next, unlocked: does what destroying every
    // joint and then every body in list order would show (the listener's end
    // calls in that order, the engine's records freed), calling `beforeBody`
    // on each body before its contacts end. Box2D's memory goes with the world.
    void retire(void (*beforeBody)(b2Body*));
    // Runs now, or after the step when the world is locked.
    void defer(std::function<void()> work);

    // The screen-bounds box; bodies whose box leaves it stop being simulated.
    // The world keeps the box: move it through screenBounds() before a step.
    void setScreenBounds(const b2AABB& box) { screenBounds_ = box; }
    b2AABB* screenBounds() { return screenBounds_ ? &*screenBounds_ : nullptr; }
    void clearScreenBounds() { screenBounds_.reset(); }

    void step(float timeStep, std::int32_t velocityIterations, std::int32_t positionIterations);

    // When set, every step adds the seconds spent in Box2D's own step to it
    // (benchmarks tell that time from the engine's around it).
    void setStepClock(double* seconds) { stepClock_ = seconds; }

private:
    static std::vector<const b2World*>& liveWorlds();
    void applyScreenBounds();
    struct PausedState {
        b2Body* body;
        b2Vec2 position;
        float angle;
        b2Vec2 linear;
        float angular;
    };
    void savePaused();
    void restorePaused();
    bool pulledIn(b2Body* body);
    void runDeferred();
    void freeBodyRecords(b2Body* body);

    b2World world_;
    std::optional<b2AABB> screenBounds_;
    std::vector<std::function<void()>> deferred_;
    std::vector<PausedState> paused_;
    std::vector<b2Body*> stack_;
    std::vector<b2Body*> seen_;
    double* stepClock_ = nullptr;
    bool retired_ = false;
};

}  // namespace quarvel
