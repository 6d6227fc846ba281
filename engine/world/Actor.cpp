/*
 * Runs an actor's life: setup of its scripts, the update for each step, its listener bookkeeping
 * and its teardown. physicsMode decides where the pose comes from: in mode 0 it is copied from the
 * physics body, in other modes the actor moves itself by its speeds. An update handles collisions,
 * pose, listeners and screen state in that order, and stops as soon as one of them has destroyed
 * the actor. Behaviours are reached through their manager. destroy detaches the actor from world,
 * contacts and listeners, and can be called twice.
 */
#include "engine/world/Actor.h"

#include <exception>

#include "engine/run/RunValues.h"
#include "engine/world/ActorHost.h"
#include "engine/world/ActorTable.h"
#include "engine/behavior/Behavior.h"
#include "engine/behavior/BehaviorManager.h"
#include "engine/event/ListenerMap.h"
#include "engine/graphics/animation/AbstractAnimation.h"
#include "engine/graphics/animation/SheetAnimation.h"
#include "engine/data/ActorType.h"
#include "engine/data/Animation.h"
#include "engine/data/Sprite.h"
#include "engine/collision/Masklist.h"
#include "engine/collision/Collision.h"
#include "engine/collision/Mask.h"
#include "engine/physics/ContactListener.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/physics/PhysicsWorld.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Error.h"
#include "runtime/Number.h"
#include "runtime/Trace.h"

namespace quarvel {

using runtime::Array;
using runtime::Dynamic;
using runtime::make;
using runtime::Ref;

// The listener lists are created here and only emptied later, never set to null in this code;
// resetListeners and destroy use them without a check.
Actor::Actor()
    : behaviors(make<BehaviorManager>()),
      allListenerReferences(make<Array>()),
      whenCreatedListeners(make<Array>()),
      whenUpdatedListeners(make<Array>()),
      whenDrawingListeners(make<Array>()),
      whenKilledListeners(make<Array>()),
      mouseOverListeners(make<Array>()),
      positionListeners(make<Array>()),
      collisionListeners(make<Array>()) {
    currOffset = make<platform::Point>();
    registry = make<runtime::Map>();
    lastScale = make<platform::Point>(1, 1);
    HITBOX = make<Mask>();
    set_shape(HITBOX);
}

Actor::~Actor() = default;

// Asks the actor's own count first, then the host's map. That map holds type and group listeners
// together: types under their plain id, groups under the id plus GROUP_OFFSET.
bool Actor::hasCollisionListeners() const {
    if (collisionListenerCount > 0) return true;
    ActorHost* e = ActorHost::current();
    if (!e || !e->state().collisionListeners) return false;
    if (!e->state().collisionListeners->get(Dynamic(typeID)).isNull()) return true;
    return !e->state().collisionListeners->get(Dynamic(groupID + GROUP_OFFSET)).isNull();
}

// Null when there is no current animation or when it is of another kind, so callers must check.
AbstractAnimation* Actor::castCurrAnimation() const { return dynamic_cast<AbstractAnimation*>(currAnimation.get()); }

// Leaves out HUD and always-simulated actors; whoever drives those calls innerUpdate with false,
// or they would be updated twice.
void Actor::update(double elapsed) { innerUpdate(elapsed, true); }

void Actor::innerUpdate(double elapsed, bool skipAlwaysUpdated) {
    if (paused || isCamera || dying || dead || destroyed) return;
    if (skipAlwaysUpdated && (isHUD || alwaysSimulate)) return;
    updateMouseState();
    // Box2D events come before the pose is copied; simple ones after the move.
    if (physicsMode == 0 && hasCollisionListeners()) handleCollisions();
    // Handlers can destroy the actor, so the flag is read again after each step that may run them;
    // going on would use a body and lists already released.
    if (destroyed) return;
    internalUpdate(elapsed, true);
    if (physicsMode == 1 && hasCollisionListeners()) handleCollisionsSimple();
    if (destroyed) return;
    if (physicsMode < 2) ActorHost::invokeListeners2(whenUpdatedListeners, Dynamic(elapsed));
    if (destroyed) return;
    if (hasPositionListeners()) checkScreenState();
    // Runs last so that the label takes the alpha the listeners have just set.
    if (label) label->setAlpha(alpha());
}

// Brings the pose up to date, then marks the matrix if anything changed. In the modes without a
// body, gravity changes the speed before the move: with elapsed 20, a gravity of 50 adds 1 to the
// speed, and a speed of 10 moves the actor by 2.
void Actor::internalUpdate(double elapsed, bool advanceAnimation) {
    if (paused) return;
    if (physicsMode == 0) {
        // A mode-0 actor without a body keeps its pose.
        if (body) {
            const b2Vec2& p = body->GetPosition();
            // The body works in physics units and radians, the actor in scaled units and degrees.
            resetReal(p.x * RunValues::physicsScale, p.y * RunValues::physicsScale);
            realAngle = body->GetAngle() * 57.29577951308402;
        }
    } else {
        ActorHost* e = ActorHost::current();
        if (physicsMode == 1 && !ignoreGravity && !isHUD && e) {
            xSpeed += e->state().gravityX * elapsed * 0.001;
            ySpeed += e->state().gravityY * elapsed * 0.001;
        }
        if (xSpeed != 0 || ySpeed != 0) {
            resetReal(realX, realY);
            Dynamic types = groupsToCollideWith ? Dynamic(groupsToCollideWith) : Dynamic();
            moveActorBy(xSpeed * elapsed * 0.01, ySpeed * elapsed * 0.01, types);
        }
        if (rSpeed != 0) realAngle += elapsed * rSpeed * 0.001;
        // Comes after the spin so that fixed rotation wins, and clears rSpeed so that no turn
        // builds up.
        if (fixedRotation) {
            realAngle = 0;
            rSpeed = 0;
        }
    }
    if (!lastScale) lastScale = make<platform::Point>(1, 1);
    // Must compare before the last values are overwritten below, or a change would never be seen.
    if (realX != lastX || realY != lastY || realAngle != lastAngle || realScaleX != lastScale->x ||
        realScaleY != lastScale->y)
        updateMatrix = true;
    lastX = realX;
    lastY = realY;
    lastAngle = realAngle;
    lastScale->x = realScaleX;
    lastScale->y = realScaleY;
    if (advanceAnimation && currAnimation) {
        if (auto* anim = currAnimationInterface()) anim->update(elapsed);
    }
    updateTweenProperties();
}

// The flag is set first, so a nested or second call returns at once. The body goes before the
// listeners, and the behaviours are destroyed once no list can call them.
void Actor::destroy() {
    if (destroyed) return;
    destroyed = true;
    animationMap.setVisible(false);
    removeChildren();
    if (body) {
        // Both sides forget the contacts before the body goes.
        if (physicsMode == 0) ContactListener::instance().endContactsOf(*body);
        ActorHost* e = ActorHost::current();
        if (e && e->state().world) e->state().world->destroyBody(body);
        body = nullptr;
    }
    cancelTweens();
    lastCollided = nullptr;
    contacts.clear();
    regionContacts.clear();
    collisions.clear();
    // Records and their mirrors go back to the pool; the mirrors stop pointing here.
    for (auto& [key, c] : simpleCollisions) {
        if (!c) continue;
        // The mirror record is marked for removal and unlinked, so the other side is not left
        // holding a pair with this actor.
        if (c->linkedCollision) c->linkedCollision->remove = true;
        c->linkedCollision = nullptr;
    }
    simpleCollisions.clear();
    collidedList.clear();
    set_shape(nullptr);
    // Nothing of the actor's behaviours is called again: their listeners leave
    // every list they joined, and the actor's own lists are emptied.
    removeAllListeners();
    // Must follow removeAllListeners, which needs the records that this call clears.
    resetListeners();
    whenCreatedListeners->items.clear();
    registry = nullptr;
    // Cleared before the definition is let go, so that it no longer leads back to this actor.
    if (bodyDef) bodyDef->owner = nullptr;
    bodyDef.reset();
    if (behaviors) behaviors->destroy();
    castAnimation_ = nullptr;
    castAnimationInterface_ = nullptr;
}

// Behaviours are set up first, then the creation listeners run. Mode 2 actors get neither and do
// not handle collisions. The length is read on every pass, so a listener added meanwhile also
// runs.
void Actor::initScripts() {
    if (physicsMode == 2) {
        handlesCollisions = false;
        return;
    }
    handlesCollisions = true;
    behaviors->initScripts();
    Ref<Array> list = whenCreatedListeners;
    std::vector<Dynamic> args(1);
    // Each listener receives the list itself and can take itself out of it.
    args[0] = Dynamic(list);
    for (std::int32_t i = 0; i < list->length();) {
        Ref<runtime::Function> f = list->get(i).asFunction();
        if (!f) {
            ++i;
            continue;
        }
        // A script error is traced and the loop moves on, so one failing listener does not stop
        // the rest.
        try {
            f->call(runtime::Args(args.data(), args.size()));
        } catch (const runtime::ScriptError& e) {
            QTRACE(e.text());
            ++i;
            continue;
        }
        // If the listener removed itself, the next one has moved into its place and the index must
        // stay. With [A, B], after A leaves, B is at 0.
        if (list->indexOf(Dynamic(f)) != -1) ++i;
    }
}

void Actor::addBehavior(const Ref<Behavior>& b) {
    if (behaviors) behaviors->add(b);
}
bool Actor::hasBehavior(const std::string& name) { return behaviors && behaviors->hasBehavior(name); }
void Actor::enableBehavior(const std::string& name) {
    if (behaviors) behaviors->enableBehavior(name);
}
void Actor::disableBehavior(const std::string& name) {
    if (behaviors) behaviors->disableBehavior(name);
}
bool Actor::isBehaviorEnabled(const std::string& name) { return behaviors && behaviors->isBehaviorEnabled(name); }

void Actor::enableAllBehaviors() {
    // Sets each behaviour's flag directly, without going through the manager's enableBehavior.
    if (!behaviors || !behaviors->behaviors) return;
    for (const Dynamic& b : behaviors->behaviors->items) {
        if (auto beh = b.as<Behavior>()) beh->enabled = true;
    }
}

Dynamic Actor::getValue(const std::string& behaviorName, const std::string& attributeName) {
    return behaviors ? behaviors->getAttribute(behaviorName, attributeName) : Dynamic();
}
void Actor::setValue(const std::string& behaviorName, const std::string& attributeName, const Dynamic& value) {
    if (behaviors) behaviors->setAttribute(behaviorName, attributeName, value);
}
Dynamic Actor::shout(const std::string& message, const Ref<Array>& args) {
    return behaviors ? behaviors->call(message, args) : Dynamic();
}
Dynamic Actor::say(const std::string& behaviorName, const std::string& message, const Ref<Array>& args) {
    return behaviors ? behaviors->call2(behaviorName, message, args) : Dynamic();
}

// Only notes that the listener belongs to this actor; putting it into the list is left to the
// caller. A list's position in allListenerReferences is its key in allListeners, so the two must
// stay in step.
void Actor::registerListener(const Ref<Array>& list, const Dynamic& listener) {
    if (!list) return;
    std::int32_t i = allListenerReferences->indexOf(Dynamic(list));
    Ref<Array> rec;
    if (i == -1) {
        allListenerReferences->push(Dynamic(list));
        rec = make<Array>();
        allListeners[allListenerReferences->length() - 1] = rec;
    } else {
        rec = allListeners[i];
        if (!rec) rec = allListeners[i] = make<Array>();
    }
    rec->push(listener);
}

// Takes this actor's listeners out of every list they were registered for and leaves other owners'
// entries there. The inner loop runs backwards so that an erase skips nothing.
void Actor::removeAllListeners() {
    for (std::int32_t i = 0; i < allListenerReferences->length(); ++i) {
        Ref<Array> list = allListenerReferences->get(i).asArray();
        auto it = allListeners.find(i);
        if (!list || it == allListeners.end() || !it->second) continue;
        for (const Dynamic& f : it->second->items) {
            for (std::int32_t j = list->length() - 1; j >= 0; --j) {
                if (list->items[static_cast<std::size_t>(j)] == f)
                    list->items.erase(list->items.begin() + j);
            }
        }
    }
    allListenerReferences->items.clear();
}

// whenCreatedListeners is not among the lists emptied here; destroy clears it separately. The
// counts go to 0 with their lists, because the update tests the counts.
void Actor::resetListeners() {
    allListeners.clear();
    for (Array* l : {allListenerReferences.get(), whenUpdatedListeners.get(), whenDrawingListeners.get(),
                     whenKilledListeners.get(), mouseOverListeners.get(), positionListeners.get(),
                     collisionListeners.get()}) {
        l->items.clear();
    }
    positionListenerCount = 0;
    collisionListenerCount = 0;
}

// In mode 0 the group kept in the body's data takes precedence; the actor's own field serves when
// there is no body or no data.
std::int32_t Actor::getGroupID() {
    if (physicsMode == 0 && body) {
        if (const BodyData* d = bodyData(body)) return d->groupID;
    }
    return groupID;
}

// Null when no host is current.
runtime::Ref<runtime::Object> Actor::getGroup() {
    ActorHost* e = ActorHost::current();
    return e ? e->actors().getGroup(getGroupID(), nullptr) : nullptr;
}

const runtime::ClassInfo& Actor::staticClass() {
    using B = runtime::ClassBuilder<Actor>;
    // Described once, on the first call; the static keeps the result for later ones.
    static const runtime::ClassInfo& info = runtime::define<Actor>(
        "com.quarvel.models.Actor", &platform::Sprite::staticClass(), [](B& b) { describeMembers(b); });
    return info;
}

}  // namespace quarvel
