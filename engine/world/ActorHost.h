#pragma once
// What an actor asks of the engine that plays it: the scene's layer stack
// and actor table (its place among the layers and on the HUD, its group),
// the dispatch of its collisions to the scene's listeners, and the scene's
// state (physics world, listener lists, layer table), read in place. The
// engine implements it; the actor sees only this.

#include <cstdint>
#include <string>

#include "engine/world/SceneState.h"
#include "runtime/Dynamic.h"

namespace platform {
class Sprite;
}  // namespace platform

namespace quarvel {

class Actor;
class ActorTable;
class BehaviorManager;
class Engine;
class Collision;
class LayerStack;

class ActorHost {
public:
    // The engine of the run (null when there is none), and an engine as a host
    // (null for null). Defined with the engine.
    static ActorHost* current();
    static ActorHost* of(Engine* engine);
    // The engine a host is (null for null), for what is made with an engine.
    static Engine* engineOf(ActorHost* host);
    // The engine a by-name value holds (null for anything else), and a host
    // as a by-name value. Defined with the engine.
    static ActorHost* in(const runtime::Dynamic& value);
    static runtime::Dynamic toDynamic(ActorHost* host);

    // Each calls the list by the engine's listener convention with the values
    // given, then the list itself (as the engine's invokeListeners do).
    static void invokeListeners(const runtime::Dynamic& listeners);
    static void invokeListeners2(const runtime::Dynamic& listeners, const runtime::Dynamic& a);
    static void invokeListeners5(const runtime::Dynamic& listeners, const runtime::Dynamic& a,
                                 const runtime::Dynamic& b, const runtime::Dynamic& c, const runtime::Dynamic& d);
    static void invokeListeners6(const runtime::Dynamic& listeners, const runtime::Dynamic& a,
                                 const runtime::Dynamic& b, const runtime::Dynamic& c, const runtime::Dynamic& d,
                                 const runtime::Dynamic& e);

    // Turns behaviour values (key -> BehaviorInstance) into behaviours of the
    // manager, attached and not started; the host may be null.
    static void attachBehaviors(const runtime::Ref<BehaviorManager>& manager,
                                const runtime::Ref<runtime::Map>& behaviorValues, const runtime::Dynamic& parent,
                                ActorHost* host);

    // The scene being played, in place.
    SceneState& state() { return *scene_; }
    const SceneState& state() const { return *scene_; }

    // ---- the scene's actors and layers ----
    // The scene's layer stack (an actor's place among the layers) and actor
    // table (actors by id, the HUD, groups).
    virtual LayerStack& layers() = 0;
    virtual ActorTable& actors() = 0;
    // The container of the HUD actors; null before the display stack is built.
    virtual platform::Sprite* hud() = 0;

    // ---- collisions ----
    // Hands one collision record of the step to the scene's type and group listeners.
    virtual void handleCollision(const runtime::Ref<Actor>& a, const runtime::Ref<Collision>& event) = 0;

protected:
    explicit ActorHost(SceneState& scene) : scene_(&scene) {}
    ActorHost(const ActorHost&) = delete;
    ActorHost& operator=(const ActorHost&) = delete;
    ~ActorHost() = default;

private:
    SceneState* scene_;
};

}  // namespace quarvel
