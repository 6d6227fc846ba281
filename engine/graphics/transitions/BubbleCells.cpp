#include "engine/graphics/transitions/BubbleCells.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace quarvel {

namespace {

using Pt = BubbleCells::Pt;
using Poly = BubbleCells::Poly;

// How far each cell reaches past the line halfway to its neighbour.
constexpr double kWiden = 1.0 / 128;

// The half-plane nx * x + ny * y >= d.
struct HalfPlane {
    double nx, ny, d;
    double at(const Pt& p) const { return nx * p.x + ny * p.y - d; }
};

// Cuts poly by the half-plane's line into the part inside and the part
// outside; both get the same points where the line crosses an edge.
void cutPoly(const Poly& poly, const HalfPlane& h, Poly* inside, Poly* outside) {
    if (inside) inside->clear();
    if (outside) outside->clear();
    const std::size_t n = poly.size();
    for (std::size_t i = 0; i < n; ++i) {
        const Pt& a = poly[i];
        const Pt& b = poly[(i + 1) % n];
        const double fa = h.at(a), fb = h.at(b);
        if (fa >= 0 && inside) inside->push_back(a);
        if (fa <= 0 && outside) outside->push_back(a);
        if ((fa > 0 && fb < 0) || (fa < 0 && fb > 0)) {
            const double t = fa / (fa - fb);
            const Pt q{a.x + t * (b.x - a.x), a.y + t * (b.y - a.y)};
            if (inside) inside->push_back(q);
            if (outside) outside->push_back(q);
        }
    }
}

double polyArea(const Poly& p) {
    double a = 0;
    for (std::size_t i = 0, n = p.size(); i < n; ++i) a += p[i].x * p[(i + 1) % n].y - p[(i + 1) % n].x * p[i].y;
    return std::abs(a) * 0.5;
}

bool worthDrawing(const Poly& p) { return p.size() >= 3 && polyArea(p) > 1e-9; }

// Moves every edge of a convex piece out by `by` (pieces cut one after the
// other meet where one piece's corner lies on another's edge, and GL rounds
// such corners to its grid of sub-pixels: widened, they cannot leave a gap).
void widen(Poly& p, double by) {
    const std::size_t n = p.size();
    double area = 0;
    for (std::size_t i = 0; i < n; ++i) area += p[i].x * p[(i + 1) % n].y - p[(i + 1) % n].x * p[i].y;
    const double side = area > 0 ? 1 : -1;
    // Outward normal of edge i (from p[i] to p[i + 1]).
    auto normal = [&](std::size_t i, double& nx, double& ny) {
        const Pt& a = p[i];
        const Pt& b = p[(i + 1) % n];
        const double dx = b.x - a.x, dy = b.y - a.y, len = std::hypot(dx, dy);
        if (len == 0) {
            nx = ny = 0;
            return;
        }
        nx = dy / len * side;
        ny = -dx / len * side;
    };
    Poly out(n);
    for (std::size_t i = 0; i < n; ++i) {
        double ax, ay, bx, by2;
        normal((i + n - 1) % n, ax, ay);
        normal(i, bx, by2);
        // The corner moves so that both edges move out by `by`; where the
        // edges nearly line up, along their mean normal.
        double mx = ax + bx, my = ay + by2;
        const double dot = mx * bx + my * by2;
        if (dot > 0.1) {
            mx *= by / dot;
            my *= by / dot;
        } else {
            mx = (ax + bx) * by;
            my = (ay + by2) * by;
        }
        out[i] = {p[i].x + mx, p[i].y + my};
    }
    p.swap(out);
}

Poly box(double x0, double y0, double x1, double y1) { return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}; }

// The regular polygon of `sides` corners round (cx, cy), the first at angle
// 0, its edges as half-planes holding the inside (the corners run clockwise
// on the screen, y downwards).
void polygonEdges(double cx, double cy, double radius, std::int32_t sides, Poly& corners,
                  std::vector<HalfPlane>& edges) {
    corners.clear();
    edges.clear();
    corners.push_back({cx + radius, cy});
    for (std::int32_t i = 1; i < sides; ++i) {
        const double a = 2 * std::numbers::pi * i / sides;
        corners.push_back({cx + radius * std::cos(a), cy + radius * std::sin(a)});
    }
    for (std::size_t i = 0, n = corners.size(); i < n; ++i) {
        const Pt& a = corners[i];
        const Pt& b = corners[(i + 1) % n];
        // Inside is to the left of a -> b in x-right, y-up terms: towards the centre.
        HalfPlane h{-(b.y - a.y), b.x - a.x, 0};
        h.d = h.nx * a.x + h.ny * a.y;
        if (h.at({cx, cy}) < 0) h = {-h.nx, -h.ny, -h.d};
        edges.push_back(h);
    }
}

}  // namespace

void BubbleCells::update(const std::vector<Pt>& centres, double width, double height) {
    if (centres == centres_ && width == width_ && height == height_) return;
    centres_ = centres;
    width_ = width;
    height_ = height;
    cells_.assign(centres.size(), Poly());
    screenCells_.assign(centres.size(), Poly());
    const double margin = 4 * std::max(width, height);
    Poly cut;
    for (std::size_t i = 0; i < centres.size(); ++i) {
        Poly cell = box(-margin, -margin, width + margin, height + margin);
        const Pt& c = centres[i];
        for (std::size_t j = 0; j < centres.size() && cell.size() >= 3; ++j) {
            const Pt& o = centres[j];
            if (j == i || o == c) continue;  // a centre given twice: each keeps the whole cell
            // Nearer c than o: (p - mid) . (c - o) >= -widen * |c - o|.
            const double dx = c.x - o.x, dy = c.y - o.y, len = std::hypot(dx, dy);
            const HalfPlane h{dx, dy, dx * (c.x + o.x) * 0.5 + dy * (c.y + o.y) * 0.5 - kWiden * len};
            cutPoly(cell, h, &cut, nullptr);
            cell.swap(cut);
        }
        cells_[i] = cell;
        for (const HalfPlane& h : {HalfPlane{1, 0, 0}, HalfPlane{0, 1, 0}, HalfPlane{-1, 0, -width},
                                   HalfPlane{0, -1, -height}}) {
            cutPoly(cell, h, &cut, nullptr);
            cell.swap(cut);
        }
        screenCells_[i] = worthDrawing(cell) ? cell : Poly();
    }
}

void BubbleCells::split(double radius, std::int32_t sides, std::vector<Poly>& pieces, std::vector<Poly>* rest,
                        bool exactRest) const {
    pieces.clear();
    if (rest) rest->clear();
    if (!(radius > 0) || sides < 3) {
        if (rest)
            for (const Poly& cell : screenCells_)
                if (!cell.empty()) rest->push_back(cell);
        return;
    }
    Poly corners, in, out;
    std::vector<HalfPlane> edges;
    for (std::size_t i = 0; i < centres_.size(); ++i) {
        const Pt& c = centres_[i];
        // The circle's outline within the cell.
        polygonEdges(c.x, c.y, radius, sides, corners, edges);
        Poly piece = corners;
        for (std::size_t k = 0, n = cells_[i].size(); k < n && piece.size() >= 3; ++k) {
            const Pt& a = cells_[i][k];
            const Pt& b = cells_[i][(k + 1) % n];
            HalfPlane h{-(b.y - a.y), b.x - a.x, 0};
            h.d = h.nx * a.x + h.ny * a.y;
            if (h.at(c) < 0) h = {-h.nx, -h.ny, -h.d};
            cutPoly(piece, h, &in, nullptr);
            piece.swap(in);
        }
        if (worthDrawing(piece)) pieces.push_back(std::move(piece));
        if (!rest || screenCells_[i].empty()) continue;
        // The screen cell outside the outline (or an octagon within it): cut
        // off one convex piece beyond each of its edges in turn.
        if (!exactRest) polygonEdges(c.x, c.y, radius * std::cos(std::numbers::pi / sides), 8, corners, edges);
        Poly left = screenCells_[i];
        for (const HalfPlane& h : edges) {
            if (left.size() < 3) break;
            cutPoly(left, h, &in, &out);
            if (worthDrawing(out)) {
                widen(out, kWiden);
                rest->push_back(out);
            }
            left.swap(in);
        }
    }
}

void BubbleCells::bounds(const std::vector<Poly>& pieces, double& x0, double& y0, double& x1, double& y1) {
    x0 = y0 = HUGE_VAL;
    x1 = y1 = -HUGE_VAL;
    for (const Poly& p : pieces)
        for (const Pt& q : p) {
            x0 = std::min(x0, q.x);
            y0 = std::min(y0, q.y);
            x1 = std::max(x1, q.x);
            y1 = std::max(y1, q.y);
        }
}

}  // namespace quarvel
