#pragma once
// A solid, static area of a scene with a fill colour: a body made of the
// region's shapes, in a collision group of its own choosing.

#include <cstdint>
#include <optional>
#include <vector>

#include "engine/world/Actor.h"
#include "engine/data/RegionShape.h"

namespace quarvel {

class Engine;

class Terrain : public Actor {
    RUNTIME_CLASS()
public:
    static constexpr std::int32_t UNSET_ID = -1;

    // Position in physics units; the colour as 0xRRGGBB.
    Terrain(Engine* engine, double x, double y, const std::vector<RegionShape>& shapes, std::int32_t groupID,
            std::int32_t fillColor = 0);

    bool isCircle = false;
    std::int32_t fillColor = 0;
    // The first shape it was made from.
    std::optional<RegionShape> copy;
    double originalWidth = 0, originalHeight = 0;
    double regionWidth = 0, regionHeight = 0;

    virtual std::int32_t getFillColor() { return fillColor; }
    virtual void resetSize() { setRegionSize(originalWidth, originalHeight); }
    virtual void setRegionDiameter(double d) { setRegionSize(d, d); }
    // Pixels; one solid fixture of the new size, in the terrain's group,
    // replaces the body's fixtures. The top-left corner stays.
    virtual void setRegionSize(double w, double h);

    // Centres it on the actor's box.
    void follow(const runtime::Ref<Actor>& actor) override;
    double getWidth() override { return regionWidth; }
    double getHeight() override { return regionHeight; }
    // Top-left corner at (x, y), pixels.
    void setLocation(double x, double y) override;
};

}  // namespace quarvel
