#pragma once
// An invisible area of a scene that knows which actors are inside it and tells
// its listeners when one enters or leaves. With physics it is a sleeping sensor
// body; without, a hitbox of its bounds in the regions group. Enter and exit
// calls wait for the region's next update.

#include <cstdint>
#include <optional>
#include <vector>

#include "engine/world/Actor.h"
#include "engine/data/RegionShape.h"
#include "engine/physics/PhysicsTypes.h"
#include "platform/geom/Rectangle.h"
#include "runtime/IntMap.h"

namespace quarvel {

class Engine;

class Region : public Actor {
    RUNTIME_CLASS()
public:
    static constexpr std::int32_t UNSET_ID = -1;

    // Position in physics units; `simpleBounds` (pixels) gives the size when
    // there is no physics.
    Region(Engine* engine, double x, double y, const std::vector<RegionShape>& shapes,
           const runtime::Ref<platform::Rectangle>& simpleBounds = nullptr);

    bool isCircle = false;
    // Actor ID -> actor ID of the actors inside now.
    runtime::Ref<runtime::IntMap> containedActors;
    // The first shape the region was made from.
    std::optional<RegionShape> copy;
    runtime::Ref<platform::Rectangle> simpleBounds;
    double regionWidth = 0, regionHeight = 0;
    double originalWidth = 0, originalHeight = 0;
    runtime::Ref<runtime::Array> whenActorEntersListeners;
    runtime::Ref<runtime::Array> whenActorExitsListeners;
    // Entered or left since the last update, not yet announced.
    runtime::Ref<runtime::Array> justAdded;
    runtime::Ref<runtime::Array> justRemoved;

    virtual bool containsActor(const runtime::Ref<Actor>& actor);
    virtual runtime::Ref<runtime::IntMap> getContainedActors() { return containedActors; }
    virtual void addActor(const runtime::Ref<Actor>& actor);
    // An actor that is not inside is ignored.
    virtual void removeActor(const runtime::Ref<Actor>& actor);
    virtual void resetSize() { setRegionSize(originalWidth, originalHeight); }
    virtual void setRegionDiameter(double d) { setRegionSize(d, d); }
    // Pixels; one sensor fixture of the new size replaces the body's fixtures.
    virtual void setRegionSize(double w, double h);

    // The actor update does not run for a region: this drops last step's
    // simple records, checks who left (no physics), announces the pending
    // enters, then the exits (last in first), and the mouse state.
    void innerUpdate(double elapsed, bool skipAlwaysUpdated) override;
    // Centres the region on the actor's box.
    void follow(const runtime::Ref<Actor>& actor) override;
    double getWidth() override { return regionWidth; }
    double getHeight() override { return regionHeight; }
    bool isMouseOver() override;
    // Top-left corner at (x, y), pixels.
    void setLocation(double x, double y) override;

    // Also forgets the actors inside and the pending announcements.
    void destroy() override;

    // Membership from contacts and simple-physics moves.
    void regionAddActor(CollisionOwner* owner) override;
    void regionRemoveActor(CollisionOwner* owner) override;
};

// Body work shared by regions and terrain regions.
namespace regionbody {

// Size in pixels of a region's shapes.
struct Extent {
    bool isCircle = false;
    double width = 0;
    double height = 0;
};

// A polygon first: one fixture per shape on the owner's body (when it has one)
// from `settings`, and the rounded extent of the shapes' boxes. A circle first:
// no fixture, its diameter unrounded. Anything else: 0 by 0.
Extent addPieces(Actor& owner, const std::vector<RegionShape>& shapes, const FixtureDef& settings);

// Replaces every fixture of the owner's body by one circle of diameter w, or
// one box of w by h (pixels), made from `settings`. False when there is no
// body or it has no fixture: nothing changes then.
bool replaceFixtures(Actor& owner, bool circle, double w, double h, const FixtureDef& settings);

// Centres a region-like actor on the actor's box (nothing for none).
void centreOn(Actor& owner, const runtime::Ref<Actor>& actor);

// Moves a region-like actor so that its top-left corner is at (x, y) pixels,
// given its width and height.
void placeCorner(Actor& owner, double x, double y, double width, double height);

}  // namespace regionbody

}  // namespace quarvel
