/*
 * Builds static ground from region shapes and lets it be resized and moved by its top-left corner.
 * The Actor base makes the body from the first shape, then the regionbody helpers add the pieces
 * as fixtures and report the whole extent. That extent is kept in regionWidth and regionHeight,
 * which later moves and resizes work from, because the actor's own box is only 1 by 1.
 */
#include "engine/world/Terrain.h"

#include "engine/data/ActorType.h"
#include "engine/data/Sprite.h"
#include "engine/world/Region.h"
#include "engine/layers/SceneHost.h"
#include "engine/world/ActorHost.h"
#include "engine/world/LayerStack.h"
#include "engine/physics/Body.h"
#include "engine/run/RunValues.h"
#include "runtime/ClassBuilder.h"

namespace quarvel {

using runtime::Dynamic;
using runtime::make;
using runtime::Ref;

namespace {

// The body is made from the first shape only; the pieces follow as fixtures.
std::vector<const b2Shape*> bodyShape(const std::vector<RegionShape>& shapes) {
    // With no first shape the list is empty, not a list holding a null pointer.
    const b2Shape* s = firstShape(shapes);
    return s ? std::vector<const b2Shape*>{s} : std::vector<const b2Shape*>{};
}

// Solid, in the terrain's own group, as the pieces made at construction.
FixtureDef solidFixture(Terrain& t, std::int32_t groupID) {
    // A fixture that is not a sensor blocks other bodies; a sensor would only report the contact.
    FixtureDef fd;
    fd.owner = &t;
    fd.friction = 1;
    fd.restitution = 0;
    fd.density = 0.1f;
    fd.isSensor = false;
    fd.groupID = groupID;
    return fd;
}

}  // namespace

// A null engine gives layer 0; otherwise the terrain goes on the current top layer.
Terrain::Terrain(Engine* engine, double x, double y, const std::vector<RegionShape>& shapes, std::int32_t groupID,
                 std::int32_t fillColor)
    : Actor(ActorDef{.engine = ActorHost::of(engine),
                     .ID = UNSET_ID,
                     .groupID = groupID,
                     .x = x,
                     .y = y,
                     .layerID = engine ? ActorHost::of(engine)->layers().getTopLayer() : 0,
                     .width = 1,
                     .height = 1,
                     .isStationary = true,
                     .bodyShapes = bodyShape(shapes)}),
      fillColor(fillColor) {
    alwaysSimulate = true;
    isRegionActor = false;
    isTerrainRegionActor = true;
    // Stays unset when the terrain is made without shapes, as the by-name factory does.
    if (!shapes.empty()) copy = shapes.front();
    if (body) {
        body->SetSleepingAllowed(true);
        body->SetAwake(false);
        quarvel::setIgnoreGravity(*body, true);
    }
    // Original and current size start equal, which is what lets resetSize bring back the extent
    // measured here.
    const regionbody::Extent size = regionbody::addPieces(*this, shapes, solidFixture(*this, groupID));
    isCircle = size.isCircle;
    regionWidth = originalWidth = size.width;
    regionHeight = originalHeight = size.height;
}

// Keeps the corner fixed while the size changes. With the centre at 100 and a width of 40 the left
// edge is 80; after a resize to 60 the corner is put back at 80, so the centre moves to 110. The
// corner must be worked out before regionWidth and regionHeight change.
void Terrain::setRegionSize(double w, double h) {
    // The corner from the body's centre: the actor's box size is not the terrain's.
    const double left = (body ? RunValues::toPixelUnits(body->GetPosition().x) : realX) - regionWidth / 2;
    const double top = (body ? RunValues::toPixelUnits(body->GetPosition().y) : realY) - regionHeight / 2;
    // If the fixtures are not replaced, the old size stays on record and the terrain is placed at
    // the corner it already had.
    if (regionbody::replaceFixtures(*this, isCircle, w, h, solidFixture(*this, groupID))) {
        regionWidth = w;
        regionHeight = h;
    }
    // Comes after the new size is stored, because setLocation passes regionWidth and regionHeight
    // on to find the centre.
    setLocation(left, top);
}

void Terrain::setLocation(double x, double y) { regionbody::placeCorner(*this, x, y, regionWidth, regionHeight); }

void Terrain::follow(const Ref<Actor>& actor) { regionbody::centreOn(*this, actor); }

const runtime::ClassInfo& Terrain::staticClass() {
    using B = runtime::ClassBuilder<Terrain>;
    using T = Terrain;
    static const runtime::ClassInfo& info =
        runtime::define<Terrain>("com.quarvel.models.Terrain", &Actor::staticClass(), [](B& b) {
            // By name there are no physics shapes: the terrain has its placeholder body only.
            b.factory([](runtime::Args args) -> Ref<runtime::Object> {
                // Argument 3, the place of the shapes, is not read; the group and the colour come
                // from 4 and 5.
                return make<Terrain>(SceneHost::engineIn(runtime::arg(args, 0)), runtime::arg(args, 1).toFloat(),
                                     runtime::arg(args, 2).toFloat(), std::vector<RegionShape>{},
                                     runtime::arg(args, 4).toInt(), runtime::arg(args, 5).toInt());
            });
            b.field("isCircle", &T::isCircle)
                .field("fillColor", &T::fillColor)
                .field("originalWidth", &T::originalWidth)
                .field("originalHeight", &T::originalHeight)
                .field("regionWidth", &T::regionWidth)
                .field("regionHeight", &T::regionHeight)
                .staticValue("UNSET_ID", [] { return Dynamic(UNSET_ID); })
                .method("resetSize", &T::resetSize)
                .method("setRegionDiameter", &T::setRegionDiameter)
                .method("setRegionSize", &T::setRegionSize)
                .method("getFillColor", &T::getFillColor);
        });
    return info;
}

}  // namespace quarvel
