/*
 * Decides whether a number or an outline may be passed on to Box2D. The number checks answer true
 * or false and, apart from isScale, trace a refused value, leaving the caller to choose what
 * happens instead. setPolygon asks usablePolygon, which looks through a small per-thread store of
 * earlier verdicts and runs judgePolygon on a miss, so that Set sees only outlines that passed.
 */
#include "engine/physics/PhysicsLimits.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "runtime/Number.h"
#include "runtime/Trace.h"

namespace quarvel::limits {

bool inRange(std::string_view what, double v, double lo, double hi) {
    if (std::isfinite(v) && v >= lo && v <= hi) return true;
    QTRACE(std::string(what) + " " + runtime::numberToString(v) + " is not a finite value from " +
           runtime::numberToString(lo) + " to " + runtime::numberToString(hi) + ": ignored");
    return false;
}

// 0 is let through separately from the range: 0 and MIN_MASS pass, while a value between them, a
// negative one or NaN is refused.
bool massLike(std::string_view what, double v) {
    if (v == 0 || (std::isfinite(v) && v >= MIN_MASS && v <= MAX_MASS)) return true;
    QTRACE(std::string(what) + " " + runtime::numberToString(v) + " is neither 0 nor a value from " +
           runtime::numberToString(MIN_MASS) + " to " + runtime::numberToString(MAX_MASS) + ": ignored");
    return false;
}

bool isScale(double v) {
    const double a = std::abs(v);
    return std::isfinite(v) && a >= MIN_SCALE && a <= MAX_SCALE;
}

bool scale(std::string_view what, double v) {
    if (isScale(v)) return true;
    QTRACE(std::string(what) + " " + runtime::numberToString(v) + " is not a scale of " +
           runtime::numberToString(MIN_SCALE) + " to " + runtime::numberToString(MAX_SCALE) + ": ignored");
    return false;
}

namespace {

// The hull test itself, for 3 to 8 points.
bool judgePolygon(const b2Vec2* v, std::int32_t count) {
    // Half of b2_linearSlop, squared, so that it compares with squared distances and needs no
    // root. Box2D's Set welds points closer than this, so counting them as separate could leave it
    // fewer than three.
    const float weld = (0.5f * b2_linearSlop) * (0.5f * b2_linearSlop);
    double minX = v[0].x, maxX = v[0].x, minY = v[0].y, maxY = v[0].y;
    std::array<std::pair<double, double>, b2_maxPolygonVertices> pts;
    std::size_t n = 0;
    for (std::int32_t i = 0; i < count; ++i) {
        if (!std::isfinite(v[i].x) || !std::isfinite(v[i].y)) return false;
        if (std::abs(v[i].x) > MAX_COORDINATE || std::abs(v[i].y) > MAX_COORDINATE) return false;
        // Points Box2D welds together count once.
        bool apart = true;
        for (std::int32_t j = 0; j < i && apart; ++j) apart = b2DistanceSquared(v[i], v[j]) >= weld;
        if (!apart) continue;
        pts[n++] = {v[i].x, v[i].y};
        minX = std::min<double>(minX, v[i].x), maxX = std::max<double>(maxX, v[i].x);
        minY = std::min<double>(minY, v[i].y), maxY = std::max<double>(maxY, v[i].y);
    }
    if (n < 3) return false;
    // The convex hull's area (monotone chain), against an absolute floor and
    // one relative to the extent, so that float rounding cannot flatten it.
    // At most eight points: sorted in place by insertion.
    for (std::size_t i = 1; i < n; ++i)
        for (std::size_t j = i; j > 0 && pts[j] < pts[j - 1]; --j) std::swap(pts[j], pts[j - 1]);
    // Positive when o, a, b turn left. Popping on <= 0 also drops collinear points, so only true
    // corners stay in the hull.
    auto cross = [](const auto& o, const auto& a, const auto& b) {
        return (a.first - o.first) * (b.second - o.second) - (a.second - o.second) * (b.first - o.first);
    };
    std::array<std::pair<double, double>, 2 * b2_maxPolygonVertices> hull;
    std::size_t k = 0;
    for (std::size_t i = 0; i < n; ++i) {
        while (k >= 2 && cross(hull[k - 2], hull[k - 1], pts[i]) <= 0) --k;
        hull[k++] = pts[i];
    }
    // The upper chain runs back from the last point; t keeps it from popping the finished lower
    // chain.
    for (std::size_t i = n - 1, t = k + 1; i > 0; --i) {
        while (k >= t && cross(hull[k - 2], hull[k - 1], pts[i - 1]) <= 0) --k;
        hull[k++] = pts[i - 1];
    }
    if (k < 4) return false;  // fewer than three hull points (the first repeats)
    double area = 0;
    for (std::size_t i = 0; i + 1 < k; ++i)
        area += hull[i].first * hull[i + 1].second - hull[i + 1].first * hull[i].second;
    area = std::abs(area) * 0.5;
    const double extent = std::max(maxX - minX, maxY - minY);
    // The relative floor grows with the outline: one 10 units wide needs an area above 1e-6 * 10 *
    // 10 = 0.0001.
    return area > static_cast<double>(b2_linearSlop) * b2_linearSlop && area > 1e-6 * extent * extent;
}

// The last polygons judged, by their points bit for bit: the same boxes come
// again for every actor of a type and on every load of a scene.
struct PolygonVerdict {
    // A count of 0 marks an unused slot; usablePolygon refuses counts below 3 before it searches,
    // so it cannot match one.
    std::int32_t count = 0;
    std::array<b2Vec2, b2_maxPolygonVertices> points{};
    bool usable = false;
};
struct PolygonVerdicts {
    std::array<PolygonVerdict, 16> kept;
    std::size_t next = 0;
};
PolygonVerdicts& polygonVerdicts() {
    // One store per thread, so lookups need no lock.
    thread_local PolygonVerdicts verdicts;
    return verdicts;
}

}  // namespace

bool usablePolygon(const b2Vec2* v, std::int32_t count) {
    if (!v || count < 3 || count > b2_maxPolygonVertices) return false;
    const std::size_t bytes = static_cast<std::size_t>(count) * sizeof(b2Vec2);
    PolygonVerdicts& verdicts = polygonVerdicts();
    for (const PolygonVerdict& k : verdicts.kept)
        if (k.count == count && std::memcmp(k.points.data(), v, bytes) == 0) return k.usable;
    // The 16 slots are reused in turn, so the oldest verdict is overwritten first.
    PolygonVerdict& slot = verdicts.kept[verdicts.next];
    verdicts.next = (verdicts.next + 1) % verdicts.kept.size();
    slot.count = count;
    std::memcpy(slot.points.data(), v, bytes);
    slot.usable = judgePolygon(v, count);
    return slot.usable;
}

bool setPolygon(b2PolygonShape& shape, const b2Vec2* v, std::int32_t count) {
    // Box2D asserts on an outline it cannot build, so the test has to come before Set.
    if (!usablePolygon(v, count)) return false;
    shape.Set(v, count);
    return true;
}

}  // namespace quarvel::limits
