// Construction of an actor and the Box2D body it gets in physics mode 0.
#include <cmath>

#include "engine/run/RunValues.h"
#include "engine/world/ActorHost.h"
#include "engine/data/GameModel.h"
#include "engine/data/Animation.h"
#include "engine/world/Actor.h"
#include "engine/data/ActorType.h"
#include "engine/data/ResourceStore.h"
#include "engine/data/Sprite.h"
#include "engine/collision/CollisionGroups.h"
#include "engine/collision/Hitbox.h"
#include "engine/collision/Masklist.h"
#include "engine/physics/PhysicsLimits.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/physics/PhysicsWorld.h"
#include "runtime/Number.h"

namespace quarvel {

using runtime::Dynamic;
using runtime::make;
using runtime::Ref;

// Builds the actor in a fixed order: position and ids, then animations, then the body or mask,
// then the default animation and final placement, and behaviours last, so that they attach to an
// actor whose body, animation and location are already set.
Actor::Actor(const ActorDef& def) : Actor() {
    physicsMode = def.physicsMode;
    // Settled before anything else reads physicsMode, so without physics every later test for mode
    // 0 fails and no Box2D body is made.
    if (RunValues::NO_PHYSICS && physicsMode == 0) physicsMode = 1;

    Ref<Mask> maskShape = def.shape.as<Mask>();
    if (isRegionActor && RunValues::NO_PHYSICS) {
        // Sizes are cut to whole pixels, so 32.7 becomes 32. The hitbox also replaces any mask
        // from def, which sends the code below down the mask branch.
        HITBOX = make<Hitbox>(runtime::truncate(def.width), runtime::truncate(def.height), 0, 0, false, -2);
        maskShape = HITBOX;
        set_shape(HITBOX);
    }
    platform::Sprite::setX(0);
    platform::Sprite::setY(0);
    setRotation(0);
    realX = realY = realAngle = 0;
    solid = !def.isSensor;
    // def.x and def.y are in physics units. Modes above 0 scale them up for the display object,
    // while realX and colX take them unscaled in either case.
    if (physicsMode > 0) {
        platform::Sprite::setX(def.x * RunValues::physicsScale);
        platform::Sprite::setY(def.y * RunValues::physicsScale);
    } else {
        platform::Sprite::setX(def.x);
        platform::Sprite::setY(def.y);
    }
    colX = realX = def.x;
    colY = realY = def.y;
    autoScale = def.autoScale;
    ignoreGravity = defaultGravity = def.ignoreGravity;
    resetOrigin = true;
    updateMatrix = true;
    setName("Unknown");

    ID = def.ID;
    layerID = def.layerID;
    groupID = def.groupID;
    typeID = def.typeID;
    engine = def.engine;

    if (GameModel* gm = GameModel::instance.get()) {
        auto it = gm->groupsCollidesWith.find(groupID);
        // A group without an entry leaves groupsToCollideWith as the default constructor set it.
        if (it != gm->groupsCollidesWith.end()) {
            groupsToCollideWith = make<runtime::Array>();
            groupsToCollideWith->items.reserve(it->second.size());
            for (std::int32_t g : it->second) groupsToCollideWith->push(Dynamic(g));
        }
    }
    handlesCollisions = true;
    sprite = def.sprite;
    ActorType* const actorType = def.actorType;

    if (sprite) {
        // The animations come from the type's sprite in the database, or from
        // the given sprite when no database is loaded.
        Ref<quarvel::Sprite> source = sprite;
        const ResourceStore* store = ResourceStore::current();
        // The lookup replaces the given sprite even when it finds nothing. A null source then
        // skips this whole block, and the actor gets only the recycling animation.
        if (store && actorType) source = runtime::cast<quarvel::Sprite>(store->resource(actorType->spriteID));
        if (source) {
            if (store) type = runtime::cast<ActorType>(store->resource(typeID));
            if (!type) type = actorType;
            // Room for each animation and the recycling one.
            const std::size_t anims = source->animations.size() + 1;
            animationMap.reserve(anims);
            originMap.reserve(anims);
            if (physicsMode > 0) shapeMap.reserve(anims);
            else fixtureMap.reserve(anims);
            for (auto& [id, anim] : source->animations) {
                if (!anim) continue;
                addAnim(anim->animID, anim->animName, anim->imgData, anim->frameCount, anim->framesAcross,
                        anim->framesDown, anim->originX, anim->originY, anim->durations, anim->looping, anim, anim);
            }
        }
    }
    static const std::string recyclingName = "recyclingDefault";
    static const std::vector<std::int32_t> recyclingDurations{1000};
    // Added with or without a sprite, under id -1 and with no image, so each actor has at least
    // this one animation.
    addAnim(-1, recyclingName, nullptr, 1, 1, 1, 1, 1, recyclingDurations, false, nullptr);

    PhysicsWorld* world = engine ? engine->state().world.get() : nullptr;
    if (def.bodyDef && physicsMode == 0) {
        // This switch belongs to the whole Box2D world, so one bullet actor turns continuous
        // physics on for all bodies in it.
        if (def.bodyDef->bullet && world) world->world().SetContinuousPhysics(true);
        // def.bodyDef is const and borrowed, so the actor's group goes into a local copy, of which
        // initFromBody then keeps its own.
        BodyDef withGroup = *def.bodyDef;
        withGroup.groupID = groupID;
        initFromBody(withGroup);
        if (body && world) {
            b2PolygonShape placeholder;
            // SetAsBox takes half sizes, so this is a 2 by 2 box. At density 0.1 it would give the
            // body a mass of 0.4, which the mass data below replaces.
            placeholder.SetAsBox(1, 1);
            FixtureDef fd;
            fd.shape = &placeholder;
            fd.density = 0.1f;
            fd.groupID = CollisionGroups::INHERIT_ID;
            fd.owner = this;
            world->createFixture(*body, fd);
            md = std::make_unique<b2MassData>();
            md->mass = static_cast<float>(def.bodyDef->mass);
            md->I = static_cast<float>(def.bodyDef->aMass);
            md->center.SetZero();
            // Must come after createFixture, because Box2D recomputes the mass when a fixture with
            // density is added. md stays with the actor, and getMass and getAngularMass answer
            // from it.
            body->SetMassData(md.get());
        }
        bodyScale = make<platform::Point>(1, 1);
    } else {
        if (def.bodyDef) continuousCollision = def.bodyDef->bullet;
        bool isSensor = def.isSensor, canRotate = def.canRotate;
        // A region overrides def: it is a sensor and does not rotate, whatever the caller asked
        // for. A terrain region only loses rotation and keeps def's sensor flag.
        if (isRegionActor) {
            isSensor = true;
            canRotate = false;
        }
        if (isTerrainRegionActor) canRotate = false;
        // A mask wins over the box and bodyShapes, so even in mode 0 this path makes no body.
        if (maskShape) {
            set_shape(maskShape);
            isTerrain = true;
        } else if (physicsMode == 0) {
            b2PolygonShape box = createBox(def.width, def.height);
            // A single given shape is treated like the box and keeps the sensor flag. Two or more
            // set shapeList, which makes them solid terrain fixtures.
            if (def.bodyShapes.empty())
                initBody(groupID, isSensor, def.isStationary, def.isKinematic, canRotate, {&box}, false);
            else
                initBody(groupID, isSensor, def.isStationary, def.isKinematic, canRotate, def.bodyShapes,
                         def.bodyShapes.size() > 1);
        }
    }

    switchToDefaultAnimation();

    if (sprite) {
        // The placement is the image's top-left corner.
        setLocation(RunValues::toPixelUnits(def.x), RunValues::toPixelUnits(def.y));
    } else if (maskShape) {
        // With no sprite to give a size, def's size is used; the drawing code halves it to find
        // the actor's centre.
        cacheWidth = def.width;
        cacheHeight = def.height;
    } else if (physicsMode == 0 && body) {
        // initBody placed the body from x() passed through toPhysicalUnits. def.x is already in
        // physics units, so it is set here without conversion.
        body->SetTransform(b2Vec2(static_cast<float>(def.x), static_cast<float>(def.y)), body->GetAngle());
    }

    // Behaviours are attached here and started later by initScripts.
    Ref<runtime::Map> values = def.behaviorValues;
    // Only a null map falls back to the type's values; an empty map counts as given and is used.
    if (!values && actorType) values = actorType->behaviorValues;
    if (values) ActorHost::attachBehaviors(behaviors, values, Dynamic(Ref<Actor>(this)), def.engine);
}

b2PolygonShape Actor::createBox(double width, double height) {
    b2PolygonShape s;
    // Width and height are full pixel sizes, halved because SetAsBox wants half extents: 32 pixels
    // becomes 16, then physics units.
    s.SetAsBox(static_cast<float>(RunValues::toPhysicalUnits(width * 0.5)),
               static_cast<float>(RunValues::toPhysicalUnits(height * 0.5)));
    return s;
}

void Actor::initFromBody(const BodyDef& def) {
    // The copy lets the caller pass a temporary. It is kept even when there is no world and body
    // ends up null.
    bodyDef = std::make_unique<BodyDef>(def);
    bodyDef->allowSleep = false;
    bodyDef->owner = this;
    PhysicsWorld* world = engine ? engine->state().world.get() : nullptr;
    body = world ? world->createBody(*bodyDef) : nullptr;
}

void Actor::initBody(std::int32_t groupID, bool isSensor, bool isStationary, bool isKinematic, bool canRotate,
                     const std::vector<const b2Shape*>& shapes, bool shapeList) {
    auto def = std::make_unique<BodyDef>();
    def->groupID = groupID;
    def->position.Set(static_cast<float>(RunValues::toPhysicalUnits(x())),
                      static_cast<float>(RunValues::toPhysicalUnits(y())));
    def->angle = 0;
    def->allowSleep = false;
    def->fixedRotation = !canRotate;
    // Stationary wins when both flags are set; with neither, the body is dynamic.
    def->type = isStationary ? b2_staticBody : isKinematic ? b2_kinematicBody : b2_dynamicBody;
    def->owner = this;
    PhysicsWorld* world = engine ? engine->state().world.get() : nullptr;
    body = world ? world->createBody(*def) : nullptr;
    if (body) {
        for (const b2Shape* s : shapes) {
            if (!s) continue;
            FixtureDef fd;
            fd.shape = s;
            fd.friction = 1;
            fd.restitution = 0;
            fd.density = 0.1f;
            // Pieces of a shape list ignore isSensor and are always solid.
            fd.isSensor = shapeList ? false : isSensor;
            fd.groupID = shapeList ? CollisionGroups::TERRAIN_ID : CollisionGroups::INHERIT_ID;
            fd.owner = this;
            world->createFixture(*body, fd);
        }
    }
    bodyDef = std::move(def);
}

}  // namespace quarvel

namespace quarvel {

namespace {

// The body's current mass data, taken once so later sets keep to it.
b2MassData& massData(Actor& a) {
    // Reads a.body without a test, so callers must check that the body exists first.
    if (!a.md) {
        a.md = std::make_unique<b2MassData>();
        a.body->GetMassData(a.md.get());
    }
    return *a.md;
}

}  // namespace

double Actor::getMass() {
    if (!body) return 0;
    return md ? md->mass : body->GetMass();
}

double Actor::getAngularMass() {
    if (!body) return 0;
    if (md) return md->I;
    b2MassData d;
    body->GetMassData(&d);
    return d.I;
}

void Actor::setMass(double mass) {
    if (!limits::massLike("setMass", mass) || !body || physicsMode != 0) return;
    // The first set copies the body's current mass data, so changing the mass keeps its inertia
    // and centre. A later setAngularMass likewise keeps this mass.
    massData(*this).mass = static_cast<float>(mass);
    body->SetMassData(md.get());
}

void Actor::setAngularMass(double inertia) {
    if (!limits::massLike("setAngularMass", inertia) || !body || physicsMode != 0) return;
    massData(*this).I = static_cast<float>(inertia);
    body->SetMassData(md.get());
}

bool Actor::isPausable() { return type && type->pausable; }

}  // namespace quarvel
