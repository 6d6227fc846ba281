#pragma once
// Closed outlines as one-sided edges with ghost vertices, so shapes sliding
// along the outline do not catch on the joints between edges.

#include <box2d/box2d.h>

#include <vector>

namespace quarvel {

// One edge per side of the closed outline, wound so that every edge's solid
// side faces out of the outline. Fewer than three points give no edges.
std::vector<b2EdgeShape> edgeLoopShapes(const std::vector<b2Vec2>& outline);

}  // namespace quarvel
