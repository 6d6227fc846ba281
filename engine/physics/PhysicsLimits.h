#pragma once
// The ranges a value keeps before it reaches Box2D, whose assertions end the
// process on a non-finite or degenerate input, and the checks that trace a
// value outside them.

#include <box2d/box2d.h>

#include <cstdint>
#include <string_view>

namespace quarvel::limits {

inline constexpr double MAX_POSITION = 1e6;  // pixels from the scene origin
inline constexpr double MIN_SCALE = 1e-3;    // either sign
inline constexpr double MAX_SCALE = 1e3;
inline constexpr double MAX_SPEED = 1e6;  // per second, pixels or physics units
inline constexpr double MAX_ANGLE = 1e6;  // degrees or radians
inline constexpr double MIN_MASS = 1e-3;  // mass, inertia and density: 0 or inside
inline constexpr double MAX_MASS = 1e6;
inline constexpr double MAX_FRICTION = 1e3;  // friction and restitution
inline constexpr double MAX_FORCE = 1e9;     // forces, impulses, torques, motor limits
inline constexpr double MAX_GRAVITY = 1e5;
inline constexpr double MAX_JOINT_FREQUENCY = 1e4;
inline constexpr float MAX_COORDINATE = 1e5f;  // physics units, a shape point or body position

// True when `v` is finite and lo <= v <= hi; otherwise one trace line naming
// `what` and the value.
bool inRange(std::string_view what, double v, double lo, double hi);
inline bool within(std::string_view what, double v, double max) { return inRange(what, v, -max, max); }
// A mass, inertia or density: 0, or MIN_MASS to MAX_MASS.
bool massLike(std::string_view what, double v);
// A scale factor: MIN_SCALE to MAX_SCALE in size, either sign. isScale only
// answers; scale also traces what is refused.
bool isScale(double v);
bool scale(std::string_view what, double v);

// Whether Box2D can build the polygon: 3 to 8 finite points of moderate size,
// at least 3 of them apart after its welding, enclosing an area its hull and
// centroid can use. Nothing is traced.
bool usablePolygon(const b2Vec2* v, std::int32_t count);
// Sets the polygon when it is usable; otherwise leaves it untouched.
bool setPolygon(b2PolygonShape& shape, const b2Vec2* v, std::int32_t count);

}  // namespace quarvel::limits
