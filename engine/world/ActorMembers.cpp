// The actor's by-name table: its fields in declaration order (with the
// accessor-only "shape" listed before HITBOX), its methods with the arities
// scripts call them with, and the class statics.
#include <box2d/box2d.h>

#include <cstdint>
#include <map>
#include <vector>

#include "engine/world/ActorHost.h"
#include "engine/behavior/Behavior.h"
#include "engine/behavior/BehaviorManager.h"
#include "engine/graphics/animation/SheetAnimation.h"
#include "engine/world/Actor.h"
#include "engine/data/ActorType.h"
#include "engine/data/Sprite.h"
#include "engine/collision/Collision.h"
#include "engine/collision/Mask.h"
#include "engine/collision/Masklist.h"
#include "engine/physics/PhysicsClasses.h"
#include "runtime/ClassBuilder.h"
#include "runtime/IntList.h"
#include "runtime/IntMap.h"

namespace quarvel {

using runtime::Args;
using runtime::Array;
using runtime::Dynamic;
using runtime::make;
using runtime::Ref;

namespace {

using B = runtime::ClassBuilder<Actor>;

// The by-name value of GROUP_OFFSET; the engine's own keys use the constant.
std::int32_t groupOffsetByName = Actor::GROUP_OFFSET;

// Copies a table with string keys into a new script map. A script that adds or removes entries in
// the result changes only that copy; to change the actor's table it has to assign a whole map back
// to the field, where the field has a setter.
template <class M>
Dynamic mapOut(const M& m) {
    auto out = make<runtime::Map>();
    // Only the table is copied. Values held by Ref, such as animations and mask lists, are the
    // same objects the actor uses, so a change made inside one of them is seen by the actor too.
    for (const auto& [k, v] : m) out->set(k, Dynamic(v));
    return Dynamic(out);
}

// The counterpart of mapOut for tables keyed by integers. The three fields that use it,
// allListeners, collisions and simpleCollisions, are given no setter, so the snapshot is all that
// a script gets from them by name.
template <class M>
Dynamic intMapOut(const M& m) {
    auto out = make<runtime::IntMap>();
    for (const auto& [k, v] : m) out->set(k, Dynamic(v));
    return Dynamic(out);
}

// Tables of raw physics objects have no script form: their keys map to null.
template <class M>
Dynamic keysOut(const M& m) {
    // The copy keeps the keys, so a script can still count the entries or test for one, but it
    // can't reach the physics object behind a key.
    auto out = make<runtime::IntMap>();
    for (const auto& entry : m) out->set(entry.first, Dynamic());
    return Dynamic(out);
}

// Origins are kept as plain number pairs, so each one is turned into a new point, first as x and
// second as y. Moving a point got this way leaves the actor's origin as it was.
Dynamic originsOut(const NameTable<std::pair<double, double>>& m) {
    auto out = make<runtime::Map>();
    for (const auto& [k, v] : m) out->set(k, Dynamic(make<platform::Point>(v.first, v.second)));
    return Dynamic(out);
}

// Reads a script map into a table of typed references. Null gives an empty table, so assigning
// null to such a field clears it, while a value that is not a map throws. The result is built
// apart from the actor: if a conversion throws halfway, the assignment in the setter never happens
// and the old table stays.
template <class T>
std::map<std::string, Ref<T>> mapIn(const Dynamic& d) {
    std::map<std::string, Ref<T>> out;
    if (d.isNull()) return out;
    Ref<runtime::Map> m = d.as<runtime::Map>();
    // as() gives null for a value of another type. Null input has already returned above, so
    // reaching this line means a wrong type and not an absent value.
    if (!m) throw runtime::ScriptError("Invalid cast");
    for (const Dynamic& k : m->keys()->items) {
        // The key is turned into text once, and that text serves both for the lookup in the script
        // map and as the key of the result.
        std::string key = k.toString();
        // Strict mode is asked for so that an entry of the wrong type is not quietly let into a
        // table whose users expect a T.
        out[key] = runtime::fromDynamic<Ref<T>>(m->get(key), runtime::CastMode::Strict);
    }
    return out;
}

// The same conversion for fields that are a NameTable instead of a std::map, with mapIn's handling
// of null and wrong types. Entries are inserted in sorted key order, because that is how the
// std::map in between is walked, whatever order the script map had.
template <class T>
NameTable<Ref<T>> tableIn(const Dynamic& d) {
    NameTable<Ref<T>> out;
    // The map returned by mapIn is a temporary that lives until the loop ends and has no other
    // user, so its references can be moved out instead of copied.
    for (auto& [k, v] : mapIn<T>(d)) out[k] = std::move(v);
    return out;
}

// More forgiving than mapIn: a value that is not an array gives an empty list, and elements that
// are not actors are skipped without an error. Positions can therefore shift: from an actor, a
// number and a second actor, the second actor ends up at index 1, not 2.
std::vector<Ref<Actor>> actorsIn(const Dynamic& d) {
    std::vector<Ref<Actor>> out;
    if (Ref<Array> a = d.asArray())
        for (const Dynamic& v : a->items)
            if (auto actor = v.as<Actor>()) out.push_back(actor);
    return out;
}

// Gives a new array in the list's order. The actors in it are shared, but pushing to the array
// does not touch the list it came from.
Dynamic actorsOut(const std::vector<Ref<Actor>>& v) {
    auto out = make<Array>();
    for (const auto& a : v) out->push(Dynamic(a));
    return Dynamic(out);
}

// Registers the fields in the order in which they are to be listed, so a new field belongs at its
// place in the chain and not simply at the end. Plain members are bound by member pointer. A
// computedField is used where the member has no direct script form, or where a write must do more
// than store the value.
void describeFields(B& b) {
    // The member is a host pointer, which scripts can't hold, so both directions go through
    // ActorHost. Assigning null, or a value that holds no engine, leaves the actor with a null
    // engine, a state in which its layer methods do nothing.
    b.computedField(
         "engine", [](Actor& a) { return ActorHost::toDynamic(a.engine); },
         [](Actor& a, const Dynamic& v) { a.engine = ActorHost::in(v); })
        .field("createTime", &Actor::createTime)
        .field("ID", &Actor::ID)
        .field("groupID", &Actor::groupID)
        .field("layerID", &Actor::layerID)
        .field("typeID", &Actor::typeID)
        .field("type", &Actor::type)
        .field("groupsToCollideWith", &Actor::groupsToCollideWith)
        .field("recycled", &Actor::recycled)
        .field("paused", &Actor::paused)
        .field("isRegion", &Actor::isRegionActor)
        .field("isTerrainRegion", &Actor::isTerrainRegionActor)
        .field("isTerrain", &Actor::isTerrain)
        .field("destroyed", &Actor::destroyed)
        .field("drawActor", &Actor::drawActor)
        .field("isHUD", &Actor::isHUD)
        .field("alwaysSimulate", &Actor::alwaysSimulate)
        .field("isCamera", &Actor::isCamera)
        .field("killLeaveScreen", &Actor::killLeaveScreen)
        .field("physicsMode", &Actor::physicsMode)
        .field("autoScale", &Actor::autoScale)
        .field("dead", &Actor::dead)
        .field("dying", &Actor::dying)
        .field("fixedRotation", &Actor::fixedRotation)
        .field("ignoreGravity", &Actor::ignoreGravity)
        .field("defaultGravity", &Actor::defaultGravity)
        .field("collidable", &Actor::collidable)
        .field("solid", &Actor::solid)
        .field("resetOrigin", &Actor::resetOrigin)
        .field("originX", &Actor::originX)
        .field("originY", &Actor::originY)
        .field("realX", &Actor::realX)
        .field("realY", &Actor::realY)
        .field("realAngle", &Actor::realAngle)
        .field("realScaleX", &Actor::realScaleX)
        .field("realScaleY", &Actor::realScaleY)
        .field("lastX", &Actor::lastX)
        .field("lastY", &Actor::lastY)
        .field("lastAngle", &Actor::lastAngle)
        .field("lastScale", &Actor::lastScale)
        .computedField(
            "colX", [](Actor& a) { return Dynamic(a.colX); },
            [](Actor& a, const Dynamic& v) {
                // Converted before anything else happens: if the value can't be read as a number
                // and the conversion throws, neither colX nor the state behind boxChanged() has
                // been touched.
                a.colX = runtime::fromDynamic<double>(v);
                // A plain field binding would store the number and skip this call. The four fields
                // colX, colY, cacheWidth and cacheHeight are therefore written through setters,
                // and each calls boxChanged() after the store, so that it works from the new
                // value.
                a.boxChanged();
            })
        .computedField(
            "colY", [](Actor& a) { return Dynamic(a.colY); },
            [](Actor& a, const Dynamic& v) {
                a.colY = runtime::fromDynamic<double>(v);
                a.boxChanged();
            })
        .field("xSpeed", &Actor::xSpeed)
        .field("ySpeed", &Actor::ySpeed)
        .field("rSpeed", &Actor::rSpeed)
        .field("continuousCollision", &Actor::continuousCollision)
        .field("tweenLoc", &Actor::tweenLoc)
        .field("tweenAngle", &Actor::tweenAngle)
        .field("activeAngleTweens", &Actor::activeAngleTweens)
        .field("activePositionTweens", &Actor::activePositionTweens)
        .computedField(
            "cacheWidth", [](Actor& a) { return Dynamic(a.cacheWidth); },
            [](Actor& a, const Dynamic& v) {
                // Same pattern as colX: store first, then report the change. C++ code that assigns
                // cacheWidth directly does not pass through here and has to call boxChanged()
                // itself if it needs it.
                a.cacheWidth = runtime::fromDynamic<double>(v);
                a.boxChanged();
            })
        .computedField(
            "cacheHeight", [](Actor& a) { return Dynamic(a.cacheHeight); },
            [](Actor& a, const Dynamic& v) {
                a.cacheHeight = runtime::fromDynamic<double>(v);
                a.boxChanged();
            })
        .field("currAnimation", &Actor::currAnimation)
        .field("currAnimationName", &Actor::currAnimationName)
        .computedField(
            "animationMap", [](Actor& a) { return mapOut(a.animationMap); },
            [](Actor& a, const Dynamic& v) { a.animationMap = tableIn<SheetAnimation>(v); })
        .computedField(
            "backupAnimationMap", [](Actor& a) { return mapOut(a.backupAnimationMap); },
            [](Actor& a, const Dynamic& v) { a.backupAnimationMap = mapIn<platform::BitmapData>(v); })
        .field("animsBackedUp", &Actor::animsBackedUp)
        .field("tint", &Actor::tint)
        .field("sprite", &Actor::sprite)
        .computedField(
            "shapeMap", [](Actor& a) { return mapOut(a.shapeMap); },
            [](Actor& a, const Dynamic& v) { a.shapeMap = tableIn<Masklist>(v); })
        .computedField("originMap", [](Actor& a) { return originsOut(a.originMap); })
        .field("defaultAnim", &Actor::defaultAnim)
        .field("currOrigin", &Actor::currOrigin)
        .field("currOffset", &Actor::currOffset)
        .field("transformObj", &Actor::transformObj)
        .field("transformPoint", &Actor::transformPoint)
        .field("transformMatrix", &Actor::transformMatrix)
        .field("updateMatrix", &Actor::updateMatrix)
        .field("drawMatrix", &Actor::drawMatrix)
        .field("label", &Actor::label)
        .field("attachedImages", &Actor::attachedImages)
        .field("smoothMove", &Actor::smoothMove)
        .field("firstMove", &Actor::firstMove)
        .field("snapOnSet", &Actor::snapOnSet)
        .field("drawX", &Actor::drawX)
        .field("drawY", &Actor::drawY)
        .field("moveMultiplier", &Actor::moveMultiplier)
        .field("moveXDistance", &Actor::moveXDistance)
        .field("moveYDistance", &Actor::moveYDistance)
        .field("minMove", &Actor::minMove)
        .field("maxMove", &Actor::maxMove)
        .field("behaviors", &Actor::behaviors)
        .field("registry", &Actor::registry)
        .computedField("allListeners", [](Actor& a) { return intMapOut(a.allListeners); })
        .field("allListenerReferences", &Actor::allListenerReferences)
        .field("whenCreatedListeners", &Actor::whenCreatedListeners)
        .field("whenUpdatedListeners", &Actor::whenUpdatedListeners)
        .field("whenDrawingListeners", &Actor::whenDrawingListeners)
        .field("whenKilledListeners", &Actor::whenKilledListeners)
        .field("mouseOverListeners", &Actor::mouseOverListeners)
        .field("positionListeners", &Actor::positionListeners)
        .field("collisionListeners", &Actor::collisionListeners)
        .field("positionListenerCount", &Actor::positionListenerCount)
        .field("collisionListenerCount", &Actor::collisionListenerCount)
        .field("mouseState", &Actor::mouseState)
        .field("lastScreenState", &Actor::lastScreenState)
        .field("lastSceneState", &Actor::lastSceneState)
        .field("isOnScreenCache", &Actor::isOnScreenCache)
        // The body and its definition as handles that find them again at each
        // use (joints take the body).
        .computedField("body",
                       [](Actor& a) {
                           // Without a body the field reads as null, so a script can test for one
                           // before it uses the handle.
                           if (!a.body) return Dynamic();
                           // The handle can outlive this getter, so it captures a Ref to the
                           // actor, not the bare reference. As long as a script holds the handle,
                           // the actor object is held as well.
                           Ref<Actor> self(&a);
                           // The lambda reads the member at each use, so the handle follows a body
                           // that is replaced and yields null once the member is null. Every read
                           // of the field makes a new handle, so two reads don't give the same
                           // object.
                           return Dynamic(make<BodyRef>([self] { return self->body; }));
                       })
        .computedField("bodyDef",
                       [](Actor& a) {
                           // Follows the same scheme as body: null while there is no definition,
                           // otherwise a handle that looks it up again.
                           if (!a.bodyDef) return Dynamic();
                           Ref<Actor> self(&a);
                           // get() lends the pointer only; the definition still belongs to the
                           // actor's member, and the handle must not free it.
                           return Dynamic(make<BodyDefRef>([self] { return self->bodyDef.get(); }));
                       })
        .computedField("md", [](Actor&) { return Dynamic(); })
        .field("bodyScale", &Actor::bodyScale)
        .field("handlesCollisions", &Actor::handlesCollisions)
        .computedField("contacts", [](Actor& a) { return keysOut(a.contacts); })
        .computedField("regionContacts", [](Actor& a) { return keysOut(a.regionContacts); })
        .computedField("collisions", [](Actor& a) { return intMapOut(a.collisions); })
        .field("dummy", &Actor::dummy)
        .field("zero", &Actor::zero)
        .computedField("contactCount", [](Actor& a) { return Dynamic(static_cast<std::int32_t>(a.contacts.size())); })
        .field("collisionsCount", &Actor::collisionsCount)
        .property("shape", &Actor::get_shape, &Actor::set_shape, true)
        .field("HITBOX", &Actor::HITBOX)
        .field("_mask", &Actor::_mask)
        .field("colMask", &Actor::colMask)
        .field("_x", &Actor::_x)
        .field("_y", &Actor::_y)
        .field("_moveX", &Actor::_moveX)
        .field("_moveY", &Actor::_moveY)
        .field("_point", &Actor::_point)
        .computedField("simpleCollisions", [](Actor& a) { return intMapOut(a.simpleCollisions); })
        .computedField(
            "collidedList", [](Actor& a) { return actorsOut(a.collidedList); },
            [](Actor& a, const Dynamic& v) { a.collidedList = actorsIn(v); })
        .field("listChecked", &Actor::listChecked);
}

// Methods whose parameters have no script form take what can be given by name
// and do nothing with the rest.
Dynamic nothing(Actor&, Args) { return {}; }

// Registers what scripts can call. Most methods are bound by member pointer and have their
// arguments converted from the signature. Lambdas take over where an argument needs handling of
// its own, and "nothing" is bound with an explicit count where native parameters can't be
// expressed, so that a call by name still resolves and returns null.
void describeMethods(B& b) {
    // Passed to the methods that should convert their arguments less strictly, among them the
    // three update methods, shout, say and registerListener. The others are left in the builder's
    // default mode.
    const auto lenient = runtime::CastMode::Lenient;
    // Shared by the six tween methods: 1.0 and null for arguments that a caller leaves out. They
    // are needed because a C++ member pointer carries no default arguments, so a default changed
    // in a method's declaration has to be changed in this table too.
    const Dynamic one(1.0), none;
    b.method("destroy", &Actor::destroy)
        .method("resetListeners", &Actor::resetListeners)
        .method("addAnim", 13,
                [](Actor& a, Args args) {
                    using runtime::arg;
                    // The method is registered with 13 arguments, but only indices 0 to 11 are
                    // read; the last one is accepted and ignored. An argument of another type than
                    // the one asked for by as() arrives as null.
                    Ref<Animation> shapes = arg(args, 10).as<Animation>();
                    // A null name is passed on as an empty string, so that the text form of null
                    // does not become the name. The order here must match the parameters of
                    // Actor::addAnim, since several neighbours are integers and a swap would still
                    // compile.
                    a.addAnim(arg(args, 0).toInt(), arg(args, 1).isNull() ? std::string() : arg(args, 1).toString(),
                              arg(args, 2).as<platform::BitmapData>(), arg(args, 3).toInt(), arg(args, 4).toInt(),
                              arg(args, 5).toInt(), arg(args, 6).toFloat(), arg(args, 7).toFloat(),
                              runtime::intsFrom(arg(args, 8)), arg(args, 9).toBool(), shapes,
                              arg(args, 11).as<Animation>());
                    // A lambda bound by name must return a value, and null stands for "no result".
                    return Dynamic();
                })
        .method("initScripts", &Actor::initScripts)
        .method("initFromBody", 1, nothing)
        .method("initBody", 6, nothing)
        .method("addAnimation", &Actor::addAnimation)
        .method("getAnimation", &Actor::getAnimation)
        .method("setAnimation", &Actor::setAnimation)
        .method("switchToDefaultAnimation", &Actor::switchToDefaultAnimation)
        .method("isAnimationPlaying", &Actor::isAnimationPlaying)
        .method("getCurrentFrame", &Actor::getCurrentFrame)
        .method("setCurrentFrame", &Actor::setCurrentFrame)
        .method("getNumFrames", &Actor::getNumFrames)
        .method("switchAnimation", &Actor::switchAnimation)
        .method("removeAttachedImages", &Actor::removeAttachedImages)
        .method("update", &Actor::update, {}, lenient)
        .method("innerUpdate", &Actor::innerUpdate, {}, lenient)
        .method("internalUpdate", &Actor::internalUpdate, {}, lenient)
        .method("updateDrawingMatrix", &Actor::updateDrawingMatrix)
        .method("updateTweenProperties", &Actor::updateTweenProperties)
        .method("scaleBody", &Actor::scaleBody)
        .method("checkScreenState", &Actor::checkScreenState)
        .method("handleCollisions", &Actor::handleCollisions)
        .method("addContact", 1, nothing)
        .method("removeContact", 1, nothing)
        .method("addRegionContact", 1, nothing)
        .method("removeRegionContact", 1, nothing)
        .method("getID", &Actor::getID)
        .method("getName", &Actor::getName)
        .method("getGroupID", &Actor::getGroupID)
        .method("getLayerID", &Actor::getLayerID)
        .method("getLayerOrder", &Actor::getLayerOrder)
        .method("getType", &Actor::getType)
        .method("isPausable", &Actor::isPausable)
        .method("isPaused", &Actor::isPaused)
        .method("pause", &Actor::pause)
        .method("unpause", &Actor::unpause)
        .method("getGroup", &Actor::getGroup)
        .method("getIsRegion", &Actor::getIsRegion)
        .method("getIsTerrainRegion", &Actor::getIsTerrainRegion)
        .method("moveToLayer", &Actor::moveToLayer)
        .method("bringToFront", &Actor::bringToFront)
        .method("bringForward", &Actor::bringForward)
        .method("sendToBack", &Actor::sendToBack)
        .method("sendBackward", &Actor::sendBackward)
        .method("moveToBottom", &Actor::moveToBottom)
        .method("moveToTop", &Actor::moveToTop)
        .method("moveDown", &Actor::moveDown)
        .method("moveUp", &Actor::moveUp)
        .method("getZIndex", &Actor::getZIndex)
        .method("setZIndex", &Actor::setZIndex)
        .method("enableSmoothMotion", &Actor::enableSmoothMotion)
        .method("getX", &Actor::getX, {Dynamic(true)})
        .method("getY", &Actor::getY, {Dynamic(true)})
        .method("getXCenter", &Actor::getXCenter)
        .method("getYCenter", &Actor::getYCenter)
        .method("getScreenX", &Actor::getScreenX)
        .method("getScreenY", &Actor::getScreenY)
        .method("setX", &Actor::setX, {Dynamic(false), Dynamic(false)})
        .method("setY", &Actor::setY, {Dynamic(false), Dynamic(false)})
        .method("follow", &Actor::follow)
        .method("followWithOffset", &Actor::followWithOffset)
        .method("setOriginPoint", &Actor::setOriginPoint)
        .method("getXVelocity", &Actor::getXVelocity)
        .method("getYVelocity", &Actor::getYVelocity)
        .method("setXVelocity", &Actor::setXVelocity)
        .method("setYVelocity", &Actor::setYVelocity)
        .method("setVelocity", &Actor::setVelocity)
        .method("accelerateX", &Actor::accelerateX)
        .method("accelerateY", &Actor::accelerateY)
        .method("accelerate", &Actor::accelerate)
        .method("getAngle", &Actor::getAngle)
        .method("getAngleInDegrees", &Actor::getAngleInDegrees)
        .method("setAngle", &Actor::setAngle, {Dynamic(true)})
        .method("rotate", &Actor::rotate, {Dynamic(true)})
        .method("getAngularVelocity", &Actor::getAngularVelocity)
        .method("setAngularVelocity", &Actor::setAngularVelocity)
        .method("changeAngularVelocity", &Actor::changeAngularVelocity)
        .method("push", &Actor::push)
        .method("pushInDirection", &Actor::pushInDirection)
        .method("applyImpulse", &Actor::applyImpulse)
        .method("applyImpulseInDirection", &Actor::applyImpulseInDirection)
        .method("applyTorque", &Actor::applyTorque)
        .method("getWidth", &Actor::getWidth)
        .method("getHeight", &Actor::getHeight)
        .method("getPhysicsWidth", &Actor::getPhysicsWidth)
        .method("getPhysicsHeight", &Actor::getPhysicsHeight)
        .method("getBody", 0, nothing)
        .method("enableRotation", &Actor::enableRotation)
        .method("disableRotation", &Actor::disableRotation)
        .method("setIgnoreGravity", &Actor::setIgnoreGravity)
        .method("ignoresGravity", &Actor::ignoresGravity)
        .method("getFriction", &Actor::getFriction)
        .method("getBounciness", &Actor::getBounciness)
        .method("getMass", &Actor::getMass)
        .method("getAngularMass", &Actor::getAngularMass)
        .method("getLinearDamping", &Actor::getLinearDamping)
        .method("getAngularDamping", &Actor::getAngularDamping)
        .method("setFriction", &Actor::setFriction)
        .method("setBounciness", &Actor::setBounciness)
        .method("setMass", &Actor::setMass)
        .method("setAngularMass", &Actor::setAngularMass)
        .method("setLinearDamping", &Actor::setLinearDamping)
        .method("setAngularDamping", &Actor::setAngularDamping)
        .method("isMouseOver", &Actor::isMouseOver)
        .method("isMouseHover", &Actor::isMouseHover)
        .method("isMouseDown", &Actor::isMouseDown)
        .method("isMousePressed", &Actor::isMousePressed)
        .method("isMouseReleased", &Actor::isMouseReleased)
        .method("cancelTweens", &Actor::cancelTweens)
        .method("fadeTo", &Actor::fadeTo, {one, none})
        .method("growTo", &Actor::growTo, {one, one, one, none})
        .method("spinTo", &Actor::spinTo, {one, none})
        .method("moveTo", &Actor::moveTo, {one, none})
        .method("spinBy", &Actor::spinBy, {one, none})
        .method("moveBy", &Actor::moveBy, {one, none})
        .method("onTweenAngleComplete", &Actor::onTweenAngleComplete)
        .method("onTweenPositionComplete", &Actor::onTweenPositionComplete)
        .method("drawImage", &Actor::drawImage)
        .method("getCurrentImage", &Actor::getCurrentImage)
        .method("enableActorDrawing", &Actor::enableActorDrawing)
        .method("disableActorDrawing", &Actor::disableActorDrawing)
        .method("drawsImage", &Actor::drawsImage)
        .method("setFilter", &Actor::setFilter)
        .method("clearFilters", &Actor::clearFilters)
        .method("setBlendMode", &Actor::setBlendMode)
        .method("resetBlendMode", &Actor::resetBlendMode)
        .method("addBehavior", &Actor::addBehavior)
        .method("hasBehavior", &Actor::hasBehavior)
        .method("enableBehavior", &Actor::enableBehavior)
        .method("disableBehavior", &Actor::disableBehavior)
        .method("isBehaviorEnabled", &Actor::isBehaviorEnabled)
        .method("enableAllBehaviors", &Actor::enableAllBehaviors)
        .method("getValue", &Actor::getValue)
        .method("setValue", &Actor::setValue)
        .method("shout", &Actor::shout, {}, lenient)
        .method("say", &Actor::say, {}, lenient)
        .method("setActorValue", &Actor::setActorValue)
        .method("getActorValue", &Actor::getActorValue)
        .method("hasActorValue", &Actor::hasActorValue)
        .method("registerListener", &Actor::registerListener, {}, lenient)
        .method("removeAllListeners", &Actor::removeAllListeners)
        .method("anchorToScreen", &Actor::anchorToScreen)
        .method("unanchorFromScreen", &Actor::unanchorFromScreen)
        .method("isAnchoredToScreen", &Actor::isAnchoredToScreen)
        .method("makeAlwaysSimulate", &Actor::makeAlwaysSimulate, {Dynamic(true)})
        .method("makeSometimesSimulate", &Actor::makeSometimesSimulate, {Dynamic(true)})
        .method("alwaysSimulates", &Actor::alwaysSimulates)
        .method("die", &Actor::die)
        .method("isDying", &Actor::isDying)
        .method("isAlive", &Actor::isAlive)
        .method("isOnScreen", &Actor::isOnScreen)
        .method("isInScene", &Actor::isInScene)
        .method("getLastCollidedActor", &Actor::getLastCollidedActor)
        .method("killSelfAfterLeavingScreen", &Actor::killSelfAfterLeavingScreen)
        .method("toString", &Actor::toString)
        .method("addRectangularShape", &Actor::addRectangularShape)
        .method("addCircularShape", &Actor::addCircularShape)
        .method("addVertex", 3, nothing)
        .method("addPolygonalShape", 1, nothing)
        .method("setLocation", &Actor::setLocation)
        .method("get_shape", &Actor::get_shape)
        .method("set_shape", &Actor::set_shape)
        .method("collide", &Actor::collide)
        .method("collideTypes", &Actor::collideTypes, {}, lenient)
        .method("collideWith", &Actor::collideWith)
        .method("collideInto", 4,
                [](Actor& a, Args args) {
                    using runtime::arg;
                    // The list given is filled in place.
                    std::vector<Ref<Actor>> list = actorsIn(arg(args, 3));
                    // The native call works on a C++ vector that starts with the actors already in
                    // the script's array, so what was found earlier is in the list during the
                    // call.
                    a.collideInto(arg(args, 0).toInt(), arg(args, 1).toFloat(), arg(args, 2).toFloat(), list);
                    // The fourth argument need not be an array. Without one the search still runs,
                    // and its result is available through the return value alone.
                    if (Ref<Array> out = arg(args, 3).asArray()) {
                        // Only the part of the list beyond the array's old length is appended, so
                        // entries that were there are not doubled. With two actors given and five
                        // in the list after the call, indices 2, 3 and 4 are pushed. The start is
                        // computed once, before push() makes the array longer.
                        for (std::size_t i = static_cast<std::size_t>(out->length()); i < list.size(); ++i)
                            out->push(Dynamic(list[i]));
                    }
                    // The returned array is a new one with the same actors, not the array that was
                    // passed in, so later changes to one don't show in the other.
                    return actorsOut(list);
                })
        .method("clearCollisionInfoList", &Actor::clearCollisionInfoList)
        .method("clearCollidedList", &Actor::clearCollidedList)
        .method("addCollision", &Actor::addCollision)
        .method("alreadyCollided", 2,
                [](Actor& a, Args args) {
                    // Takes raw pointers to the two masks. The references made here last until the
                    // call has returned, and an argument that is not a Mask is passed as null.
                    return Dynamic(a.alreadyCollided(runtime::arg(args, 0).as<Mask>().get(),
                                                     runtime::arg(args, 1).as<Mask>().get()));
                })
        .method("resetReal", &Actor::resetReal)
        .method("adjustByWidth", &Actor::adjustByWidth)
        .method("adjustByHeight", &Actor::adjustByHeight)
        .method("getAllCollisionInfo", &Actor::getAllCollisionInfo)
        .method("moveActorBy", &Actor::moveActorBy, {Dynamic(false)}, lenient)
        .method("moveActorTo", &Actor::moveActorTo, {Dynamic(false)}, lenient)
        .method("moveActorTowards", &Actor::moveActorTowards, {Dynamic(false)}, lenient)
        .method("moveCollideX", &Actor::moveCollideX)
        .method("moveCollideY", &Actor::moveCollideY)
        .method("fillCollisionInfo", 4,
                [](Actor& a, Args args) {
                    // The record is filled in place: a caller passes a Collision, then reads its
                    // values from that same object, because the call itself returns null.
                    Ref<Collision> info = runtime::arg(args, 0).as<Collision>();
                    Ref<Actor> other = runtime::arg(args, 1).as<Actor>();
                    // Both are passed on by reference, so neither may be null. If either argument
                    // is missing or of another type, the call does nothing and the record keeps
                    // its old contents.
                    if (info && other)
                        a.fillCollisionInfo(*info, *other, runtime::arg(args, 2).toFloat(),
                                            runtime::arg(args, 3).toFloat());
                    return Dynamic();
                })
        .method("handleCollisionsSimple", &Actor::handleCollisionsSimple);
}

// Registers what belongs to the class and not to one actor, so a value written here is seen
// through every actor. lastCollided is bound directly to the C++ static, while the other two
// values go through a getter and a setter.
void describeStatics(B& b) {
    // Written values are converted to an integer and read back as written, but actor and engine
    // code that uses Actor::GROUP_OFFSET is not affected.
    b.staticValue(
         "GROUP_OFFSET", [] { return Dynamic(groupOffsetByName); },
         [](const Dynamic& v) { groupOffsetByName = v.toInt(); })
        .staticVar("lastCollided", &Actor::lastCollided)
        // The shared world manifold has no script form: it reads as null and
        // takes only null.
        .staticValue(
            "manifold", [] { return Dynamic(); },
            [](const Dynamic& v) {
                // Assigning null is accepted and changes nothing, which agrees with what the
                // getter returns. Anything else is refused with an error, so that a script does
                // not believe its object was stored.
                if (!v.isNull()) throw runtime::ScriptError("Invalid cast");
            })
        // A box of width by height pixels, as its four corners in physics units.
        .staticFunction("createBox", 2,
                        [](Args args) {
                            // The shape is a local value and no script object refers to it; its
                            // corners are copied out below before it goes away.
                            b2PolygonShape box =
                                Actor::createBox(runtime::arg(args, 0).toFloat(), runtime::arg(args, 1).toFloat());
                            auto out = make<Array>();
                            // A Box2D polygon keeps its corners in an array of fixed size of which
                            // only the first m_count are valid, so the loop is bound by that count
                            // and not by the size of the array. The points keep the shape's corner
                            // order.
                            for (std::int32_t i = 0; i < box.m_count; ++i)
                                out->push(Dynamic(make<platform::Point>(box.m_vertices[i].x, box.m_vertices[i].y)));
                            return Dynamic(out);
                        })
        .staticFunction("scaleShape", 3, [](Args) { return Dynamic(); });
}

}  // namespace

// Fills the class table through the helpers above. They are free functions in an unnamed
// namespace, so each Actor member they name has to be accessible from outside the class; making
// one private breaks the build here. A member that is renamed in C++ keeps its script name as long
// as the string is left alone, as with isRegion, which is bound to isRegionActor.
void Actor::describeMembers(runtime::ClassBuilder<Actor>& b) {
    // Lets an actor be constructed by name without arguments.
    b.constructor<>();
    describeFields(b);
    describeMethods(b);
    describeStatics(b);
}

}  // namespace quarvel
