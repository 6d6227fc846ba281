#pragma once
// What a frame of a display tree draws, as a hash of words in drawing order:
// every visible node's kind, transform fields, alpha, colour transform, blend
// mode and scroll rectangle; each image's identity and pixel version (which
// grows with CPU and GPU changes alike); each drawing's version and the
// versions of the images it fills with (a small drawing: a hash of its triangles); the
// target's size and clear colour.
// Two equal signatures draw the same picture, so a frame whose signature is
// the last drawn one's need not be drawn. A tree that holds a visible GL view
// (which draws with GL itself) has none: it is drawn every frame.
//
// Beside the words, each drawn part (an image, a drawing) is kept as a hash
// of its own words and those of the nodes around it, with its box in target
// pixels. When two frames have the same parts in the same order, they differ
// only inside the old and new boxes of the parts whose hash or box changed:
// damage() lists those boxes, merged where they touch, and whole() says the whole target has
// to be drawn (the first frame, a part added or removed, a new size or clear
// colour, or damage over most of the target).
//
// Between two frames in which no node field, child list or image changed
// (DrawChanges), the tree is not walked again: only its bitmaps' own fields
// and its drawings are looked at, a drawing hashed again only when its
// version moved. When the tree is walked, a container whose stamp, context,
// transform and clip are those of the last walk, with no image changed
// since, is not walked again either: its words' hash and parts are those
// kept from the last walk, once its bitmaps and drawings are found the same.

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "platform/display/DisplayObject.h"
#include "platform/geom/Matrix.h"

namespace platform {

class Graphics;

class FrameSignature {
public:
    // A box in whole target pixels, rows from the top: [x0, x1) x [y0, y1).
    struct Box {
        std::int32_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        bool empty() const { return x1 <= x0 || y1 <= y0; }
        std::int64_t area() const { return empty() ? 0 : std::int64_t(x1 - x0) * (y1 - y0); }
        bool operator==(const Box&) const = default;
    };
    // At most this many boxes come out of damage(); more are merged.
    static constexpr std::size_t kMaxBoxes = 6;

    // Takes root's signature; true when it differs from the one taken last
    // (or there is none, or invalidate() was called since).
    bool changed(const DisplayObject& root, std::int32_t width, std::int32_t height, std::uint32_t clearColor);
    // The next changed() reports a change (the window was exposed or resized).
    void invalidate() { valid_ = false; }
    // After changed() answered true: whether the whole target is to be drawn,
    // else the boxes outside which the frame is the last one's (none: the
    // frame draws what the last one drew).
    bool whole() const { return whole_; }
    const std::vector<Box>& damage() const { return damage_; }

private:
    struct Part {
        std::uint64_t hash;
        Box box;
    };
    // False when the tree cannot be described (a GL view).
    bool add(const DisplayObject& node, const Matrix& parent, std::uint64_t context, const Box& clip);
    bool addNode(const DisplayObject& node, DisplayKind kind, const Matrix& parent, std::uint64_t context,
                 const Box& clip);
    void addGraphics(const Graphics& graphics, const Matrix& m, std::uint64_t context, const Box& clip);
    void addPart(std::uint64_t hash, const Matrix& m, double x0, double y0, double x1, double y1, const Box& clip);
    void findDamage();
    // Whether the tree draws what it drew at the last walk, from the bitmaps
    // and drawings met then, when nothing else changed since.
    bool sameAsWalked();
    static std::uint64_t graphicsHash(const Graphics& graphics, std::uint64_t context);

    // What the last walk met that DrawChanges does not count.
    struct WalkedBitmap {
        const DisplayObject* node;
        std::uint64_t image;  // the image's id, 0 for none
        bool smoothing, snapNever;
    };
    struct WalkedGraphics {
        const Graphics* graphics;
        std::uint64_t version, context, hash;
    };
    std::vector<WalkedBitmap> bitmaps_;
    std::vector<WalkedGraphics> drawings_;
    template <class Bitmaps, class Drawings>
    static bool sameAs(const Bitmaps& bitmaps, Drawings& drawings);

    // A container as the last walk met it, and what its subtree added then
    // (kept once it was met twice the same).
    struct Subtree {
        std::uint64_t stamp = 0, context = 0, images = 0, hash = 0, walk = 0;
        double parent[6] = {};
        Box clip;
        bool kept = false;
        std::vector<Part> parts;
        std::vector<WalkedBitmap> bitmaps;
        std::vector<WalkedGraphics> drawings;
    };
    std::unordered_map<const DisplayObject*, Subtree> subtrees_;
    std::uint64_t walks_ = 0;
    std::uint64_t walkedChanges_ = 0;
    const DisplayObject* walkedRoot_ = nullptr;

    // The frame's words folded into one hash as they are met: each node's
    // own (with those above it), each part's, the end of each container.
    std::uint64_t frame_ = 0;
    std::uint64_t lastFrame_ = 0;
    std::vector<Part> parts_;
    std::vector<Part> lastParts_;
    std::vector<Box> damage_;
    std::int32_t width_ = 0, height_ = 0;
    std::uint32_t clearColor_ = 0;
    bool sameTarget_ = false;
    bool valid_ = false;
    bool whole_ = true;
};

}  // namespace platform
