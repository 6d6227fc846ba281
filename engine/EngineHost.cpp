// Engine: what the lower layers ask of it. The actors, the input and the
// scene's models reach it as an ActorHost, an InputHost and a SceneHost;
// transitions, sounds and shaders through the hosts the engine sets.
#include "engine/Engine.h"
#include "engine/graphics/shaders/ShaderHost.h"
#include "engine/graphics/transitions/TransitionHost.h"
#include "engine/data/GameModel.h"
#include "engine/data/SoundHost.h"
#include "engine/world/Actor.h"
#include "engine/data/ActorType.h"
#include "engine/world/Group.h"
#include "engine/data/Sprite.h"
#include "engine/collision/Grid.h"
#include "engine/utils/Utils.h"
#include "platform/display/Sprite.h"
#include "platform/display/Stage.h"
#include "runtime/ClassBuilder.h"

namespace quarvel {

using runtime::Dynamic;
using runtime::make;
using runtime::Ref;

// Engine is a complete type here, so the pointer converts to its SceneHost base without a cast; a
// null engine gives a null host.
SceneHost* SceneHost::of(Engine* engine) { return engine; }

// The pointer is borrowed from the static Engine::engine and is null while no engine is set, so
// callers test it before use.
SceneHost* SceneHost::current() { return Engine::engine.get(); }

// The Ref made by the conversion is gone when this returns. The raw pointer holds only as long as
// something else, such as the value itself, keeps the engine alive.
Engine* SceneHost::engineIn(const Dynamic& value) { return value.as<Engine>().get(); }

ActorHost* ActorHost::current() { return Engine::engine.get(); }

ActorHost* ActorHost::of(Engine* engine) { return engine; }

// This downcast has no runtime check: the host must really be an Engine. A null host stays null.
Engine* ActorHost::engineOf(ActorHost* host) { return static_cast<Engine*>(host); }

ActorHost* ActorHost::in(const Dynamic& value) { return runtime::fromDynamic<Ref<Engine>>(value).get(); }

// The value wraps a Ref to the Engine, not to the ActorHost base, so that ActorHost::in can take
// the same type out again.
Dynamic ActorHost::toDynamic(ActorHost* host) { return Dynamic(Ref<Engine>(static_cast<Engine*>(host))); }

// The digit in the names of these forwarders counts the listener list as well: invokeListeners2
// passes one argument on, invokeListeners5 four and invokeListeners6 five.
void ActorHost::invokeListeners(const Dynamic& listeners) { Engine::invokeListeners(listeners); }

void ActorHost::invokeListeners2(const Dynamic& listeners, const Dynamic& a) { Engine::invokeListeners2(listeners, a); }

void ActorHost::invokeListeners5(const Dynamic& listeners, const Dynamic& a, const Dynamic& b, const Dynamic& c,
                                 const Dynamic& d) {
    Engine::invokeListeners5(listeners, a, b, c, d);
}

void ActorHost::invokeListeners6(const Dynamic& listeners, const Dynamic& a, const Dynamic& b, const Dynamic& c,
                                 const Dynamic& d, const Dynamic& e) {
    Engine::invokeListeners6(listeners, a, b, c, d, e);
}

void ActorHost::attachBehaviors(const Ref<BehaviorManager>& manager, const Ref<runtime::Map>& behaviorValues,
                                const Dynamic& parent, ActorHost* host) {
    // The host has to be an Engine, as in engineOf. The last argument is fixed to false, so a
    // caller coming through ActorHost has no say in it.
    Engine::initBehaviors(manager, behaviorValues, parent, Ref<Engine>(static_cast<Engine*>(host)), false);
}

platform::Sprite* Engine::hud() { return hudLayer.get(); }

InputHost* InputHost::current() { return Engine::engine.get(); }

// The stage and the root are static members of Engine, so these two answer without looking whether
// an engine is set.
platform::Stage* InputHost::stage() { return Engine::stage.get(); }

platform::Sprite* InputHost::root() { return Engine::root.get(); }

Ref<runtime::Array> Engine::inputListeners(InputHost::List which) {
    // There is no default case, so a compiler that warns about switches can point out a new List
    // value without a case. A value outside the list ends at the null below.
    switch (which) {
        case List::AnyKeyPressed: return whenAnyKeyPressedListeners;
        case List::AnyKeyReleased: return whenAnyKeyReleasedListeners;
        case List::AnyGamepadPressed: return whenAnyGamepadPressedListeners;
        case List::AnyGamepadReleased: return whenAnyGamepadReleasedListeners;
        case List::Swiped: return whenSwipedListeners;
        case List::TouchStart: return whenMTStartListeners;
        case List::TouchDrag: return whenMTDragListeners;
        case List::TouchEnd: return whenMTEndListeners;
    }
    return nullptr;
}

Ref<runtime::Array> Engine::polledKeyListeners(const std::string& control) {
    // The answer is null unless a key poll has occurred and the table of key listeners exists, so
    // the caller must be ready for no list at all.
    if (!keyPollOccurred || !whenKeyPressedListeners) return nullptr;
    return whenKeyPressedListeners->get(control).asArray();
}

void Engine::mountTerrainGrid(const Ref<Grid>& grid) {
    // Without a grid there is no terrain actor, and the group is left as it was.
    if (!grid) return;
    // The grid itself is the actor's shape and gives it its width and height. The actor is
    // stationary and made with NO_PHYSICS.
    auto a = make<Actor>(ActorDef{.engine = this,
                                  .ID = Utils::INTEGER_MAX,
                                  .groupID = GameModel::TERRAIN_ID,
                                  .layerID = layerStack_.getTopLayer(),
                                  .width = static_cast<double>(grid->get_width()),
                                  .height = static_cast<double>(grid->get_height()),
                                  .behaviorValues = make<runtime::Map>(),
                                  .isStationary = true,
                                  .shape = Dynamic(grid),
                                  .typeID = -1,
                                  .autoScale = NO_PHYSICS});
    a->setName("Terrain");
    a->typeID = -1;
    // The actor is there for its shape, so it is hidden; this method puts it into no layer's
    // container either.
    a->setVisible(false);
    a->ignoreGravity = true;
    // The group's child list is the one place where this method stores the actor. If the terrain
    // group is not in the table, nothing here holds on to the actor after the return.
    if (auto group = runtime::cast<Group>(actorTable_.getGroup(GameModel::TERRAIN_ID))) group->addChild(Dynamic(a));
}

namespace {
// The lower layers' hosts, answering for the engine of the run.
class RunHosts final : public TransitionHost, public SoundHost, public ShaderHost {
public:
    // The time is a static member, so unlike the methods below it needs no engine to be set.
    double elapsedTime() override { return Engine::elapsedTime; }
    bool isInFullScreen() override { return Engine::engine && Engine::engine->isInFullScreen(); }
    // Engine::root is static too, but it is held back while there is no engine, so transitions get
    // null then. InputHost::root makes no such test.
    platform::DisplayObjectContainer* root() override { return Engine::engine ? Engine::root.get() : nullptr; }
    void addShader(const Ref<platform::DisplayObject>& pass, bool addToLayer) override {
        // The engine's addShader takes its flag as a Dynamic, hence the wrapping. Without an
        // engine the request is dropped silently.
        if (Engine::engine) Engine::engine->addShader(pass, Dynamic(addToLayer));
    }
    void clearShaders() override {
        if (Engine::engine) Engine::engine->clearShaders();
    }
    platform::DisplayObjectContainer* transitionLayer() override {
        return Engine::engine ? Engine::engine->transitionLayer.get() : nullptr;
    }
    // The scene layer is master, the container whose children are the scene's layers.
    platform::DisplayObject* sceneLayer() override { return Engine::engine ? Engine::engine->master.get() : nullptr; }
    // Read by name, so that any engine holding such a list answers.
    Ref<runtime::Array> soundChannels() override {
        return Engine::engine ? runtime::reflect::getField(Engine::engine, "channels").asArray() : nullptr;
    }
};

RunHosts& runHosts() {
    // The object is built on the first call and lasts until the program ends, so the pointers
    // handed out in connectLowerLayers stay valid when an engine goes away.
    static RunHosts hosts;
    return hosts;
}
}  // namespace

void Engine::connectLowerLayers() {
    // One object serves all three hosts; each assignment converts it to a different base. Since
    // its methods look up Engine::engine at every call, a new engine needs no new connection.
    TransitionHost::current = &runHosts();
    SoundHost::current = &runHosts();
    ShaderHost::current = &runHosts();
}

}  // namespace quarvel
