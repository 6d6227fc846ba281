#pragma once
// One tile kind of a tileset, shared by every cell that shows it. A tile with
// more than one duration is animated and has its own frame strip; an autotile
// owns one piece per piece index of its format, each with a composed strip.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/data/AutotileFormat.h"
#include "platform/display/BitmapData.h"
#include "platform/display/Tilesheet.h"
#include "platform/geom/Rectangle.h"
#include "runtime/ClassInfo.h"
#include "runtime/Dynamic.h"
#include "runtime/IntMap.h"
#include "runtime/Object.h"

namespace quarvel {

class Tileset;

class Tile : public runtime::Object {
    RUNTIME_CLASS()
public:
    // Scratch rectangle of createAutotileAnimations and sourceRect.
    static runtime::Ref<platform::Rectangle> rect;

    Tile(std::int32_t tileID, std::int32_t collisionID, std::string metadata, std::int32_t frameIndex,
         std::vector<std::int32_t> durations, runtime::Ref<AutotileFormat> autotileFormat,
         runtime::Ref<runtime::IntMap> autotileMergeSet, Tileset* parent);

    std::int32_t tileID = 0;
    // -1: the tile does not collide.
    std::int32_t collisionID = -1;
    std::string metadata;
    std::int32_t frameIndex = 0;
    // The owning tileset (which owns this tile: not a counted reference).
    Tileset* parent = nullptr;
    runtime::Ref<AutotileFormat> autotileFormat;
    // The pieces of an autotile; empty for any other tile.
    std::vector<runtime::Ref<Tile>> autotiles;
    runtime::Ref<runtime::IntMap> autotileMergeSet;
    runtime::Ref<platform::BitmapData> pixels;
    std::vector<std::int32_t> durations;
    runtime::Dynamic frames;
    std::int32_t currFrame = 0;
    std::int32_t currTime = 0;
    bool updateSource = false;
    runtime::Ref<platform::Tilesheet> data;

    bool isAnimated() const { return durations.size() > 1; }

    // Advances by at most one frame.
    virtual void update(double elapsed);
    // The current frame's rectangle in the tile's own strip (scaled).
    virtual runtime::Ref<platform::Rectangle> getSource(std::int32_t w, std::int32_t h);
    virtual void loadGraphics();
    virtual void unloadGraphics();
    virtual void loadAnimationPixels(const runtime::Ref<platform::BitmapData>& img);
    // One composed strip per piece of the format.
    virtual std::vector<runtime::Ref<platform::BitmapData>> createAutotileAnimations(
        const runtime::Ref<platform::BitmapData>& img, const AutotileFormat& format);
    virtual runtime::Ref<platform::Rectangle> sourceRect(const platform::Point& point, std::int32_t offset);

    std::string key() const;
};

}  // namespace quarvel
