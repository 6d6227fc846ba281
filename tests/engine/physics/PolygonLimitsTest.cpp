// Which polygons Box2D can build, asked once and again in any order.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "engine/physics/PhysicsLimits.h"

namespace {

// The test asks whether point lists can become Box2D polygons, first for a table of known verdicts
// and then for random shapes in changing order. Answers may be remembered between calls, so the
// same points must get the same verdict whatever was asked before.
struct Polygon {
    const char* what;
    std::vector<b2Vec2> points;
    bool usable;
};

bool usable(const std::vector<b2Vec2>& p) {
    return quarvel::limits::usablePolygon(p.data(), static_cast<std::int32_t>(p.size()));
}

}  // namespace

TEST(PolygonLimitsTest, TheVerdictDependsOnThePointsOnly) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The second and third rows are the start of the first, so the number of points has to count
    // too. Near the limits, legs of 0.006 are too long to be welded but enclose only 0.000018. On
    // a base of 100, a height of 0.0001 fails and 0.001 passes.
    const std::vector<Polygon> table = {
        {"unit box", {{0, 0}, {1, 0}, {1, 1}, {0, 1}}, true},
        {"its first three points", {{0, 0}, {1, 0}, {1, 1}}, true},
        {"its first two points", {{0, 0}, {1, 0}}, false},
        {"points on a line", {{0, 0}, {1, 0}, {2, 0}}, false},
        {"points welded together", {{0, 0}, {0.001f, 0}, {0, 0.001f}}, false},
        {"an area below the slop", {{0, 0}, {0.006f, 0}, {0, 0.006f}}, false},
        {"a sliver for its extent", {{0, 0}, {100, 0}, {50, 0.0001f}}, false},
        {"a thin but usable triangle", {{0, 0}, {100, 0}, {50, 0.001f}}, true},
        {"a point not a number", {{0, 0}, {1, 0}, {nan, 1}}, false},
        {"a point too far", {{0, 0}, {1, 0}, {0, 2e5f}}, false},
        {"eight points", {{1, 0}, {0.7f, 0.7f}, {0, 1}, {-0.7f, 0.7f}, {-1, 0}, {-0.7f, -0.7f}, {0, -1}, {0.7f, -0.7f}},
         true},
        {"nine points", {{1, 0}, {0.7f, 0.7f}, {0, 1}, {-0.7f, 0.7f}, {-1, 0}, {-0.7f, -0.7f}, {0, -1}, {0.7f, -0.7f},
                         {1, -0.1f}},
         false},
        {"a negative zero", {{-0.0f, 0}, {1, 0}, {1, 1}, {0, 1}}, true},
    };
    for (const Polygon& p : table) EXPECT_EQ(usable(p.points), p.usable) << p.what;

    // Many more polygons than are remembered, each asked for again after
    // others and twice running: every answer is the first one.
    std::mt19937 random(11);
    std::uniform_real_distribution<float> coordinate(-2, 2);
    std::vector<std::vector<b2Vec2>> polygons;
    for (int i = 0; i < 60; ++i) {
        std::vector<b2Vec2> p(static_cast<std::size_t>(3 + i % 6));
        // Every fifth polygon has all its points on y = 0 and so can never be usable.
        for (b2Vec2& v : p) v.Set(coordinate(random), i % 5 == 0 ? 0.0f : coordinate(random));
        polygons.push_back(std::move(p));
    }
    std::vector<bool> first;
    for (const auto& p : polygons) first.push_back(usable(p));
    // Both verdicts must occur, or a constant answer would pass the rounds below.
    EXPECT_NE(std::count(first.begin(), first.end(), true), 0);
    EXPECT_NE(std::count(first.begin(), first.end(), false), 0);
    for (int round = 0; round < 3; ++round) {
        for (std::size_t i = 0; i < polygons.size(); ++i) {
            // 7 and 60 share no factor, so each round visits every polygon once, in steps of seven
            // from a shifted start.
            const std::size_t at = (i * 7 + static_cast<std::size_t>(round)) % polygons.size();
            EXPECT_EQ(usable(polygons[at]), first[at]) << "polygon " << at << ", round " << round;
            EXPECT_EQ(usable(polygons[at]), first[at]) << "polygon " << at << " again";
            // A table row is asked in between, such as row 7 when the polygon is 20, so known and
            // random shapes alternate.
            const Polygon& fixed = table[at % table.size()];
            EXPECT_EQ(usable(fixed.points), fixed.usable) << fixed.what << ", round " << round;
        }
    }
}
