#pragma once
// A shape as the data readers build it, in physics units: a circle, a polygon
// split into the convex pieces Box2D accepts (3 to 8 vertices, with area), or
// the edges of a wireframe outline. Kind None when nothing usable was given.

#include <cstdint>
#include <vector>

#include <box2d/box2d.h>

namespace quarvel {

struct ShapeData {
    enum class Kind : std::uint8_t { None, Circle, Polygon, Wireframe };

    Kind kind = Kind::None;
    b2CircleShape circle;
    // The outline handed to Box2D, in its final order (polygons).
    std::vector<b2Vec2> vertices;
    // Convex pieces; more than one when the outline was over Box2D's limit or concave.
    std::vector<b2PolygonShape> polygons;
    // Wireframes: the closed outline as edges with ghost vertices, and its size.
    std::vector<b2EdgeShape> edges;
    double width = 0;
    double height = 0;

    bool isBox2DShape() const { return kind == Kind::Circle || (kind == Kind::Polygon && !polygons.empty()); }
    // The circle or the first polygon piece; null otherwise.
    const b2Shape* shape() const {
        if (kind == Kind::Circle) return &circle;
        if (kind == Kind::Polygon && !polygons.empty()) return &polygons.front();
        return nullptr;
    }
    // Every Box2D shape it holds (circle, pieces or edges).
    std::vector<const b2Shape*> shapes() const {
        std::vector<const b2Shape*> out;
        if (kind == Kind::Circle) out.push_back(&circle);
        for (const auto& p : polygons) out.push_back(&p);
        for (const auto& e : edges) out.push_back(&e);
        return out;
    }
};

}  // namespace quarvel
