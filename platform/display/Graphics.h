#pragma once
// Vector drawing recorded as commands and turned into triangles for the GL
// renderer. Fills: solid colour, bitmap (matrix, repeat, smoothing) and linear
// gradient (colours, alphas, ratios 0..255, box matrix, pad spread). Each closed
// outline of a fill is triangulated on its own (ear clipping), so holes are not
// cut out. Lines are drawn as quads along each segment.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/display/BitmapData.h"
#include "platform/geom/Matrix.h"
#include "platform/geom/Rectangle.h"

namespace platform {

class Tilesheet;

// One vertex: local position, texture coordinate, colour multiplier.
struct GraphicsVertex {
    float x, y, u, v;
    float r, g, b, a;
};

// Triangles that share one texture (null: plain colour) and state.
struct GraphicsBatch {
    runtime::Ref<BitmapData> texture;
    bool smooth = false;
    bool repeat = false;
    BlendMode blend = BlendMode::NORMAL;
    std::vector<GraphicsVertex> vertices;  // three per triangle
};

class Graphics : public runtime::Object {
    RUNTIME_CLASS()
public:
    void clear();
    // Without a thickness the line style is cleared.
    void lineStyle(std::optional<double> thickness = std::nullopt, std::uint32_t color = 0, double alpha = 1);
    void beginFill(std::uint32_t color = 0, double alpha = 1);
    void beginBitmapFill(runtime::Ref<BitmapData> bitmap, const Matrix* matrix = nullptr, bool repeat = true,
                         bool smooth = false);
    // type "linear" (a "radial" request is drawn linear, traced once); spread "pad".
    void beginGradientFill(const std::string& type, const std::vector<std::uint32_t>& colors,
                           const std::vector<double>& alphas, const std::vector<double>& ratios,
                           const Matrix* matrix = nullptr, const std::string& spreadMethod = "pad");
    void endFill();
    void moveTo(double x, double y);
    void lineTo(double x, double y);
    void drawRect(double x, double y, double w, double h);
    void drawRoundRect(double x, double y, double w, double h, double ellipseWidth,
                       std::optional<double> ellipseHeight = std::nullopt);
    void drawCircle(double x, double y, double radius);

    // Draws tile records of sheet (see Tilesheet::drawTiles).
    void drawTiles(Tilesheet& sheet, const std::vector<double>& data, bool smooth = false, std::int32_t flags = 0,
                   std::int32_t count = -1);
    // Called by Tilesheet::drawTiles: a ready batch of quads.
    void appendBatch(GraphicsBatch batch);

    // The triangles of everything drawn so far (an open fill counts as ended).
    const std::vector<GraphicsBatch>& batches() const;
    Rectangle bounds() const;
    bool empty() const { return batches().empty(); }
    // Grows with every change; no two drawings share a version past 0.
    std::uint64_t version() const { return version_; }

    // The triangles at this version, read once (their hash, count and local
    // box), so that a drawing that did not change is not read again every
    // frame by the frame signature and the renderer.
    struct Digest {
        std::uint64_t version = ~std::uint64_t(0);
        std::uint64_t hash = 0;
        std::size_t vertices = 0;
        float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    };
    const Digest& digest() const;

private:
    struct Fill {
        enum class Kind { None, Solid, Bitmap, Gradient } kind = Kind::None;
        float r = 0, g = 0, b = 0, a = 1;
        runtime::Ref<BitmapData> texture;
        Matrix inverse;  // local space -> fill space
        bool repeat = false;
        bool smooth = false;
    };
    struct Line {
        double thickness = 0;
        float r = 0, g = 0, b = 0, a = 1;
    };

    void flushFill() const;
    void closeSubpath() const;
    void addSegment(double x0, double y0, double x1, double y1) const;
    void addEllipsePath(double cx, double cy, double rx, double ry, double startDeg, double endDeg,
                        std::vector<Point>& out) const;
    void shape(std::vector<Point> pts);
    GraphicsBatch& batchFor(const runtime::Ref<BitmapData>& tex, bool smooth, bool repeat) const;
    GraphicsVertex vertexAt(const Fill& f, double x, double y) const;
    void changed() { version_ = ++changes_; }

    // Recorded state; batches are built as commands arrive.
    mutable std::vector<GraphicsBatch> batches_;
    mutable Fill fill_;
    mutable std::optional<Line> line_;
    mutable std::vector<std::vector<Point>> subpaths_;
    mutable std::vector<Point> current_;
    mutable std::vector<GraphicsVertex> pendingLines_;
    mutable Point pen_;
    mutable Rectangle bounds_;
    mutable bool hasBounds_ = false;
    std::uint64_t version_ = 0;
    mutable Digest digest_;
    static inline std::uint64_t changes_ = 0;
};

}  // namespace platform
