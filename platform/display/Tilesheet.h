#pragma once
// Batch drawing of rectangles of one image. addTileRect registers tiles 0, 1, 2...;
// drawTiles draws records [x, y, tile] followed by the values the flags ask for,
// in this order: scale (TILE_SCALE), rotation in radians (TILE_ROTATION), red,
// green, blue multipliers (TILE_RGB), alpha (TILE_ALPHA). Only whole records are
// drawn; trailing values and unknown tile indices are skipped.

#include <cstdint>
#include <vector>

#include "platform/display/BitmapData.h"
#include "platform/geom/Point.h"
#include "platform/geom/Rectangle.h"

namespace platform {

class Graphics;

class Tilesheet : public runtime::Object {
    RUNTIME_CLASS()
public:
    static constexpr std::int32_t TILE_SCALE = 1;
    static constexpr std::int32_t TILE_ROTATION = 2;
    static constexpr std::int32_t TILE_RGB = 4;
    static constexpr std::int32_t TILE_ALPHA = 8;
    static constexpr std::int32_t TILE_BLEND_NORMAL = 0;
    static constexpr std::int32_t TILE_BLEND_ADD = 0x10000;
    static constexpr std::int32_t TILE_BLEND_MULTIPLY = 0x20000;
    static constexpr std::int32_t TILE_BLEND_SCREEN = 0x40000;

    explicit Tilesheet(runtime::Ref<BitmapData> image);

    // The tile's index; the centre (default 0,0) is its origin for scale and rotation.
    std::int32_t addTileRect(const Rectangle& rect, const Point* centerPoint = nullptr);
    // Room for `count` tiles in all, so that adding them does not grow the lists again and again.
    void reserveTiles(std::int32_t count);
    // count: the number of values of data to use; -1 for all.
    void drawTiles(Graphics& graphics, const std::vector<double>& data, bool smooth = false, std::int32_t flags = 0,
                   std::int32_t count = -1);
    // Tile `tile` at (x, y), unscaled, unrotated and untinted, as drawTiles draws one such record
    // while the image measures imageWidth by imageHeight; the image's state now is not consulted.
    void drawPlainTile(Graphics& graphics, std::int32_t tile, double x, double y, bool smooth, double imageWidth,
                       double imageHeight);

    std::int32_t tileCount() const { return static_cast<std::int32_t>(tiles_.size()); }
    const runtime::Ref<BitmapData>& image() const { return image_; }
    const Rectangle& tileRect(std::int32_t i) const { return tiles_[static_cast<std::size_t>(i)].rect; }
    const Point& tileCenter(std::int32_t i) const { return tiles_[static_cast<std::size_t>(i)].center; }

    // Values per record under these flags.
    static std::int32_t recordSize(std::int32_t flags);

private:
    runtime::Ref<BitmapData> image_;
    struct Tile {
        Rectangle rect;
        Point center;
    };
    std::vector<Tile> tiles_;
};

}  // namespace platform
