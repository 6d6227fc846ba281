/*
 * Watches an area and tells listeners which actors entered or left it. Changes arrive through
 * addActor() and removeActor(), take effect in `containedActors` at once and wait in `justAdded`
 * and `justRemoved` until innerUpdate() empties both queues and calls the listeners. With Box2D
 * the area is a body with sensor fixtures; without physics it is a hitbox, and innerUpdate()
 * itself tests whether the contained actors still touch it. The `regionbody` helpers build and
 * replace fixtures and turn a box's corner or an actor's box into a centre position.
 */
#include "engine/world/Region.h"

#include <cmath>

#include "engine/event/ListenerCalls.h"
#include "engine/data/ActorType.h"
#include "engine/data/Sprite.h"
#include "engine/collision/CollisionGroups.h"
#include "engine/collision/Hitbox.h"
#include "engine/physics/Body.h"
#include "engine/layers/SceneHost.h"
#include "engine/world/ActorHost.h"
#include "engine/world/ActorTable.h"
#include "engine/world/LayerStack.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/run/RunValues.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Number.h"

namespace quarvel {

using runtime::Array;
using runtime::Dynamic;
using runtime::make;
using runtime::Ref;

namespace {

// Null without a current scene host, so callers have to check before they use it.
PhysicsWorld* worldOf() {
    SceneHost* host = SceneHost::current();
    return host ? host->physicsWorld() : nullptr;
}

// The body is made from the first shape only; the pieces follow as fixtures.
std::vector<const b2Shape*> firstOnly(const std::vector<RegionShape>& shapes) {
    // The pointer is borrowed from `shapes`, which must outlive the use of the result; in the
    // constructor the caller's vector does. Without physics or without shapes the list is empty.
    const b2Shape* s = firstShape(shapes);
    return s && !RunValues::NO_PHYSICS ? std::vector<const b2Shape*>{s} : std::vector<const b2Shape*>{};
}

double boundsSide(const Ref<platform::Rectangle>& r, bool width) {
    // The bounds count just in the mode without physics. With physics, or without bounds, the side
    // is a placeholder of 1, and the constructor sets the real size later.
    if (!r || !RunValues::NO_PHYSICS) return 1;
    return width ? r->width : r->height;
}

}  // namespace

// ---- shared body work ----

namespace regionbody {

// Measures the shapes in pixels and, when there is a body and a world, adds them as fixtures. The
// size is worked out even without a body. No shapes give a default Extent.
Extent addPieces(Actor& owner, const std::vector<RegionShape>& shapes, const FixtureDef& settings) {
    Extent out;
    if (shapes.empty()) return out;
    // A circle in front is taken as the whole region: no fixture is added here, further shapes are
    // not looked at, and both sides are the diameter.
    if (const auto* circle = std::get_if<b2CircleShape>(&shapes.front())) {
        out.isCircle = true;
        out.width = out.height = RunValues::toPixelUnits(2 * circle->m_radius);
        return out;
    }
    PhysicsWorld* world = worldOf();
    b2Transform identity;
    identity.SetIdentity();
    b2AABB box;
    // The box starts as that of the first shape, because b2AABB sets no values of its own and
    // Combine needs a valid box to grow from. The identity transform measures the shapes
    // unrotated, around the body's origin.
    asB2Shape(shapes.front()).ComputeAABB(&box, identity, 0);
    for (const RegionShape& piece : shapes) {
        const b2Shape& shape = asB2Shape(piece);
        if (owner.body && world) {
            FixtureDef fd = settings;
            fd.shape = &shape;
            world->createFixture(*owner.body, fd);
        }
        b2AABB pieceBox;
        shape.ComputeAABB(&pieceBox, identity, 0);
        box.Combine(pieceBox);
    }
    // Adding 0.5 before floor rounds to whole pixels: 63.6 gives 64 and 63.4 gives 63.
    out.width = std::floor(RunValues::toPixelUnits(std::fabs(box.lowerBound.x - box.upperBound.x)) + 0.5);
    out.height = std::floor(RunValues::toPixelUnits(std::fabs(box.lowerBound.y - box.upperBound.y)) + 0.5);
    return out;
}

// Swaps all fixtures of the body for one circle or box, so a region of several pieces ends up as a
// single shape. Sizes are in pixels; a circle takes `w` as its diameter and ignores `h`. False
// means that the body, its fixtures or the world is absent and nothing was changed.
bool replaceFixtures(Actor& owner, bool circle, double w, double h, const FixtureDef& settings) {
    PhysicsWorld* world = worldOf();
    if (!owner.body || !owner.body->GetFixtureList() || !world) return false;
    b2Body* body = owner.body;
    b2CircleShape round;
    b2PolygonShape box;
    if (circle) {
        round.m_radius = static_cast<float>(RunValues::toPhysicalUnits(w) / 2);
    } else {
        // SetAsBox takes half the width and half the height, hence the division by 2.
        box.SetAsBox(static_cast<float>(RunValues::toPhysicalUnits(w) / 2), static_cast<float>(RunValues::toPhysicalUnits(h) / 2));
    }
    // Collected first, because destroying a fixture takes it out of the very list being walked and
    // its next pointer can no longer be read.
    std::vector<b2Fixture*> old;
    for (b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext()) old.push_back(f);
    for (b2Fixture* f : old) world->destroyFixture(body, f);
    // Runs after the step when the world is locked: the shapes go along by value.
    world->defer([world, body, settings, circle, round, box] {
        FixtureDef fd = settings;
        // Has to be set in here: `round` and `box` are now the copies held by the lambda, while
        // the outer ones may be gone when it runs.
        fd.shape = circle ? static_cast<const b2Shape*>(&round) : &box;
        world->createFixture(*body, fd);
    });
    return true;
}

void centreOn(Actor& owner, const Ref<Actor>& actor) {
    if (!actor) return;
    // The actor's position plus half its size: realX 100 with cacheWidth 40 gives 120. A null
    // actor leaves the owner where it is.
    owner.setX(actor->realX + actor->cacheWidth / 2);
    owner.setY(actor->realY + actor->cacheHeight / 2);
}

// Takes a top-left corner and sets the centre: x 10 with width 40 gives 30. The size passed in
// must be the current one.
void placeCorner(Actor& owner, double x, double y, double width, double height) {
    owner.setX(x + width / 2);
    owner.setY(y + height / 2);
}

}  // namespace regionbody

// ---- the region ----

Region::Region(Engine* engine, double x, double y, const std::vector<RegionShape>& shapes,
               const Ref<platform::Rectangle>& simpleBounds)
    : Actor(ActorDef{.engine = ActorHost::of(engine),
                     .ID = UNSET_ID,
                     .groupID = CollisionGroups::REGION_ID,
                     .x = x,
                     .y = y,
                     .layerID = engine ? ActorHost::of(engine)->layers().getTopLayer() : 0,
                     .width = boundsSide(simpleBounds, true),
                     .height = boundsSide(simpleBounds, false),
                     .isSensor = true,
                     .autoScale = RunValues::NO_PHYSICS,
                     .bodyShapes = firstOnly(shapes)}) {
    alwaysSimulate = true;
    isRegionActor = true;
    isTerrainRegionActor = false;
    solid = false;
    setName("Region");

    this->simpleBounds = simpleBounds;
    // Held by value, as the caller's vector may not outlive the constructor.
    if (!shapes.empty()) copy = shapes.front();
    containedActors = make<runtime::IntMap>();
    whenActorEntersListeners = make<Array>();
    whenActorExitsListeners = make<Array>();
    justAdded = make<Array>();
    justRemoved = make<Array>();

    if (RunValues::NO_PHYSICS) {
        // Without bounds the region has no extent: both sides are 0.
        const double w = simpleBounds ? simpleBounds->width : 0, h = simpleBounds ? simpleBounds->height : 0;
        // The hitbox the simple physics finds regions by, in the regions group.
        HITBOX = make<Hitbox>(runtime::truncate(w), runtime::truncate(h), 0, 0, false, CollisionGroups::REGION_ID);
        set_shape(HITBOX);
        isTerrain = true;
        // The hitbox is cut to whole pixels while the region's size is rounded: a width of 63.6
        // gives a hitbox of 63 and a regionWidth of 64.
        regionWidth = originalWidth = cacheWidth = std::floor(std::fabs(w) + 0.5);
        regionHeight = originalHeight = cacheHeight = std::floor(std::fabs(h) + 0.5);
        currOffset->x = -cacheWidth / 2;
        currOffset->y = -cacheHeight / 2;
        // `x` and `y` come in physical units, so they are turned into pixels here. The rest of the
        // constructor deals with the body and does not apply in this mode.
        resetReal(RunValues::toPixelUnits(x), RunValues::toPixelUnits(y));
        return;
    }

    // The region starts asleep and is exempt from gravity, so it does not fall out of its place.
    if (body) {
        body->SetSleepingAllowed(true);
        body->SetAwake(false);
        quarvel::setIgnoreGravity(*body, true);
    }
    FixtureDef pieces;
    pieces.owner = this;
    pieces.friction = 1;
    pieces.restitution = 0;
    pieces.density = 0.1f;
    // A sensor reports overlaps but pushes nothing away, so actors can pass through the region.
    pieces.isSensor = true;
    pieces.groupID = CollisionGroups::INHERIT_ID;
    const regionbody::Extent size = regionbody::addPieces(*this, shapes, pieces);
    isCircle = size.isCircle;
    // The original size is recorded here; setRegionSize() later changes the region and cache sizes
    // but leaves the original ones alone.
    regionWidth = originalWidth = cacheWidth = size.width;
    regionHeight = originalHeight = cacheHeight = size.height;
}

bool Region::containsActor(const Ref<Actor>& actor) { return actor && containedActors->exists(actor->ID); }

void Region::addActor(const Ref<Actor>& actor) {
    // An actor already inside is ignored, so repeated reports of the same actor announce it once.
    // An unset id cannot serve as a key and is refused.
    if (!actor || actor->ID == UNSET_ID || containedActors->exists(actor->ID)) return;
    containedActors->set(actor->ID, Dynamic(actor->ID));
    // Left and came back before the update: neither is announced.
    if (!justRemoved->remove(Dynamic(actor))) justAdded->push(Dynamic(actor));
}

// A pending entry is not cancelled: an actor that came and left between two updates is still
// announced as entering and then as leaving, since innerUpdate() empties `justAdded` first.
void Region::removeActor(const Ref<Actor>& actor) {
    if (!actor || actor->ID == UNSET_ID || justRemoved->indexOf(Dynamic(actor)) != -1) return;
    if (!containedActors->remove(actor->ID)) return;
    justRemoved->push(Dynamic(actor));
}

// The containers are emptied but kept, so code still holding the region finds empty lists and not
// null ones, and the references to actors and listeners are dropped.
void Region::destroy() {
    Actor::destroy();
    containedActors->entries.clear();
    justAdded->items.clear();
    justRemoved->items.clear();
    whenActorEntersListeners->items.clear();
    whenActorExitsListeners->items.clear();
}

void Region::regionAddActor(CollisionOwner* owner) {
    // A null owner, or one whose object is not an Actor, is ignored.
    if (auto* a = owner ? dynamic_cast<Actor*>(owner->ownerObject()) : nullptr) addActor(Ref<Actor>(a));
}

void Region::regionRemoveActor(CollisionOwner* owner) {
    if (auto* a = owner ? dynamic_cast<Actor*>(owner->ownerObject()) : nullptr) removeActor(Ref<Actor>(a));
}

void Region::innerUpdate(double, bool) {
    clearCollisionInfoList();
    ActorHost* e = engine ? engine : ActorHost::current();
    if (RunValues::NO_PHYSICS && e && HITBOX) {
        // The ids are copied first because removeActor() erases from `containedActors`, which
        // would upset a loop over it. Running this test ahead of the queues lets an actor found
        // outside be announced in the same update.
        std::vector<std::int32_t> ids;
        for (const auto& [id, v] : containedActors->entries) ids.push_back(id);
        for (std::int32_t id : ids) {
            Ref<Actor> a = e->actors().getActor(id);
            if (!a) continue;
            // A hitbox that is not the actor's mask now has no place to test.
            Mask* theirs = a->HITBOX && a->HITBOX->parent ? a->HITBOX.get() : a->_mask.get();
            if (!theirs || !theirs->parent || !HITBOX->parent || !HITBOX->collide(*theirs)) removeActor(a);
        }
    }
    while (justAdded->length() > 0) callListeners(Dynamic(whenActorEntersListeners), {justAdded->pop()}, TraceSite{__FILE__, __LINE__});
    while (justRemoved->length() > 0) callListeners(Dynamic(whenActorExitsListeners), {justRemoved->pop()}, TraceSite{__FILE__, __LINE__});

    // With mouse-over listeners: the state of the mouse over the region's box.
    updateMouseState();
}

void Region::setRegionSize(double w, double h) {
    // The old size is kept to work out the shift after the change.
    const double oldW = regionWidth, oldH = regionHeight;
    FixtureDef fd;
    fd.isSensor = true;
    fd.owner = this;
    fd.groupID = CollisionGroups::INHERIT_ID;
    // The sizes are set at once, although the new fixture may be deferred until the world's step
    // is over. For a circle, `w` alone shapes the fixture, but `h` is still stored as the height.
    if (regionbody::replaceFixtures(*this, isCircle, w, h, fd)) {
        regionWidth = cacheWidth = w;
        regionHeight = cacheHeight = h;
        boxChanged();
    }
    // Comes last because setLocation() uses the new size. Going from 100 to 140 wide adds 20 to
    // getX(), and setLocation() then adds 70, half the new width. When nothing was replaced the
    // shift is 0.
    setLocation(getX() + (regionWidth - oldW) / 2, getY() + (regionHeight - oldH) / 2);
}

void Region::setLocation(double x, double y) {
    // Without a body the position is the box's top-left corner already.
    if (RunValues::NO_PHYSICS) {
        setX(x);
        setY(y);
        return;
    }
    regionbody::placeCorner(*this, x, y, regionWidth, regionHeight);
}

// Centres the region once; it has to be called again to keep up with a moving actor.
void Region::follow(const Ref<Actor>& actor) { regionbody::centreOn(*this, actor); }

bool Region::isMouseOver() {
    // Takes the mouse from screen to scene coordinates: mouseX 300 with cameraX -100 and SCALE 2
    // gives (300 + 100) / 2 = 200.
    const double mx = (RunValues::mouseX - RunValues::cameraX) / RunValues::SCALE;
    const double my = (RunValues::mouseY - RunValues::cameraY) / RunValues::SCALE;
    const double x = getX(), y = getY();
    // The left and top edges belong to the region, the right and bottom ones do not: with x 150
    // and regionWidth 50, a mouse at 200 is outside. A circular region is tested by its box as
    // well.
    return x <= mx && mx < x + regionWidth && y <= my && my < y + regionHeight;
}

const runtime::ClassInfo& Region::staticClass() {
    using B = runtime::ClassBuilder<Region>;
    using R = Region;
    // A function-local static, so the class is described once, on the first call, and later calls
    // give the same object.
    static const runtime::ClassInfo& info =
        runtime::define<Region>("com.quarvel.models.Region", &Actor::staticClass(), [](B& b) {
            // By name there are no physics shapes: the region is made from its bounds.
            b.factory([](runtime::Args args) -> Ref<runtime::Object> {
                // Argument 3, in the place of the shapes, is not read; the bounds are argument 4.
                return make<Region>(SceneHost::engineIn(runtime::arg(args, 0)), runtime::arg(args, 1).toFloat(),
                                    runtime::arg(args, 2).toFloat(), std::vector<RegionShape>{},
                                    runtime::arg(args, 4).as<platform::Rectangle>());
            });
            b.field("isCircle", &R::isCircle)
                .field("containedActors", &R::containedActors)
                .field("simpleBounds", &R::simpleBounds)
                .field("regionWidth", &R::regionWidth)
                .field("regionHeight", &R::regionHeight)
                .field("originalWidth", &R::originalWidth)
                .field("originalHeight", &R::originalHeight)
                .field("whenActorEntersListeners", &R::whenActorEntersListeners)
                .field("whenActorExitsListeners", &R::whenActorExitsListeners)
                .field("justAdded", &R::justAdded)
                .field("justRemoved", &R::justRemoved)
                .staticValue("UNSET_ID", [] { return Dynamic(UNSET_ID); })
                .method("containsActor", &R::containsActor, {}, runtime::CastMode::Lenient)
                .method("getContainedActors", &R::getContainedActors)
                .method("addActor", &R::addActor, {}, runtime::CastMode::Lenient)
                .method("removeActor", &R::removeActor, {}, runtime::CastMode::Lenient)
                .method("resetSize", &R::resetSize)
                .method("setRegionDiameter", &R::setRegionDiameter)
                .method("setRegionSize", &R::setRegionSize);
        });
    return info;
}

}  // namespace quarvel
