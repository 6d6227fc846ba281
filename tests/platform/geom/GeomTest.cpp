// Matrices, rectangles, colour transforms and their by-name access.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "platform/geom/ColorTransform.h"
#include "platform/geom/GeomClasses.h"
#include "platform/geom/Matrix.h"
#include "platform/geom/Rectangle.h"
#include "runtime/ClassInfo.h"

using namespace platform;

namespace {

// The tolerance is needed because the cosine of a quarter turn in floating point is not exactly 0.
void expectPoint(const Point& p, double x, double y) {
    EXPECT_NEAR(p.x, x, 1e-9);
    EXPECT_NEAR(p.y, y, 1e-9);
}

TEST(MatrixTest, OperationsComposeInCallOrder) {
    Matrix m;
    m.scale(2, 3);
    m.rotate(std::numbers::pi / 2);
    m.translate(10, 20);
    // (1, 0) -> scaled (2, 0) -> rotated (0, 2) -> moved (10, 22)
    expectPoint(m.transformPoint(1, 0), 10, 22);
    // (0, 1) -> scaled (0, 3) -> rotated (-3, 0) -> moved (7, 20).
    expectPoint(m.transformPoint(0, 1), 7, 20);

    Matrix inv = m.inverted();
    expectPoint(inv.transformPoint(10, 22), 1, 0);

    Matrix a(1, 0, 0, 1, 5, 0), b;
    b.scale(2, 2);
    a.concat(b);  // translate, then scale
    // (1, 1) moves to (6, 1) and then scales to (12, 2); the other order would give (7, 2).
    expectPoint(a.transformPoint(1, 1), 12, 2);
}

// The determinant is 0 here, so a plain inverse would divide by zero and fill the matrix with
// infinities or NaN.
TEST(MatrixTest, SingularInverseStaysFinite) {
    Matrix m(0, 0, 0, 0, 3, 4);
    m.invert();
    EXPECT_TRUE(std::isfinite(m.a) && std::isfinite(m.tx));
}

TEST(MatrixTest, BoxesMatchTheirDefinition) {
    Matrix box;
    box.createBox(2, 3, 0, 5, 6);
    expectPoint(box.transformPoint(1, 1), 7, 9);
    Matrix g;
    g.createGradientBox(100, 50, 0, 10, 20);
    // The gradient square -819.2..819.2 maps onto the box.
    expectPoint(g.transformPoint(-819.2, -819.2), 10, 20);
    expectPoint(g.transformPoint(819.2, 819.2), 110, 70);
    g.createGradientBox(100, 100, std::numbers::pi / 2, 0, 0);
    // After the quarter turn the middle of the gradient's right edge lands on the middle of the
    // box's bottom edge.
    expectPoint(g.transformPoint(819.2, 0), 50, 100);
}

TEST(RectangleTest, IntersectionAndUnion) {
    Rectangle a(0, 0, 10, 10), b(5, 5, 10, 10), far(20, 20, 1, 1);
    Rectangle i = a.intersection(b);
    EXPECT_TRUE(i.equals(Rectangle(5, 5, 5, 5)));
    EXPECT_TRUE(a.intersection(far).isEmpty());
    EXPECT_TRUE(a.unionWith(b).equals(Rectangle(0, 0, 15, 15)));
    // An empty rectangle adds nothing to a union. Counting its corner at the origin would give (0,
    // 0, 15, 15) instead.
    EXPECT_TRUE(Rectangle().unionWith(b).equals(b));
    EXPECT_TRUE(a.contains(0, 0));
    // The left and top edges belong to the rectangle, but x = 10 on the right edge is already
    // outside.
    EXPECT_FALSE(a.contains(10, 5));
}

TEST(ColorTransformTest, ConcatAppliesSecondAfterFirst) {
    ColorTransform first(0.5, 1, 1, 1, 10, 0, 0, 0);
    ColorTransform second(2, 1, 1, 0.5, 1, 0, 0, 0);
    ColorTransform both = first;
    both.concat(second);
    std::uint32_t px = 0xFF640000;  // red 100
    EXPECT_EQ(both.apply(px), second.apply(first.apply(px)));
    EXPECT_EQ((both.apply(px) >> 16) & 0xFF, 121u);  // (100*0.5+10)*2+1
    // Alpha is 255 * 0.5 = 127.5, and the fraction is cut off, not rounded up to 128.
    EXPECT_EQ(both.apply(px) >> 24, 127u);
    ColorTransform tint;
    tint.setColor(0x336699);
    // setColor replaces the three colour channels and lets the pixel's own alpha 0x80 through.
    EXPECT_EQ(tint.apply(0x80FFFFFF), 0x80336699u);
}

TEST(GeomClassesTest, ReachableByName) {
    // The classes have to be registered before the registry can create them by name.
    registerGeomClasses();
    runtime::Dynamic args[] = {runtime::Dynamic(1.0), runtime::Dynamic(2.0), runtime::Dynamic(30.0),
                               runtime::Dynamic(40.0)};
    auto r = runtime::ClassRegistry::create("platform.geom.Rectangle", runtime::Args(args));
    ASSERT_TRUE(r);
    EXPECT_EQ(runtime::reflect::getField(r, "width").toFloat(), 30.0);
    runtime::reflect::setField(r, "x", runtime::Dynamic(7));
    EXPECT_EQ(runtime::cast<Rectangle>(r)->x, 7.0);
    // The right edge follows the x just written by name: 7 + 30 = 37.
    EXPECT_EQ(runtime::reflect::getProperty(r, "right").toFloat(), 37.0);

    auto m = runtime::ClassRegistry::create("platform.geom.Matrix", runtime::Args());
    ASSERT_TRUE(m);
    EXPECT_EQ(runtime::reflect::getField(m, "a").toFloat(), 1.0);
    EXPECT_EQ(runtime::reflect::getField(m, "tx").toFloat(), 0.0);
}

}  // namespace
