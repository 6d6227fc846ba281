#pragma once
// A stand-alone loader of a scene, the warm reload's yardstick: pugixml, Box2D
// and plain C++, no engine code. It frees the old scene, reads and parses the
// scene XML, reads the tile file and fills each layer's grid of cells, and
// builds the scene's Box2D world from what it parsed: the outlines, regions
// (sensors) and terrain regions from the XML's points, each placed actor's
// body from its place in the XML and its type's body data, the camera's body
// and the joints. The actor types' data is what the game's boot read, handed
// over as plain records.

#include <box2d/box2d.h>
#include <pugixml.hpp>

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace standalone {

// One fixture of an actor type's default animation, in the frame's units
// (physics units, before the frame's shift to the body's origin).
struct TypeFixture {
    bool circle = false;
    b2CircleShape round;
    b2PolygonShape polygon;
    float density = 0, friction = 0, restitution = 0;
    bool sensor = false;
};

// What an actor type's body is made of.
struct TypeBody {
    bool hasBody = false;  // Box2D mode with a sprite
    b2BodyType type = b2_dynamicBody;
    bool fixedRotation = false, bullet = false;
    float mass = 0, inertia = 0;
    bool ownFriction = false;  // friction and bounciness of the type replace the shapes'
    float friction = 0, restitution = 0;
    double frameWidth = 16, frameHeight = 16;  // pixels
    double originX = 0, originY = 0;           // pixels, from the frame's top-left corner
    std::vector<TypeFixture> fixtures;
};

struct Types {
    std::map<std::int32_t, TypeBody> byID;
    double physicsScale = 10;  // pixels per physics unit
};

struct Files {
    std::filesystem::path xml, tiles;
};

struct Scene {
    std::unique_ptr<pugi::xml_document> doc;
    std::vector<std::vector<std::int32_t>> grids;  // per layer: (tile, autotile) per cell
    std::unique_ptr<b2World> world;
};

// A file's bytes (none when it cannot be read).
std::vector<std::uint8_t> wholeFile(const std::filesystem::path& p);
// Big-endian integers of the tile file at byte `at`.
std::int32_t be32(const std::vector<std::uint8_t>& b, std::size_t at);
std::int16_t be16(const std::vector<std::uint8_t>& b, std::size_t at);

// Frees `scene` and loads it again from `files`; the number of grids and bodies made.
std::size_t load(const Files& files, const Types& types, Scene& scene);

// Empty when the two worlds hold the same bodies (in order: type, position,
// angle, fixed rotation, bullet; the fixtures, each with its kind, sensor flag
// and shape within `epsilon`) and joints (kind, bodies, anchors); else what differs.
std::string differences(b2World& engine, b2World& loader, float epsilon);

}  // namespace standalone
