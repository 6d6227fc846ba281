#pragma once
// A 2D affine transform:
//   | a c tx |
//   | b d ty |
// A point maps to (a*x + c*y + tx, b*x + d*y + ty).

#include "platform/geom/Point.h"

namespace platform {

class Rectangle;

class Matrix : public runtime::Object {
    RUNTIME_CLASS()
public:
    Matrix() = default;
    Matrix(double a, double b, double c, double d, double tx, double ty) : a(a), b(b), c(c), d(d), tx(tx), ty(ty) {}

    double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    void identity();
    void translate(double dx, double dy);
    void scale(double sx, double sy);
    void rotate(double radians);
    // Applies m after this transform: this := m * this.
    void concat(const Matrix& m);
    // Inverts in place; a singular matrix becomes the identity moved to -tx, -ty.
    void invert();
    Point transformPoint(double x, double y) const { return Point(a * x + c * y + tx, b * x + d * y + ty); }
    Point deltaTransformPoint(double x, double y) const { return Point(a * x + c * y, b * x + d * y); }
    // Scale, then rotate, then translate.
    void createBox(double scaleX, double scaleY, double rotation = 0, double tx = 0, double ty = 0);
    // The box that maps the gradient square (-819.2..819.2) onto width x height at tx, ty.
    void createGradientBox(double width, double height, double rotation = 0, double tx = 0, double ty = 0);
    // The axis-aligned bounds of a rectangle under this transform.
    Rectangle transformRect(const Rectangle& r) const;

    // this * child: the transform of a child drawn inside this one.
    Matrix multiplied(const Matrix& child) const;
    Matrix inverted() const {
        Matrix m = *this;
        m.invert();
        return m;
    }
    bool isIdentity() const { return a == 1 && b == 0 && c == 0 && d == 1 && tx == 0 && ty == 0; }
    runtime::Ref<Matrix> clone() const { return runtime::make<Matrix>(a, b, c, d, tx, ty); }
    std::string toString() const override;
};

}  // namespace platform
