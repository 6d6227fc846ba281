/*
 * Turns tile records into textured triangles and hands them to a drawing as one ready batch. The
 * tiles are rectangles of a single image, so a whole call shares one texture, one blend mode and
 * one smoothing setting. Each record picks a tile by index and may add scale, rotation, colour and
 * alpha, which are worked into the vertices here. Tiles must be registered before records name
 * them; records naming an unknown tile are left out and counted in one trace.
 */
#include "platform/display/Tilesheet.h"

#include <cmath>

#include "platform/display/DisplayTrace.h"
#include "platform/display/Graphics.h"

namespace platform {

namespace {

// The two triangles of a tile whose corners, from its centre c, are turned by
// (cs, sn) (cosine and sine times the scale) and moved to (x, y); iw, ih: the
// image's reciprocal size.
// Inlined: drawTiles runs it for every tile of a layer.
[[gnu::always_inline]] inline void pushTileQuad(std::vector<GraphicsVertex>& out, const Rectangle& rc, const Point& c,
                                                double x, double y, double cs, double sn, float r, float g, float b,
                                                float a, double iw, double ih) {
    // Corner offsets relative to the centre: a 32 x 32 tile with centre (16, 16) gives -16 and 16
    // on both axes, so the centre lands on (x, y). With the default centre (0, 0) the top left
    // corner lands there.
    double lx[2] = {-c.x, rc.width - c.x}, ly[2] = {-c.y, rc.height - c.y};
    // Pixels become fractions of the image: a tile at x 32, 32 wide, in a 128 wide image spans u
    // 0.25 to 0.5.
    float u0 = static_cast<float>(rc.x * iw), u1 = static_cast<float>((rc.x + rc.width) * iw);
    float v0 = static_cast<float>(rc.y * ih), v1 = static_cast<float>((rc.y + rc.height) * ih);
    auto corner = [&](int i, int j, float u, float v) {
        double px = lx[i], py = ly[j];
        return GraphicsVertex{static_cast<float>(x + px * cs - py * sn), static_cast<float>(y + px * sn + py * cs), u,
                              v, r, g, b, a};
    };
    GraphicsVertex q0 = corner(0, 0, u0, v0), q1 = corner(1, 0, u1, v0), q2 = corner(1, 1, u1, v1),
                   q3 = corner(0, 1, u0, v1);
    // Both triangles share the diagonal q0 to q2; its corners are repeated because a batch stores
    // three vertices per triangle without indices.
    out.insert(out.end(), {q0, q1, q2, q0, q2, q3});
}

}  // namespace

Tilesheet::Tilesheet(runtime::Ref<BitmapData> image) : image_(std::move(image)) {
    if (!image_) PTRACE("Tilesheet: no image");
}

std::int32_t Tilesheet::addTileRect(const Rectangle& rect, const Point* centerPoint) {
    // The index handed out is the position in the list, which only grows, so earlier indices stay
    // valid.
    tiles_.push_back(Tile{rect, centerPoint ? Point(centerPoint->x, centerPoint->y) : Point()});
    return static_cast<std::int32_t>(tiles_.size() - 1);
}

void Tilesheet::reserveTiles(std::int32_t count) {
    // A negative count must not reach the cast below, where it would become a huge size.
    if (count <= 0) return;
    tiles_.reserve(static_cast<std::size_t>(count));
}

std::int32_t Tilesheet::recordSize(std::int32_t flags) {
    std::int32_t n = 3;
    if (flags & TILE_SCALE) n += 1;
    if (flags & TILE_ROTATION) n += 1;
    if (flags & TILE_RGB) n += 3;
    if (flags & TILE_ALPHA) n += 1;
    return n;
}

void Tilesheet::drawTiles(Graphics& graphics, const std::vector<double>& data, bool smooth, std::int32_t flags,
                          std::int32_t count) {
    if (!image_ || image_->disposed()) {
        PTRACE("drawTiles: the tile sheet has no image");
        return;
    }
    std::size_t total = data.size();
    // A negative count means all values, and one beyond the data is cut to its size, so no record
    // is read past the end.
    if (count >= 0 && static_cast<std::size_t>(count) < total) total = static_cast<std::size_t>(count);
    const std::size_t size = static_cast<std::size_t>(recordSize(flags));
    GraphicsBatch batch;
    batch.texture = image_;
    batch.smooth = smooth;
    // One batch has one blend mode: with several blend bits set, add wins over multiply, and
    // multiply over screen.
    if (flags & TILE_BLEND_ADD)
        batch.blend = BlendMode::ADD;
    else if (flags & TILE_BLEND_MULTIPLY)
        batch.blend = BlendMode::MULTIPLY;
    else if (flags & TILE_BLEND_SCREEN)
        batch.blend = BlendMode::SCREEN;
    // Six vertices per whole record: with scale and alpha a record has 5 values, so 23 values give
    // 4 records and room for 24 vertices.
    batch.vertices.reserve(total / size * 6);
    const double iw = 1.0 / image_->width(), ih = 1.0 / image_->height();
    std::int32_t badTiles = 0;
    for (std::size_t at = 0; at + size <= total; at += size) {
        const double* rec = data.data() + at;
        double x = rec[0], y = rec[1];
        double fi = rec[2];
        // Tested as a double before the cast, and negated so that NaN fails too. A fractional
        // index is cut down: 2.7 draws tile 2.
        if (!(fi >= 0 && fi < static_cast<double>(tiles_.size()))) {
            ++badTiles;
            continue;
        }
        std::size_t tile = static_cast<std::size_t>(fi);
        // k walks the optional values, so the reads below must keep the order that recordSize
        // assumes; with scale and alpha only, scale is at 3 and alpha at 4.
        std::size_t k = 3;
        double scale = 1, rotation = 0;
        float r = 1, g = 1, b = 1, a = 1;
        if (flags & TILE_SCALE) scale = rec[k++];
        if (flags & TILE_ROTATION) rotation = rec[k++];
        if (flags & TILE_RGB) {
            r = static_cast<float>(rec[k]);
            g = static_cast<float>(rec[k + 1]);
            b = static_cast<float>(rec[k + 2]);
            k += 3;
        }
        if (flags & TILE_ALPHA) a = static_cast<float>(rec[k++]);
        double cs = scale, sn = 0;
        // Unrotated tiles skip the trigonometry. A quarter turn at scale 2 gives cs near 0 and sn
        // 2, so a corner offset of (16, 0) moves to about (0, 32).
        if (rotation != 0) {
            cs = std::cos(rotation) * scale;
            sn = std::sin(rotation) * scale;
        }
        pushTileQuad(batch.vertices, tiles_[tile].rect, tiles_[tile].center, x, y, cs, sn, r, g, b, a, iw, ih);
    }
    if (badTiles) PTRACE("drawTiles: " << badTiles << " record(s) with an unknown tile skipped");
    if (!batch.vertices.empty()) graphics.appendBatch(std::move(batch));
}

void Tilesheet::drawPlainTile(Graphics& graphics, std::int32_t tile, double x, double y, bool smooth,
                              double imageWidth, double imageHeight) {
    if (!image_) {
        PTRACE("drawTiles: the tile sheet has no image");
        return;
    }
    if (tile < 0 || tile >= tileCount()) {
        PTRACE("drawTiles: 1 record(s) with an unknown tile skipped");
        return;
    }
    GraphicsBatch batch;
    batch.texture = image_;
    batch.smooth = smooth;
    batch.vertices.reserve(6);
    const Tile& t = tiles_[static_cast<std::size_t>(tile)];
    // cs 1 and sn 0 stand for scale 1 without rotation; the texture coordinates come from the size
    // passed in, which must not be zero.
    pushTileQuad(batch.vertices, t.rect, t.center, x, y, 1, 0, 1, 1, 1, 1, 1.0 / imageWidth, 1.0 / imageHeight);
    graphics.appendBatch(std::move(batch));
}

void Graphics::drawTiles(Tilesheet& sheet, const std::vector<double>& data, bool smooth, std::int32_t flags,
                         std::int32_t count) {
    sheet.drawTiles(*this, data, smooth, flags, count);
}

}  // namespace platform
