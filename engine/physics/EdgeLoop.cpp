#include "engine/physics/EdgeLoop.h"

#include <algorithm>

namespace quarvel {

std::vector<b2EdgeShape> edgeLoopShapes(const std::vector<b2Vec2>& outline) {
    std::vector<b2EdgeShape> edges;
    const std::size_t n = outline.size();
    if (n < 3) return edges;
    std::vector<b2Vec2> p = outline;
    float area = 0;
    for (std::size_t i = 0; i < n; ++i) area += b2Cross(p[i], p[(i + 1) % n]);
    // A one-sided edge collides on the right of v1 -> v2: that is outside for a
    // counter-clockwise outline.
    if (area < 0) std::reverse(p.begin(), p.end());
    edges.resize(n);
    for (std::size_t i = 0; i < n; ++i)
        edges[i].SetOneSided(p[(i + n - 1) % n], p[i], p[(i + 1) % n], p[(i + 2) % n]);
    return edges;
}

}  // namespace quarvel
