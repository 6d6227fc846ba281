#pragma once
// Splits a simple polygon into convex pieces (Bayazit's decomposition): find a
// reflex vertex, cut from it to the nearest suitable vertex or to a new point on
// the opposite edge, recurse on both parts until every part is convex.

#include <cstdint>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace quarvel {

struct PolyPoint {
    double x = 0;
    double y = 0;
    bool operator==(const PolyPoint&) const = default;
};

class PolyDecompBayazit {
public:
    // The smallest positive normal double and the largest finite one.
    static constexpr double EPSILON = 2.2250738585072014e-308;
    static constexpr double MAX = 1.7976931348623157e308;

    // Stores a copy, then removes repeated and collinear points and orients the
    // outline counter-clockwise (y up).
    explicit PolyDecompBayazit(std::vector<PolyPoint> points);

    std::vector<PolyPoint> points;

    static double area(const PolyPoint& a, const PolyPoint& b, const PolyPoint& c);
    static bool left(const PolyPoint& a, const PolyPoint& b, const PolyPoint& c) { return area(a, b, c) > 0; }
    static bool leftOn(const PolyPoint& a, const PolyPoint& b, const PolyPoint& c) { return area(a, b, c) >= 0; }
    static bool right(const PolyPoint& a, const PolyPoint& b, const PolyPoint& c) { return area(a, b, c) < 0; }
    static bool rightOn(const PolyPoint& a, const PolyPoint& b, const PolyPoint& c) { return area(a, b, c) <= 0; }
    static double sqdist(const PolyPoint& a, const PolyPoint& b);
    // Crossing point of the lines p1p2 and q1q2; nothing when they are parallel.
    static std::optional<PolyPoint> getIntersection(const PolyPoint& p1, const PolyPoint& p2, const PolyPoint& q1,
                                                    const PolyPoint& q2);

    // Index taken modulo the point count (-1 is the last point). Needs points.
    const PolyPoint& at(std::int32_t i) const;
    bool isReflex(std::int32_t i) const;
    // Points lower..upper inclusive, wrapping past the end when lower >= upper.
    PolyDecompBayazit polyFromRange(std::int32_t lower, std::int32_t upper) const;
    // An outline of more points than this is not decomposed (the work grows
    // with the cube of the count).
    static constexpr std::size_t MAX_POINTS = 1000;

    // Calls back once per convex piece, depth first. False (and no more pieces)
    // when the outline has more than MAX_POINTS points (traced) or its cuts
    // run past the work budget.
    bool decompose(const std::function<void(const PolyDecompBayazit&)>& callback) const;

    void makeCCW();
    void combineClosePoints();
    void combineColinearPoints();

private:
    PolyDecompBayazit() = default;
    // The two pieces of the cut at the first reflex vertex; nothing when the
    // outline is convex.
    std::optional<std::pair<PolyDecompBayazit, PolyDecompBayazit>> split() const;
};

namespace Mathematics {
// Halves go away from zero: 2.5 -> 3, -2.5 -> -3.
std::int32_t round(double x);
// min is tested first.
std::int32_t clamp(std::int32_t value, std::int32_t min, std::int32_t max);
// NaN passes through.
double fclamp(double value, double min, double max);
}  // namespace Mathematics

// Registers PolyDecompBayazit (its points a list of platform points) and
// Mathematics by name.
void registerUtilityClasses();

}  // namespace quarvel
