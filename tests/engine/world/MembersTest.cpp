// The actor's members by name: the fields in declaration order, the methods
// with their arities, the conversions on reading, writing and calling, the
// accessor-only "shape", the display members of the base, and the statics.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "engine/Engine.h"
#include "engine/world/Actor.h"
#include "engine/collision/Hitbox.h"
#include "runtime/ClassInfo.h"
#include "runtime/Error.h"

namespace quarvel {
namespace {

using runtime::Dynamic;
using runtime::make;
using runtime::Ref;
namespace reflect = runtime::reflect;

// The names a script sees on an actor, in the order the class registers them. The field test
// compares this list by position, so a field that is added, dropped or moved needs the same change
// here, along with the counts 121 and 122 there. "shape" is absent because it answers through its
// accessor and not as a plain field; the test puts it in itself.
const std::vector<std::string> kFields = {
        "engine", "createTime", "ID", "groupID", "layerID", "typeID", "type", "groupsToCollideWith", "recycled",
        "paused", "isRegion", "isTerrainRegion", "isTerrain", "destroyed", "drawActor", "isHUD", "alwaysSimulate",
        "isCamera", "killLeaveScreen", "physicsMode", "autoScale", "dead", "dying", "fixedRotation",
        "ignoreGravity", "defaultGravity", "collidable", "solid", "resetOrigin", "originX", "originY", "realX",
        "realY", "realAngle", "realScaleX", "realScaleY", "lastX", "lastY", "lastAngle", "lastScale", "colX",
        "colY", "xSpeed", "ySpeed", "rSpeed", "continuousCollision", "tweenLoc", "tweenAngle", "activeAngleTweens",
        "activePositionTweens", "cacheWidth", "cacheHeight", "currAnimation", "currAnimationName", "animationMap",
        "backupAnimationMap", "animsBackedUp", "tint", "sprite", "shapeMap", "originMap", "defaultAnim",
        "currOrigin", "currOffset", "transformObj", "transformPoint", "transformMatrix", "updateMatrix",
        "drawMatrix", "label", "attachedImages", "smoothMove", "firstMove", "snapOnSet", "drawX", "drawY",
        "moveMultiplier", "moveXDistance", "moveYDistance", "minMove", "maxMove", "behaviors", "registry",
        "allListeners", "allListenerReferences", "whenCreatedListeners", "whenUpdatedListeners",
        "whenDrawingListeners", "whenKilledListeners", "mouseOverListeners", "positionListeners",
        "collisionListeners", "positionListenerCount", "collisionListenerCount", "mouseState", "lastScreenState",
        "lastSceneState", "isOnScreenCache", "body", "bodyDef", "md", "bodyScale", "handlesCollisions", "contacts",
        "regionContacts", "collisions", "dummy", "zero", "contactCount", "collisionsCount", "HITBOX", "_mask",
        "colMask", "_x", "_y", "_moveX", "_moveY", "_point", "simpleCollisions", "collidedList", "listChecked",
};

// Each pair holds a method's name and the parameter count it declares, optional parameters
// included: "setX" is 3 although a call may pass a single value. The method test compares the
// whole list with the class's registered methods, so both order and arity count. The accessor pair
// get_shape and set_shape appears here as ordinary methods.
const std::vector<std::pair<std::string, std::int32_t>> kMethods = {
        {"destroy", 0}, {"resetListeners", 0}, {"addAnim", 13}, {"initScripts", 0}, {"initFromBody", 1},
        {"initBody", 6}, {"addAnimation", 2}, {"getAnimation", 0}, {"setAnimation", 1},
        {"switchToDefaultAnimation", 0}, {"isAnimationPlaying", 0}, {"getCurrentFrame", 0}, {"setCurrentFrame", 1},
        {"getNumFrames", 0}, {"switchAnimation", 1}, {"removeAttachedImages", 0}, {"update", 1},
        {"innerUpdate", 2}, {"internalUpdate", 2}, {"updateDrawingMatrix", 0}, {"updateTweenProperties", 0},
        {"scaleBody", 2}, {"checkScreenState", 0}, {"handleCollisions", 0}, {"addContact", 1},
        {"removeContact", 1}, {"addRegionContact", 1}, {"removeRegionContact", 1}, {"getID", 0}, {"getName", 0},
        {"getGroupID", 0}, {"getLayerID", 0}, {"getLayerOrder", 0}, {"getType", 0}, {"isPausable", 0},
        {"isPaused", 0}, {"pause", 0}, {"unpause", 0}, {"getGroup", 0}, {"getIsRegion", 0},
        {"getIsTerrainRegion", 0}, {"moveToLayer", 2}, {"bringToFront", 0}, {"bringForward", 0}, {"sendToBack", 0},
        {"sendBackward", 0}, {"moveToBottom", 0}, {"moveToTop", 0}, {"moveDown", 0}, {"moveUp", 0},
        {"getZIndex", 0}, {"setZIndex", 1}, {"enableSmoothMotion", 0}, {"getX", 1}, {"getY", 1}, {"getXCenter", 0},
        {"getYCenter", 0}, {"getScreenX", 0}, {"getScreenY", 0}, {"setX", 3}, {"setY", 3}, {"follow", 1},
        {"followWithOffset", 3}, {"setOriginPoint", 2}, {"getXVelocity", 0}, {"getYVelocity", 0},
        {"setXVelocity", 1}, {"setYVelocity", 1}, {"setVelocity", 2}, {"accelerateX", 1}, {"accelerateY", 1},
        {"accelerate", 2}, {"getAngle", 0}, {"getAngleInDegrees", 0}, {"setAngle", 2}, {"rotate", 2},
        {"getAngularVelocity", 0}, {"setAngularVelocity", 1}, {"changeAngularVelocity", 1}, {"push", 3},
        {"pushInDirection", 2}, {"applyImpulse", 3}, {"applyImpulseInDirection", 2}, {"applyTorque", 1},
        {"getWidth", 0}, {"getHeight", 0}, {"getPhysicsWidth", 0}, {"getPhysicsHeight", 0}, {"getBody", 0},
        {"enableRotation", 0}, {"disableRotation", 0}, {"setIgnoreGravity", 1}, {"ignoresGravity", 0},
        {"getFriction", 0}, {"getBounciness", 0}, {"getMass", 0}, {"getAngularMass", 0}, {"getLinearDamping", 0},
        {"getAngularDamping", 0}, {"setFriction", 1}, {"setBounciness", 1}, {"setMass", 1}, {"setAngularMass", 1},
        {"setLinearDamping", 1}, {"setAngularDamping", 1}, {"isMouseOver", 0}, {"isMouseHover", 0},
        {"isMouseDown", 0}, {"isMousePressed", 0}, {"isMouseReleased", 0}, {"cancelTweens", 0}, {"fadeTo", 3},
        {"growTo", 4}, {"spinTo", 3}, {"moveTo", 4}, {"spinBy", 3}, {"moveBy", 4}, {"onTweenAngleComplete", 0},
        {"onTweenPositionComplete", 0}, {"drawImage", 1}, {"getCurrentImage", 0}, {"enableActorDrawing", 0},
        {"disableActorDrawing", 0}, {"drawsImage", 0}, {"setFilter", 1}, {"clearFilters", 0}, {"setBlendMode", 1},
        {"resetBlendMode", 0}, {"addBehavior", 1}, {"hasBehavior", 1}, {"enableBehavior", 1},
        {"disableBehavior", 1}, {"isBehaviorEnabled", 1}, {"enableAllBehaviors", 0}, {"getValue", 2},
        {"setValue", 3}, {"shout", 2}, {"say", 3}, {"setActorValue", 2}, {"getActorValue", 1},
        {"hasActorValue", 1}, {"registerListener", 2}, {"removeAllListeners", 0}, {"anchorToScreen", 0},
        {"unanchorFromScreen", 0}, {"isAnchoredToScreen", 0}, {"makeAlwaysSimulate", 1},
        {"makeSometimesSimulate", 1}, {"alwaysSimulates", 0}, {"die", 0}, {"isDying", 0}, {"isAlive", 0},
        {"isOnScreen", 0}, {"isInScene", 0}, {"getLastCollidedActor", 0}, {"killSelfAfterLeavingScreen", 0},
        {"toString", 0}, {"addRectangularShape", 4}, {"addCircularShape", 3}, {"addVertex", 3},
        {"addPolygonalShape", 1}, {"setLocation", 2}, {"get_shape", 0}, {"set_shape", 1}, {"collide", 3},
        {"collideTypes", 3}, {"collideWith", 3}, {"collideInto", 4}, {"clearCollisionInfoList", 0},
        {"clearCollidedList", 0}, {"addCollision", 1}, {"alreadyCollided", 2}, {"resetReal", 2},
        {"adjustByWidth", 1}, {"adjustByHeight", 1}, {"getAllCollisionInfo", 2}, {"moveActorBy", 4},
        {"moveActorTo", 4}, {"moveActorTowards", 5}, {"moveCollideX", 2}, {"moveCollideY", 2},
        {"fillCollisionInfo", 4}, {"handleCollisionsSimple", 0},
};

// Gives each test a fresh actor of known size and position, and a helper that calls the actor's
// methods the way a script does, by name and with dynamic arguments. Tests may therefore change
// the actor's fields freely, but a change to a static of Actor has to be undone by the test that
// makes it.
class MembersTest : public ::testing::Test {
protected:
    // Mode 2 with a 10 x 10 size makes the edges easy to derive: 20.7 - 10 / 2 = 15.7 and 30.2 -
    // 10 / 2 = 25.2. The fractions lie on either side of one half, so a rounded read differs from
    // an exact one and goes up in x but down in y.
    void SetUp() override {
        a = make<Actor>();
        a->physicsMode = 2;
        a->cacheWidth = 10;
        a->cacheHeight = 10;
        a->resetReal(20.7, 30.2);  // left edge 15.7, top 25.2
    }
    // Runs after a failed ASSERT as well, so the actor is destroyed however the test body ends.
    void TearDown() override { a->destroy(); }

    // Reads the method as a function value and calls that, so the arguments pass through the same
    // conversions and defaults as a script's call. The list may be shorter than the arity.
    Dynamic call(const char* name, std::vector<Dynamic> args) {
        Ref<runtime::Function> f = reflect::getField(a, name).asFunction();
        // A name that yields no function throws here, before the null reference could be called.
        if (!f) throw runtime::ScriptError(std::string("no method ") + name);
        return f->call(args);
    }

    Ref<Actor> a;
};

// The reflected list starts with the actor's own names and goes on with those of its base. The
// first part is pinned exactly, 121 fields plus "shape" making 122; of the rest only the presence
// of "alpha" is checked.
TEST_F(MembersTest, FieldsInDeclarationOrderWithShapeBeforeHitbox) {
    std::vector<std::string> expected = kFields;
    ASSERT_EQ(expected.size(), 121u);
    // insert places the name in front of the iterator, so "shape" lands just before "HITBOX". The
    // insertion invalidates the iterator, which is why it is not used again.
    auto at = std::find(expected.begin(), expected.end(), "HITBOX");
    expected.insert(at, "shape");
    std::vector<std::string> names = reflect::fields(a);
    // Has to be an ASSERT: with fewer names, begin() + 122 below would run past the end of the
    // vector.
    ASSERT_GE(names.size(), 122u);
    EXPECT_EQ(std::vector<std::string>(names.begin(), names.begin() + 122), expected);
    // The display sprite's own fields follow.
    std::vector<std::string> rest(names.begin() + 122, names.end());
    EXPECT_NE(std::find(rest.begin(), rest.end(), "alpha"), rest.end());
    // Every listed name is answered in plain field mode except the accessor-only "shape".
    for (const std::string& n : expected) EXPECT_EQ(reflect::hasField(a, n), n != "shape") << n;
}

// Checks the arities twice: once as registered in the class description, and once as reported by
// the function value that a read on an instance gives.
TEST_F(MembersTest, MethodsInDeclarationOrderWithTheirArities) {
    ASSERT_EQ(kMethods.size(), 183u);
    std::vector<std::pair<std::string, std::int32_t>> declared;
    // The member list holds other kinds besides methods, so these are filtered out; the methods
    // keep their relative order.
    for (const runtime::Member& m : Actor::staticClass().members())
        if (m.kind == runtime::Member::Kind::Method) declared.emplace_back(m.name, m.arity);
    EXPECT_EQ(declared, kMethods);
    for (const auto& [name, arity] : kMethods) {
        Ref<runtime::Function> f = reflect::getField(a, name).asFunction();
        ASSERT_TRUE(f) << name;
        EXPECT_EQ(f->arity(), arity) << name;
    }
}

// An explicit null and a missing argument both select the default, which is to round: 15.7 reads
// as 16 and 25.2 as 25. Only an explicit false gives the exact edge.
TEST_F(MembersTest, GetXByNameRoundsUnlessToldNot) {
    EXPECT_DOUBLE_EQ(call("getX", {Dynamic()}).toFloat(), 16);
    EXPECT_DOUBLE_EQ(call("getX", {}).toFloat(), 16);
    EXPECT_DOUBLE_EQ(call("getX", {Dynamic(false)}).toFloat(), 15.7);
    EXPECT_DOUBLE_EQ(call("getY", {Dynamic(false)}).toFloat(), 25.2);
    EXPECT_DOUBLE_EQ(call("getY", {Dynamic()}).toFloat(), 25);
}

// The value set is the same left edge that getX reads, so 40 comes back as 40 and not shifted by
// half the width. The two nulls stand for the optional parameters.
TEST_F(MembersTest, SetXTakesThreeArgumentsWithNullDefaults) {
    Ref<runtime::Function> f = reflect::getField(a, "setX").asFunction();
    ASSERT_TRUE(f);
    EXPECT_EQ(f->arity(), 3);
    f->call({Dynamic(40.0), Dynamic(), Dynamic()});
    EXPECT_DOUBLE_EQ(a->getX(false), 40);
    // An integer converts to the number parameter.
    call("setY", {Dynamic(12)});
    // One argument was given for three parameters, so this also covers the omitted ones.
    EXPECT_DOUBLE_EQ(a->getY(false), 12);
    // A flag left null takes its default, here true.
    call("makeAlwaysSimulate", {Dynamic()});
    EXPECT_TRUE(a->alwaysSimulate);
}

// An object of the wrong class raises an error and is not quietly turned into null. Null itself
// passes the conversion, and the method then has to cope with it.
TEST_F(MembersTest, ObjectArgumentsOfAnotherClassFailTheCall) {
    EXPECT_THROW(call("fadeTo", {Dynamic(0.5), Dynamic(1.0), Dynamic(make<platform::Point>())}), runtime::ScriptError);
    EXPECT_THROW(call("follow", {Dynamic(make<platform::Point>())}), runtime::ScriptError);
    call("follow", {Dynamic()});  // null is no actor: nothing happens
    // Still the left edge from SetUp, so following null has not moved the actor.
    EXPECT_DOUBLE_EQ(a->getX(false), 15.7);
}

// Field mode bypasses accessors and property mode uses them. "shape" has no plain field behind it,
// so the first gives null even while a hitbox is set, and the second goes through get_shape and
// set_shape.
TEST_F(MembersTest, ShapeAnswersOnlyInAccessorMode) {
    Ref<Hitbox> hb = make<Hitbox>(4, 4, 0, 0, true, 0);
    a->set_shape(hb);
    EXPECT_TRUE(reflect::getField(a, "shape").isNull());
    EXPECT_EQ(reflect::getProperty(a, "shape").as<Hitbox>(), hb);
    Ref<Hitbox> other = make<Hitbox>(8, 8, 0, 0, true, 0);
    reflect::setProperty(a, "shape", Dynamic(other));
    EXPECT_EQ(a->get_shape().get(), other.get());
    EXPECT_THROW(reflect::setProperty(a, "shape", Dynamic(make<platform::Point>())), runtime::ScriptError);
}

// A write by name converts the value to the type of the C++ member, or throws if an object does
// not fit.
TEST_F(MembersTest, WritesConvertToTheFieldType) {
    // Both fields first get values other than zero and false, so that the results below can only
    // come from the null writes.
    a->xSpeed = 5;
    a->isHUD = true;
    reflect::setField(a, "xSpeed", Dynamic());
    reflect::setField(a, "isHUD", Dynamic());
    EXPECT_DOUBLE_EQ(a->xSpeed, 0);
    EXPECT_FALSE(a->isHUD);
    reflect::setField(a, "mouseState", Dynamic(2.9));
    // The conversion to an integer cuts off the fraction: 2.9 becomes 2, not 3.
    EXPECT_EQ(a->mouseState, 2);
    EXPECT_EQ(reflect::setField(a, "realX", Dynamic(7)).toInt(), 7);
    EXPECT_DOUBLE_EQ(a->realX, 7);
    // Object fields: a cast to their class, failing for another class.
    EXPECT_THROW(reflect::setField(a, "tweenLoc", Dynamic(make<Hitbox>(1, 1, 0, 0, true, 0))), runtime::ScriptError);
    auto p = make<platform::Point>(3, 4);
    reflect::setField(a, "tweenLoc", Dynamic(p));
    EXPECT_EQ(a->tweenLoc, p);
    // Reads give numbers, booleans and the objects held.
    EXPECT_TRUE(reflect::getField(a, "drawActor").toBool());
    EXPECT_DOUBLE_EQ(reflect::getField(a, "moveMultiplier").toFloat(), 0.33);
    EXPECT_EQ(reflect::getField(a, "tweenAngle").as<AngleHolder>(), a->tweenAngle);
    // The scratch points: one object each, the same at every read, its own after a write.
    for (const char* name : {"dummy", "zero"}) {
        SCOPED_TRACE(name);
        // Keeping the reference in a variable keeps the first object alive, so the second read is
        // compared with a live object and not with a reused address.
        Ref<platform::Point> first = reflect::getField(a, name).as<platform::Point>();
        ASSERT_TRUE(first);
        EXPECT_DOUBLE_EQ(first->x, 0);
        EXPECT_EQ(reflect::getField(a, name).as<platform::Point>(), first);
        EXPECT_THROW(reflect::setField(a, name, Dynamic(make<Hitbox>(1, 1, 0, 0, true, 0))), runtime::ScriptError);
        auto own = make<platform::Point>(5, 6);
        reflect::setField(a, name, Dynamic(own));
        EXPECT_EQ(reflect::getField(a, name).as<platform::Point>(), own);
    }
    // Both points now hold (5, 6), so their identity and not their coordinates tells them apart.
    // Writing one name must not replace the object behind the other.
    EXPECT_NE(a->dummy, a->zero);
}

// Reading and writing differ for an unknown name: the read gives null, the write throws. A method
// can be read as a function but not replaced. "alpha" belongs to the base sprite and is reached
// through the actor by the same call.
TEST_F(MembersTest, MethodNamesAreNotWritableAndUnknownNamesGoToTheSprite) {
    EXPECT_THROW(reflect::setField(a, "getX", Dynamic(1)), runtime::ScriptError);
    EXPECT_THROW(reflect::setField(a, "noSuchMember", Dynamic(1)), runtime::ScriptError);
    EXPECT_TRUE(reflect::getField(a, "noSuchMember").isNull());
    reflect::setProperty(a, "alpha", Dynamic(0.25));
    EXPECT_DOUBLE_EQ(a->alpha(), 0.25);
    EXPECT_DOUBLE_EQ(reflect::getProperty(a, "alpha").toFloat(), 0.25);
}

// Statics follow the rules of instance members: unknown names read as null and refuse writes,
// functions cannot be overwritten, and object statics accept only their own class.
TEST_F(MembersTest, StaticsByName) {
    const runtime::ClassInfo& cls = Actor::staticClass();
    EXPECT_EQ(cls.name(), "com.quarvel.models.Actor");
    EXPECT_EQ(reflect::getStatic(cls, "GROUP_OFFSET").toInt(), 1000000);
    EXPECT_THROW(reflect::setStatic(cls, "createBox", Dynamic(1)), runtime::ScriptError);
    EXPECT_THROW(reflect::setStatic(cls, "scaleShape", Dynamic(1)), runtime::ScriptError);
    EXPECT_THROW(reflect::setStatic(cls, "nothing", Dynamic(1)), runtime::ScriptError);
    EXPECT_TRUE(reflect::getStatic(cls, "nothing").isNull());

    // lastCollided: an actor or null, nothing else.
    reflect::setStatic(cls, "lastCollided", Dynamic(a));
    EXPECT_EQ(Actor::lastCollided, a);
    EXPECT_EQ(reflect::getStatic(cls, "lastCollided").as<Actor>(), a);
    EXPECT_THROW(reflect::setStatic(cls, "lastCollided", Dynamic(make<platform::Point>())), runtime::ScriptError);
    // Besides testing the null write, this releases the actor. The static outlives the fixture and
    // would otherwise hold on to this test's actor during later tests.
    reflect::setStatic(cls, "lastCollided", Dynamic());
    EXPECT_FALSE(Actor::lastCollided);
    EXPECT_THROW(reflect::setStatic(cls, "manifold", Dynamic(make<platform::Point>())), runtime::ScriptError);

    // createBox: a box of half-extents width/2 and height/2 in physics units.
    Ref<runtime::Function> box = reflect::getStatic(cls, "createBox").asFunction();
    ASSERT_TRUE(box);
    EXPECT_EQ(box->arity(), 2);
    Ref<runtime::Array> corners = box->call({Dynamic(20), Dynamic(10)}).asArray();
    ASSERT_TRUE(corners);
    ASSERT_EQ(corners->length(), 4);
    // Starting from 0 works because the box lies around the origin, so its largest corner
    // coordinates are the half-extents.
    double maxX = 0, maxY = 0;
    for (const Dynamic& c : corners->items) {
        maxX = std::max(maxX, c.as<platform::Point>()->x);
        maxY = std::max(maxY, c.as<platform::Point>()->y);
    }
    // Half of 20 pixels is 10, which comes out as 1 physics unit, so the scale is 10 pixels to a
    // unit; half of 10 is 5, giving 0.5.
    EXPECT_NEAR(maxX, 1, 1e-6);
    EXPECT_NEAR(maxY, 0.5, 1e-6);
    Ref<runtime::Function> scale = reflect::getStatic(cls, "scaleShape").asFunction();
    ASSERT_TRUE(scale);
    EXPECT_EQ(scale->arity(), 3);
}

// Native containers are handed to scripts as runtime objects: the map entry {4, 6} reads as a
// Point whose y is 6. A body that was never made reads as null, while an empty list reads as an
// array of length 0, so a script can ask its length without a null check.
TEST_F(MembersTest, ContainerFieldsReadAsScriptValues) {
    a->originMap["idle"] = {4, 6};
    Ref<runtime::Map> origins = reflect::getField(a, "originMap").as<runtime::Map>();
    ASSERT_TRUE(origins);
    EXPECT_DOUBLE_EQ(origins->get("idle").as<platform::Point>()->y, 6);
    EXPECT_TRUE(reflect::getField(a, "body").isNull());
    EXPECT_EQ(reflect::getField(a, "contactCount").toInt(), 0);
    Ref<runtime::Array> collided = reflect::getField(a, "collidedList").asArray();
    ASSERT_TRUE(collided);
    EXPECT_EQ(collided->length(), 0);
}

}  // namespace
}  // namespace quarvel
