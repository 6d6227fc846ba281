/*
 * Splits outlines into convex pieces and checks the result: the constructor cleans and orients the
 * points, and decompose hands each finished piece to a callback. Small outlines are compared point
 * by point; for larger ones the signed areas of the pieces must add up to that of the outline, so
 * lost or doubled area shows. Degenerate and oversized outlines must give no piece. The last tests
 * cover rounding, clamping and access by class name.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/EngineClasses.h"
#include "engine/utils/PolyDecompBayazit.h"
#include "runtime/ClassInfo.h"
#include "runtime/Dynamic.h"
#include "tests/support/TraceCapture.h"

using quarvel::PolyDecompBayazit;
using quarvel::PolyPoint;
using Points = std::vector<PolyPoint>;

namespace {
std::vector<Points> pieces(const Points& outline) {
    std::vector<Points> out;
    // The points are copied out during the callback, because the decomposer is a temporary that
    // ends with this statement.
    PolyDecompBayazit(outline).decompose([&](const PolyDecompBayazit& p) { out.push_back(p.points); });
    return out;
}

// Shoelace sum: positive when the corners run counterclockwise with y up, negative the other way
// round. The square (0, 0), (1, 0), (1, 1), (0, 1) sums to 2 and gives 1.
double signedArea(const Points& p) {
    double a = 0;
    for (std::size_t i = 0; i < p.size(); ++i) {
        const auto& u = p[i];
        const auto& v = p[(i + 1) % p.size()];
        a += u.x * v.y - v.x * u.y;
    }
    return a / 2;
}

bool convex(const Points& p) {
    // The constructor may reverse the points, so this says nothing about the winding of p; that
    // takes signedArea.
    PolyDecompBayazit d(p);
    for (std::int32_t i = 0; i < static_cast<std::int32_t>(d.points.size()); ++i)
        if (d.isReflex(i)) return false;
    return true;
}
}  // namespace

TEST(PolyDecomp, CleanUpAndOrientation) {
    // The lowest-then-rightmost vertex (1, 0) turns right: reversed.
    EXPECT_EQ(PolyDecompBayazit({{0, 0}, {0, 1}, {1, 1}, {1, 0}}).points, (Points{{1, 0}, {1, 1}, {0, 1}, {0, 0}}));
    // A point equal to its neighbour is dropped, and so, below, is (1, 0) on the straight edge
    // from (0, 0) to (2, 0).
    EXPECT_EQ(PolyDecompBayazit({{0, 0}, {1, 0}, {1, 0}, {1, 1}, {0, 1}}).points.size(), 4u);
    EXPECT_EQ(PolyDecompBayazit({{0, 0}, {1, 0}, {2, 0}, {2, 2}, {0, 2}}).points, (Points{{0, 0}, {2, 0}, {2, 2}, {0, 2}}));
}

TEST(PolyDecomp, ConvexGivesOnePiece) {
    auto p = pieces({{0, 0}, {4, 0}, {4, 3}, {0, 3}});
    ASSERT_EQ(p.size(), 1u);
    EXPECT_EQ(p[0], (Points{{0, 0}, {4, 0}, {4, 3}, {0, 3}}));
}

// The reflex corner (1, 1) is joined to the existing corner (0, 0), so no point is added and both
// pieces hold both ends of the cut.
TEST(PolyDecomp, LShapeSplitsToAVertex) {
    auto p = pieces({{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}});
    ASSERT_EQ(p.size(), 2u);
    EXPECT_EQ(p[0], (Points{{0, 0}, {2, 0}, {2, 1}, {1, 1}}));
    EXPECT_EQ(p[1], (Points{{1, 1}, {1, 2}, {0, 2}, {0, 0}}));
}

// The notch sides, extended through (2, 1), meet the bottom edge at (1, 0) and (3, 0). The cut
// ends midway at (2, 0), a new point that both pieces share.
TEST(PolyDecomp, NotchSplitsToTheMidpoint) {
    auto p = pieces({{2, 1}, {0, 3}, {0, 0}, {4, 0}, {4, 3}});
    ASSERT_EQ(p.size(), 2u);
    EXPECT_EQ(p[0], (Points{{4, 0}, {4, 3}, {2, 1}, {2, 0}}));
    EXPECT_EQ(p[1], (Points{{2, 1}, {0, 3}, {0, 0}, {2, 0}}));
}

TEST(PolyDecomp, MidpointCutPastTheReflexVertexSplitsCleanly) {
    // The notch listed from (0, 0): the reflex vertex comes after the cut edge.
    Points outline{{0, 0}, {4, 0}, {4, 3}, {2, 1}, {0, 3}};
    auto p = pieces(outline);
    ASSERT_EQ(p.size(), 2u);
    double total = 0;
    for (const auto& piece : p) {
        EXPECT_TRUE(convex(piece));
        EXPECT_GT(signedArea(piece), 0);
        total += signedArea(piece);
    }
    EXPECT_DOUBLE_EQ(total, signedArea(PolyDecompBayazit(outline).points));
}

TEST(PolyDecomp, DegenerateOutlinesYieldNothingAndStop) {
    for (const Points& bad : {Points{}, Points{{1, 1}}, Points{{0, 0}, {1, 1}}, Points{{0, 0}, {1, 0}, {2, 0}},
                              Points{{0, 0}, {0, 0}, {0, 0}}}) {
        EXPECT_TRUE(pieces(bad).empty());
    }
    // A self-intersecting bow tie terminates.
    auto p = pieces({{0, 0}, {2, 2}, {2, 0}, {0, 2}});
    // The pieces themselves are not checked; 100 is only a loose cap.
    EXPECT_LE(p.size(), 100u);
}

TEST(PolyDecomp, AComplexOutlineCoversItsAreaWithConvexPieces) {
    // A comb: five teeth.
    Points comb{{0, 0}, {10, 0}, {10, 4}};
    for (int t = 4; t >= 0; --t) {
        comb.push_back({t * 2.0 + 2, 4});
        comb.push_back({t * 2.0 + 2, 1});
        comb.push_back({t * 2.0 + 1, 1});
        comb.push_back({t * 2.0 + 1, 4});
    }
    comb.back() = {1, 4};
    comb.push_back({0, 4});
    auto p = pieces(comb);
    double total = 0;
    for (const auto& piece : p) {
        EXPECT_TRUE(convex(piece));
        total += signedArea(piece);
    }
    // Five teeth of 1 x 3 on a 10 x 1 base: 25.
    EXPECT_NEAR(total, std::abs(signedArea(comb)), 1e-9);
}

TEST(PolyDecomp, LargeOutlinesAreBoundedInPointsAndDepth) {
    // A comb of many teeth: a cut per tooth, each nested in the one before.
    auto comb = [](int teeth) {
        Points out{{0, 0}, {2.0 * teeth, 0}, {2.0 * teeth, 4}};
        for (int t = teeth - 1; t >= 0; --t) {
            out.push_back({t * 2.0 + 2, 4});
            out.push_back({t * 2.0 + 2, 1});
            out.push_back({t * 2.0 + 1, 1});
            out.push_back({t * 2.0 + 1, 4});
        }
        out.back() = {1, 4};
        out.push_back({0, 4});
        return out;
    };
    // Under the bound: whole, without running out of stack.
    Points big = comb(240);
    // 240 teeth make 3 + 4 * 240 + 1 = 964 points; the 800 further down make 3204.
    ASSERT_LE(big.size(), PolyDecompBayazit::MAX_POINTS);
    auto p = pieces(big);
    double total = 0;
    for (const auto& piece : p) total += signedArea(piece);
    EXPECT_NEAR(total, std::abs(signedArea(big)), 1e-6);
    // Over it: refused with one trace line, no piece.
    Points huge = comb(800);
    testsupport::TraceCapture trace;
    std::size_t count = 0;
    EXPECT_FALSE(PolyDecompBayazit(huge).decompose([&](const PolyDecompBayazit&) { ++count; }));
    EXPECT_EQ(count, 0u);
    ASSERT_EQ(trace.messages().size(), 1u);
    EXPECT_NE(trace.messages()[0].find(" points is more than 1000; not decomposed"), std::string::npos)
        << trace.messages()[0];
}

TEST(Mathematics, RoundingAndClamping) {
    namespace M = quarvel::Mathematics;
    // Halves round away from zero, on both sides of it.
    EXPECT_EQ(M::round(-0.5), -1);
    EXPECT_EQ(M::round(0.49), 0);
    EXPECT_EQ(M::round(2.5), 3);
    EXPECT_EQ(M::round(-2.5), -3);
    EXPECT_EQ(M::round(std::nan("")), 0);
    // With the bounds inverted, 5 is below 10 and becomes 10, while 15 passes that test and is cut
    // to 0.
    EXPECT_EQ(M::clamp(5, 10, 0), 10);
    EXPECT_EQ(M::clamp(15, 10, 0), 0);
    EXPECT_EQ(M::fclamp(3, 1, 2), 2);
    EXPECT_TRUE(std::isnan(M::fclamp(std::nan(""), 1, 2)));
}

// By name an empty outline has no point at any index and no reflex corner:
// the index is taken modulo the point count, which is 0.
TEST(PolyDecompByName, AnEmptyOutlineHasNoPointAtAnyIndex) {
    // The classes must be registered before one can be created by its name.
    quarvel::registerEngineClasses();
    runtime::Dynamic outline[] = {runtime::Dynamic(runtime::make<runtime::Array>())};
    runtime::Ref<runtime::Object> d =
        runtime::ClassRegistry::create("com.quarvel.utils.PolyDecompBayazit", runtime::Args(outline, 1));
    ASSERT_TRUE(d);
    for (int i : {0, 1, -1}) {
        SCOPED_TRACE(i);
        runtime::Dynamic index[] = {runtime::Dynamic(i)};
        EXPECT_TRUE(runtime::reflect::callMethod(d, "at", runtime::Args(index, 1)).isNull());
        EXPECT_EQ(runtime::reflect::callMethod(d, "isReflex", runtime::Args(index, 1)), runtime::Dynamic(false));
    }
}
