#include "platform/display/FrameSignature.h"

#include <bit>

#include "platform/display/Bitmap.h"
#include "platform/display/Graphics.h"
#include "platform/display/Shape.h"
#include "platform/display/Sprite.h"

namespace platform {

namespace {

// Marks that keep two different trees from giving the same words.
constexpr std::uint64_t kNode = 0x4E00000000000000ull, kEnd = 0x4500000000000000ull;

bool identity(const ColorTransform& ct) {
    return ct.redMultiplier == 1 && ct.greenMultiplier == 1 && ct.blueMultiplier == 1 && ct.alphaMultiplier == 1 &&
           ct.redOffset == 0 && ct.greenOffset == 0 && ct.blueOffset == 0 && ct.alphaOffset == 0;
}

}  // namespace

void FrameSignature::real(double v) { word(std::bit_cast<std::uint64_t>(v)); }

bool FrameSignature::changed(const DisplayObject& root, std::int32_t width, std::int32_t height,
                             std::uint32_t clearColor) {
    words_.clear();
    word(static_cast<std::uint64_t>(static_cast<std::uint32_t>(width)) << 32 | static_cast<std::uint32_t>(height));
    word(clearColor);
    if (!add(root)) {
        valid_ = false;
        return true;
    }
    const bool same = valid_ && words_ == last_;
    std::swap(words_, last_);
    valid_ = true;
    return !same;
}

// A small drawing is described by its triangles, so one cleared and drawn
// again the same each frame draws nothing new; a large one by its version.
void FrameSignature::addGraphics(const Graphics& graphics) {
    constexpr std::size_t kMaxVertices = 4096;
    const std::vector<GraphicsBatch>& batches = graphics.batches();
    std::size_t vertices = 0;
    for (const GraphicsBatch& batch : batches) vertices += batch.vertices.size();
    const bool described = vertices <= kMaxVertices;
    if (!described) {
        word(reinterpret_cast<std::uintptr_t>(&graphics));
        word(graphics.version());
    }
    for (const GraphicsBatch& batch : batches) {
        word(static_cast<std::uint64_t>(batch.smooth) | static_cast<std::uint64_t>(batch.repeat) << 1 |
             static_cast<std::uint64_t>(batch.blend) << 8 | static_cast<std::uint64_t>(batch.vertices.size()) << 16);
        if (batch.texture) {
            word(batch.texture->id());
            word(batch.texture->version());
        }
        if (!described) continue;
        for (const GraphicsVertex& v : batch.vertices) {
            const float f[8] = {v.x, v.y, v.u, v.v, v.r, v.g, v.b, v.a};
            for (int i = 0; i < 8; i += 2)
                word(static_cast<std::uint64_t>(std::bit_cast<std::uint32_t>(f[i])) << 32 |
                     std::bit_cast<std::uint32_t>(f[i + 1]));
        }
    }
}

bool FrameSignature::add(const DisplayObject& node) {
    if (!node.visible()) return true;
    const DisplayKind kind = node.displayKind();
    if (kind == DisplayKind::GLView) return false;
    const ColorTransform& ct = node.colorTransform();
    const bool tinted = !identity(ct);
    const auto& scroll = node.scrollRect();
    word(kNode | static_cast<std::uint64_t>(kind) | static_cast<std::uint64_t>(node.blendMode()) << 8 |
         static_cast<std::uint64_t>(tinted) << 16 | static_cast<std::uint64_t>(scroll.has_value()) << 17);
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
    const Graphics* graphics = nullptr;
    switch (kind) {
        case DisplayKind::Bitmap: {
            const auto& b = static_cast<const Bitmap&>(node);
            if (!b.bitmapData) {
                word(0);
                break;
            }
            word(b.bitmapData->id());
            word(b.bitmapData->version());
            word(static_cast<std::uint64_t>(b.smoothing) | static_cast<std::uint64_t>(b.pixelSnapping == "never") << 1);
            break;
        }
        case DisplayKind::Shape: graphics = &static_cast<const Shape&>(node).graphics(); break;
        case DisplayKind::Sprite: graphics = &static_cast<const Sprite&>(node).graphics(); break;
        default: break;
    }
    if (graphics) addGraphics(*graphics);
    if (kind == DisplayKind::Sprite || kind == DisplayKind::Container || kind == DisplayKind::Stage) {
        for (const auto& child : static_cast<const DisplayObjectContainer&>(node).children())
            if (!add(*child)) return false;
        word(kEnd);
    }
    return true;
}

}  // namespace platform
