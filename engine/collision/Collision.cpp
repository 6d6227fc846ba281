#include "engine/collision/Collision.h"

#include "engine/collision/CollisionOwner.h"
#include "engine/collision/Mask.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Trace.h"

namespace quarvel {

using runtime::Dynamic;
using runtime::Ref;

std::vector<Ref<Collision>> Collision::recycledCollisions;
std::unordered_map<std::int32_t, std::unordered_map<std::int32_t, std::string>> Collision::collisionResponses;

Collision::Collision()
    : points(runtime::make<runtime::Array>()), bounds(runtime::make<platform::Rectangle>()) {
    clear();
}

void Collision::clear() {
    while (!points->items.empty()) points->items.pop_back();
    thisFromTop = thisFromLeft = thisFromBottom = thisFromRight = false;
    thisCollidedWithActor = thisCollidedWithTile = thisCollidedWithSensor = thisCollidedWithTerrain = false;
    otherFromTop = otherFromLeft = otherFromBottom = otherFromRight = false;
    otherCollidedWithActor = otherCollidedWithTile = otherCollidedWithSensor = otherCollidedWithTerrain = false;
    useBounds = remove = solidCollision = false;
    thisActor = otherActor = actorA = actorB = nullptr;
    thisShape = otherShape = nullptr;
    maskA.reset();
    maskB.reset();
    linkedCollision.reset();
    bounds->x = bounds->y = bounds->width = bounds->height = 0;
}

void Collision::addPoint(double x, double y, double nx, double ny) {
    points->items.emplace_back(runtime::make<CollisionPoint>(x, y, nx, ny));
}

Ref<Collision> Collision::switchData(const Ref<Collision>& target) {
    if (!target || target.get() == this) return target ? target : Ref<Collision>();
    target->thisActor = otherActor;
    target->thisShape = otherShape;
    target->thisFromTop = otherFromTop;
    target->thisFromLeft = otherFromLeft;
    target->thisFromBottom = otherFromBottom;
    target->thisFromRight = otherFromRight;
    target->thisCollidedWithActor = otherCollidedWithActor;
    target->thisCollidedWithTile = otherCollidedWithTile;
    target->thisCollidedWithSensor = otherCollidedWithSensor;
    target->thisCollidedWithTerrain = otherCollidedWithTerrain;
    target->otherActor = thisActor;
    target->otherShape = thisShape;
    target->otherFromTop = thisFromTop;
    target->otherFromLeft = thisFromLeft;
    target->otherFromBottom = thisFromBottom;
    target->otherFromRight = thisFromRight;
    target->otherCollidedWithActor = thisCollidedWithActor;
    target->otherCollidedWithTile = thisCollidedWithTile;
    target->otherCollidedWithSensor = thisCollidedWithSensor;
    target->otherCollidedWithTerrain = thisCollidedWithTerrain;
    target->actorA = actorA;
    target->actorB = actorB;
    // The target keeps its own list: recycling it must not empty this one.
    // Normals point toward a record's own actor, so the other side's view
    // turns them round (0 - n keeps a zero normal +0).
    target->points->items.clear();
    for (const Dynamic& p : points->items) {
        auto cp = p.as<CollisionPoint>();
        if (cp)
            target->addPoint(cp->x, cp->y, 0.0 - cp->normalX, 0.0 - cp->normalY);
        else
            target->points->items.push_back(p);
    }
    target->useBounds = useBounds;
    target->maskA = maskA;
    target->maskB = maskB;
    target->solidCollision = solidCollision;
    target->groupA = groupA;
    target->groupB = groupB;
    target->linkedCollision = Ref<Collision>(this);
    return target;
}

Ref<Collision> Collision::get() {
    if (recycledCollisions.empty()) return runtime::make<Collision>();
    Ref<Collision> c = std::move(recycledCollisions.back());
    recycledCollisions.pop_back();
    c->inPool_ = false;
    return c;
}

void Collision::recycle(const Ref<Collision>& record) {
    if (!record) {
        QTRACE("Collision.recycle: null record ignored");
        return;
    }
    if (record->inPool_) {
        QTRACE("Collision.recycle: record is already in the pool");
        return;
    }
    record->clear();
    record->inPool_ = true;
    recycledCollisions.push_back(record);
}

void Collision::addResponseByGroup(std::int32_t g1, std::int32_t g2, const std::string& response) {
    collisionResponses[g1][g2] = response;
    collisionResponses[g2][g1] = response;
}

void Collision::addResponse(const Ref<runtime::Object>& type1, const Ref<runtime::Object>& type2,
                            const std::string& response) {
    if (!type1 || !type2) {
        QTRACE("Collision.addResponse: an actor type is null");
        return;
    }
    addResponseByGroup(runtime::reflect::getField(type1, "groupID").toInt(),
                       runtime::reflect::getField(type2, "groupID").toInt(), response);
}

const std::string* Collision::responseFor(std::int32_t g1, std::int32_t g2) {
    auto row = collisionResponses.find(g1);
    if (row == collisionResponses.end()) return nullptr;
    auto it = row->second.find(g2);
    return it == row->second.end() ? nullptr : &it->second;
}

const runtime::ClassInfo& CollisionPoint::staticClass() {
    static const runtime::ClassInfo& info = runtime::define<CollisionPoint>(
        "com.quarvel.models.actor.CollisionPoint", &Object::staticClass(), [](runtime::ClassBuilder<CollisionPoint>& b) {
            b.constructor<double, double, double, double>()
                .field("x", &CollisionPoint::x)
                .field("y", &CollisionPoint::y)
                .field("normalX", &CollisionPoint::normalX)
                .field("normalY", &CollisionPoint::normalY);
        });
    return info;
}

const runtime::ClassInfo& Collision::staticClass() {
    using B = runtime::ClassBuilder<Collision>;
    static const runtime::ClassInfo& info =
        runtime::define<Collision>("com.quarvel.models.actor.Collision", &Object::staticClass(), [](B& b) {
            b.constructor<>()
                .field("thisFromTop", &Collision::thisFromTop)
                .field("thisFromLeft", &Collision::thisFromLeft)
                .field("thisFromBottom", &Collision::thisFromBottom)
                .field("thisFromRight", &Collision::thisFromRight)
                .field("thisCollidedWithActor", &Collision::thisCollidedWithActor)
                .field("thisCollidedWithTile", &Collision::thisCollidedWithTile)
                .field("thisCollidedWithSensor", &Collision::thisCollidedWithSensor)
                .field("thisCollidedWithTerrain", &Collision::thisCollidedWithTerrain)
                .field("otherFromTop", &Collision::otherFromTop)
                .field("otherFromLeft", &Collision::otherFromLeft)
                .field("otherFromBottom", &Collision::otherFromBottom)
                .field("otherFromRight", &Collision::otherFromRight)
                .field("otherCollidedWithActor", &Collision::otherCollidedWithActor)
                .field("otherCollidedWithTile", &Collision::otherCollidedWithTile)
                .field("otherCollidedWithSensor", &Collision::otherCollidedWithSensor)
                .field("otherCollidedWithTerrain", &Collision::otherCollidedWithTerrain)
                .field("points", &Collision::points);
            auto actorField = [&b](const char* name, CollisionOwner* Collision::*ptr) {
                b.computedField(
                    name, [ptr](Collision& c) { return CollisionOwner::valueOf(c.*ptr); },
                    [ptr](Collision& c, const Dynamic& v) { c.*ptr = CollisionOwner::from(v); });
            };
            actorField("thisActor", &Collision::thisActor);
            actorField("otherActor", &Collision::otherActor);
            // Fixtures are not by-name objects: they read as null.
            b.computedField("thisShape", [](Collision&) { return Dynamic(); });
            b.computedField("otherShape", [](Collision&) { return Dynamic(); });
            actorField("actorA", &Collision::actorA);
            actorField("actorB", &Collision::actorB);
            b.field("maskA", &Collision::maskA)
                .field("maskB", &Collision::maskB)
                .field("groupA", &Collision::groupA)
                .field("groupB", &Collision::groupB)
                .field("bounds", &Collision::bounds)
                .field("useBounds", &Collision::useBounds)
                .field("remove", &Collision::remove)
                .field("solidCollision", &Collision::solidCollision)
                .field("linkedCollision", &Collision::linkedCollision)
                .method("clear", &Collision::clear)
                .method("switchData", &Collision::switchData, {}, runtime::CastMode::Lenient)
                .staticFunction("get", &Collision::get)
                .staticFunction("recycle", &Collision::recycle)
                .staticFunction("addResponse", &Collision::addResponse)
                .staticValue("recycledCollisions", [] {
                    auto a = runtime::make<runtime::Array>();
                    for (auto& c : recycledCollisions) a->items.emplace_back(c);
                    return Dynamic(a);
                });
        });
    return info;
}

}  // namespace quarvel
