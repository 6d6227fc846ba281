// What the player of a replayed route uses: the families' things he rides,
// presses, takes, breaks, opens, is shown, passes through or comes near.
#include <cmath>

#include "tests/e2e/routes/LevelRoutes.h"
#include "tests/tools/datagen/LevelFamilies.h"

namespace e2e {

using levelfamilies::Touch;
using runtime::Dynamic;
using runtime::Ref;

namespace {

// The strict comparisons mean boxes that only share an edge do not overlap at margin 0. With
// margin 64, a box 32 wide at x 0 meets one at x 95 (95 < 96) but not one at x 96.
bool overlap(const Ref<quarvel::Actor>& a, const Ref<quarvel::Actor>& b, double margin) {
    const double ax = a->getX(false), ay = a->getY(false), bx = b->getX(false), by = b->getY(false);
    return ax < bx + b->getWidth() + margin && bx < ax + a->getWidth() + margin && ay < by + b->getHeight() + margin &&
           by < ay + a->getHeight() + margin;
}

constexpr std::int32_t kStarType = 14;
// Two cells: a moving crusher the player passes that close was in his way.
constexpr double kNear = 64;

}  // namespace

// Adds to the map what the present step shows, so an entry holds the first step at which its thing
// was seen used. Without a player nothing is noted, stars included.
void LevelRoutes::noteTouches(std::map<std::string, std::int64_t>& touched) {
    const Ref<quarvel::Actor> p = me();
    if (!p) return;
    const Ref<quarvel::Actor> under = p->getValue("Walking", "_MovingPlatform").as<quarvel::Actor>();
    for (const levelfamilies::Family& f : levelfamilies::families()) {
        if (touched.count(f.name)) continue;
        bool used = false;
        if (f.touch == Touch::Ride) {
            // A ride is read from the player's side: the platform he stands on, if there is one,
            // must be of the family's type.
            used = under && under->typeID == f.actorType;
        } else {
            for (const Ref<quarvel::Actor>& a : actorsOfType(f.actorType)) {
                switch (f.touch) {
                    case Touch::Press:
                        used = a->getValue("buttonEvent", "_isTouched") == Dynamic(true) ||
                               a->getValue("Trigger", "isOn") == Dynamic(true);
                        break;
                    case Touch::Take: used = a->getValue("buttonEvent", "_isTouched") == Dynamic(true); break;
                    case Touch::Break:
                        used = a->getValue("Unbreakable", "_isBroken") == Dynamic(true) ||
                               a->getValue("BreakingPlatform", "isBroken") == Dynamic(true);
                        break;
                    case Touch::Open: used = a->getAnimation() == "opening"; break;
                    case Touch::Show: used = a->getValue("ShowHint", "isShowing") == Dynamic(true); break;
                    case Touch::Pass: used = overlap(p, a, 0); break;
                    case Touch::Near: used = overlap(p, a, kNear); break;
                    default: break;
                }
                // Each pass assigns used afresh, so without this stop a later untouched actor of
                // the type would clear the hit.
                if (used) break;
            }
        }
        if (used) touched[f.name] = now();
    }
    for (const Ref<quarvel::Actor>& a : actorsOfType(kStarType)) {
        if (a->getAnimation() != "pickup") continue;
        // Half a cell is added before the cut to a whole number: x 60 gives 76 / 32, column 2,
        // where 60 / 32 would give 1. While the pickup animation lasts, emplace leaves the first
        // step in place.
        touched.emplace(starKey(static_cast<int>((a->getX(false) + 16) / quarvel::planner::kCell),
                                static_cast<int>((a->getY(false) + 16) / quarvel::planner::kCell)),
                        now());
    }
}

// The prefix keeps stars apart from the family names that share the map.
std::string starKey(int column, int row) { return "star at " + std::to_string(column) + "," + std::to_string(row); }

}  // namespace e2e
