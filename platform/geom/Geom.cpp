// Geometry types and their registry tables.
#include <algorithm>
#include <cmath>

#include "platform/geom/ColorTransform.h"
#include "platform/geom/GeomClasses.h"
#include "platform/geom/Matrix.h"
#include "platform/geom/Rectangle.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Number.h"

namespace platform {

using runtime::ClassBuilder;
using runtime::define;
using runtime::numberToString;

std::string Point::toString() const { return "(x=" + numberToString(x) + ", y=" + numberToString(y) + ")"; }

// The overlap runs from the larger left and top to the smaller right and bottom. For (0, 0, 10,
// 10) and (6, 4, 10, 10) that gives l=6, t=4, r=10, b=10, so the result is (6, 4, 4, 6).
Rectangle Rectangle::intersection(const Rectangle& o) const {
    double l = std::max(x, o.x), t = std::max(y, o.y);
    double r = std::min(right(), o.right()), b = std::min(bottom(), o.bottom());
    // The <= also rejects rectangles that merely share an edge: a right edge of 10 against a left
    // edge of 10 gives r equal to l. It keeps zero and negative sizes out of the result.
    if (r <= l || b <= t) return Rectangle();
    return Rectangle(l, t, r - l, b - t);
}

Rectangle Rectangle::unionWith(const Rectangle& o) const {
    // An empty rectangle still has a position, so without these two checks a default one would
    // stretch the result to 0,0. When both are empty, o comes back as it is.
    if (isEmpty()) return o;
    if (o.isEmpty()) return *this;
    double l = std::min(x, o.x), t = std::min(y, o.y);
    double r = std::max(right(), o.right()), b = std::max(bottom(), o.bottom());
    return Rectangle(l, t, r - l, b - t);
}

std::string Rectangle::toString() const {
    return "(x=" + numberToString(x) + ", y=" + numberToString(y) + ", w=" + numberToString(width) +
           ", h=" + numberToString(height) + ")";
}

void Matrix::identity() { *this = Matrix(); }

// The move comes after the existing transform, so a, b, c and d neither scale nor turn it.
void Matrix::translate(double dx, double dy) {
    tx += dx;
    ty += dy;
}

// Scaling comes after the existing transform, so the translation is scaled too: tx=10 with sx=2
// becomes 20. The row a, c, tx yields x and takes sx; the row b, d, ty yields y and takes sy.
void Matrix::scale(double sx, double sy) {
    a *= sx;
    c *= sx;
    tx *= sx;
    b *= sy;
    d *= sy;
    ty *= sy;
}

// Going through concat turns the translation as well. A quarter turn builds about (0, 1, -1, 0),
// which takes (1, 0) to (0, 1): clockwise where y grows downwards.
void Matrix::rotate(double r) {
    double cs = std::cos(r), sn = std::sin(r);
    concat(Matrix(cs, sn, -sn, cs, 0, 0));
}

// The product is a separate matrix, finished before the assignment, so m may be this same object.
void Matrix::concat(const Matrix& m) { *this = m.multiplied(*this); }

// A point goes through o first and then through this one, so o's translation is transformed before
// tx and ty are added. A scale of 2 with tx=10 and a child at tx=3 gives 2*3+10=16.
Matrix Matrix::multiplied(const Matrix& o) const {
    return Matrix(a * o.a + c * o.b, b * o.a + d * o.b, a * o.c + c * o.d, b * o.c + d * o.d, a * o.tx + c * o.ty + tx,
                  b * o.tx + d * o.ty + ty);
}

void Matrix::invert() {
    double det = a * d - b * c;
    // Zero is tested exactly, and an overflowed or NaN determinant takes the same branch. A tiny
    // nonzero determinant passes on to the divisions and gives very large entries.
    if (det == 0 || !std::isfinite(det)) {
        double x = tx, y = ty;
        *this = Matrix(1, 0, 0, 1, -x, -y);
        return;
    }
    double na = d / det, nb = -b / det, nc = -c / det, nd = a / det;
    // The old translation has to be undone after the inverse scale and turn, so it is run through
    // the new entries. (2, 0, 0, 4, 10, 20) has det 8, na=0.5, nd=0.25, ntx=-5 and nty=-5; x=1
    // maps to 12, and 12*0.5-5 is 1 again.
    double ntx = -(na * tx + nc * ty), nty = -(nb * tx + nd * ty);
    *this = Matrix(na, nb, nc, nd, ntx, nty);
}

// Replaces the six fields, whatever they held. Scaling precedes the turn, so sx goes into a and b
// and sy into c and d: sx=2, sy=3 and a quarter turn give about a=0, b=2, c=-3, d=0.
void Matrix::createBox(double sx, double sy, double rotation, double x, double y) {
    double cs = std::cos(rotation), sn = std::sin(rotation);
    a = cs * sx;
    b = sn * sx;
    c = -sn * sy;
    d = cs * sy;
    tx = x;
    ty = y;
}

void Matrix::createGradientBox(double w, double h, double rotation, double x, double y) {
    double cs = std::cos(rotation), sn = std::sin(rotation);
    // 1638.4 is the side of the gradient square, so the wanted size divided by it is the scale.
    double sx = w / 1638.4, sy = h / 1638.4;
    a = cs * sx;
    b = sn * sx;
    c = -sn * sy;
    d = cs * sy;
    // The square is centred on its own origin, so the origin must land in the middle of the box.
    // With x=10, w=100 and no rotation, tx is 60 and the edges -819.2 and 819.2 land on 10 and
    // 110.
    tx = x + w / 2;
    ty = y + h / 2;
}

// Rotation, skew or a negative scale can make a different corner the extreme one, so the four are
// compared. A 10 x 20 rectangle at 0,0 under (0, 1, -1, 0, 0, 0) becomes x=-20, y=0, w=20, h=10.
Rectangle Matrix::transformRect(const Rectangle& r) const {
    Point p[4] = {transformPoint(r.x, r.y), transformPoint(r.right(), r.y), transformPoint(r.x, r.bottom()),
                  transformPoint(r.right(), r.bottom())};
    double l = p[0].x, t = p[0].y, rr = p[0].x, bb = p[0].y;
    for (auto& q : p) {
        l = std::min(l, q.x);
        t = std::min(t, q.y);
        rr = std::max(rr, q.x);
        bb = std::max(bb, q.y);
    }
    return Rectangle(l, t, rr - l, bb - t);
}

std::string Matrix::toString() const {
    return "(a=" + numberToString(a) + ", b=" + numberToString(b) + ", c=" + numberToString(c) +
           ", d=" + numberToString(d) + ", tx=" + numberToString(tx) + ", ty=" + numberToString(ty) + ")";
}

// The result applies this transform first and s second. Multiplier 0.5 and offset 10 followed by 2
// and 5 give multiplier 1 and offset 10*2+5=25. The offsets are done first so that passing the
// object itself still reads the old multipliers.
void ColorTransform::concat(const ColorTransform& s) {
    redOffset = redOffset * s.redMultiplier + s.redOffset;
    greenOffset = greenOffset * s.greenMultiplier + s.greenOffset;
    blueOffset = blueOffset * s.blueMultiplier + s.blueOffset;
    alphaOffset = alphaOffset * s.alphaMultiplier + s.alphaOffset;
    redMultiplier *= s.redMultiplier;
    greenMultiplier *= s.greenMultiplier;
    blueMultiplier *= s.blueMultiplier;
    alphaMultiplier *= s.alphaMultiplier;
}

// Packs red, green and blue from the offsets alone; the multipliers and alpha play no part.
// Clamping keeps a channel from spilling into its neighbour's bits, and fractions are cut, so
// 127.9 gives 127.
std::int32_t ColorTransform::color() const {
    auto c = [](double v) { return static_cast<std::int32_t>(std::clamp(v, 0.0, 255.0)); };
    return (c(redOffset) << 16) | (c(greenOffset) << 8) | c(blueOffset);
}

// Zero multipliers drop the source colour, so apply then yields exactly these offsets. The alpha
// fields stay as they were, and the top byte of rgb is ignored.
void ColorTransform::setColor(std::int32_t rgb) {
    redMultiplier = greenMultiplier = blueMultiplier = 0;
    redOffset = (rgb >> 16) & 0xFF;
    greenOffset = (rgb >> 8) & 0xFF;
    blueOffset = rgb & 0xFF;
}

// Pixels hold alpha in the top byte, then red, green and blue. A channel of 200 with multiplier
// 0.5 and offset 10 becomes 110; 255 with offset 20 reaches 275 and is held at 255.
std::uint32_t ColorTransform::apply(std::uint32_t p) const {
    auto ch = [](std::uint32_t v, double m, double o) {
        double r = std::floor(v * m + o);
        return static_cast<std::uint32_t>(std::clamp(r, 0.0, 255.0));
    };
    std::uint32_t a = ch(p >> 24, alphaMultiplier, alphaOffset);
    std::uint32_t r = ch((p >> 16) & 0xFF, redMultiplier, redOffset);
    std::uint32_t g = ch((p >> 8) & 0xFF, greenMultiplier, greenOffset);
    std::uint32_t b = ch(p & 0xFF, blueMultiplier, blueOffset);
    return (a << 24) | (r << 16) | (g << 8) | b;
}

// The local static runs define on the first call, and later calls return the same ClassInfo; the
// other staticClass functions here work alike. length is computed from x and y, so it gets no
// setter.
const runtime::ClassInfo& Point::staticClass() {
    static const runtime::ClassInfo& info =
        define<Point>("platform.geom.Point", &Object::staticClass(), [](ClassBuilder<Point>& b) {
            b.constructor<double, double>({runtime::Dynamic(0.0), runtime::Dynamic(0.0)})
                .field("x", &Point::x)
                .field("y", &Point::y)
                .method("clone", &Point::clone)
                .property("length", &Point::length, nullptr);
        });
    return info;
}

// The four edges are derived from position and size and are given no setters; a change goes
// through x, y, width or height.
const runtime::ClassInfo& Rectangle::staticClass() {
    static const runtime::ClassInfo& info =
        define<Rectangle>("platform.geom.Rectangle", &Object::staticClass(), [](ClassBuilder<Rectangle>& b) {
            using runtime::Dynamic;
            b.constructor<double, double, double, double>({Dynamic(0.0), Dynamic(0.0), Dynamic(0.0), Dynamic(0.0)})
                .field("x", &Rectangle::x)
                .field("y", &Rectangle::y)
                .field("width", &Rectangle::width)
                .field("height", &Rectangle::height)
                .property("left", &Rectangle::left, nullptr)
                .property("top", &Rectangle::top, nullptr)
                .property("right", &Rectangle::right, nullptr)
                .property("bottom", &Rectangle::bottom, nullptr)
                .method("clone", &Rectangle::clone)
                .method("isEmpty", &Rectangle::isEmpty)
                .method("contains", &Rectangle::contains);
        });
    return info;
}

// The constructor defaults spell the identity. createBox and createGradientBox list three
// defaults, which stand for rotation, tx and ty.
const runtime::ClassInfo& Matrix::staticClass() {
    static const runtime::ClassInfo& info =
        define<Matrix>("platform.geom.Matrix", &Object::staticClass(), [](ClassBuilder<Matrix>& b) {
            using runtime::Dynamic;
            b.constructor<double, double, double, double, double, double>(
                 {Dynamic(1.0), Dynamic(0.0), Dynamic(0.0), Dynamic(1.0), Dynamic(0.0), Dynamic(0.0)})
                .field("a", &Matrix::a)
                .field("b", &Matrix::b)
                .field("c", &Matrix::c)
                .field("d", &Matrix::d)
                .field("tx", &Matrix::tx)
                .field("ty", &Matrix::ty)
                .method("identity", &Matrix::identity)
                .method("translate", &Matrix::translate)
                .method("scale", &Matrix::scale)
                .method("rotate", &Matrix::rotate)
                .method("invert", &Matrix::invert)
                .method("clone", &Matrix::clone)
                .method("concat", 1,
                        [](Matrix& m, runtime::Args args) {
                            // An argument that yields no Matrix leaves m unchanged.
                            if (auto o = runtime::arg(args, 0).as<Matrix>()) m.concat(*o);
                            return Dynamic();
                        })
                .method("transformPoint", 1,
                        [](Matrix& m, runtime::Args args) {
                            auto p = runtime::arg(args, 0).as<Point>();
                            if (!p) return Dynamic();
                            // The C++ method returns its point by value, so the result is put into
                            // a runtime-made Point that the Dynamic can hold.
                            return Dynamic(runtime::make<Point>(m.transformPoint(p->x, p->y)));
                        })
                .method("createBox", &Matrix::createBox, {Dynamic(0.0), Dynamic(0.0), Dynamic(0.0)}, runtime::CastMode::Lenient)
                .method("createGradientBox", &Matrix::createGradientBox, {Dynamic(0.0), Dynamic(0.0), Dynamic(0.0)},
                        runtime::CastMode::Lenient);
        });
    return info;
}

const runtime::ClassInfo& ColorTransform::staticClass() {
    static const runtime::ClassInfo& info = define<ColorTransform>(
        "platform.geom.ColorTransform", &Object::staticClass(), [](ClassBuilder<ColorTransform>& b) {
            using runtime::Dynamic;
            // Four multipliers of 1 and then four offsets of 0 leave a colour unchanged. The order
            // must match the C++ constructor.
            b.constructor<double, double, double, double, double, double, double, double>(
                 {Dynamic(1.0), Dynamic(1.0), Dynamic(1.0), Dynamic(1.0), Dynamic(0.0), Dynamic(0.0), Dynamic(0.0),
                  Dynamic(0.0)})
                .field("redMultiplier", &ColorTransform::redMultiplier)
                .field("greenMultiplier", &ColorTransform::greenMultiplier)
                .field("blueMultiplier", &ColorTransform::blueMultiplier)
                .field("alphaMultiplier", &ColorTransform::alphaMultiplier)
                .field("redOffset", &ColorTransform::redOffset)
                .field("greenOffset", &ColorTransform::greenOffset)
                .field("blueOffset", &ColorTransform::blueOffset)
                .field("alphaOffset", &ColorTransform::alphaOffset)
                .property("color", &ColorTransform::color, &ColorTransform::setColor)
                .method("concat", 1, [](ColorTransform& c, runtime::Args args) {
                    if (auto o = runtime::arg(args, 0).as<ColorTransform>()) c.concat(*o);
                    return Dynamic();
                });
        });
    return info;
}

// The returned references are dropped; the calls are made so that define runs now and not at the
// first use of a class.
void registerGeomClasses() {
    Point::staticClass();
    Rectangle::staticClass();
    Matrix::staticClass();
    ColorTransform::staticClass();
}

}  // namespace platform
