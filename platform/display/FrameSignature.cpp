#include "platform/display/FrameSignature.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "platform/display/Bitmap.h"
#include "platform/display/Graphics.h"
#include "platform/display/HashMix.h"
#include "platform/display/Shape.h"
#include "platform/display/Sprite.h"

namespace platform {

namespace {

// Marks that keep two different trees from giving the same words.
constexpr std::uint64_t kNode = 0x4E00000000000000ull, kEnd = 0x4500000000000000ull;

// Pixels around a part's box that its drawing may still touch (pixel
// snapping moves an image by up to half a pixel; edges are rounded).
constexpr double kPad = 2;

FrameSignature::Box boxMeet(const FrameSignature::Box& a, const FrameSignature::Box& b) {
    return {std::max(a.x0, b.x0), std::max(a.y0, b.y0), std::min(a.x1, b.x1), std::min(a.y1, b.y1)};
}

FrameSignature::Box boxJoin(const FrameSignature::Box& a, const FrameSignature::Box& b) {
    return {std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1)};
}

bool boxesTouch(const FrameSignature::Box& a, const FrameSignature::Box& b) {
    return a.x0 <= b.x1 && b.x0 <= a.x1 && a.y0 <= b.y1 && b.y0 <= a.y1;
}

// The box of a rectangle under m in whole pixels, padded, inside clip.
FrameSignature::Box pixelBox(const Matrix& m, double x0, double y0, double x1, double y1,
                             const FrameSignature::Box& clip) {
    const Rectangle r = m.transformRect(Rectangle(x0, y0, x1 - x0, y1 - y0));
    if (!std::isfinite(r.x) || !std::isfinite(r.y) || !std::isfinite(r.width) || !std::isfinite(r.height))
        return clip;
    auto px = [](double v) { return static_cast<std::int32_t>(std::clamp(v, -1e9, 1e9)); };
    const FrameSignature::Box b{px(std::floor(r.x - kPad)), px(std::floor(r.y - kPad)),
                                px(std::ceil(r.right() + kPad)), px(std::ceil(r.bottom() + kPad))};
    return boxMeet(b, clip);
}

bool identity(const ColorTransform& ct) {
    return ct.redMultiplier == 1 && ct.greenMultiplier == 1 && ct.blueMultiplier == 1 && ct.alphaMultiplier == 1 &&
           ct.redOffset == 0 && ct.greenOffset == 0 && ct.blueOffset == 0 && ct.alphaOffset == 0;
}

}  // namespace

// A part's box depends only on what its hash holds (the transforms and clips
// above it, its image's size or its triangles): a part whose hash is the one
// at its place in the last frame, on the same target, keeps its box.
void FrameSignature::addPart(std::uint64_t hash, const Matrix& m, double x0, double y0, double x1, double y1,
                             const Box& clip) {
    frame_ = mixHash(frame_, hash);
    const std::size_t i = parts_.size();
    if (sameTarget_ && i < lastParts_.size() && lastParts_[i].hash == hash) {
        parts_.push_back(lastParts_[i]);
        return;
    }
    parts_.push_back({hash, x1 > x0 && y1 > y0 ? pixelBox(m, x0, y0, x1, y1, clip) : Box{}});
}

template <class Bitmaps, class Drawings>
bool FrameSignature::sameAs(const Bitmaps& bitmaps, Drawings& drawings) {
    for (const WalkedBitmap& w : bitmaps) {
        const auto& b = static_cast<const Bitmap&>(*w.node);
        if ((b.bitmapData ? b.bitmapData->id() : 0) != w.image || b.smoothing != w.smoothing ||
            (b.pixelSnapping == "never") != w.snapNever)
            return false;
    }
    for (WalkedGraphics& w : drawings) {
        if (w.graphics->version() == w.version) continue;
        if (graphicsHash(*w.graphics, w.context) != w.hash) return false;
        w.version = w.graphics->version();
    }
    return true;
}

bool FrameSignature::sameAsWalked() { return sameAs(bitmaps_, drawings_); }

bool FrameSignature::changed(const DisplayObject& root, std::int32_t width, std::int32_t height,
                             std::uint32_t clearColor) {
    const std::uint64_t changes = DrawChanges::count();
    // Nodes met at the last walk are still in the tree when no child list changed.
    if (valid_ && &root == walkedRoot_ && width == width_ && height == height_ && clearColor == clearColor_ &&
        changes == walkedChanges_ && sameAsWalked())
        return false;
    walkedChanges_ = changes;
    walkedRoot_ = &root;
    ++walks_;
    bitmaps_.clear();
    drawings_.clear();
    parts_.clear();
    parts_.reserve(lastParts_.size());
    sameTarget_ = valid_ && width == width_ && height == height_ && clearColor == clearColor_;
    frame_ = mixHash(mixHash(0, static_cast<std::uint64_t>(static_cast<std::uint32_t>(width)) << 32 |
                                    static_cast<std::uint32_t>(height)),
                     clearColor);
    if (!add(root, Matrix(), 0, Box{0, 0, width, height})) {
        valid_ = false;
        whole_ = true;
        damage_.clear();
        return true;
    }
    // Containers no longer met are forgotten now and then.
    if (walks_ % 64 == 0)
        std::erase_if(subtrees_, [this](const auto& entry) { return entry.second.walk != walks_; });
    const bool same = valid_ && frame_ == lastFrame_;
    width_ = width;
    height_ = height;
    clearColor_ = clearColor;
    if (!same) {
        whole_ = !sameTarget_ || parts_.size() != lastParts_.size();
        if (!whole_) findDamage();
        if (whole_) damage_.clear();
    }
    lastFrame_ = frame_;
    std::swap(parts_, lastParts_);
    valid_ = true;
    return !same;
}

// The old and new boxes of every part that changed, merged where they touch
// and then, past kMaxBoxes, where merging adds the least area. (The renderer
// takes a box out to the rasteriser's tiles where it must.)
void FrameSignature::findDamage() {
    damage_.clear();
    constexpr std::size_t kManyBoxes = 64;
    Box all{};
    bool many = false;
    auto note = [&](const Box& b) {
        if (b.empty()) return;
        all = all.empty() ? b : boxJoin(all, b);
        if (damage_.size() < kManyBoxes) damage_.push_back(b);
        else many = true;
    };
    for (std::size_t i = 0; i < parts_.size(); ++i) {
        const Part& now = parts_[i];
        const Part& was = lastParts_[i];
        if (now.hash == was.hash && now.box == was.box) continue;
        note(was.box);
        note(now.box);
    }
    if (many) damage_.assign(1, all);
    for (bool merged = true; merged;) {
        merged = false;
        for (std::size_t i = 0; i < damage_.size() && !merged; ++i)
            for (std::size_t j = i + 1; j < damage_.size(); ++j)
                if (boxesTouch(damage_[i], damage_[j])) {
                    damage_[i] = boxJoin(damage_[i], damage_[j]);
                    damage_.erase(damage_.begin() + static_cast<std::ptrdiff_t>(j));
                    merged = true;
                    break;
                }
    }
    while (damage_.size() > kMaxBoxes) {
        std::size_t bi = 0, bj = 1;
        std::int64_t best = INT64_MAX;
        for (std::size_t i = 0; i < damage_.size(); ++i)
            for (std::size_t j = i + 1; j < damage_.size(); ++j) {
                const std::int64_t grow =
                    boxJoin(damage_[i], damage_[j]).area() - damage_[i].area() - damage_[j].area();
                if (grow < best) best = grow, bi = i, bj = j;
            }
        damage_[bi] = boxJoin(damage_[bi], damage_[bj]);
        damage_.erase(damage_.begin() + static_cast<std::ptrdiff_t>(bj));
    }
    // Boxes over most of the target: one whole frame costs less.
    std::int64_t area = 0;
    for (const Box& b : damage_) area += b.area();
    whole_ = area * 2 > std::int64_t(width_) * height_;
}

// A small drawing is described by its triangles (through a hash of them),
// so one cleared and drawn again the same each frame draws nothing new; a
// large one by its version. The triangles are read once a version.
void FrameSignature::addGraphics(const Graphics& graphics, const Matrix& m, std::uint64_t context, const Box& clip) {
    const std::uint64_t h = graphicsHash(graphics, context);
    drawings_.push_back({&graphics, graphics.version(), context, h});
    const Graphics::Digest& digest = graphics.digest();
    addPart(h, m, digest.x0, digest.y0, digest.x1, digest.y1, clip);
}

std::uint64_t FrameSignature::graphicsHash(const Graphics& graphics, std::uint64_t context) {
    constexpr std::size_t kMaxVertices = 4096;
    std::uint64_t h = context;
    const std::vector<GraphicsBatch>& batches = graphics.batches();
    const Graphics::Digest& digest = graphics.digest();
    const bool described = digest.vertices <= kMaxVertices;
    if (!described) {
        h = mixHash(h, reinterpret_cast<std::uintptr_t>(&graphics));
        h = mixHash(h, graphics.version());
    }
    for (const GraphicsBatch& batch : batches) {
        h = mixHash(h, static_cast<std::uint64_t>(batch.smooth) | static_cast<std::uint64_t>(batch.repeat) << 1 |
                           static_cast<std::uint64_t>(batch.blend) << 8 |
                           static_cast<std::uint64_t>(batch.vertices.size()) << 16);
        if (batch.texture) {
            h = mixHash(h, batch.texture->id());
            h = mixHash(h, batch.texture->version());
        }
    }
    if (described) h = mixHash(h, digest.hash);
    return h;
}

bool FrameSignature::add(const DisplayObject& node, const Matrix& parent, std::uint64_t context, const Box& clip) {
    if (!node.visible()) return true;
    const DisplayKind kind = node.displayKind();
    if (kind == DisplayKind::GLView) return false;
    if (kind != DisplayKind::Sprite && kind != DisplayKind::Container && kind != DisplayKind::Stage)
        return addNode(node, kind, parent, context, clip);
    // A container: its words are hashed on their own and folded in, so that
    // those of a subtree that did not change can be taken from the last walk.
    // (Map entries keep their place while others are added.)
    Subtree& s = subtrees_[&node];
    const double m[6] = {parent.a, parent.b, parent.c, parent.d, parent.tx, parent.ty};
    bool sameMatrix = true;
    for (int i = 0; i < 6; ++i)
        sameMatrix = sameMatrix && std::bit_cast<std::uint64_t>(m[i]) == std::bit_cast<std::uint64_t>(s.parent[i]);
    const std::uint64_t images = DrawChanges::images();
    const bool same = s.stamp == node.drawStamp() && s.context == context && s.clip == clip && s.images == images &&
                      sameMatrix && s.walk + 1 == walks_;
    s.walk = walks_;
    if (same && s.kept && sameAs(s.bitmaps, s.drawings)) {
        frame_ = mixHash(frame_, s.hash);
        parts_.insert(parts_.end(), s.parts.begin(), s.parts.end());
        bitmaps_.insert(bitmaps_.end(), s.bitmaps.begin(), s.bitmaps.end());
        drawings_.insert(drawings_.end(), s.drawings.begin(), s.drawings.end());
        return true;
    }
    const std::uint64_t outer = frame_;
    const std::size_t parts = parts_.size(), bitmaps = bitmaps_.size(), drawings = drawings_.size();
    frame_ = 0;
    if (!addNode(node, kind, parent, context, clip)) {
        s.kept = false;
        s.stamp = 0;
        return false;
    }
    s.hash = frame_;
    frame_ = mixHash(outer, s.hash);
    s.stamp = node.drawStamp();
    s.context = context;
    s.clip = clip;
    s.images = images;
    std::copy(m, m + 6, s.parent);
    s.kept = same;
    s.parts.clear();
    s.bitmaps.clear();
    s.drawings.clear();
    if (same) {
        s.parts.assign(parts_.begin() + static_cast<std::ptrdiff_t>(parts), parts_.end());
        s.bitmaps.assign(bitmaps_.begin() + static_cast<std::ptrdiff_t>(bitmaps), bitmaps_.end());
        s.drawings.assign(drawings_.begin() + static_cast<std::ptrdiff_t>(drawings), drawings_.end());
    }
    return true;
}

bool FrameSignature::addNode(const DisplayObject& node, DisplayKind kind, const Matrix& parent,
                             std::uint64_t context, const Box& clip) {
    const ColorTransform& ct = node.colorTransform();
    const bool tinted = !identity(ct);
    const auto& scroll = node.scrollRect();
    // What the node's own fields set for its content and its children: their
    // transform, colour and blend, the clip of its scroll rectangle.
    std::uint64_t here = context;
    auto real = [&here](double v) { here = mixHash(here, std::bit_cast<std::uint64_t>(v)); };
    here = mixHash(here, kNode | static_cast<std::uint64_t>(kind) | static_cast<std::uint64_t>(node.blendMode()) << 8 |
                             static_cast<std::uint64_t>(tinted) << 16 |
                             static_cast<std::uint64_t>(scroll.has_value()) << 17);
    real(node.x());
    real(node.y());
    real(node.scaleX());
    real(node.scaleY());
    real(node.rotation());
    real(node.alpha());
    if (tinted)
        for (double v : {ct.redMultiplier, ct.greenMultiplier, ct.blueMultiplier, ct.alphaMultiplier, ct.redOffset,
                         ct.greenOffset, ct.blueOffset, ct.alphaOffset})
            real(v);
    if (scroll)
        for (double v : {scroll->x, scroll->y, scroll->width, scroll->height}) real(v);
    frame_ = mixHash(frame_, here);
    Matrix m = parent.multiplied(node.transformMatrix());
    Box inner = clip;
    if (scroll) {
        inner = pixelBox(m, 0, 0, scroll->width, scroll->height, clip);
        m = m.multiplied(Matrix(1, 0, 0, 1, -scroll->x, -scroll->y));
    }
    const Graphics* graphics = nullptr;
    switch (kind) {
        case DisplayKind::Bitmap: {
            const auto& b = static_cast<const Bitmap&>(node);
            bitmaps_.push_back({&node, b.bitmapData ? b.bitmapData->id() : 0, b.smoothing, b.pixelSnapping == "never"});
            if (!b.bitmapData) {
                addPart(mixHash(here, 0), m, 0, 0, 0, 0, inner);
                break;
            }
            const std::uint64_t own =
                mixHash(mixHash(mixHash(here, b.bitmapData->id()), b.bitmapData->version()),
                        static_cast<std::uint64_t>(b.smoothing) | static_cast<std::uint64_t>(b.pixelSnapping == "never") << 1);
            addPart(own, m, 0, 0, b.bitmapData->width(), b.bitmapData->height(), inner);
            break;
        }
        case DisplayKind::Shape: graphics = &static_cast<const Shape&>(node).graphics(); break;
        case DisplayKind::Sprite: graphics = &static_cast<const Sprite&>(node).graphics(); break;
        default: break;
    }
    if (graphics) addGraphics(*graphics, m, here, inner);
    if (kind == DisplayKind::Sprite || kind == DisplayKind::Container || kind == DisplayKind::Stage) {
        for (const auto& child : static_cast<const DisplayObjectContainer&>(node).children())
            if (!add(*child, m, here, inner)) return false;
        frame_ = mixHash(frame_, kEnd);
    }
    return true;
}

}  // namespace platform
