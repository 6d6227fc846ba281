/*
 * Turns path, shape, line and fill calls into batches of triangles, kept in drawing order. Points
 * gather in current_, finished paths wait in subpaths_ and outlines wait in pendingLines_ as ready
 * vertices, until flushFill() triangulates the paths with the fill in force and appends both to
 * batches_. Waiting paths do not carry their fill, so calls that replace fill_ flush first.
 * batches() and digest() are const yet do this flush themselves when something is waiting, so a
 * reader need not end the fill. Bounds grow as outlines and closed paths arrive, ahead of
 * triangulation.
 */
#include "platform/display/Graphics.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <numbers>

#include "platform/display/DisplayTrace.h"
#include "platform/display/HashMix.h"

namespace platform {

namespace {

// std::lround's result as an unsigned channel, without the library call for
// the values a colour ramp meets (anything else still goes through lround).
inline std::uint32_t roundHalfAway(double x) {
    // NaN, negative and too large values fail this test and take the library call. 2.5 has whole 2
    // and fraction 0.5, so it gives 3.
    if (x >= 0 && x < 4294967296.0) {
        const auto whole = static_cast<std::uint32_t>(x);
        // x - whole is exact: it is the fraction of x.
        return whole + (x - whole >= 0.5 ? 1u : 0u);
    }
    return static_cast<std::uint32_t>(std::lround(x));
}

// A gradient's 256 colours (straight alpha) from its stops, pad spread
// clamping at the ends.
void fillRamp(std::vector<std::uint32_t>& px, const std::vector<std::uint32_t>& colors,
              const std::vector<double>& alphas, const std::vector<double>& ratios) {
    // There must be at least one stop, or n - 1 below would wrap around; beginGradientFill()
    // returns early on none and cuts the three arrays to one length.
    const std::size_t n = colors.size();
    px.resize(256);
    // The stop before each entry only moves on as the entries do.
    std::size_t k = 0;
    // Ratios are compared with the entry's index, so they run over 0..255. With black at 0 and
    // white at 255, entry 51 has t = 0.2 and each channel comes out as 51.
    for (int i = 0; i < 256; ++i) {
        while (k + 1 < n && ratios[k + 1] < i) ++k;
        // Past the last stop k2 stays equal to k, so both ends of the blend are the same colour
        // and t no longer matters.
        std::size_t k2 = std::min(k + 1, n - 1);
        double r0 = ratios[k], r1 = ratios[k2];
        // Two stops at one ratio make a hard edge and must not divide by zero. With ratios 0, 128,
        // 128, 255, entry 128 is wholly the second stop's colour, and at entry 129 k has moved on
        // to the third.
        double t = (k == k2 || r1 <= r0) ? (i <= r0 ? 0.0 : 1.0) : std::clamp((i - r0) / (r1 - r0), 0.0, 1.0);
        if (i < ratios[0]) t = 0, k2 = k;
        auto ch = [&](int shift) {
            // Channels are blended as doubles because b - a may be negative, which would wrap in
            // unsigned arithmetic: 200 to 100 at t = 0.5 gives 150.
            double a = (colors[k] >> shift) & 0xFF, b = (colors[k2] >> shift) & 0xFF;
            return roundHalfAway(a + (b - a) * t);
        };
        double al = std::clamp(alphas[k] + (alphas[k2] - alphas[k]) * t, 0.0, 1.0);
        // Alpha goes in the top byte, then red, green and blue; an alpha of 0.5 is 127.5, stored
        // as 128.
        px[static_cast<std::size_t>(i)] = (roundHalfAway(al * 255) << 24) | (ch(16) << 16) | (ch(8) << 8) | ch(0);
    }
}

// The stops of the last ramp made and its colours: a gradient is mostly drawn
// again with the same stops. Each fill still gets its own image.
struct GradientRamp {
    // The stops are kept as cut to their common length, and pixels is valid for exactly these
    // three arrays, so all four have to be replaced together.
    std::vector<std::uint32_t> colors;
    std::vector<double> alphas, ratios;
    std::vector<std::uint32_t> pixels;
};
GradientRamp& lastRamp() {
    // One ramp per thread, so no lock is needed; the reference stays good for the thread's life,
    // but the next gradient with other stops overwrites what it shows.
    thread_local GradientRamp ramp;
    return ramp;
}
// The first n stops given, bit for bit those kept.
template <class T>
bool sameStops(const std::vector<T>& kept, const std::vector<T>& given, std::size_t n) {
    // The size test comes first so that memcmp stays inside kept; given must hold at least n.
    // Comparing bits makes 0.0 and -0.0 differ, which costs no more than a ramp made again.
    return kept.size() == n && std::memcmp(kept.data(), given.data(), n * sizeof(T)) == 0;
}

// The colour's top byte is ignored, as alpha comes separately and is clamped to 0..1. 0x336699
// gives 0.2, 0.4, 0.6.
void unpack(std::uint32_t color, double alpha, float& r, float& g, float& b, float& a) {
    r = ((color >> 16) & 0xFF) / 255.0f;
    g = ((color >> 8) & 0xFF) / 255.0f;
    b = (color & 0xFF) / 255.0f;
    a = static_cast<float>(std::clamp(alpha, 0.0, 1.0));
}

// Twice the signed area of the triangle o, a, b: (0,0), (1,0), (0,1) gives 1, and swapping the
// last two gives -1.
double cross(const Point& o, const Point& a, const Point& b) {
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

// Works for either winding. A point on an edge or corner has a zero among the three and counts as
// inside.
bool inTriangle(const Point& p, const Point& a, const Point& b, const Point& c) {
    double d1 = cross(a, b, p), d2 = cross(b, c, p), d3 = cross(c, a, p);
    bool neg = d1 < 0 || d2 < 0 || d3 < 0;
    bool pos = d1 > 0 || d2 > 0 || d3 > 0;
    return !(neg && pos);
}

// Ear clipping of a simple polygon; indices of triangles into pts.
std::vector<std::size_t> triangulate(const std::vector<Point>& pts) {
    std::vector<std::size_t> out;
    std::size_t n = pts.size();
    if (n < 3) return out;
    // Sums to twice the signed area; only its sign is used, to tell the winding.
    double area = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const Point& p = pts[i];
        const Point& q = pts[(i + 1) % n];
        area += p.x * q.y - q.x * p.y;
    }
    std::vector<std::size_t> idx(n);
    // Walks the outline backwards when its area is negative, so that from here on a convex corner
    // has a cross product of at least 0 whichever way the caller drew it.
    for (std::size_t i = 0; i < n; ++i) idx[i] = area >= 0 ? i : n - 1 - i;
    // A convex outline (circles, rectangles) is a fan: no ear search.
    // Every turn to the same side, and one turn around in all (a star turns more).
    bool convex = true;
    double turning = 0;
    for (std::size_t i = 0; i < n && convex; ++i) {
        const Point &a = pts[idx[i]], &b = pts[idx[(i + 1) % n]], &c = pts[idx[(i + 2) % n]];
        double cr = cross(a, b, c);
        convex = cr >= 0;
        double dot = (b.x - a.x) * (c.x - b.x) + (b.y - a.y) * (c.y - b.y);
        // Adds the signed angle turned at b. A square adds four quarter turns, 2 pi, while a
        // five-pointed star reaches 4 pi. A repeated point hides the turn at it: a 10 x 10 square
        // whose path ends on its first point again sums to 1.5 pi and goes to ear clipping.
        turning += std::atan2(cr, dot);
    }
    if (convex && std::abs(turning - 2 * std::numbers::pi) < 1e-6) {
        for (std::size_t i = 1; i + 1 < n; ++i) out.insert(out.end(), {idx[0], idx[i], idx[i + 1]});
        return out;
    }
    std::size_t guard = 0;
    // Each pass removes one corner or leaves the loop, so the guard is just a backstop against
    // running on.
    while (idx.size() > 3 && guard < n * n) {
        ++guard;
        bool clipped = false;
        for (std::size_t i = 0; i < idx.size(); ++i) {
            std::size_t ia = idx[(i + idx.size() - 1) % idx.size()], ib = idx[i], ic = idx[(i + 1) % idx.size()];
            const Point &a = pts[ia], &b = pts[ib], &c = pts[ic];
            double cr = cross(a, b, c);
            if (cr < 0) continue;  // reflex
            bool ear = true;
            // A corner with cr of 0 is a straight run or a repeated point. It is dropped with no
            // triangle, since it covers no area.
            if (cr > 0) {
                for (std::size_t j : idx) {
                    // Skips the ear's own corners by index, not by position, so another point
                    // lying on the same spot still counts as inside and blocks the ear.
                    if (j == ia || j == ib || j == ic) continue;
                    if (inTriangle(pts[j], a, b, c)) {
                        ear = false;
                        break;
                    }
                }
            }
            if (!ear) continue;
            if (cr > 0) out.insert(out.end(), {ia, ib, ic});
            idx.erase(idx.begin() + static_cast<std::ptrdiff_t>(i));
            clipped = true;
            // The erase has shifted the indices, so the search starts again from the first corner.
            break;
        }
        if (!clipped) break;  // not simple: fall back to a fan of what is left
    }
    // After a full clipping three corners are left, and this adds the last triangle.
    for (std::size_t i = 1; i + 1 < idx.size(); ++i) out.insert(out.end(), {idx[0], idx[i], idx[i + 1]});
    return out;
}

}  // namespace

// Waiting shapes and outlines are dropped, not flushed, and the line style goes too, so later
// outlines need a new lineStyle().
void Graphics::clear() {
    batches_.clear();
    fill_ = Fill();
    line_.reset();
    subpaths_.clear();
    pendingLines_.clear();
    current_.clear();
    pen_ = Point();
    bounds_ = Rectangle();
    hasBounds_ = false;
    changed();
}

// No thickness, or one that is not finite, turns outlines off; anything below 1 is drawn as 1. No
// flush is needed, because addSegment() has already put width and colour into the waiting
// vertices.
void Graphics::lineStyle(std::optional<double> thickness, std::uint32_t color, double alpha) {
    if (!thickness || !std::isfinite(*thickness)) {
        line_.reset();
    } else {
        Line l;
        l.thickness = std::max(*thickness, 1.0);
        unpack(color, alpha, l.r, l.g, l.b, l.a);
        line_ = l;
    }
    changed();
}

void Graphics::beginFill(std::uint32_t color, double alpha) {
    // Has to come before fill_ is replaced, or the shapes still waiting would be painted with the
    // new fill.
    flushFill();
    fill_ = Fill();
    fill_.kind = Fill::Kind::Solid;
    unpack(color, alpha, fill_.r, fill_.g, fill_.b, fill_.a);
    changed();
}

void Graphics::beginBitmapFill(runtime::Ref<BitmapData> bitmap, const Matrix* matrix, bool repeat, bool smooth) {
    flushFill();
    fill_ = Fill();
    // Leaves the fill kind at None, so the shapes that follow get outlines but no inside.
    if (!bitmap || bitmap->disposed()) {
        PTRACE("beginBitmapFill: no bitmap");
        changed();
        return;
    }
    fill_.kind = Fill::Kind::Bitmap;
    fill_.texture = std::move(bitmap);
    fill_.r = fill_.g = fill_.b = fill_.a = 1;
    Matrix m = matrix ? *matrix : Matrix();
    // The given matrix takes the bitmap into local space, while vertices need the way back. With
    // an identity matrix and a bitmap 64 wide, local x = 32 gives u = 0.5.
    m.invert();
    // local -> fill space -> texture coordinates
    m.scale(1.0 / fill_.texture->width(), 1.0 / fill_.texture->height());
    fill_.inverse = m;
    fill_.repeat = repeat;
    fill_.smooth = smooth;
    changed();
}

void Graphics::beginGradientFill(const std::string& type, const std::vector<std::uint32_t>& colors,
                                 const std::vector<double>& alphas, const std::vector<double>& ratios,
                                 const Matrix* matrix, const std::string& spreadMethod) {
    flushFill();
    fill_ = Fill();
    // Surplus entries are ignored: three colours with two alphas make two stops.
    std::size_t n = std::min({colors.size(), alphas.size(), ratios.size()});
    if (n == 0) {
        PTRACE("beginGradientFill: no colours");
        changed();
        return;
    }
    if (type != "linear") PTRACE("beginGradientFill: type \"" << type << "\" drawn as linear");
    if (spreadMethod != "pad") PTRACE("beginGradientFill: spread \"" << spreadMethod << "\" drawn as pad");
    // The ramp as a 256 x 1 image; pad spread is clamping at the ends.
    auto ramp = BitmapData::create(256, 1, true, 0);
    GradientRamp& last = lastRamp();
    if (!sameStops(last.colors, colors, n) || !sameStops(last.alphas, alphas, n) || !sameStops(last.ratios, ratios, n)) {
        last.colors.assign(colors.begin(), colors.begin() + static_cast<std::ptrdiff_t>(n));
        last.alphas.assign(alphas.begin(), alphas.begin() + static_cast<std::ptrdiff_t>(n));
        last.ratios.assign(ratios.begin(), ratios.begin() + static_cast<std::ptrdiff_t>(n));
        fillRamp(last.pixels, last.colors, last.alphas, last.ratios);
    }
    std::copy(last.pixels.begin(), last.pixels.end(), ramp->pixelsMutable().begin());
    ramp->markChanged();
    fill_.kind = Fill::Kind::Gradient;
    fill_.texture = ramp;
    fill_.r = fill_.g = fill_.b = fill_.a = 1;
    Matrix m = matrix ? *matrix : Matrix();
    m.invert();
    // gradient space -819.2..819.2 -> 0..1 across the ramp (texel centres at the ends)
    m.translate(819.2, 0);
    // Local x = 0 under an identity matrix becomes 819.2 / 1638.4 = 0.5, the middle of the ramp.
    // The y scale of 0 makes v the same for all points.
    m.scale(1.0 / 1638.4, 0);
    // Set after the scaling, which would wipe it out; it puts v at the middle of the ramp's single
    // row.
    m.ty = 0.5;
    fill_.inverse = m;
    fill_.repeat = false;
    fill_.smooth = true;
    changed();
}

void Graphics::endFill() {
    // The waiting shapes still need the fill that the next line removes.
    flushFill();
    fill_ = Fill();
    changed();
}

void Graphics::moveTo(double x, double y) {
    // Ends the path so far: it is queued for filling if it can be filled, otherwise forgotten.
    closeSubpath();
    pen_ = Point(x, y);
    current_.push_back(pen_);
    changed();
}

void Graphics::lineTo(double x, double y) {
    // The path may have been ended by a shape or a flush since the last point; it then goes on
    // from the pen, which those leave where it was.
    if (current_.empty()) current_.push_back(pen_);
    // Outlines get just the segments drawn here, whereas the fill joins the last point to the
    // first by itself.
    if (line_) addSegment(pen_.x, pen_.y, x, y);
    pen_ = Point(x, y);
    current_.push_back(pen_);
    changed();
}

void Graphics::shape(std::vector<Point> pts) {
    closeSubpath();
    if (line_) {
        for (std::size_t i = 0; i < pts.size(); ++i) {
            const Point& a = pts[i];
            // The modulo joins the last point to the first, so unlike a lineTo() path a shape's
            // outline is closed.
            const Point& b = pts[(i + 1) % pts.size()];
            addSegment(a.x, a.y, b.x, b.y);
        }
    }
    if (fill_.kind != Fill::Kind::None) {
        for (auto& p : pts) {
            Rectangle r(p.x, p.y, 0, 0);
            // The first point starts a box of no size at itself, so the origin is not drawn in: a
            // shape from 100 to 110 gets x = 100 and width 10. The corners must be read before pts
            // is moved away below.
            if (!hasBounds_) bounds_ = r, hasBounds_ = true;
            bounds_ = Rectangle(std::min(bounds_.x, p.x), std::min(bounds_.y, p.y),
                                std::max(bounds_.right(), p.x) - std::min(bounds_.x, p.x),
                                std::max(bounds_.bottom(), p.y) - std::min(bounds_.y, p.y));
        }
        subpaths_.push_back(std::move(pts));
    }
    changed();
}

void Graphics::drawRect(double x, double y, double w, double h) {
    shape({Point(x, y), Point(x + w, y), Point(x + w, y + h), Point(x, y + h)});
}

void Graphics::addEllipsePath(double cx, double cy, double rx, double ry, double startDeg, double endDeg,
                              std::vector<Point>& out) const {
    double span = (endDeg - startDeg) * std::numbers::pi / 180;
    // Aims at about 2 units of arc per step: a quarter circle of radius 10 is 15.7 long and takes
    // 8 steps, hence 9 points as both ends are included.
    int steps = std::clamp(static_cast<int>(std::ceil(std::max(rx, ry) * std::abs(span) / 2.0)), 2, 64);
    for (int i = 0; i <= steps; ++i) {
        double t = startDeg * std::numbers::pi / 180 + span * i / steps;
        out.emplace_back(cx + rx * std::cos(t), cy + ry * std::sin(t));
    }
}

void Graphics::drawRoundRect(double x, double y, double w, double h, double ew, std::optional<double> ehOpt) {
    double eh = ehOpt.value_or(ew);
    // The corner sizes are full widths, so they are halved, then held to half the side so that
    // opposite arcs cannot overlap: 30 on a width of 20 gives rx = 10.
    double rx = std::clamp(ew / 2, 0.0, std::abs(w) / 2), ry = std::clamp(eh / 2, 0.0, std::abs(h) / 2);
    if (rx <= 0 || ry <= 0) {
        drawRect(x, y, w, h);
        return;
    }
    std::vector<Point> pts;
    // The arcs follow one another by angle, each starting where the straight side from the last
    // one ends, so the sides need no points of their own.
    addEllipsePath(x + w - rx, y + ry, rx, ry, -90, 0, pts);
    addEllipsePath(x + w - rx, y + h - ry, rx, ry, 0, 90, pts);
    addEllipsePath(x + rx, y + h - ry, rx, ry, 90, 180, pts);
    addEllipsePath(x + rx, y + ry, rx, ry, 180, 270, pts);
    shape(std::move(pts));
}

void Graphics::drawCircle(double x, double y, double radius) {
    if (radius <= 0) return;
    // About 3 units of outline per step: radius 10 has a circumference of 62.8 and gets 21 steps.
    int steps = std::clamp(static_cast<int>(std::ceil(radius * 2 * std::numbers::pi / 3)), 16, 256);
    std::vector<Point> pts;
    // Stops short of the full turn: repeating the first point would hide a turn from triangulate()
    // and cost the circle its quick fan.
    for (int i = 0; i < steps; ++i) {
        double t = 2 * std::numbers::pi * i / steps;
        pts.emplace_back(x + radius * std::cos(t), y + radius * std::sin(t));
    }
    shape(std::move(pts));
}

void Graphics::appendBatch(GraphicsBatch batch) {
    // Shapes drawn earlier must enter batches_ first, or they would end up over this batch.
    flushFill();
    for (auto& v : batch.vertices) {
        if (!hasBounds_) bounds_ = Rectangle(v.x, v.y, 0, 0), hasBounds_ = true;
        double l = std::min<double>(bounds_.x, v.x), t = std::min<double>(bounds_.y, v.y);
        double r = std::max<double>(bounds_.right(), v.x), b = std::max<double>(bounds_.bottom(), v.y);
        bounds_ = Rectangle(l, t, r - l, b - t);
    }
    batches_.push_back(std::move(batch));
    changed();
}

const std::vector<GraphicsBatch>& Graphics::batches() const {
    // An open path of fewer than three points cannot be filled and is left alone, so lineTo() can
    // go on with it. A longer one is ended by the flush, and the next lineTo() starts a new path
    // at the pen.
    if (!subpaths_.empty() || !pendingLines_.empty() || current_.size() >= 3) flushFill();
    return batches_;
}

Rectangle Graphics::bounds() const { return hasBounds_ ? bounds_ : Rectangle(); }

void Graphics::closeSubpath() const {
    // Shorter paths, and those drawn without a fill, are discarded; their outlines are already in
    // pendingLines_.
    if (current_.size() >= 3 && fill_.kind != Fill::Kind::None) {
        for (auto& p : current_) {
            if (!hasBounds_) bounds_ = Rectangle(p.x, p.y, 0, 0), hasBounds_ = true;
            double l = std::min(bounds_.x, p.x), t = std::min(bounds_.y, p.y);
            double r = std::max(bounds_.right(), p.x), b = std::max(bounds_.bottom(), p.y);
            bounds_ = Rectangle(l, t, r - l, b - t);
        }
        subpaths_.push_back(current_);
    }
    current_.clear();
}

GraphicsBatch& Graphics::batchFor(const runtime::Ref<BitmapData>& tex, bool smooth, bool repeat) const {
    // Only the last batch may be extended: adding to an earlier one would put new triangles
    // beneath what was drawn between. Untextured triangles share a batch whatever their colour,
    // which each vertex carries. The reference returned is good until the next batch is added.
    if (!batches_.empty()) {
        GraphicsBatch& last = batches_.back();
        if (last.texture == tex && last.blend == BlendMode::NORMAL && (!tex || (last.smooth == smooth && last.repeat == repeat)))
            return last;
    }
    GraphicsBatch b;
    b.texture = tex;
    b.smooth = smooth;
    b.repeat = repeat;
    batches_.push_back(std::move(b));
    return batches_.back();
}

GraphicsVertex Graphics::vertexAt(const Fill& f, double x, double y) const {
    GraphicsVertex v{static_cast<float>(x), static_cast<float>(y), 0, 0, f.r, f.g, f.b, f.a};
    // Without a texture u and v stay 0; with one, the fill's inverse matrix gives them from the
    // local position.
    if (f.texture) {
        Point p = f.inverse.transformPoint(x, y);
        v.u = static_cast<float>(p.x);
        v.v = static_cast<float>(p.y);
    }
    return v;
}

void Graphics::flushFill() const {
    // Brings the open path in under the current fill, before subpaths_ is looked at.
    closeSubpath();
    if (!subpaths_.empty()) {
        GraphicsBatch& batch = batchFor(fill_.texture, fill_.smooth, fill_.repeat);
        // Each path is triangulated alone, so one inside another is painted over it, not cut out
        // of it.
        for (auto& path : subpaths_) {
            for (std::size_t i : triangulate(path)) batch.vertices.push_back(vertexAt(fill_, path[i].x, path[i].y));
        }
        subpaths_.clear();
    }
    // Outlines go over their fill.
    if (!pendingLines_.empty()) {
        // Holds the outlines of all shapes since the last flush, so two overlapping rectangles
        // under one fill show both outlines above both insides.
        GraphicsBatch& lines = batchFor(nullptr, false, false);
        lines.vertices.insert(lines.vertices.end(), pendingLines_.begin(), pendingLines_.end());
        pendingLines_.clear();
    }
}

void Graphics::addSegment(double x0, double y0, double x1, double y1) const {
    double dx = x1 - x0, dy = y1 - y0, len = std::hypot(dx, dy);
    // A segment of no length has no direction and would divide by zero below, so it draws nothing.
    if (len == 0) return;
    double h = line_->thickness / 2;
    // Extend by half the thickness so corners close.
    double ux = dx / len * h, uy = dy / len * h;
    double nx = -uy, ny = ux;
    Point p[4] = {Point(x0 - ux + nx, y0 - uy + ny), Point(x1 + ux + nx, y1 + uy + ny), Point(x1 + ux - nx, y1 + uy - ny),
                  Point(x0 - ux - nx, y0 - uy - ny)};
    auto vert = [&](const Point& q) {
        return GraphicsVertex{static_cast<float>(q.x), static_cast<float>(q.y), 0, 0, line_->r, line_->g, line_->b, line_->a};
    };
    // Two triangles sharing the diagonal from p[0] to p[2].
    for (int i : {0, 1, 2, 0, 2, 3}) pendingLines_.push_back(vert(p[i]));
    for (auto& q : p) {
        if (!hasBounds_) bounds_ = Rectangle(q.x, q.y, 0, 0), hasBounds_ = true;
        double l = std::min(bounds_.x, q.x), t = std::min(bounds_.y, q.y);
        double r = std::max(bounds_.right(), q.x), b = std::max(bounds_.bottom(), q.y);
        bounds_ = Rectangle(l, t, r - l, b - t);
    }
}


const Graphics::Digest& Graphics::digest() const {
    const std::vector<GraphicsBatch>& all = batches();  // a pending fill first
    // The version alone decides whether the kept digest still holds, so whatever alters the
    // drawing has to call changed().
    if (digest_.version == version_) return digest_;
    Digest d;
    d.version = version_;
    // The box starts inside out, so the first vertex sets all four sides; a drawing with no
    // vertices keeps x0 above x1.
    d.x0 = d.y0 = INFINITY;
    d.x1 = d.y1 = -INFINITY;
    for (const GraphicsBatch& batch : all) {
        d.vertices += batch.vertices.size();
        for (const GraphicsVertex& v : batch.vertices) {
            d.x0 = std::min(d.x0, v.x);
            d.y0 = std::min(d.y0, v.y);
            d.x1 = std::max(d.x1, v.x);
            d.y1 = std::max(d.y1, v.y);
            // Packs the floats' bits in pairs, so the hash depends on exact values and vertex
            // order. Texture, blend mode, smoothing and repeat are not in it; whoever compares
            // digests must take those from the batches.
            const float f[8] = {v.x, v.y, v.u, v.v, v.r, v.g, v.b, v.a};
            for (int i = 0; i < 8; i += 2)
                d.hash = mixHash(d.hash, static_cast<std::uint64_t>(std::bit_cast<std::uint32_t>(f[i])) << 32 |
                                             std::bit_cast<std::uint32_t>(f[i + 1]));
        }
    }
    digest_ = d;
    return digest_;
}

}  // namespace platform
