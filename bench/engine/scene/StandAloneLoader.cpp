/*
 * Builds a Box2D world and tile grids from a scene's XML and tile file, and compares two such
 * worlds. load() resets the scene, parses the XML, unpacks the run-length tile layers and hands
 * the root element to buildWorld(), which creates the bodies first and then the joints that refer
 * to them. Polygon regions pass through Outline, which cleans the points and cuts them into convex
 * pieces before addConvex() fits them to Box2D's vertex limit. Pixel lengths are divided by
 * physicsScale on their way into Box2D. differences() walks both worlds in list order, so the
 * order of creation here is part of the result.
 */
#include "bench/engine/scene/StandAloneLoader.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <utility>

namespace standalone {

// A file that cannot be opened and an empty file both give an empty vector, so callers cannot tell
// them apart.
std::vector<std::uint8_t> wholeFile(const std::filesystem::path& p) {
    std::vector<std::uint8_t> bytes;
    if (FILE* f = std::fopen(p.c_str(), "rb")) {
        std::fseek(f, 0, SEEK_END);
        const long size = std::ftell(f);
        std::fseek(f, 0, SEEK_SET);
        if (size > 0) {
            bytes.resize(static_cast<std::size_t>(size));
            // The second resize trims the buffer to what fread delivered, so a short read leaves
            // no zero padding at the end.
            bytes.resize(std::fread(bytes.data(), 1, bytes.size(), f));
        }
        std::fclose(f);
    }
    return bytes;
}

// Big-endian read with no bounds check: the caller must make sure that at + 3 is inside the
// vector. The bytes are widened to unsigned before shifting so that a high first byte does not
// shift into a sign bit.
std::int32_t be32(const std::vector<std::uint8_t>& b, std::size_t at) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(b[at]) << 24 | static_cast<std::uint32_t>(b[at + 1]) << 16 |
                                     static_cast<std::uint32_t>(b[at + 2]) << 8 | b[at + 3]);
}
// The result is signed, so the bytes FF FF give -1; a caller that wants the raw 16 bits has to
// mask it.
std::int16_t be16(const std::vector<std::uint8_t>& b, std::size_t at) {
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(b[at] << 8 | b[at + 1]));
}

namespace {

// These two factors agree with pi/180 and 180/pi to about thirteen significant digits, not to full
// double precision.
constexpr double kRadians = 0.01745329251994278;
constexpr double kDegrees = 57.29577951308402;

double trunc(double v) { return std::trunc(v); }
// Halves go towards positive infinity, unlike std::round: 2.5 gives 3, but -2.5 gives -2.
double roundUp(double v) { return std::floor(v + 0.5); }

// "n,x1,y1,x2,y2,..." read as numbers: the count first, then the pairs.
std::vector<double> numberList(const char* text) {
    std::vector<double> out;
    for (char* end = nullptr; *text; text = end) {
        // Text that is not a number adds a 0 and then ends the list, because strtod leaves end at
        // text: "2,5,x" gives 2, 5, 0.
        out.push_back(std::strtod(text, &end));
        if (end == text) break;
        while (*end == ',' || *end == ' ') ++end;
    }
    return out;
}

// Points of a "pts" list: as many as it claims and holds.
struct Point {
    double x = 0, y = 0;
};
std::vector<Point> pointList(const std::vector<double>& items) {
    std::vector<Point> out;
    if (items.empty()) return out;
    // The smaller of the claimed count and the pairs present wins. "3,0,0,4,0" claims three points
    // but holds two pairs, so two come back; a count of zero or less gives none.
    const std::size_t n = std::min(items[0] > 0 ? static_cast<std::size_t>(items[0]) : 0, (items.size() - 1) / 2);
    out.reserve(n);
    for (std::size_t k = 0; k < n; ++k) out.push_back({items[2 * k + 1], items[2 * k + 2]});
    return out;
}

// ---- convex pieces of a simple polygon (Bayazit's cuts from reflex vertices)

class Outline {
public:
    // Puts the points in the form split() relies on: no repeated neighbours, no corner on a
    // straight line, and a positive turn at convex corners. Repeats go first, since a zero-length
    // edge would make the corners at both its ends look straight.
    explicit Outline(std::vector<Point> pts) : p_(std::move(pts)) {
        drop([this](int i) { return distance2(at(i), at(i + 1)) > kTiny; });
        drop([this](int i) { return crossing(at(i - 1), at(i), at(i), at(i + 1)).has_value(); });
        if (p_.empty()) return;
        // The point with the lowest y, and the largest x among equals, is on the hull and so is
        // convex. Its turn therefore gives the direction of the whole outline, and a turn that is
        // not positive means the order must be reversed.
        int br = 0;
        for (int i = 1; i < size(); ++i)
            if (at(i).y < at(br).y || (at(i).y == at(br).y && at(i).x > at(br).x)) br = i;
        if (!(area(at(br - 1), at(br), at(br + 1)) > 0)) std::reverse(p_.begin(), p_.end());
    }
    const std::vector<Point>& points() const { return p_; }

    // Each convex piece, depth first, the smaller part of a cut first.
    template <class F>
    void pieces(F&& piece) const {
        // Bounds the work on outlines whose cuts never settle, such as ones that cross themselves.
        // Five corners allow 5 * 8 + 64 = 104 outlines to be handled; after that the pending ones
        // are not reported.
        int budget = size() * 8 + 64;
        std::vector<Outline> pending{*this};
        while (!pending.empty()) {
            Outline o = std::move(pending.back());
            pending.pop_back();
            if (o.size() < 3) continue;
            if (--budget < 0) return;
            auto cut = o.split();
            if (!cut) {
                piece(o.p_);
                continue;
            }
            auto& [lower, upper] = *cut;
            // The stack hands back what was pushed last, so the smaller part has to end up in
            // upper. Swapping these would change the order of the pieces and with it the order of
            // the fixtures.
            if (lower.size() < upper.size()) std::swap(lower, upper);
            pending.push_back(std::move(lower));
            pending.push_back(std::move(upper));
        }
    }

private:
    // The smallest normal double, so the tests against it catch what is zero in practice; points
    // that are merely close together are kept.
    static constexpr double kTiny = 2.2250738585072014e-308;
    static constexpr double kHuge = 1.7976931348623157e308;
    std::vector<Point> p_;

    int size() const { return static_cast<int>(p_.size()); }
    // Wraps an index in either direction, so at(-1) is the last point and at(size()) the first.
    // The outline must not be empty, as the size is the divisor.
    const Point& at(int i) const {
        int k = (i + size()) % size();
        if (k < 0) k += size();
        return p_[static_cast<std::size_t>(k)];
    }
    template <class Keep>
    void drop(Keep keep) {
        // keep() looks at neighbours through p_, so the survivors are gathered separately and p_
        // stays whole until each point has been judged. In a run of equal points the last one
        // survives.
        std::vector<Point> out;
        for (int i = 0; i < size(); ++i)
            if (keep(i)) out.push_back(at(i));
        p_ = std::move(out);
    }
    // Twice the signed area of the triangle. It is positive when c lies on the side of the line
    // from a to b that convex corners turn towards, and zero when the three are in line.
    static double area(const Point& a, const Point& b, const Point& c) {
        return (b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y);
    }
    static double distance2(const Point& a, const Point& b) { return (a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y); }
    // Intersects the endless lines through both pairs, not the segments, by solving two equations
    // of the form a*x + b*y = c. Parallel lines give nothing, which is also how the constructor
    // finds straight corners.
    static std::optional<Point> crossing(const Point& p1, const Point& p2, const Point& q1, const Point& q2) {
        const double a1 = p2.y - p1.y, b1 = p1.x - p2.x, c1 = a1 * p1.x + b1 * p1.y;
        const double a2 = q2.y - q1.y, b2 = q1.x - q2.x, c2 = a2 * q1.x + b2 * q1.y;
        const double det = a1 * b2 - a2 * b1;
        if (!(std::abs(det) > kTiny)) return std::nullopt;
        return Point{(b2 * c1 - b1 * c2) / det, (a1 * c2 - a2 * c1) / det};
    }
    // Copies the points from lower to upper, both included, running past the end when lower is not
    // below upper. With six points, range(3, 0) gives points 3, 4, 5 and 0.
    std::vector<Point> range(int lower, int upper) const {
        std::vector<Point> out;
        if (lower < upper) {
            for (int i = lower; i <= upper && i < size(); ++i) out.push_back(p_[static_cast<std::size_t>(i)]);
        } else {
            for (int i = std::max(lower, 0); i < size(); ++i) out.push_back(p_[static_cast<std::size_t>(i)]);
            for (int i = 0; i <= upper && i < size(); ++i) out.push_back(p_[static_cast<std::size_t>(i)]);
        }
        return out;
    }
    // Cuts at the first reflex corner i, or returns nothing when the outline is convex. For (0,0)
    // (4,0) (4,2) (2,2) (2,4) (0,4) that corner is (2,2); its two edges extended hit the outline
    // at (0,2) and (2,0), the one corner between those hits is (0,0), and the cut from (2,2) to
    // (0,0) leaves two four-sided parts.
    std::optional<std::pair<Outline, Outline>> split() const {
        const int n = size();
        for (int i = 0; i < n; ++i) {
            if (!(area(at(i - 1), at(i), at(i + 1)) < 0)) continue;
            double lowerDist = kHuge, upperDist = kHuge;
            Point lowerHit, upperHit;
            int lowerIndex = 0, upperIndex = 0;
            for (int j = 0; j < n; ++j) {
                // Extends the edge that arrives at i and looks for outline edges j-1 to j that
                // cross it from the right side to the left. The further area test rejects
                // crossings behind the corner, and the nearest remaining one is kept.
                if (area(at(i - 1), at(i), at(j)) > 0 && area(at(i - 1), at(i), at(j - 1)) <= 0) {
                    if (auto p = crossing(at(i - 1), at(i), at(j), at(j - 1)); p && area(at(i + 1), at(i), *p) < 0) {
                        if (const double d = distance2(at(i), *p); d < lowerDist) {
                            lowerDist = d;
                            lowerHit = *p;
                            lowerIndex = j;
                        }
                    }
                }
                // The mirror case: the edge that leaves i, extended backwards, against the outline
                // edges from j to j+1.
                if (area(at(i + 1), at(i), at(j + 1)) > 0 && area(at(i + 1), at(i), at(j)) <= 0) {
                    if (auto p = crossing(at(i + 1), at(i), at(j), at(j + 1)); p && area(at(i - 1), at(i), *p) > 0) {
                        if (const double d = distance2(at(i), *p); d < upperDist) {
                            upperDist = d;
                            upperHit = *p;
                            upperIndex = j;
                        }
                    }
                }
            }
            // Both hits are on the same outline edge, so no existing corner lies between them. A
            // new point halfway between the hits is added to both parts to close them.
            if (lowerIndex == (upperIndex + 1) % n) {
                const Point mid{(lowerHit.x + upperHit.x) / 2, (lowerHit.y + upperHit.y) / 2};
                std::vector<Point> lo = Outline(range(i, upperIndex)).p_, up = Outline(range(lowerIndex, i)).p_;
                lo.push_back(mid);
                up.push_back(mid);
                return std::pair{Outline(std::move(lo)), Outline(std::move(up))};
            }
            // Unrolls the index range past the end so the loop can count upwards; j % n brings the
            // chosen corner back into range.
            if (lowerIndex > upperIndex) upperIndex += n;
            double closest = kHuge;
            int closestIndex = 0;
            for (int j = lowerIndex; j <= upperIndex; ++j) {
                // Keeps corners inside the wedge formed by the two extended edges. A cut to one of
                // these takes away the reflex angle at i in both parts.
                if (area(at(i - 1), at(i), at(j)) >= 0 && area(at(i + 1), at(i), at(j)) <= 0) {
                    if (const double d = distance2(at(i), at(j)); d < closest) {
                        closest = d;
                        closestIndex = j % n;
                    }
                }
            }
            return std::pair{Outline(range(i, closestIndex)), Outline(range(closestIndex, i))};
        }
        return std::nullopt;
    }
};

// ---- shapes in physics units

struct Shape {
    bool circle = false;
    b2CircleShape round;
    b2PolygonShape polygon;
    // The pointer leads into this Shape, so it is good only while the Shape stays where it is;
    // growing the vector that holds it would move it.
    const b2Shape* get() const { return circle ? static_cast<const b2Shape*>(&round) : &polygon; }
};

// True when the turn of the first bend that turns is not clockwise (y down).
bool turnsLeft(const std::vector<b2Vec2>& v) {
    // Straight bends are skipped and the first real one decides. With fewer than three points, or
    // all of them in line, the answer is true.
    for (std::size_t i = 2; i < v.size(); ++i) {
        const b2Vec2 a = v[i - 1] - v[i - 2], b = v[i] - v[i - 1];
        const double t = static_cast<double>(a.x) * b.y - static_cast<double>(a.y) * b.x;
        if (t != 0) return !(t < 0);
    }
    return true;
}

// A convex outline of up to Box2D's vertex count as one polygon, a longer one as a fan.
void addConvex(const std::vector<b2Vec2>& v, std::vector<Shape>& out) {
    auto add = [&](const b2Vec2* p, int count) {
        Shape s;
        s.polygon.Set(p, count);
        out.push_back(s);
    };
    if (v.size() <= static_cast<std::size_t>(b2_maxPolygonVertices)) {
        add(v.data(), static_cast<int>(v.size()));
        return;
    }
    // Each fan part holds v[0] and up to step + 1 further corners, and neighbouring parts share
    // one. With a limit of 8 the step is 6, so ten corners become 0 to 7 and then 0, 7, 8, 9.
    const std::size_t step = static_cast<std::size_t>(b2_maxPolygonVertices) - 2;
    for (std::size_t i = 1; i + 1 < v.size(); i += step) {
        std::vector<b2Vec2> fan{v[0]};
        for (std::size_t j = i; j <= std::min(i + step, v.size() - 1); ++j) fan.push_back(v[j]);
        add(fan.data(), static_cast<int>(fan.size()));
    }
}

// One convex piece of a region's outline (pixels, from the region's corner)
// as polygons about the region's middle: `corner` in physics units, `size` in pixels.
void addRegionPiece(const std::vector<Point>& piece, b2Vec2 corner, double scale, double w0, double h0,
                    std::vector<Shape>& out) {
    // These starting values assume pixel coordinates between 0 and 10000000; outside that range
    // the measured box would not fit the points.
    double minX = 10000000, minY = 10000000, maxX = 0, maxY = 0;
    std::vector<b2Vec2> v;
    std::vector<Point> px = piece;
    v.reserve(px.size());
    for (const Point& p : px) {
        v.emplace_back(static_cast<float>(p.x / scale), static_cast<float>(p.y / scale));
        minX = std::min(minX, p.x), minY = std::min(minY, p.y), maxX = std::max(maxX, p.x), maxY = std::max(maxY, p.y);
    }
    // Both lists are turned together because v[k] is overwritten from px[k] below.
    if (!turnsLeft(v)) std::reverse(px.begin(), px.end()), std::reverse(v.begin(), v.end());
    const double w = maxX - minX, h = maxY - minY;
    // minX is captured in baseX before the centring changes it, so the two cancel out below. For a
    // piece from 0 to 20 in a region 100 wide at corner 0, w is 20, minX becomes 40, and the point
    // at 20 lands at 20 - 10 - 40 + 0 = -30, which is its distance from the region's middle at 50.
    const double baseX = minX - corner.x * scale, baseY = minY - corner.y * scale;
    if (w < w0) minX += std::abs(w0 - w) * 0.5;
    if (h < h0) minY += std::abs(h0 - h) * 0.5;
    for (std::size_t k = 0; k < px.size(); ++k)
        v[k].Set(static_cast<float>((px[k].x - w * 0.5 - minX + baseX) / scale),
                 static_cast<float>((px[k].y - h * 0.5 - minY + baseY) / scale));
    if (!turnsLeft(v)) std::reverse(v.begin(), v.end());
    std::vector<Point> again;
    again.reserve(v.size());
    for (const b2Vec2& p : v) again.push_back({p.x, p.y});
    // Rounding to float can make points coincide or fall in line, so the moved piece goes through
    // Outline again, which drops such points and cuts once more if a reflex corner has appeared.
    Outline(std::move(again)).pieces([&](const std::vector<Point>& convex) {
        std::vector<b2Vec2> c;
        c.reserve(convex.size());
        for (const Point& p : convex) c.emplace_back(static_cast<float>(p.x), static_cast<float>(p.y));
        addConvex(c, out);
    });
}

// The shapes of a region or terrain region element.
std::vector<Shape> regionShapes(pugi::xml_node e, b2Vec2 corner, double scale) {
    std::vector<Shape> out;
    const std::string_view type = e.attribute("type").as_string();
    const double w = e.attribute("w").as_double(), h = e.attribute("h").as_double();
    if (type == "box") {
        Shape s;
        s.polygon.SetAsBox(static_cast<float>(w / scale / 2), static_cast<float>(h / scale / 2));
        out.push_back(s);
    } else if (type == "poly") {
        const std::vector<Point> pts = pointList(numberList(e.attribute("pts").as_string()));
        // Fewer than three points enclose nothing. The empty result still leads to a body, only
        // one without fixtures.
        if (pts.size() < 3) return out;
        Outline(pts).pieces([&](const std::vector<Point>& piece) { addRegionPiece(piece, corner, scale, w, h, out); });
    } else {
        // Any other type, a missing one included, is treated as a circle.
        Shape s;
        s.circle = true;
        s.round.m_radius = static_cast<float>(e.attribute("rad").as_double() / scale);
        out.push_back(s);
    }
    return out;
}

// Keeps the pointer it is given, so the shape must outlive the CreateFixture call, where Box2D
// makes its own copy.
b2FixtureDef plainFixture(const b2Shape* shape, bool sensor) {
    b2FixtureDef fd;
    fd.shape = shape;
    fd.friction = 1;
    fd.restitution = 0;
    fd.density = 0.1f;
    fd.isSensor = sensor;
    return fd;
}

// A region's or terrain region's body: the first shape, then every piece again
// (a circle stands alone).
b2Body* regionBody(b2World& world, b2BodyType type, b2Vec2 at, const std::vector<Shape>& shapes, bool sensor) {
    b2BodyDef def;
    def.type = type;
    def.position = at;
    def.fixedRotation = true;
    def.allowSleep = false;
    b2Body* body = world.CreateBody(&def);
    // Without shapes the body still exists and still counts, so the body list keeps its order.
    if (shapes.empty()) return body;
    b2FixtureDef fd = plainFixture(shapes.front().get(), sensor);
    body->CreateFixture(&fd);
    if (shapes.front().circle) return body;
    // Starts at the first shape again on purpose of the count: a box ends up with two equal
    // fixtures, and a polygon of three pieces with four. Skipping the repeat would change the
    // fixture lists that differences() compares.
    for (const Shape& s : shapes) {
        fd.shape = s.get();
        body->CreateFixture(&fd);
    }
    return body;
}

// The width and height, in whole pixels, of the shapes' box.
std::pair<double, double> extent(const std::vector<Shape>& shapes, double scale) {
    if (shapes.empty()) return {1, 1};
    if (shapes.front().circle) return {2 * shapes.front().round.m_radius * scale, 2 * shapes.front().round.m_radius * scale};
    b2Transform identity;
    identity.SetIdentity();
    b2AABB box, piece;
    // Box2D widens a polygon's box by its skin radius on each side, so the measured size is
    // slightly larger than the corners alone before it is rounded.
    shapes.front().get()->ComputeAABB(&box, identity, 0);
    for (const Shape& s : shapes) {
        s.get()->ComputeAABB(&piece, identity, 0);
        box.Combine(piece);
    }
    return {std::floor(std::fabs(box.lowerBound.x - box.upperBound.x) * scale + 0.5),
            std::floor(std::fabs(box.lowerBound.y - box.upperBound.y) * scale + 0.5)};
}

struct Placed {
    b2Body* body = nullptr;
    double width = 0, height = 0;  // pixels
};

// The actor's body: its type's fixtures shifted from the frame's middle to its
// origin, placed with the frame's top-left corner at (x, y) and turned about
// its origin by `angle` degrees.
b2Body* actorBody(b2World& world, const TypeBody& t, double x, double y, double angle, double scale) {
    b2BodyDef def;
    def.type = t.type;
    def.fixedRotation = t.fixedRotation;
    def.bullet = t.bullet;
    def.allowSleep = false;
    b2Body* body = world.CreateBody(&def);
    if (t.bullet) world.SetContinuousPhysics(true);
    const double w = t.frameWidth, h = t.frameHeight;
    // Fixtures are stored about the frame's middle but the body turns about its origin. For a
    // frame 32 wide with its origin at 10, each fixture moves 6 pixels to the right.
    const b2Vec2 shift(static_cast<float>((w * 0.5 - t.originX) / scale), static_cast<float>((h * 0.5 - t.originY) / scale));
    for (const TypeFixture& f : t.fixtures) {
        b2FixtureDef fd;
        fd.density = f.density;
        // A type with its own friction overrides both friction and restitution of its fixtures;
        // density and the sensor flag still come from the fixture.
        fd.friction = t.ownFriction ? t.friction : f.friction;
        fd.restitution = t.ownFriction ? t.restitution : f.restitution;
        fd.isSensor = f.sensor;
        b2CircleShape round;
        b2PolygonShape polygon;
        if (f.circle) {
            round.m_radius = f.round.m_radius;
            round.m_p = f.round.m_p + shift;
            fd.shape = &round;
        } else {
            b2Vec2 v[b2_maxPolygonVertices];
            for (int i = 0; i < f.polygon.m_count; ++i) v[i] = f.polygon.m_vertices[i] + shift;
            polygon.Set(v, f.polygon.m_count);
            fd.shape = &polygon;
        }
        body->CreateFixture(&fd);
    }
    // Has to come after the fixtures, because adding one with density makes Box2D work the mass
    // out again and would overwrite these values. The centre is put at the body's origin.
    b2MassData md;
    md.mass = t.mass;
    md.I = t.inertia;
    md.center.SetZero();
    body->SetMassData(&md);

    // The origin point's offset from the frame's middle, in whole pixels.
    const double ox = trunc(t.originX), oy = trunc(t.originY);
    // The order of the truncations matters to the pixel. With a width of 33 and an origin of 20,
    // nx is trunc(3.5) = 3 and the body goes to x + 16 + 3 = x + 19; an origin of 10 gives -6 and
    // x + 10.
    double nx = trunc(ox - w * 0.5), ny = trunc(oy - h * 0.5);
    b2Vec2 at(static_cast<float>((x + std::floor(w * 0.5) + nx) / scale),
              static_cast<float>((y + std::floor(h * 0.5) + ny) / scale));
    float turn = 0;
    if (angle != 0) {
        turn = static_cast<float>(angle * kRadians);
        if (nx != 0 || ny != 0) {
            // Turned about the middle, then the pivot put back where the origin is.
            const double cx = trunc(w * 0.5), cy = trunc(h * 0.5);
            // Both come to zero for frame sizes that are not negative, as cutting off a fraction
            // moves the middle by less than a pixel. The line below thus moves the position from
            // the origin to the frame's middle.
            const double mx = trunc(cx - w * 0.5), my = trunc(cy - h * 0.5);
            at.Set(static_cast<float>(at.x + (mx - nx) / scale), static_cast<float>(at.y + (my - ny) / scale));
            double px = at.x, py = at.y;
            // Swings the origin around the middle; turns of less than a whole degree skip this,
            // and the two shifts around it cancel. In a 32 by 32 frame with origin (10,16) turned
            // by 90 degrees, px gains 16 - 10 = 6 and py gains 16 - 22 = -6, so after the shift
            // back the origin is at (16,10).
            if ((mx != nx || my != ny) && trunc(static_cast<double>(turn) * kDegrees) != 0) {
                const double before = std::atan2(-my, -mx) + turn, after = std::atan2(-ny, -nx) + turn;
                const double d0 = std::sqrt(mx * mx + my * my), d1 = std::sqrt(nx * nx + ny * ny);
                px += (roundUp(std::cos(before) * d0 + cx) - roundUp(std::cos(after) * d1 + ox)) / scale;
                py += (roundUp(std::sin(before) * d0 + cy) - roundUp(std::sin(after) * d1 + oy)) / scale;
            }
            px += (nx - mx) / scale;
            py += (ny - my) / scale;
            at.Set(static_cast<float>(px), static_cast<float>(py));
        }
    }
    body->SetTransform(at, turn);
    return body;
}

// Where a joint holds a body: a static body at its box's middle, any other at its mass centre.
b2Vec2 holdAt(const Placed& p, double scale) {
    if (p.body->GetType() == b2_staticBody)
        return b2Vec2(static_cast<float>(p.width / scale / 2), static_cast<float>(p.height / scale / 2));
    return p.body->GetLocalCenter();
}

struct Element {
    int id;
    pugi::xml_node node;
};
std::vector<Element> byID(pugi::xml_node list, const char* key) {
    std::vector<Element> out;
    for (pugi::xml_node e = list.first_child(); e; e = e.next_sibling()) out.push_back({e.attribute(key).as_int(), e});
    // The sort must be stable so that elements with equal ids, or with no id and therefore 0, keep
    // their document order. That order decides where bodies and joints sit in the world's lists.
    std::stable_sort(out.begin(), out.end(), [](const Element& a, const Element& b) { return a.id < b.id; });
    return out;
}

void buildWorld(pugi::xml_node root, const Types& types, Scene& scene) {
    const double scale = types.physicsScale;
    scene.world = std::make_unique<b2World>(b2Vec2(static_cast<float>(root.attribute("gravx").as_double()),
                                                   static_cast<float>(root.attribute("gravy").as_double())));
    b2World& world = *scene.world;
    world.SetWarmStarting(true);

    // Outlines: one static body of edges each, the first edge closing the loop again.
    for (pugi::xml_node e = root.child("terrain").first_child(); e; e = e.next_sibling()) {
        std::vector<b2Vec2> pts;
        for (const Point& p : pointList(numberList(e.attribute("pts").as_string())))
            pts.emplace_back(static_cast<float>(p.x / scale), static_cast<float>(p.y / scale));
        b2BodyDef def;
        def.type = b2_staticBody;
        def.fixedRotation = true;
        def.allowSleep = false;
        def.position.Set(static_cast<float>(e.attribute("x").as_double() / scale),
                         static_cast<float>(e.attribute("y").as_double() / scale));
        b2Body* body = world.CreateBody(&def);
        const std::size_t m = pts.size();
        // Runs to m inclusive, so four points give the edges 0-1, 1-2, 2-3, 3-0 and 0-1 again.
        // With no points the body stays empty.
        for (std::size_t i = 0; i <= m && m > 0; ++i) {
            const b2Vec2& a = pts[i % m];
            const b2Vec2& b = pts[(i + 1) % m];
            // Edges shorter than Box2D's slop are left out, so the number of fixtures can be lower
            // than m + 1.
            if (b2DistanceSquared(a, b) < b2_linearSlop * b2_linearSlop) continue;
            b2EdgeShape edge;
            edge.SetTwoSided(a, b);
            // The neighbouring corners do not affect a two-sided edge's collisions, but
            // shapeDifference() compares them.
            edge.m_vertex0 = pts[i == 0 ? m - 1 : i - 1];
            edge.m_vertex3 = pts[(i + 2) % m];
            b2FixtureDef fd = plainFixture(&edge, false);
            body->CreateFixture(&fd);
        }
    }
    // Regions: dynamic sensors at their corner.
    for (const Element& r : byID(root.child("regions"), "id")) {
        const b2Vec2 corner(static_cast<float>(r.node.attribute("x").as_double() / scale),
                            static_cast<float>(r.node.attribute("y").as_double() / scale));
        regionBody(world, b2_dynamicBody, corner, regionShapes(r.node, corner, scale), true);
    }
    // Terrain regions: static and solid, at the middle of their box.
    for (const Element& r : byID(root.child("terrainRegions"), "id")) {
        const double x = r.node.attribute("x").as_double(), y = r.node.attribute("y").as_double();
        const b2Vec2 corner(static_cast<float>(x / scale), static_cast<float>(y / scale));
        const std::vector<Shape> shapes = regionShapes(r.node, corner, scale);
        const auto [w, h] = extent(shapes, scale);
        // Dividing by the scale and multiplying again can change the last bits of x, so
        // simplifying it may shift the float result. An extent of 50 pixels at x 100 puts the body
        // at 125 pixels.
        const b2Vec2 middle(static_cast<float>((x / scale * scale + w * 0.5) / scale),
                            static_cast<float>((y / scale * scale + h * 0.5) / scale));
        regionBody(world, b2_staticBody, middle, shapes, false);
    }
    // Actors of the Box2D mode.
    std::map<int, Placed> actors;
    for (const Element& a : byID(root.child("actors"), "aid")) {
        auto t = types.byID.find(a.node.attribute("id").as_int());
        // Actors whose type is unknown or has no body are left out of the map as well, so joints
        // that name them are dropped later.
        if (t == types.byID.end() || !t->second.hasBody) continue;
        const TypeBody& type = t->second;
        b2Body* body = actorBody(world, type, a.node.attribute("x").as_double(), a.node.attribute("y").as_double(),
                                 a.node.attribute("a").as_double(), scale);
        // With a repeated aid the later actor takes the entry, and joints attach to it; the
        // earlier body stays in the world.
        actors[a.id] = {body, type.frameWidth, type.frameHeight};
    }
    // The camera: a small kinematic sensor at the origin.
    {
        b2BodyDef def;
        def.type = b2_kinematicBody;
        def.fixedRotation = true;
        def.allowSleep = false;
        b2Body* body = world.CreateBody(&def);
        b2PolygonShape box;
        box.SetAsBox(static_cast<float>(1 / scale), static_cast<float>(1 / scale));
        b2FixtureDef fd = plainFixture(&box, true);
        body->CreateFixture(&fd);
    }
    // Joints between placed actors; a hinge or slider may hold on to the ground (-1).
    b2Body* ground = nullptr;
    // The ground is created on first use and then shared, so a scene without such joints has no
    // extra body. An id that was not placed gives null.
    auto second = [&](int id) -> b2Body* {
        if (id != -1) {
            auto it = actors.find(id);
            return it == actors.end() ? nullptr : it->second.body;
        }
        if (!ground) {
            b2BodyDef def;
            ground = world.CreateBody(&def);
        }
        return ground;
    };
    for (const Element& j : byID(root.child("joints"), "id")) {
        const pugi::xml_node e = j.node;
        auto one = actors.find(e.attribute("a1").as_int());
        const int twoID = e.attribute("a2").as_int();
        // The first end must be a placed actor, and a joint from an actor to itself is skipped.
        if (one == actors.end() || twoID == e.attribute("a1").as_int()) continue;
        const bool collide = e.attribute("collide").as_bool();
        const std::string_view kind = e.name();
        b2Body* a = one->second.body;
        if (kind == "STICK_JOINT") {
            auto two = actors.find(twoID);
            if (two == actors.end()) continue;
            b2DistanceJointDef d;
            d.Initialize(a, two->second.body, a->GetWorldPoint(holdAt(one->second, scale)),
                         two->second.body->GetWorldPoint(holdAt(two->second, scale)));
            d.collideConnected = collide;
            world.CreateJoint(&d);
            continue;
        }
        double lower = e.attribute("lower").as_double(), upper = e.attribute("upper").as_double();
        // Box2D requires the lower limit not to exceed the upper one, so a reversed pair becomes 0
        // to 0, which locks the joint if its limit is on.
        if (lower > upper) lower = upper = 0;
        b2Body* b = second(twoID);
        if (!b) continue;
        if (kind == "HINGE_JOINT") {
            b2RevoluteJointDef d;
            d.bodyA = a;
            d.bodyB = b;
            d.localAnchorA = a->GetLocalCenter();
            // Both anchors name the same point in the world, so the joint starts without a gap.
            // The reference angle keeps its default of 0, so the limits apply to the difference
            // between the bodies' angles, not to their starting pose.
            d.localAnchorB = b->GetLocalPoint(a->GetWorldPoint(d.localAnchorA));
            d.collideConnected = collide;
            d.enableLimit = e.attribute("limit").as_bool();
            d.lowerAngle = static_cast<float>(lower);
            d.upperAngle = static_cast<float>(upper);
            d.enableMotor = e.attribute("motor").as_bool();
            d.maxMotorTorque = static_cast<float>(e.attribute("torque").as_double());
            // The hinge speed changes sign here, while the slider's speed below keeps its sign and
            // is scaled from pixels.
            d.motorSpeed = static_cast<float>(-e.attribute("speed").as_double());
            world.CreateJoint(&d);
        } else if (kind == "SLIDING_JOINT") {
            b2Vec2 axis(static_cast<float>(e.attribute("x").as_double()), static_cast<float>(e.attribute("y").as_double()));
            // Normalize returns the former length, so a missing or zero axis falls back to
            // horizontal.
            if (axis.Normalize() < b2_epsilon) axis.Set(1, 0);
            const b2Vec2 at = a->GetType() == b2_staticBody ? a->GetWorldPoint(holdAt(one->second, scale)) : a->GetWorldCenter();
            b2PrismaticJointDef d;
            d.Initialize(a, b, at, axis);
            d.collideConnected = collide;
            d.enableLimit = e.attribute("limit").as_bool();
            d.lowerTranslation = static_cast<float>(lower / scale);
            d.upperTranslation = static_cast<float>(upper / scale);
            d.enableMotor = e.attribute("motor").as_bool();
            d.maxMotorForce = static_cast<float>(e.attribute("force").as_double());
            d.motorSpeed = static_cast<float>(e.attribute("speed").as_double() / scale);
            world.CreateJoint(&d);
        }
    }
}

}  // namespace

// Returns 0 when the XML does not parse, and then no world is built. Otherwise the result is at
// least 1, because buildWorld() creates the camera body in each scene; a missing tile file merely
// leaves the grids empty.
std::size_t load(const Files& files, const Types& types, Scene& scene) {
    scene = Scene();
    std::vector<std::uint8_t> text = wholeFile(files.xml);
    scene.doc = std::make_unique<pugi::xml_document>();
    if (!scene.doc->load_buffer(text.data(), text.size())) return 0;
    const pugi::xml_node root = scene.doc->document_element();
    const int depth = root.attribute("depth").as_int();
    // At least 1, since both are divisors on the next line.
    const int tileW = std::max(1, root.attribute("tilew").as_int()), tileH = std::max(1, root.attribute("tileh").as_int());
    const int cols = root.attribute("width").as_int() / tileW, rows = root.attribute("height").as_int() / tileH;
    const std::vector<std::uint8_t> tiles = wholeFile(files.tiles);
    // The tile file starts with one four-byte length per layer, and the layers follow in the same
    // order, so the first begins at depth * 4.
    std::size_t at = static_cast<std::size_t>(std::max(depth, 0)) * 4;
    for (int i = 0; i < depth && static_cast<std::size_t>(i) * 4 + 4 <= tiles.size(); ++i) {
        const std::size_t length = static_cast<std::size_t>(be32(tiles, static_cast<std::size_t>(i) * 4));
        // A layer shorter than its eight skipped bytes, or one reaching past the file's end, stops
        // the reading. Grids already filled are kept, so there can be fewer of them than depth.
        if (length < 8 || at + length > tiles.size()) break;
        // Two values per cell, both -1 until a run covers them.
        std::vector<std::int32_t>& grid = scene.grids.emplace_back(static_cast<std::size_t>(cols) * rows * 2, -1);
        std::size_t cell = 0;
        for (std::size_t r = at + 8; r + 8 <= at + length && cell < grid.size(); r += 8) {
            // Records are eight bytes long. 00 05 00 01 00 02 00 03 writes tile 1 * 65536 + 2 =
            // 65538 with a second value of 5 into the next three cells. Without the mask a
            // negative low half would overwrite the high half with ones.
            const std::int32_t tile = be16(tiles, r + 2) << 16 | (be16(tiles, r + 4) & 0xFFFF);
            // A count of zero or less writes nothing, and a run that is too long stops at the
            // grid's end.
            for (int k = be16(tiles, r + 6); k > 0 && cell < grid.size(); --k, cell += 2) {
                grid[cell] = tile;
                grid[cell + 1] = be16(tiles, r);
            }
        }
        at += length;
    }
    buildWorld(root, types, scene);
    return scene.grids.size() + static_cast<std::size_t>(scene.world->GetBodyCount());
}

// ---- comparing two worlds

namespace {

// Compares each axis on its own, with a difference of exactly epsilon still accepted.
bool near(b2Vec2 a, b2Vec2 b, float epsilon) { return std::fabs(a.x - b.x) <= epsilon && std::fabs(a.y - b.y) <= epsilon; }

// An empty string means that the shapes match. Kinds without a case of their own count as equal
// once their types agree.
std::string shapeDifference(const b2Shape& a, const b2Shape& b, float epsilon) {
    if (a.GetType() != b.GetType()) return "shape kind " + std::to_string(a.GetType()) + " / " + std::to_string(b.GetType());
    switch (a.GetType()) {
        case b2Shape::e_circle: {
            const auto& x = static_cast<const b2CircleShape&>(a);
            const auto& y = static_cast<const b2CircleShape&>(b);
            if (std::fabs(x.m_radius - y.m_radius) > epsilon || !near(x.m_p, y.m_p, epsilon)) return "circle";
            return {};
        }
        case b2Shape::e_polygon: {
            const auto& x = static_cast<const b2PolygonShape&>(a);
            const auto& y = static_cast<const b2PolygonShape&>(b);
            if (x.m_count != y.m_count) return "polygon vertex count";
            // Corners are compared by position in the list, so the same polygon starting at
            // another corner counts as different.
            for (int i = 0; i < x.m_count; ++i)
                if (!near(x.m_vertices[i], y.m_vertices[i], epsilon)) return "polygon vertex " + std::to_string(i);
            return {};
        }
        case b2Shape::e_edge: {
            const auto& x = static_cast<const b2EdgeShape&>(a);
            const auto& y = static_cast<const b2EdgeShape&>(b);
            if (!near(x.m_vertex0, y.m_vertex0, epsilon) || !near(x.m_vertex1, y.m_vertex1, epsilon) ||
                !near(x.m_vertex2, y.m_vertex2, epsilon) || !near(x.m_vertex3, y.m_vertex3, epsilon) ||
                x.m_oneSided != y.m_oneSided)
                return "edge";
            return {};
        }
        default:
            return {};
    }
}

// Bodies of two worlds have no common identity, so their place in the list stands in for it when
// joints are compared.
int indexOf(const b2World& w, const b2Body* body) {
    int i = 0;
    for (const b2Body* b = w.GetBodyList(); b; b = b->GetNext(), ++i)
        if (b == body) return i;
    return -1;
}

}  // namespace

// Returns the first difference found, engine value before loader value, or an empty string.
// Friction, density, mass, and joint limits and motors are not compared.
std::string differences(b2World& engine, b2World& loader, float epsilon) {
    if (engine.GetBodyCount() != loader.GetBodyCount())
        return "bodies: " + std::to_string(engine.GetBodyCount()) + " / " + std::to_string(loader.GetBodyCount());
    if (engine.GetJointCount() != loader.GetJointCount())
        return "joints: " + std::to_string(engine.GetJointCount()) + " / " + std::to_string(loader.GetJointCount());
    if (!near(engine.GetGravity(), loader.GetGravity(), epsilon)) return "gravity";
    int i = 0;
    // Box2D puts new bodies at the front of its list, so body 0 is the one created last. The equal
    // counts checked above mean that both lists end together.
    for (const b2Body *a = engine.GetBodyList(), *b = loader.GetBodyList(); a && b; a = a->GetNext(), b = b->GetNext(), ++i) {
        const std::string body = "body " + std::to_string(i) + ": ";
        if (a->GetType() != b->GetType()) return body + "type";
        // Angles are compared as plain numbers, so a full turn apart counts as a difference.
        if (!near(a->GetPosition(), b->GetPosition(), epsilon) || std::fabs(a->GetAngle() - b->GetAngle()) > epsilon)
            return body + "position";
        if (a->IsFixedRotation() != b->IsFixedRotation() || a->IsBullet() != b->IsBullet()) return body + "flags";
        const b2Fixture *fa = a->GetFixtureList(), *fb = b->GetFixtureList();
        for (int k = 0; fa || fb; fa = fa->GetNext(), fb = fb->GetNext(), ++k) {
            const std::string fixture = body + "fixture " + std::to_string(k) + ": ";
            // Must stay ahead of the other checks and the loop's step, which use both pointers;
            // the loop goes on while either list has a fixture left.
            if (!fa || !fb) return body + "fixture count";
            if (fa->IsSensor() != fb->IsSensor()) return fixture + "sensor";
            if (std::string d = shapeDifference(*fa->GetShape(), *fb->GetShape(), epsilon); !d.empty()) return fixture + d;
        }
    }
    i = 0;
    for (b2Joint *a = engine.GetJointList(), *b = loader.GetJointList(); a && b; a = a->GetNext(), b = b->GetNext(), ++i) {
        const std::string joint = "joint " + std::to_string(i) + ": ";
        if (a->GetType() != b->GetType()) return joint + "type";
        // This relies on the body loop above having matched the lists place by place.
        if (indexOf(engine, a->GetBodyA()) != indexOf(loader, b->GetBodyA()) ||
            indexOf(engine, a->GetBodyB()) != indexOf(loader, b->GetBodyB()))
            return joint + "bodies";
        if (!near(a->GetAnchorA(), b->GetAnchorA(), epsilon) || !near(a->GetAnchorB(), b->GetAnchorB(), epsilon))
            return joint + "anchors";
        if (a->GetCollideConnected() != b->GetCollideConnected()) return joint + "collide flag";
    }
    return {};
}

}  // namespace standalone
