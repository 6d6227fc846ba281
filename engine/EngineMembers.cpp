// Engine by name: its fields, statics and operations as scripts reach them,
// and the scene's tables by id (`regions`, `allActors`, `hudActors`, `layers`,
// `collisionPairs`, `groups`) as views of the live tables of the running engine.
#include "engine/Engine.h"

#include <box2d/box2d.h>
#include <exception>
#include <optional>
#include <type_traits>
#include <vector>

#include "engine/behavior/Behavior.h"
#include "engine/behavior/BehaviorManager.h"
#include "engine/collision/Collision.h"
#include "engine/data/ActorInstance.h"
#include "engine/data/ActorType.h"
#include "engine/data/Attribute.h"
#include "engine/data/DataHooks.h"
#include "engine/data/GameModel.h"
#include "engine/data/Scene.h"
#include "engine/data/Sound.h"
#include "engine/data/SoundChannel.h"
#include "engine/event/EventMaster.h"
#include "engine/event/ListenerMap.h"
#include "engine/graphics/G.h"
#include "engine/graphics/shaders/ShaderHost.h"
#include "engine/graphics/transitions/FadeInTransition.h"
#include "engine/graphics/transitions/Transition.h"
#include "engine/input/Input.h"
#include "engine/io/Data.h"
#include "engine/layers/RegularLayer.h"
#include "engine/physics/PhysicsClasses.h"
#include "engine/physics/PhysicsDebugDraw.h"
#include "engine/physics/PhysicsLimits.h"
#include "engine/physics/PhysicsVector.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/world/Actor.h"
#include "engine/world/ActorTable.h"
#include "engine/world/JointTable.h"
#include "engine/world/LayerStack.h"
#include "engine/world/RegionTable.h"
#include "engine/world/SceneCamera.h"
#include "engine/world/Region.h"
#include "engine/world/Terrain.h"
#include "engine/world/TimedTask.h"
#include "platform/core/FatalError.h"
#include "platform/debug/StatsOverlay.h"
#include "platform/display/Shape.h"
#include "platform/display/Sprite.h"
#include "platform/display/Stage.h"
#include "platform/system/System.h"
#include "platform/tween/Actuate.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Convert.h"
#include "runtime/IntMap.h"
#include "runtime/LiveTable.h"
#include "runtime/Number.h"
#include "runtime/Trace.h"

namespace quarvel {

using runtime::Args;
using runtime::Array;
using runtime::Dynamic;
using runtime::make;
using runtime::Map;
using runtime::Ref;

namespace {

// An entry as a value, and back: objects as they are, a collision pair's id
// list as a list of integers.
template <class V>
Dynamic entryValue(const V& v) {
    // The list is copied into a new array. A script that changes the array does not change the
    // table; it has to assign the array back to the id.
    if constexpr (std::is_same_v<V, std::vector<std::int32_t>>) {
        auto out = make<runtime::Array>();
        for (std::int32_t id : v) out->push(Dynamic(id));
        return Dynamic(out);
    } else {
        return runtime::toDynamic(v);
    }
}

// The type cannot be deduced from the argument, so callers name it. This is the way back from
// entryValue, used when a script writes to a view.
template <class V>
V entryFrom(const Dynamic& d) {
    if constexpr (std::is_same_v<V, std::vector<std::int32_t>>) {
        V out;
        // Elements are converted one by one, so an array of 3 and 7 becomes the ids 3 and 7.
        // Anything that is not an array gives an empty list, not an error.
        if (Ref<runtime::Array> a = d.asArray())
            for (const Dynamic& id : a->items) out.push_back(id.toInt());
        return out;
    } else {
        return runtime::fromDynamic<V>(d, runtime::CastMode::Lenient);
    }
}

// The engine whose table a view shows: the run's one engine, when there is one.
Engine* running() { return Engine::engine.get(); }

// Builds a table object whose operations reach into one of the engine's tables. They capture the
// member pointer, not the engine, and look the engine up at each call, so a view kept by a script
// shows whichever engine is running. Without one, reads give null, writes are dropped and there
// are no keys.
template <class V>
Dynamic viewOf(IdTable<V> SceneState::*member) {
    auto t = make<runtime::LiveTable>();
    t->get = [member](const Dynamic& key) {
        Engine* e = running();
        // Points into the live table, so the value is converted at once and the pointer is not
        // kept. An id that is missing reads as null.
        const V* v = e ? (e->*member).get(key.toInt()) : nullptr;
        return v ? entryValue(*v) : Dynamic();
    };
    t->set = [member](const Dynamic& key, const Dynamic& value) {
        if (Engine* e = running()) {
            // An id already present gets its new value in place; set is called just for a new id.
            // The value is converted to the table's own entry type in both cases.
            if (V* v = (e->*member).get(key.toInt())) *v = entryFrom<V>(value);
            else (e->*member).set(key.toInt(), entryFrom<V>(value));
        }
    };
    t->remove = [member](const Dynamic& key) {
        Engine* e = running();
        // Tells the script whether something was removed; without an engine the answer is false.
        return e && (e->*member).remove(key.toInt());
    };
    t->keys = [member] {
        // The keys are a copy taken at the call, so a script may add or remove entries while it
        // goes through them.
        std::vector<Dynamic> out;
        if (Engine* e = running())
            for (std::int32_t k : (e->*member).keys()) out.emplace_back(k);
        return out;
    };
    return Dynamic(t);
}

// The groups table has its own type, taken here with decltype, so it uses the general live table
// and not viewOf. The behaviour is alike: the engine is looked up at each use and keys are
// converted to integers.
Dynamic groupsView() {
    using Groups = decltype(SceneState::groups);
    // The first function finds the table, or null when no engine runs; the next converts keys; the
    // last two convert values out and in. A value that is not an object is turned into a null
    // reference.
    return Dynamic(runtime::liveTable<Groups>(
        [] { return running() ? &running()->groups : nullptr; }, [](const Dynamic& k) { return k.toInt(); },
        [](const Ref<runtime::Object>& g) { return Dynamic(g); },
        [](const Dynamic& v) { return v.isObject() ? v.objectValue() : Ref<runtime::Object>(); }));
}

// Divides or multiplies the vector in place, as the engine does a Box2D one.
Dynamic convertInPlace(const Dynamic& value, b2Vec2& (*convert)(b2Vec2&)) {
    Ref<PhysicsVector> v = value.as<PhysicsVector>();
    // Anything other than a PhysicsVector gives null and is left as it is.
    if (!v) return {};
    // The conversion works on a Box2D copy, and the result is then written back into the script's
    // own vector. The caller therefore sees its argument change, besides getting the same object
    // returned.
    b2Vec2 b = v->toB2();
    convert(b);
    v->set(b.x, b.y);
    return Dynamic(v);
}

}  // namespace

// Binds the tables by id and the vector conversions. The table getters ignore the engine they are
// called on and return views of the running one. isPaused is bound here on the instance and again
// in staticClass as a static, so scripts reach it either way.
void Engine::describeTableMembers(runtime::ClassBuilder<Engine>& b) {
    // Each read of one of these fields makes a new view object. Two reads are therefore different
    // objects, though both work on the same table.
    b.computedField("regions", [](Engine&) { return viewOf(&SceneState::regions); })
        .computedField("groups", [](Engine&) { return groupsView(); })
        .computedField("allActors", [](Engine&) { return viewOf(&SceneState::allActors); })
        .computedField("hudActors", [](Engine&) { return viewOf(&SceneState::hudActors); })
        .computedField("layers", [](Engine&) { return viewOf(&SceneState::layers); })
        .computedField("collisionPairs", [](Engine&) { return viewOf(&SceneState::collisionPairs); })
        .method("isPaused", 0, [](Engine&, Args) { return Dynamic(Engine::isPaused()); })
        .staticFunction("vToPhysicalUnits", 1,
                        [](Args a) { return convertInPlace(runtime::arg(a, 0), &Engine::vToPhysicalUnits); })
        .staticFunction("vToPixelUnits", 1,
                        [](Args a) { return convertInPlace(runtime::arg(a, 0), &Engine::vToPixelUnits); });
}

// Binds scene loading and the layer operations. Where a binding names two members, the first is
// the accessor that gets the engine's part (regions, actors, layers) and the second is the method
// run on that part, so scripts call these as if Engine had them itself.
void Engine::describeSceneMembers(runtime::ClassBuilder<Engine>& b) {
    using runtime::CastMode;
    b.method("loadTerrain", &Engine::loadTerrain)
        .method("initLayers", &Engine::initLayers)
        .method("setColorBackground", &Engine::setColorBackground, {}, CastMode::Lenient)
        .method("loadRegions", &Engine::regions, &RegionTable::loadRegions)
        .method("loadTerrainRegions", &Engine::regions, &RegionTable::loadTerrainRegions)
        .method("loadActors", &Engine::actors, &ActorTable::loadActors)
        .method("loadJoints", 0,
                [](Engine& e, Args) {
                    // Written out because the joint table needs the actor table as an argument,
                    // which the script does not pass. Joints tie bodies of actors together, so the
                    // actors have to be loaded before this is called.
                    e.joints().loadJoints(e.actors());
                    return Dynamic();
                })
        .method("loadDeferredActors", &Engine::loadDeferredActors)
        .method("initActorScripts", &Engine::actors, &ActorTable::initActorScripts)
        .method("getLayer", &Engine::layers, &LayerStack::getLayer, {}, CastMode::Lenient)
        .method("moveToLayer", &Engine::layers, &LayerStack::moveToLayer, {}, CastMode::Lenient)
        .method("sendToBack", &Engine::layers, &LayerStack::sendToBack, {}, CastMode::Lenient)
        .method("bringToFront", &Engine::layers, &LayerStack::bringToFront, {}, CastMode::Lenient)
        .method("sendBackward", &Engine::layers, &LayerStack::sendBackward, {}, CastMode::Lenient)
        .method("bringForward", &Engine::layers, &LayerStack::bringForward, {}, CastMode::Lenient)
        .method("getNumberOfActorsWithinLayer", &Engine::layers, &LayerStack::getNumberOfActorsWithinLayer, {}, CastMode::Lenient)
        .method("getNumberOfLayers", &Engine::layers, &LayerStack::getNumberOfLayers)
        .method("getOrderOfLayer", &Engine::layers, &LayerStack::getOrderOfLayer, {}, CastMode::Lenient)
        .method("moveLayerToOrder", &Engine::layers, &LayerStack::moveLayerToOrder, {}, CastMode::Lenient)
        .method("getNextLayerID", &Engine::layers, &LayerStack::getNextLayerID)
        .method("insertLayer", &Engine::layers, &LayerStack::insertLayer, {}, CastMode::Lenient)
        .method("removeLayer", &Engine::layers, &LayerStack::removeLayer, {}, CastMode::Lenient)
        .method("refreshLayers", &Engine::layers, &LayerStack::refreshLayers)
        .method("setScrollFactor", &Engine::layers, &LayerStack::setScrollFactor, {Dynamic()}, CastMode::Lenient)
        .method("getTopLayer", &Engine::layers, &LayerStack::getTopLayer)
        .method("getBottomLayer", &Engine::layers, &LayerStack::getBottomLayer)
        .method("getMiddleLayer", &Engine::layers, &LayerStack::getMiddleLayer)
        .method("removeActorFromLayer", &Engine::layers, &LayerStack::removeActorFromLayer, {}, CastMode::Lenient)
        .method("moveActorToLayer", &Engine::layers, &LayerStack::moveActorToLayer, {}, CastMode::Lenient);
}

// Binds actor creation, pooling, lookup and the camera. Most entries go straight to the actor
// table or the camera; the two lambdas are there to accept arguments that are then not used.
void Engine::describeActorMembers(runtime::ClassBuilder<Engine>& b) {
    using runtime::CastMode;
    // createActor's second argument and cameraFollow's locks have no effect.
    b.method("createActor", 2,
             [](Engine& e, Args a) {
                 // Takes the first argument as an ActorInstance and returns the created actor to
                 // the script.
                 return Dynamic(e.actors().createActor(
                     runtime::fromDynamic<Ref<ActorInstance>>(runtime::arg(a, 0), CastMode::Lenient)));
             })
        .method("createActorOfType", &Engine::actors, &ActorTable::createActorOfType, {}, CastMode::Lenient)
        .method("getRecycledActorOfType", &Engine::actors, &ActorTable::getRecycledActorOfType, {}, CastMode::Lenient)
        .method("getRecycledActorOfTypeOnLayer", &Engine::actors, &ActorTable::getRecycledActorOfTypeOnLayer, {}, CastMode::Lenient)
        .method("optimizePool", &Engine::actors, &ActorTable::optimizePool)
        .method("getActorsOfType", &Engine::actors, &ActorTable::getActorsOfType, {}, CastMode::Lenient)
        .method("getRecycledActorsOfType", &Engine::actors, &ActorTable::getRecycledActorsOfType, {}, CastMode::Lenient)
        .method("getGroupByName", &Engine::actors, &ActorTable::getGroupByName)
        .method("loadCamera", &Engine::camera, &SceneCamera::load)
        .method("moveCamera", &Engine::camera, &SceneCamera::moveTo)
        .method("cameraFollow", 3,
                [](Engine& e, Args a) {
                    // Only the actor is handed on. The method is declared with three arguments so
                    // that calls which also pass the locks still fit.
                    e.camera().follow(runtime::fromDynamic<Ref<Actor>>(runtime::arg(a, 0), CastMode::Lenient));
                    return Dynamic();
                })
        .method("enableGlobalSleeping", &Engine::enableGlobalSleeping)
        .method("disableGlobalSleeping", &Engine::disableGlobalSleeping)
        .method("setOffscreenTolerance", &Engine::camera, &SceneCamera::setOffscreenTolerance);
}

namespace {

// The shape argument (third) of createRegion and createTerrainRegion by name,
// with a position Box2D can take; none (traced) otherwise.
std::optional<RegionShape> regionShapeOfHandle(const char* op, runtime::Args a) {
    // Used as the start of the messages, so a trace tells which of the two operations was given a
    // bad argument.
    const std::string name(op);
    // The position is checked before the shape, and x before y. The first failure ends the checks,
    // so a bad x hides a bad y and a missing shape.
    if (!limits::within(name + " x", runtime::arg(a, 0).toFloat(), limits::MAX_COORDINATE) ||
        !limits::within(name + " y", runtime::arg(a, 1).toFloat(), limits::MAX_COORDINATE))
        return std::nullopt;
    const Ref<ShapeRef> handle = runtime::arg(a, 2).as<ShapeRef>();
    // Two different failures are told apart: the argument is no shape handle at all, or, in the
    // next check, it is a handle whose shape no longer exists.
    if (!handle) {
        QTRACE(name + ": no Box2D shape given");
        return std::nullopt;
    }
    if (!handle->shape()) {
        // The handle does the reporting itself here, as it knows what it once pointed to.
        handle->gone("shape");
        return std::nullopt;
    }
    // Takes a copy, so the region does not depend on the script's shape staying alive while it is
    // being made.
    std::optional<RegionShape> shape = handle->copy();
    // Null for a circle as well as for a failed copy, which is why the check below tests shape
    // separately.
    const auto* polygon = shape ? std::get_if<b2PolygonShape>(&*shape) : nullptr;
    // A Box2D polygon that was not set has 0 vertices, and fewer than 3 enclose no area. Such a
    // shape is turned away here, before a fixture is made from it. Circles have no vertex count
    // and pass.
    if (!shape || (polygon && polygon->m_count < 3)) {
        QTRACE(name + ": a region takes a circle or a polygon that is set");
        return std::nullopt;
    }
    return shape;
}

}  // namespace

// Binds regions, terrain regions and getJoint. Creation from a shape goes through
// regionShapeOfHandle first; the box and circle forms take plain numbers and are bound directly.
void Engine::describeRegionMembers(runtime::ClassBuilder<Engine>& b) {
    using E = Engine;
    using runtime::CastMode;
    b.method("createRegion", 4,
             [](E& e, runtime::Args a) -> Dynamic {
                 // The copy lives in this local until the call below returns, and asB2Shape refers
                 // into it, so it must not be made a temporary that ends earlier.
                 const std::optional<RegionShape> shape = regionShapeOfHandle("createRegion", a);
                 // The reason has been traced already, so the script simply gets null and no
                 // region is made.
                 if (!shape) return {};
                 // Arguments 0 and 1 are the position, 2 was taken by regionShapeOfHandle, and 3
                 // is passed on as a flag; if it is missing or null, its conversion to bool
                 // decides.
                 return Dynamic(e.regions().createRegion(runtime::arg(a, 0).toFloat(), runtime::arg(a, 1).toFloat(),
                                               asB2Shape(*shape), runtime::arg(a, 3).toBool()));
             })
        .method("createTerrainRegion", 5,
                [](E& e, runtime::Args a) -> Dynamic {
                    // The same checks as for createRegion, under this operation's own name in the
                    // traces.
                    const std::optional<RegionShape> shape = regionShapeOfHandle("createTerrainRegion", a);
                    if (!shape) return {};
                    const Dynamic& group = runtime::arg(a, 4);
                    // A group that is left out or null becomes 1, the same default that the box
                    // and circle forms below are bound with. An explicit 0 is kept, which a plain
                    // toInt could not tell from null.
                    return Dynamic(e.regions().createTerrainRegion(runtime::arg(a, 0).toFloat(), runtime::arg(a, 1).toFloat(),
                                                         asB2Shape(*shape), runtime::arg(a, 3).toBool(),
                                                         group.isNull() ? 1 : group.toInt()));
                })
        .method("createBoxRegion", &E::regions, &RegionTable::createBoxRegion)
        .method("createCircularRegion", &E::regions, &RegionTable::createCircularRegion)
        .method("addRegion", &E::regions, &RegionTable::addRegion, {}, CastMode::Lenient)
        .method("removeRegion", &E::regions, &RegionTable::removeRegion)
        // By name the table is handed over as a map (a copy of the live table).
        .method("getRegions", 0,
                [](E& e, runtime::Args) {
                    // Unlike the `regions` field, which is a view, this is a snapshot: adding to
                    // or removing from the map leaves the scene alone. The regions in it are the
                    // live objects, though.
                    auto out = make<runtime::IntMap>();
                    e.state().regions.forEach([&](std::int32_t id, const Ref<Actor>& r) {
                        // Should the walk meet an id more than once, the first region found stays
                        // in the map.
                        if (!out->exists(id)) out->set(id, Dynamic(r));
                    });
                    return Dynamic(out);
                })
        .method("nextRegionID", &E::regions, &RegionTable::nextRegionID)
        .method("isInRegion", &E::regions, &RegionTable::isInRegion, {}, CastMode::Lenient)
        .method("createBoxTerrainRegion", &E::regions, &RegionTable::createBoxTerrainRegion, {Dynamic(1)})
        .method("createCircularTerrainRegion", &E::regions, &RegionTable::createCircularTerrainRegion, {Dynamic(1)})
        .method("addTerrainRegion", &E::regions, &RegionTable::addTerrainRegion, {}, CastMode::Lenient)
        .method("removeTerrainRegion", &E::regions, &RegionTable::removeTerrainRegion)
        .method("getTerrainRegion", &E::regions, &RegionTable::getTerrainRegion)
        .method("getTerrainRegions", &E::regions, &RegionTable::getTerrainRegions)
        .method("nextTerrainRegionID", &E::regions, &RegionTable::nextTerrainRegionID)
        .method("nextJointID", &E::joints, &JointTable::nextJointID)
        .method("getJoint", 1, [](E& e, runtime::Args args) {
            // The registry's entry: an opaque handle to the live joint.
            const std::int32_t id = runtime::arg(args, 0).toInt();
            // Both the joint and the registry must exist; otherwise the script gets null. What is
            // returned is the registry's entry and not the Box2D pointer, so it can be passed to
            // addJoint and destroyJoint, which look the joint up again.
            return e.joints().getJoint(id) && e.state().joints ? e.state().joints->get(id) : Dynamic();
        });
}

namespace {

// A body handle's body; null for anything else or a body that is gone.
b2Body* bodyOfHandle(const Dynamic& v) {
    // The type is checked before the handle is asked for its body, so a script may pass any value.
    // Callers get the same null for a wrong type and for a body that is gone.
    Ref<BodyRef> r = v.as<BodyRef>();
    return r ? r->body() : nullptr;
}

// A vector argument in pixels, or none.
std::optional<b2Vec2> pixelVectorOf(const Dynamic& v) {
    Ref<PhysicsVector> p = v.as<PhysicsVector>();
    // None is kept apart from a zero vector, which is a valid anchor. The joint bindings pass it
    // on as a null pointer.
    if (!p) return std::nullopt;
    return p->toB2();
}

}  // namespace

// Binds joint creation and removal. Scripts do not get Box2D pointers: arguments are turned from
// handles into bodies and joints on the way in, and a created joint is turned into its registry
// entry by entryOfJoint on the way out.
void Engine::describeJointMembers(runtime::ClassBuilder<Engine>& b) {
    using runtime::Args;
    using runtime::arg;
    // Joints travel as the registry's entries (getJoint's), bodies as an
    // actor's `body` handle.
    b.method("addJoint", 1,
             [](Engine& e, Args a) {
                 // A value that leads to no joint is ignored, and addJoint is not called. The
                 // script gets null in either case.
                 if (b2Joint* j = e.joints().jointOfEntry(arg(a, 0))) e.joints().addJoint(j);
                 return Dynamic();
             })
        .method("destroyJoint", 1,
                [](Engine& e, Args a) {
                    // The world is checked first, since without one no joint can be looked up and
                    // the script would get no message. With a world, an entry that leads to no
                    // joint is passed over silently.
                    if (!e.world) e.joints().destroyJoint(nullptr);  // traces that there is no world
                    else if (b2Joint* j = e.joints().jointOfEntry(arg(a, 0))) e.joints().destroyJoint(j);
                    return Dynamic();
                })
        .method("createStickJoint", 6,
                [](Engine& e, Args a) {
                    // Kept as a value, not converted at once, so that an id left out can be told
                    // from an id of 0.
                    const Dynamic& id = arg(a, 2);
                    // A null id is handed on as -1. The remaining arguments follow in the script's
                    // order: a flag, then two numbers. Body arguments that are no live handle
                    // arrive as null, so it is createStickJoint that has to deal with them.
                    return e.joints().entryOfJoint(e.joints().createStickJoint(
                        bodyOfHandle(arg(a, 0)), bodyOfHandle(arg(a, 1)), id.isNull() ? -1 : id.toInt(),
                        arg(a, 3).toBool(), arg(a, 4).toFloat(), arg(a, 5).toFloat()));
                })
        .method("createCustomStickJoint", 6,
                [](Engine& e, Args a) {
                    // The order differs from createStickJoint: each body is followed by its own
                    // two numbers, so the bodies are arguments 0 and 3. No id is taken here.
                    return e.joints().entryOfJoint(e.joints().createCustomStickJoint(
                        bodyOfHandle(arg(a, 0)), arg(a, 1).toFloat(), arg(a, 2).toFloat(), bodyOfHandle(arg(a, 3)),
                        arg(a, 4).toFloat(), arg(a, 5).toFloat()));
                })
        .method("createHingeJoint", 11,
                [](Engine& e, Args a) {
                    // Has to stay a named local: the call below gets a pointer into it, which must
                    // remain valid until the joint is made.
                    const std::optional<b2Vec2> anchor = pixelVectorOf(arg(a, 2));
                    const Dynamic& id = arg(a, 3);
                    // An anchor that is no vector is passed as a null pointer, which is different
                    // from an anchor at 0, 0. Arguments 4 to 6 are flags and 7 to 10 numbers;
                    // their order must match the parameters, as a swap between two of the same
                    // type would still compile.
                    return e.joints().entryOfJoint(e.joints().createHingeJoint(
                        bodyOfHandle(arg(a, 0)), bodyOfHandle(arg(a, 1)), anchor ? &*anchor : nullptr,
                        id.isNull() ? -1 : id.toInt(), arg(a, 4).toBool(), arg(a, 5).toBool(), arg(a, 6).toBool(),
                        arg(a, 7).toFloat(), arg(a, 8).toFloat(), arg(a, 9).toFloat(), arg(a, 10).toFloat()));
                })
        .method("createSlidingJoint", 11, [](Engine& e, Args a) {
            // The argument that is the anchor for a hinge is the axis here. It too is held in a
            // local, because a pointer into it is passed on.
            const std::optional<b2Vec2> axis = pixelVectorOf(arg(a, 2));
            const Dynamic& id = arg(a, 3);
            // The arguments line up with those of createHingeJoint, with -1 for a null id and null
            // for an axis that is no vector.
            return e.joints().entryOfJoint(e.joints().createSlidingJoint(
                bodyOfHandle(arg(a, 0)), bodyOfHandle(arg(a, 1)), axis ? &*axis : nullptr,
                id.isNull() ? -1 : id.toInt(), arg(a, 4).toBool(), arg(a, 5).toBool(), arg(a, 6).toBool(),
                arg(a, 7).toFloat(), arg(a, 8).toFloat(), arg(a, 9).toFloat(), arg(a, 10).toFloat()));
        });
}

// Gives the class description through which scripts create an Engine and reach its members by
// name. The names in quotes are what scripts use, so renaming a C++ member is harmless here while
// changing a string breaks the scripts that use it.
const runtime::ClassInfo& Engine::staticClass() {
    using B = runtime::ClassBuilder<Engine>;
    using runtime::CastMode;
    // The description is built on the first call and kept for the run; later calls return the same
    // object. C++ makes sure that a local static is set up once, even if several threads get here
    // together.
    static const runtime::ClassInfo& info = runtime::define<Engine>("com.quarvel.Engine", &Object::staticClass(), [](B& b) {
        // Runs when a script makes a new Engine. The first argument is taken as the root sprite;
        // with anything else the constructor gets a null reference.
        b.factory([](runtime::Args args) -> Ref<runtime::Object> {
            return make<Engine>(runtime::arg(args, 0).as<platform::Sprite>());
        });
        // camera and joints are bound through SceneState because Engine has accessor functions of
        // the same names, which hide the data. lastTime and acc live in the step clock, so they
        // are bound with a getter and a setter that reach into it; writing them changes when the
        // next step is due.
        b.field("gravityX", &Engine::gravityX)
            .field("gravityY", &Engine::gravityY)
            .field("physicalWidth", &Engine::physicalWidth)
            .field("physicalHeight", &Engine::physicalHeight)
            .field("leave", &Engine::leave)
            .field("enter", &Engine::enter)
            .field("sceneToEnter", &Engine::sceneToEnter)
            .field("shakeTimer", &Engine::shakeTimer)
            .field("shakeIntensity", &Engine::shakeIntensity)
            .field("isShaking", &Engine::isShaking)
            .field("scene", &Engine::scene)
            .field("camera", &SceneState::camera)
            // The running world as a handle that finds it at each use (null without one).
            .computedField("world",
                           [](Engine& e) -> Dynamic {
                               // Checked at the time of the read: a script that reads the field
                               // before the world exists gets null, not a handle that would start
                               // working later.
                               if (!e.world) return {};
                               // The handle captures a counted reference, so the engine stays
                               // alive for as long as a script keeps the handle. A raw reference
                               // to e could dangle.
                               Ref<Engine> self(&e);
                               // The function is asked at each use, so after the world is replaced
                               // the same handle leads to the new one, and to null once there is
                               // none.
                               return Dynamic(make<WorldRef>([self] { return self->world.get(); }));
                           })
            .field("channels", &Engine::channels)
            .field("tasks", &Engine::tasks)
            .field("terrainRegions", &Engine::terrainRegions)
            .field("joints", &SceneState::joints)
            .field("defaultGroup", &Engine::defaultGroup)
            .computedField("root", [](Engine&) { return Dynamic(root); })
            .field("colorLayer", &Engine::colorLayer)
            .field("master", &Engine::master)
            .field("hudLayer", &Engine::hudLayer)
            .field("transitionBitmapLayer", &Engine::transitionBitmapLayer)
            .field("transitionLayer", &Engine::transitionLayer)
            .field("debugLayer", &Engine::debugLayer)
            .field("g", &Engine::g)
            .field("reverseGroups", &Engine::reverseGroups)
            .field("nextID", &Engine::nextID)
            .field("actorsPerLayer", &Engine::actorsPerLayer)
            .field("actorsOfType", &Engine::actorsOfType)
            .field("recycledActorsOfType", &Engine::recycledActorsOfType)
            .field("actorsToCreateInNextScene", &Engine::actorsToCreateInNextScene)
            .field("layersByName", &Engine::layersByName)
            .field("interactiveLayers", &Engine::interactiveLayers)
            .field("backgroundLayers", &Engine::backgroundLayers)
            .field("dynamicTiles", &Engine::dynamicTiles)
            .field("animatedTiles", &Engine::animatedTiles)
            .field("topLayer", &Engine::topLayer)
            .field("bottomLayer", &Engine::bottomLayer)
            .field("middleLayer", &Engine::middleLayer)
            .field("layersToDraw", &Engine::layersToDraw)
            .field("tileUpdated", &Engine::tileUpdated)
            .field("loadedAtlases", &Engine::loadedAtlases)
            .field("atlasesToLoad", &Engine::atlasesToLoad)
            .field("atlasesToUnload", &Engine::atlasesToUnload)
            .field("actorsToCreate", &Engine::actorsToCreate)
            .field("gameAttributes", &Engine::gameAttributes)
            .field("behaviors", &Engine::behaviors)
            .computedField(
                "lastTime", [](Engine& e) { return runtime::toDynamic(e.stepClock.lastTime); },
                [](Engine& e, const Dynamic& v) { e.stepClock.lastTime = runtime::fromDynamic<double>(v); })
            .computedField(
                "acc", [](Engine& e) { return runtime::toDynamic(e.stepClock.acc); },
                [](Engine& e, const Dynamic& v) { e.stepClock.acc = runtime::fromDynamic<double>(v); })
            .field("mx", &Engine::mx)
            .field("my", &Engine::my)
            .field("disableCollisionList", &Engine::disableCollisionList)
            .field("keyPollOccurred", &Engine::keyPollOccurred)
            .field("whenKeyPressedListeners", &Engine::whenKeyPressedListeners)
            .field("hasKeyPressedListeners", &Engine::hasKeyPressedListeners)
            .field("whenAnyKeyPressedListeners", &Engine::whenAnyKeyPressedListeners)
            .field("whenAnyKeyReleasedListeners", &Engine::whenAnyKeyReleasedListeners)
            .field("whenAnyGamepadPressedListeners", &Engine::whenAnyGamepadPressedListeners)
            .field("whenAnyGamepadReleasedListeners", &Engine::whenAnyGamepadReleasedListeners)
            .field("whenTypeGroupCreatedListeners", &Engine::whenTypeGroupCreatedListeners)
            .field("whenTypeGroupDiesListeners", &Engine::whenTypeGroupDiesListeners)
            .field("typeGroupPositionListeners", &Engine::typeGroupPositionListeners)
            .field("collisionListeners", &Engine::collisionListeners)
            .field("soundListeners", &Engine::soundListeners)
            .field("whenUpdatedListeners", &Engine::whenUpdatedListeners)
            .field("whenDrawingListeners", &Engine::whenDrawingListeners)
            .field("whenMousePressedListeners", &Engine::whenMousePressedListeners)
            .field("whenMouseReleasedListeners", &Engine::whenMouseReleasedListeners)
            .field("whenMouseMovedListeners", &Engine::whenMouseMovedListeners)
            .field("whenMouseDraggedListeners", &Engine::whenMouseDraggedListeners)
            .field("whenPausedListeners", &Engine::whenPausedListeners)
            .field("whenSwipedListeners", &Engine::whenSwipedListeners)
            .field("whenMTStartListeners", &Engine::whenMTStartListeners)
            .field("whenMTDragListeners", &Engine::whenMTDragListeners)
            .field("whenMTEndListeners", &Engine::whenMTEndListeners)
            .field("whenFocusChangedListeners", &Engine::whenFocusChangedListeners)
            .field("nativeListeners", &Engine::nativeListeners)
            .field("shader", &Engine::shader)
            .field("shaderLayer", &Engine::shaderLayer)
            .field("shaders", &Engine::shaders)
            .field("isFullScreen", &Engine::isFullScreen)
            .field("stats", &Engine::stats)
            // Operations in the engine's order.
            .method("onKeyDown", &Engine::onKeyDown)
            .method("isInFullScreen", &Engine::isInFullScreen)
            .method("toggleFullscreen", &Engine::toggleFullscreen)
            .method("addShader", &Engine::addShader, {Dynamic(true)}, CastMode::Lenient)
            .method("clearShaders", &Engine::clearShaders)
            .method("toggleShadersForHUD", &Engine::toggleShadersForHUD)
            .method("resetShaders", &Engine::resetShaders)
            .method("begin", &Engine::begin)
            .method("loadScene", &Engine::loadScene)
            .method("initPhysics", &Engine::initPhysics)
            .method("cleanup", &Engine::cleanup)
            .method("switchScene", &Engine::switchScene, {}, CastMode::Lenient)
            .method("enterScene", &Engine::enterScene)
            .method("isTransitioning", &Engine::isTransitioning)
            .method("isTransitioningOut", &Engine::isTransitioningOut)
            .method("createActorInNextScene", &Engine::createActorInNextScene)
            .method("registerActor", &Engine::actors, &ActorTable::registerActor)
            .method("removeActor", &Engine::actors, &ActorTable::removeActor)
            .method("recycleActor", &Engine::actors, &ActorTable::recycleActor)
            .method("update", &Engine::update)
            .method("onUpdate", &Engine::onUpdate)
            .method("postUpdate", &Engine::postUpdate)
            .method("onFocus", &Engine::onFocus)
            .method("onFocusLost", &Engine::onFocusLost)
            .method("focusChanged", &Engine::focusChanged)
            .method("handleCollision", &Engine::handleCollision, {}, CastMode::Lenient)
            .method("soundFinished", &Engine::soundFinished)
            .method("addTask", &Engine::addTask)
            .method("removeTask", &Engine::removeTask)
            .method("pause", &Engine::pause)
            .method("unpause", &Engine::unpause)
            .method("draw", &Engine::draw)
            .method("shakeScreen", &Engine::shakeScreen)
            .method("stopShakingScreen", &Engine::stopShakingScreen)
            .method("getValue", &Engine::getValue)
            .method("setValue", &Engine::setValue)
            .method("say", &Engine::say, {}, CastMode::Lenient)
            .method("shout", &Engine::shout, {}, CastMode::Lenient)
            .method("getActor", &Engine::actors, &ActorTable::getActor)
            .method("addHUDActor", &Engine::actors, &ActorTable::addHUDActor)
            .method("removeHUDActor", &Engine::actors, &ActorTable::removeHUDActor)
            .method("getPhysicalWidth", &Engine::getPhysicalWidth)
            .method("getPhysicalHeight", &Engine::getPhysicalHeight)
            .method("getGroup", &Engine::actors, &ActorTable::getGroup, {Dynamic()}, CastMode::Lenient)
            .method("getRegion", &Engine::regions, &RegionTable::getRegion)
            .method("setGameAttribute", &Engine::setGameAttribute)
            .method("getGameAttribute", &Engine::getGameAttribute)
            // Statics in their order.
            .staticVar("DOODAD", &Engine::DOODAD)
            .staticVar("INTERNAL_SHIFT", &Engine::INTERNAL_SHIFT)
            .staticVar("INTERNAL_CTRL", &Engine::INTERNAL_CTRL)
            .staticVar("NO_PHYSICS", &Engine::NO_PHYSICS)
            .staticVar("DEBUG_DRAW", &Engine::DEBUG_DRAW)
            .staticVar("IMG_BASE", &Engine::IMG_BASE)
            .staticVar("SCALE", &Engine::SCALE)
            .staticVar("isStandardIOS", &Engine::isStandardIOS)
            .staticVar("isExtendedIOS", &Engine::isExtendedIOS)
            .staticVar("isIPhone6", &Engine::isIPhone6)
            .staticVar("isIPhone6Plus", &Engine::isIPhone6Plus)
            .staticVar("isTabletIOS", &Engine::isTabletIOS)
            .staticVar("engine", &Engine::engine)
            .staticVar("landscape", &Engine::landscape)
            .staticVar("cameraX", &Engine::cameraX)
            .staticVar("cameraY", &Engine::cameraY)
            .staticVar("screenScaleX", &Engine::screenScaleX)
            .staticVar("screenScaleY", &Engine::screenScaleY)
            .staticVar("screenOffsetX", &Engine::screenOffsetX)
            .staticVar("screenOffsetY", &Engine::screenOffsetY)
            .staticVar("screenWidth", &Engine::screenWidth)
            .staticVar("screenHeight", &Engine::screenHeight)
            .staticVar("sceneWidth", &Engine::sceneWidth)
            .staticVar("sceneHeight", &Engine::sceneHeight)
            .staticVar("screenWidthHalf", &Engine::screenWidthHalf)
            .staticVar("screenHeightHalf", &Engine::screenHeightHalf)
            .staticVar("paused", &Engine::paused)
            .staticVar("started", &Engine::started)
            .staticVar("events", &Engine::events)
            .staticVar("ITERATIONS", &Engine::ITERATIONS)
            .staticValue("physicsScale", [] { return Dynamic(physicsScale); })
            .staticVar("paddingLeft", &Engine::paddingLeft)
            .staticVar("paddingRight", &Engine::paddingRight)
            .staticVar("paddingTop", &Engine::paddingTop)
            .staticVar("paddingBottom", &Engine::paddingBottom)
            .staticVar("ngID", &Engine::ngID)
            .staticVar("ngKey", &Engine::ngKey)
            .staticVar("movieClip", &Engine::movieClip)
            .staticVar("stage", &Engine::stage)
            .staticVar("root", &Engine::root)
            .staticValue("STEP_SIZE", [] { return Dynamic(STEP_SIZE); })
            .staticValue("MS_PER_SEC", [] { return Dynamic(MS_PER_SEC); })
            .staticVar("elapsedTime", &Engine::elapsedTime)
            .staticVar("timeScale", &Engine::timeScale)
            .staticVar("debug", &Engine::debug)
            .staticVar("debugDraw", &Engine::debugDraw)
            // The running engine's debug view, found at each use (null without one).
            .staticValue("debugDrawer",
                         []() -> Dynamic {
                             // Both are checked, as there may be an engine without a debug view.
                             // The script then gets null and no handle.
                             if (!engine || !engine->debugDrawer) return {};
                             // Nothing is captured here, unlike in `world`: the static engine is
                             // read again at each use. The handle therefore does not keep an
                             // engine alive, and it follows a change of engine.
                             return Dynamic(make<DebugDrawRef>(
                                 [] { return engine ? engine->debugDrawer.get() : nullptr; }));
                         })
            .staticFunction("isPaused", &Engine::isPaused)
            .staticFunction("initBehaviors", &Engine::initBehaviors)
            .staticFunction("invokeListeners", &Engine::invokeListeners)
            .staticFunction("invokeListeners2", &Engine::invokeListeners2)
            .staticFunction("invokeListeners3", &Engine::invokeListeners3)
            .staticFunction("invokeListeners4", &Engine::invokeListeners4)
            .staticFunction("invokeListeners5", &Engine::invokeListeners5)
            .staticFunction("invokeListeners6", &Engine::invokeListeners6)
            .staticFunction("toPhysicalUnits", &RunValues::toPhysicalUnits)
            .staticFunction("toPixelUnits", &RunValues::toPixelUnits);
        // The rest of the members are split over five functions that add to the same builder. They
        // have to run inside this callback, so that the description is complete before define
        // returns it. A new describe function does nothing until it is called here.
        describeActorMembers(b);
        describeSceneMembers(b);
        describeRegionMembers(b);
        describeTableMembers(b);
        describeJointMembers(b);
    });
    // A reference to the one shared description, which callers may keep.
    return info;
}

}  // namespace quarvel
