/*
 * Cleans an outline on construction, then cuts it at inward corners until no piece has one. The
 * constructor drops repeated and collinear points and orients the rest; isReflex depends on that
 * order, since a right turn means an inward corner only in a counter-clockwise outline. decompose
 * works through a stack of pieces, and split builds both halves through the same constructor, so
 * they are cleaned again before they are tested. The number helpers at the end are independent of
 * the outline code.
 */
#include "engine/utils/PolyDecompBayazit.h"

#include <algorithm>
#include <string>
#include <utility>

#include "runtime/Number.h"
#include "runtime/Trace.h"

namespace quarvel {

namespace {
// Cuts of a degenerate (self-intersecting) outline can give back the whole
// polygon again: the recursion has a budget of calls per decomposition, after
// which it stops and drops what is left.
int callBudget(std::size_t points) { return static_cast<int>(points) * 8 + 64; }
}  // namespace

PolyDecompBayazit::PolyDecompBayazit(std::vector<PolyPoint> pts) : points(std::move(pts)) {
    // Close points go first. A repeated point makes a zero-length edge, which getIntersection
    // takes as parallel to its neighbours, so combineColinearPoints would drop both copies of the
    // corner.
    combineClosePoints();
    combineColinearPoints();
    // Runs last because it judges the turn at a single corner, and a straight corner there would
    // not count as left and would reverse a good outline.
    makeCCW();
}

double PolyDecompBayazit::area(const PolyPoint& a, const PolyPoint& b, const PolyPoint& c) {
    // Twice the signed area of the triangle, positive when c lies left of the line from a to b:
    // (0,0), (1,0), (0,1) gives 1.
    return (b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y);
}

double PolyDecompBayazit::sqdist(const PolyPoint& a, const PolyPoint& b) {
    double dx = a.x - b.x, dy = a.y - b.y;
    return dx * dx + dy * dy;
}

std::optional<PolyPoint> PolyDecompBayazit::getIntersection(const PolyPoint& p1, const PolyPoint& p2,
                                                            const PolyPoint& q1, const PolyPoint& q2) {
    // Each line is held as a*x + b*y = c. For (0,0)-(2,0) and (1,-1)-(1,1), det is 4 and the
    // result is (1,0). The lines are endless, so a caller must check for itself where the point
    // lies.
    double a1 = p2.y - p1.y, b1 = p1.x - p2.x, c1 = a1 * p1.x + b1 * p1.y;
    double a2 = q2.y - q1.y, b2 = q1.x - q2.x, c2 = a2 * q1.x + b2 * q1.y;
    double det = a1 * b2 - a2 * b1;
    // Written as a negated test so that a NaN determinant also counts as no crossing.
    if (!(std::abs(det) > EPSILON)) return std::nullopt;
    return PolyPoint{(b2 * c1 - b1 * c2) / det, (a1 * c2 - a2 * c1) / det};
}

const PolyPoint& PolyDecompBayazit::at(std::int32_t i) const {
    auto n = static_cast<std::int32_t>(points.size());
    // (i + n) mod n with truncating division, then brought into range.
    std::int32_t k = (i + n) % n;
    // Needed for an index below -n: with 4 points, -6 leaves -2 above and becomes 2 here.
    if (k < 0) k += n;
    return points[static_cast<std::size_t>(k)];
}

bool PolyDecompBayazit::isReflex(std::int32_t i) const { return right(at(i - 1), at(i), at(i + 1)); }

PolyDecompBayazit PolyDecompBayazit::polyFromRange(std::int32_t lower, std::int32_t upper) const {
    std::vector<PolyPoint> out;
    auto n = static_cast<std::int32_t>(points.size());
    // Equal bounds take the wrapping branch and go once round: with 5 points, 3..3 collects 3, 4,
    // 0, 1, 2, 3. The constructor then drops the doubled point.
    if (lower < upper) {
        for (std::int32_t i = lower; i <= upper && i < n; ++i) out.push_back(points[static_cast<std::size_t>(i)]);
    } else {
        for (std::int32_t i = std::max(lower, 0); i < n; ++i) out.push_back(points[static_cast<std::size_t>(i)]);
        for (std::int32_t i = 0; i <= upper && i < n; ++i) out.push_back(points[static_cast<std::size_t>(i)]);
    }
    return PolyDecompBayazit(std::move(out));
}

void PolyDecompBayazit::combineClosePoints() {
    if (points.empty()) return;
    std::vector<PolyPoint> out;
    auto n = static_cast<std::int32_t>(points.size());
    // Each point is compared with the one after it, the last with the first, so the last of a run
    // of equal points stays. A lone point is its own neighbour and is dropped.
    for (std::int32_t i = 0; i < n; ++i)
        if (sqdist(at(i), at(i + 1)) > EPSILON) out.push_back(at(i));
    points = std::move(out);
}

void PolyDecompBayazit::combineColinearPoints() {
    if (points.empty()) return;
    std::vector<PolyPoint> out;
    auto n = static_cast<std::int32_t>(points.size());
    // Neighbours are read from the untouched list, as points is replaced only after the loop. A
    // two-point outline ends up empty, since its two edges are parallel.
    for (std::int32_t i = 0; i < n; ++i)
        if (getIntersection(at(i - 1), at(i), at(i), at(i + 1))) out.push_back(at(i));
    points = std::move(out);
}

void PolyDecompBayazit::makeCCW() {
    if (points.empty()) return;  // nothing to orient
    auto n = static_cast<std::int32_t>(points.size());
    // Finds the lowest point, the rightmost on a tie. It is an extreme corner of the outline, so
    // the turn there shows the direction of the whole.
    std::int32_t br = 0;
    for (std::int32_t i = 1; i < n; ++i)
        if (at(i).y < at(br).y || (at(i).y == at(br).y && at(i).x > at(br).x)) br = i;
    if (!left(at(br - 1), at(br), at(br + 1))) std::reverse(points.begin(), points.end());
}

bool PolyDecompBayazit::decompose(const std::function<void(const PolyDecompBayazit&)>& callback) const {
    if (points.size() > MAX_POINTS) {
        QTRACE("Polygon of " + std::to_string(points.size()) + " points is more than " + std::to_string(MAX_POINTS) +
               "; not decomposed");
        return false;
    }
    // One unit is spent per piece of three or more points, so 10 points allow 144 pieces. Pieces
    // already handed to the callback stay delivered when it runs out.
    int budget = callBudget(points.size());
    // Pieces still to split, the next on top: the smaller piece of a cut is
    // pushed last, so it is finished (with all its own pieces) first.
    std::vector<PolyDecompBayazit> pending;
    pending.push_back(*this);
    while (!pending.empty()) {
        PolyDecompBayazit piece = std::move(pending.back());
        pending.pop_back();
        // The clean-up in the constructor can shrink a half below a triangle; such a piece is
        // dropped without spending budget.
        if (piece.points.size() < 3) continue;
        if (--budget < 0) return false;
        std::optional<std::pair<PolyDecompBayazit, PolyDecompBayazit>> cut = piece.split();
        if (!cut) {
            callback(piece);
            continue;
        }
        auto& [lower, upper] = *cut;
        if (lower.points.size() < upper.points.size()) {
            pending.push_back(std::move(upper));
            pending.push_back(std::move(lower));
        } else {
            pending.push_back(std::move(lower));
            pending.push_back(std::move(upper));
        }
    }
    return true;
}

std::optional<std::pair<PolyDecompBayazit, PolyDecompBayazit>> PolyDecompBayazit::split() const {
    auto n = static_cast<std::int32_t>(points.size());
    for (std::int32_t i = 0; i < n; ++i) {
        if (!isReflex(i)) continue;
        double lowerDist = MAX, upperDist = MAX;
        PolyPoint lowerInt, upperInt;
        std::int32_t lowerIndex = 0, upperIndex = 0;
        for (std::int32_t j = 0; j < n; ++j) {
            // Extends the edge that enters i beyond i and looks for an edge j-1 to j that passes
            // from its right side to its left. The right test on the hit refuses crossings behind
            // the vertex.
            if (left(at(i - 1), at(i), at(j)) && rightOn(at(i - 1), at(i), at(j - 1))) {
                if (auto p = getIntersection(at(i - 1), at(i), at(j), at(j - 1)); p && right(at(i + 1), at(i), *p)) {
                    double d = sqdist(at(i), *p);
                    if (d < lowerDist) {
                        lowerDist = d;
                        lowerInt = *p;
                        lowerIndex = j;
                    }
                }
            }
            // The mirror case: extends the edge that leaves i backwards through i, against the
            // edge j to j+1.
            if (left(at(i + 1), at(i), at(j + 1)) && rightOn(at(i + 1), at(i), at(j))) {
                if (auto p = getIntersection(at(i + 1), at(i), at(j), at(j + 1)); p && left(at(i - 1), at(i), *p)) {
                    double d = sqdist(at(i), *p);
                    if (d < upperDist) {
                        upperDist = d;
                        upperInt = *p;
                        upperIndex = j;
                    }
                }
            }
        }
        std::optional<PolyDecompBayazit> lower, upper;
        // The lower hit lies on the edge ending at lowerIndex, the upper one on the edge starting
        // at upperIndex. With 6 points, 0 and 5 both name the closing edge.
        if (lowerIndex == (upperIndex + 1) % n) {
            // Both rays hit one edge: cut to the midpoint of the two hits.
            PolyPoint mid{(lowerInt.x + upperInt.x) / 2, (lowerInt.y + upperInt.y) / 2};
            PolyDecompBayazit lo = polyFromRange(i, upperIndex);
            lo.points.push_back(mid);
            // The far side of the cut runs from lowerIndex to the reflex vertex,
            // whichever side of the list's start the vertex lies on.
            PolyDecompBayazit up = polyFromRange(lowerIndex, i);
            up.points.push_back(mid);
            // Goes through the constructor again, because the midpoint was added after the first
            // clean-up.
            lower.emplace(std::move(lo.points));
            upper.emplace(std::move(up.points));
        } else {
            // Unwraps the range so the loop can count upwards: with 6 points, 4 and 1 become 4..7,
            // and j % n turns 6 and 7 back into 0 and 1.
            if (lowerIndex > upperIndex) upperIndex += n;
            double closestDist = MAX;
            std::int32_t closestIndex = 0;
            for (std::int32_t j = lowerIndex; j <= upperIndex; ++j) {
                // A vertex that passes both tests lies between the two extended edges, so a cut to
                // it leaves no right turn at i in either half.
                if (leftOn(at(i - 1), at(i), at(j)) && rightOn(at(i + 1), at(i), at(j))) {
                    double d = sqdist(at(i), at(j));
                    if (d < closestDist) {
                        closestDist = d;
                        closestIndex = j % n;
                    }
                }
            }
            // Both halves keep the two ends of the cut. In the L shape (0,0), (2,0), (2,1), (1,1),
            // (1,2), (0,2), i is 3 and closestIndex 0, which gives points 3, 4, 5, 0 and 0, 1, 2,
            // 3.
            lower.emplace(polyFromRange(i, closestIndex));
            upper.emplace(polyFromRange(closestIndex, i));
        }
        return std::pair{std::move(*lower), std::move(*upper)};
    }
    return std::nullopt;
}


namespace Mathematics {

std::int32_t round(double x) {
    // NaN fails both comparisons and gives 0.
    if (x > 0) return runtime::truncate(x + 0.5);
    if (x < 0) return runtime::truncate(x - 0.5);
    return 0;
}

std::int32_t clamp(std::int32_t value, std::int32_t min, std::int32_t max) {
    // With crossed bounds the order shows: clamp(5, 10, 0) is 10, but clamp(12, 10, 0) is 0.
    if (value < min) return min;
    return max < value ? max : value;
}

double fclamp(double value, double min, double max) {
    if (value < min) return min;
    return value > max ? max : value;
}

}  // namespace Mathematics
}  // namespace quarvel
