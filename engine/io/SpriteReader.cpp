/*
 * Builds sprites from XML: each child element becomes an animation, whose own children are read
 * twice, once as whole-pixel hitboxes and once as scaled physics shapes. Both passes key their
 * results by the shape's id and read its data list, where an outline starts with its point count.
 * createShape turns such a list into a circle, polygon or wireframe, placing circles and polygons
 * relative to the frame. The last part offers these functions by name, converting dynamic lists
 * and vectors on the way in and out.
 */
#include "engine/io/SpriteReader.h"

#include <algorithm>
#include <cmath>

#include "engine/run/RunValues.h"
#include "engine/io/ReaderUtils.h"
#include "engine/data/GameModel.h"
#include "engine/data/ShapeViews.h"
#include "engine/physics/PhysicsHandles.h"
#include "engine/physics/PhysicsLimits.h"
#include "engine/physics/PhysicsVector.h"
#include "runtime/ContainerValues.h"
#include "runtime/IntMap.h"
#include "runtime/Number.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Trace.h"

namespace quarvel {

using runtime::make;
using runtime::Ref;

namespace {

// Pixels to physics units: with a scale of 10, 25 pixels become 2.5. Shapes already built keep the
// scale they were read under.
double physics(double v) { return v / RunValues::physicsScale; }
double pixels(double v) { return v * RunValues::physicsScale; }

// A missing entry gives NaN rather than 0, so the range checks in createShape turn the shape down
// instead of placing a point at 0.
double numberAt(const std::vector<std::string>& params, std::size_t i) {
    return i < params.size() ? xml::toNumber(params[i]) : std::nan("");
}

std::int32_t intAt(const std::vector<std::string>& params, std::size_t i) {
    return i < params.size() ? xml::toInt(params[i]) : 0;
}

// The point count a shape claims, kept to the pairs its data holds.
std::size_t pointCount(std::string_view kind, double claimed, const std::vector<std::string>& params) {
    // The first entry is the count, so 8 entries hold (8 - 1) / 2 = 3 pairs. Without the empty
    // test, size() - 1 would wrap around to a huge value.
    const std::size_t available = params.empty() ? 0 : (params.size() - 1) / 2;
    // Negated so that a NaN count, which fails every comparison, also gives 0.
    if (!(claimed > 0)) return 0;
    if (claimed > static_cast<double>(available)) {
        // Capped before the cast, because converting a double beyond the range of long long is
        // undefined.
        QTRACE(std::string(kind) + " shape claims " + std::to_string(static_cast<long long>(std::min(claimed, 1e15))) +
               " points but holds " + std::to_string(available) + ": read those");
        return available;
    }
    return static_cast<std::size_t>(claimed);
}

bool finite(const b2Vec2& v) { return std::isfinite(v.x) && std::isfinite(v.y); }

// The product of two floats is exact in double, which keeps the sign of a slight turn reliable for
// CheckVertexDirection.
double cross(const b2Vec2& a, const b2Vec2& b) { return static_cast<double>(a.x) * b.y - static_cast<double>(a.y) * b.x; }

}  // namespace

Ref<Resource> SpriteReader::read(std::int32_t ID, std::int32_t atlasID, std::string, std::string name, xml::Node xml) {
    const std::string owner = "sprite " + std::to_string(ID);
    const std::int32_t width = readers::size(xml, "width", owner);
    const std::int32_t height = readers::size(xml, "height", owner);
    const std::int32_t defaultAnimation = xml::integer(xml, "defaultAnimation", 0);
    auto sprite = make<Sprite>(ID, atlasID, std::move(name), width, height, defaultAnimation);
    for (xml::Node child : xml::elements(xml)) {
        const std::int32_t id = xml::integer(child, "id");
        sprite->animations[id] = readAnimation(child, *sprite);
    }
    return sprite;
}

// Makes the animation without adding it to parent.animations; read does that, and a repeated id
// replaces the earlier one.
Ref<Animation> SpriteReader::readAnimation(xml::Node xml, Sprite& parent) {
    const std::int32_t id = xml::integer(xml, "id");
    std::string name = xml::text(xml, "name");
    const std::string owner = "animation " + std::to_string(id) + " of " + parent.sID;
    const std::int32_t width = readers::size(xml, "width", owner);
    const std::int32_t height = readers::size(xml, "height", owner);
    const double originX = xml::number(xml, "originx");
    const double originY = xml::number(xml, "originy");
    std::int32_t frames = readers::size(xml, "numframes", owner);
    // A zero grid would divide by zero below and in every actor that shows it.
    std::int32_t across = readers::divisor(xml, "across", owner);
    std::int32_t down = readers::divisor(xml, "down", owner);
    readers::fitFrameGrid(width, height, frames, across, down, owner);
    const double frameWidth = static_cast<double>(width) / across;
    const double frameHeight = static_cast<double>(height) / down;
    auto simple = readSimpleShapes(xml, frameWidth, frameHeight);
    auto physicsShapes = readShapes(xml, frameWidth, frameHeight);
    const bool looping = xml::flag(xml, "loop");
    const bool sync = xml::flag(xml, "sync");
    std::vector<std::int32_t> durations = readers::stepDurations(xml, "durations");
    return make<Animation>(id, std::move(name), parent.ID, std::move(simple), std::move(physicsShapes), looping, sync,
                           width, height, originX, originY, std::move(durations), frames, across, down, parent.atlasID);
}

// Keeps only poly elements with four points, as bounding boxes; other shapes get no entry. The
// frame size is unused, but the signature matches readShapes, which lets shapeReader take either.
std::map<std::int32_t, Ref<Hitbox>> SpriteReader::readSimpleShapes(xml::Node xml, double, double) {
    std::map<std::int32_t, Ref<Hitbox>> out;
    for (xml::Node shape : xml::elements(xml)) {
        const std::int32_t id = xml::integer(shape, "id");
        const std::int32_t gid = xml::integer(shape, "gid");
        const bool sensor = xml::flag(shape, "sensor");
        const std::string_view kind = shape.name();
        std::vector<std::string> params = xml::list(shape, "data");
        if (kind != "poly" || intAt(params, 0) != 4) continue;
        std::int32_t minX = 10000000, minY = 10000000, maxX = 0, maxY = 0;
        for (std::size_t k = 0; k < 4; ++k) {
            const std::int32_t x = intAt(params, 2 * k + 1), y = intAt(params, 2 * k + 2);
            minX = std::min(minX, x);
            minY = std::min(minY, y);
            maxX = std::max(maxX, x);
            maxY = std::max(maxY, y);
        }
        // Subtracted in 64 bits, as two int32 values can lie further apart than an int32 holds:
        // 2000000000 less -2000000000 is cut to INT32_MAX.
        const std::int32_t w = static_cast<std::int32_t>(std::clamp<std::int64_t>(std::int64_t{maxX} - minX, INT32_MIN, INT32_MAX));
        const std::int32_t h = static_cast<std::int32_t>(std::clamp<std::int64_t>(std::int64_t{maxY} - minY, INT32_MIN, INT32_MAX));
        // Points (10,20), (50,20), (50,80), (10,80) give a 40 by 60 box. The position passed is
        // the first listed point, not the minimum corner, and the sensor flag goes in inverted.
        out[id] = make<Hitbox>(w, h, intAt(params, 1), intAt(params, 2), !sensor, gid);
    }
    return out;
}

// Unlike readSimpleShapes, this makes an entry for each child element: data that gives no Box2D
// shape is emptied, but its density, friction and group are still kept.
std::map<std::int32_t, Ref<AnimationShape>> SpriteReader::readShapes(xml::Node xml, double frameWidth,
                                                                     double frameHeight) {
    std::map<std::int32_t, Ref<AnimationShape>> out;
    for (xml::Node shape : xml::elements(xml)) {
        const std::int32_t id = xml::integer(shape, "id");
        const bool sensor = xml::flag(shape, "sensor");
        const std::string_view kind = shape.name();
        std::vector<std::string> params = xml::list(shape, "data");
        ShapeData data = createShape(kind, params, 0, 0, frameWidth, frameHeight);
        if (!data.isBox2DShape()) data = ShapeData{};
        FixtureDef def;
        const std::string owner = std::string(xml.name()) + " " + xml::text(xml, "id", "") + " shape " + std::to_string(id);
        def.density = static_cast<float>(readers::massLike(shape, "density", owner));
        def.friction = static_cast<float>(readers::bounded(shape, "fric", 0, limits::MAX_FRICTION, 0, owner));
        def.restitution = static_cast<float>(readers::bounded(shape, "rest", 0, limits::MAX_FRICTION, 0, owner));
        def.isSensor = sensor;
        def.groupID = xml::integer(shape, "gid");
        out[id] = make<AnimationShape>(def, std::move(data));
    }
    return out;
}

// The data and image size are in pixels, x and y in physics units; only a polyregion uses x and y.
// An unknown kind gives a default ShapeData.
ShapeData SpriteReader::createShape(std::string_view kind, const std::vector<std::string>& params, double x, double y,
                                    double imgWidth, double imgHeight) {
    ShapeData out;
    if (kind == "circle") {
        const double r = numberAt(params, 0), cx = numberAt(params, 1), cy = numberAt(params, 2);
        // cx and cy act as the left and top edges of the circle's box: cx - (imgWidth - 2r) / 2
        // equals cx + r - imgWidth / 2, the centre's offset from the frame's middle. With a frame
        // 64 wide, r = 10 and cx = 22 give 22 - 22 = 0, a centred circle.
        b2Vec2 centre(readers::toFloat(physics(cx - (imgWidth - 2 * r) * 0.5)),
                      readers::toFloat(physics(cy - (imgHeight - 2 * r) * 0.5)));
        // The comparisons are negated so that NaN from a missing entry fails them as well.
        if (!(r > 0) || !(r <= limits::MAX_POSITION) || !finite(centre) ||
            !(std::abs(cx) <= limits::MAX_POSITION && std::abs(cy) <= limits::MAX_POSITION)) {
            QTRACE("circle shape with radius " + (params.empty() ? std::string("(none)") : params[0]) +
                   " and centre not usable: skipped");
            return out;
        }
        out.kind = ShapeData::Kind::Circle;
        out.circle.m_radius = static_cast<float>(physics(r));
        out.circle.m_p = centre;
        return out;
    }
    if (kind == "poly" || kind == "polyregion") {
        const bool region = kind == "polyregion";
        const std::size_t n = pointCount(kind, static_cast<double>(intAt(params, 0)), params);
        // A poly's minimum starts at 0, so points from 10 to 50 give minX 0 and w 50. A polyregion
        // starts high and finds the real minimum, giving 10 and 40.
        double minX = region ? 10000000 : 0, minY = region ? 10000000 : 0, maxX = 0, maxY = 0;
        // Pixel coordinates kept beside the vertices, reversed with them.
        std::vector<b2Vec2> vertices;
        std::vector<std::pair<double, double>> px;
        for (std::size_t k = 1; k <= n; ++k) {
            const double vx = numberAt(params, 2 * k - 1), vy = numberAt(params, 2 * k);
            if (!(std::abs(vx) <= limits::MAX_POSITION && std::abs(vy) <= limits::MAX_POSITION)) {
                QTRACE(std::string(kind) + " shape point " + std::to_string(k) + " (" + runtime::numberToString(vx) +
                       ", " + runtime::numberToString(vy) + ") is not a finite position within " +
                       runtime::numberToString(limits::MAX_POSITION) + ": skipped");
                return out;
            }
            vertices.emplace_back(readers::toFloat(physics(vx)), readers::toFloat(physics(vy)));
            px.emplace_back(vx, vy);
            minX = std::min(minX, vx);
            minY = std::min(minY, vy);
            maxX = std::max(maxX, vx);
            maxY = std::max(maxY, vy);
        }
        // The loop below overwrites every vertex from px, so px decides the final order; if it
        // were not reversed too, the loop would undo the correction.
        if (!EnsureCorrectVertexDirection(vertices)) std::reverse(px.begin(), px.end());
        const double w = maxX - minX, h = maxY - minY;
        // Must be taken before minX and minY are adjusted below: in the region formula the
        // unadjusted minimum then cancels out, leaving the outline relative to x and y.
        const double baseX = minX - pixels(x), baseY = minY - pixels(y);
        // A region's margin stays in pixels because it is subtracted before scaling; a poly's is
        // scaled first because it is subtracted afterwards.
        if (w < imgWidth) minX += region ? std::abs(imgWidth - w) * 0.5 : physics(std::abs(imgWidth - w) * 0.5);
        if (h < imgHeight) minY += region ? std::abs(imgHeight - h) * 0.5 : physics(std::abs(imgHeight - h) * 0.5);
        for (std::size_t k = 0; k < px.size(); ++k) {
            const auto [vx, vy] = px[k];
            // Region example: points from 100 to 200, pixels(x) = 100 and an image no wider than
            // 100 give baseX 0, so the left edge lands at 100 - 50 - 100 + 0 = -50 pixels and the
            // right at 50, both then scaled. Poly example: points from 10 to 50 in a frame 64 wide
            // give w 50 and a margin of 7, so 10 becomes 10 - 25 - 7 = -22 pixels, its offset from
            // the middle at 32.
            if (region)
                vertices[k].Set(readers::toFloat(physics(vx - w * 0.5 - minX + baseX)),
                                readers::toFloat(physics(vy - h * 0.5 - minY + baseY)));
            else
                vertices[k].Set(readers::toFloat(physics(vx - w * 0.5) - minX),
                                readers::toFloat(physics(vy - h * 0.5) - minY));
        }
        // Shifting and scaling keep the turning direction, so this reverses the list again only if
        // rounding to float changed the turn that decides it.
        EnsureCorrectVertexDirection(vertices);
        out.kind = ShapeData::Kind::Polygon;
        out.vertices = vertices;
        // The kind is Polygon even when no pieces come back, so whoever uses the result must allow
        // for an empty polygons list, as shapeOut does.
        out.polygons = GameModel::makePolygonPieces(vertices);
        if (out.polygons.empty())
            QTRACE(std::string(kind) + " shape of " + std::to_string(vertices.size()) +
                   " points encloses no area Box2D can use: skipped");
        return out;
    }
    if (kind == "wireframe") {
        const std::size_t count = pointCount(kind, numberAt(params, 0), params);
        std::vector<b2Vec2> points;
        // Wireframe points are scaled but not moved relative to the frame. A bad point does not
        // drop the whole shape; the edges touching it are skipped below.
        for (std::size_t k = 0; k < count; ++k)
            points.emplace_back(readers::toFloat(physics(numberAt(params, 2 * k + 1))),
                                readers::toFloat(physics(numberAt(params, 2 * k + 2))));
        out.kind = ShapeData::Kind::Wireframe;
        out.width = getWidth(points);
        out.height = getHeight(points);
        const std::size_t m = points.size();
        // The modulo closes the outline: with 4 points, edge 3 joins point 3 to point 0. Testing m
        // > 0 keeps the modulo from dividing by zero when there are no points.
        for (std::size_t i = 0; i <= m && m > 0; ++i) {
            const b2Vec2& a = points[i % m];
            const b2Vec2& b = points[(i + 1) % m];
            if (!finite(a) || !finite(b) || b2DistanceSquared(a, b) < b2_linearSlop * b2_linearSlop) {
                QTRACE("wireframe edge " + std::to_string(i) + " has no length: skipped");
                continue;
            }
            b2EdgeShape edge;
            edge.SetTwoSided(a, b);
            edge.m_vertex0 = points[i == 0 ? m - 1 : i - 1];
            edge.m_vertex3 = points[(i + 2) % m];
            out.edges.push_back(edge);
        }
        return out;
    }
    return out;
}

// The first corner that is not straight decides. (0,0), (1,0), (1,1) has a cross product of 1 and
// passes; (0,0), (0,1), (1,1) has -1 and fails. Outlines without a turn pass, so they are never
// reversed.
bool SpriteReader::CheckVertexDirection(const std::vector<b2Vec2>& v) {
    if (v.size() <= 2) return true;
    for (std::size_t i = 2; i < v.size(); ++i) {
        const double t = cross(v[i - 1] - v[i - 2], v[i] - v[i - 1]);
        if (t != 0) return !(t < 0);
    }
    return true;
}

void SpriteReader::ReverseVertices(std::vector<b2Vec2>& v) { std::reverse(v.begin(), v.end()); }

// True means the order was already right, false that the list has been reversed; createShape
// relies on false to reverse its pixel list as well.
bool SpriteReader::EnsureCorrectVertexDirection(std::vector<b2Vec2>& v) {
    if (CheckVertexDirection(v)) return true;
    ReverseVertices(v);
    return false;
}

// hi starts at 0, so points from 3 to 8 give 5, while points from -5 to -2 are measured up to 0
// and also give 5. An empty list gives -10000000, and NaN coordinates are passed over.
double SpriteReader::getWidth(const std::vector<b2Vec2>& v) {
    double lo = 10000000, hi = 0;
    for (const b2Vec2& p : v) {
        lo = std::min(lo, static_cast<double>(p.x));
        hi = std::max(hi, static_cast<double>(p.x));
    }
    return hi - lo;
}

double SpriteReader::getHeight(const std::vector<b2Vec2>& v) {
    double lo = 10000000, hi = 0;
    for (const b2Vec2& p : v) {
        lo = std::min(lo, static_cast<double>(p.y));
        hi = std::max(hi, static_cast<double>(p.y));
    }
    return hi - lo;
}

namespace {

using runtime::Args;
using runtime::Dynamic;

// The vectors of a by-name vertex list (B2Vec2 entries; anything else is skipped).
std::vector<Ref<PhysicsVector>> vectorsOf(const Dynamic& list) {
    std::vector<Ref<PhysicsVector>> out;
    if (Ref<runtime::Array> a = list.asArray())
        for (const Dynamic& v : a->items)
            if (Ref<PhysicsVector> p = v.as<PhysicsVector>()) out.push_back(p);
    return out;
}

std::vector<b2Vec2> verticesOf(const std::vector<Ref<PhysicsVector>>& vectors) {
    std::vector<b2Vec2> out;
    out.reserve(vectors.size());
    for (const auto& p : vectors) out.push_back(p->toB2());
    return out;
}

// Runs `change` on the list's vertices and writes them back into its vectors.
template <class F>
auto inPlace(const Dynamic& list, F change) {
    const std::vector<Ref<PhysicsVector>> vectors = vectorsOf(list);
    std::vector<b2Vec2> v = verticesOf(vectors);
    auto result = change(v);
    // The list keeps its vector objects in their places and only their coordinates change, so
    // other holders of a vector see the new values. `change` must not shorten the vertices, since
    // each index is read back.
    for (std::size_t i = 0; i < vectors.size(); ++i) vectors[i]->set(v[i].x, v[i].y);
    return result;
}

// The split data as texts: a list of items, or one text split at ",".
std::vector<std::string> paramsOf(const Dynamic& v) {
    std::vector<std::string> out;
    // Items go through text because createShape parses strings. A value that is neither list nor
    // text gives no entries, and so no usable shape.
    if (Ref<runtime::Array> a = v.asArray()) {
        for (const Dynamic& item : a->items) out.push_back(item.toString());
    } else if (v.isString()) {
        out = xml::split(v.stringValue(), ",");
    }
    return out;
}

double numberOr(const Dynamic& v, double fallback) { return v.isNull() ? fallback : v.toFloat(); }

// A circle or polygon as a shape of its own; an outline Box2D had to split
// gives the list of its convex pieces; a wireframe its record {0: the edges
// (read-only views), 1: width, 2: height}; anything else null.
Dynamic shapeOut(ShapeData data) {
    switch (data.kind) {
        case ShapeData::Kind::Circle: return Dynamic(ShapeRef::make(data.circle));
        case ShapeData::Kind::Polygon: {
            if (data.polygons.size() == 1) return Dynamic(ShapeRef::make(data.polygons.front()));
            auto pieces = make<runtime::Array>();
            for (const b2PolygonShape& p : data.polygons) pieces->push(Dynamic(ShapeRef::make(p)));
            return data.polygons.empty() ? Dynamic() : Dynamic(pieces);
        }
        case ShapeData::Kind::Wireframe: {
            // The edges move into shared storage captured by the view's function, which keeps them
            // alive after `data` is gone.
            auto edges = std::make_shared<const std::vector<b2EdgeShape>>(std::move(data.edges));
            auto record = make<runtime::IntMap>();
            record->set(0, Dynamic(shapeViews([edges] { return edges.get(); })));
            record->set(1, Dynamic(data.width));
            record->set(2, Dynamic(data.height));
            return Dynamic(record);
        }
        case ShapeData::Kind::None: break;
    }
    return {};
}

// readSimpleShapes and readShapes by name: (element, frame width, frame height).
template <class R>
std::function<Dynamic(SpriteReader&, Args)> shapeReader(R (SpriteReader::*read)(xml::Node, double, double)) {
    return [read](SpriteReader& r, Args a) {
        // Declared outside the elementFrom call so that whatever document it receives outlives the
        // reading of e.
        std::unique_ptr<xml::Document> keep;
        xml::Node e = AbstractReader::elementFrom(runtime::arg(a, 0), keep);
        return Dynamic(runtime::intMapOf((r.*read)(e, runtime::arg(a, 1).toFloat(), runtime::arg(a, 2).toFloat())));
    };
}

}  // namespace

const runtime::ClassInfo& SpriteReader::staticClass() {
    static const runtime::ClassInfo& info = runtime::define<SpriteReader>(
        "com.quarvel.io.SpriteReader", &AbstractReader::staticClass(),
        [](runtime::ClassBuilder<SpriteReader>& b) {
            b.constructor<>()
                .method("readAnimation", 2,
                        [](SpriteReader& r, Args args) {
                            Ref<Sprite> parent = runtime::arg(args, 1).as<Sprite>();
                            // readAnimation takes the sprite by reference, so without one the
                            // answer is null.
                            if (!parent) return Dynamic();
                            std::unique_ptr<xml::Document> keep;
                            return Dynamic(r.readAnimation(elementFrom(runtime::arg(args, 0), keep), *parent));
                        })
                .method("readSimpleShapes", 3, shapeReader(&SpriteReader::readSimpleShapes))
                .method("readShapes", 3, shapeReader(&SpriteReader::readShapes))
                .staticFunction("createShape", 6,
                                [](Args a) {
                                    const Dynamic& kind = runtime::arg(a, 0);
                                    if (!kind.isString()) return Dynamic();
                                    // Omitted x and y become 0. An omitted image size becomes -1,
                                    // which no measured outline is narrower than, so polygons get
                                    // no frame margin.
                                    return shapeOut(createShape(
                                        kind.stringValue(), paramsOf(runtime::arg(a, 1)),
                                        numberOr(runtime::arg(a, 2), 0), numberOr(runtime::arg(a, 3), 0),
                                        numberOr(runtime::arg(a, 4), -1), numberOr(runtime::arg(a, 5), -1)));
                                })
                .staticFunction("CheckVertexDirection", 1,
                                [](Args a) {
                                    return Dynamic(CheckVertexDirection(verticesOf(vectorsOf(runtime::arg(a, 0)))));
                                })
                .staticFunction("ReverseVertices", 1,
                                [](Args a) {
                                    inPlace(runtime::arg(a, 0), [](std::vector<b2Vec2>& v) {
                                        ReverseVertices(v);
                                        // inPlace stores the function's result in a variable,
                                        // which a void return would not allow.
                                        return 0;
                                    });
                                    return Dynamic();
                                })
                .staticFunction("EnsureCorrectVertexDirection", 1,
                                [](Args a) {
                                    return Dynamic(inPlace(runtime::arg(a, 0), [](std::vector<b2Vec2>& v) {
                                        return EnsureCorrectVertexDirection(v);
                                    }));
                                })
                .staticFunction("getWidth", 1,
                                [](Args a) { return Dynamic(getWidth(verticesOf(vectorsOf(runtime::arg(a, 0))))); })
                .staticFunction("getHeight", 1, [](Args a) {
                    return Dynamic(getHeight(verticesOf(vectorsOf(runtime::arg(a, 0)))));
                });
        });
    return info;
}

}  // namespace quarvel
