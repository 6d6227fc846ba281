#pragma once
// A copy of the picture that the first parts of a frame leave on the target.
//
// A frame starts from a known picture (a clear colour, or opaque images that
// cover the target) and draws its parts in order, so after its first k parts
// the target holds a picture made by those parts alone. Each part is known by
// a key of everything its drawing depends on. Once the first parts of a frame
// have kept their keys for a few frames, the renderer copies the target after
// drawing them; a later frame whose first parts still have those keys starts
// from that copy and draws only the parts after them. The copies are GL's
// own (copy into a texture, drawn back unscaled with nearest sampling), so the
// pixels are the ones drawing the parts gives.
//
// One copy of the target's size is kept at a time.

#include <cstdint>
#include <span>
#include <vector>

namespace platform {

class FramePrefix {
public:
    FramePrefix() = default;
    FramePrefix(const FramePrefix&) = delete;
    FramePrefix& operator=(const FramePrefix&) = delete;

    // A part's key that nothing matches: this part and every one after it are
    // drawn each frame.
    static constexpr std::uint64_t kUnkept = 0;
    // Frames a part's key must have stayed the same before a copy takes it in.
    static constexpr std::int32_t kSettledFrames = 2;

    struct Plan {
        std::int32_t restore = 0;  // parts the copy holds, to start from (0: none)
        std::int32_t capture = 0;  // copy the target after this many parts (0: no copy)
    };
    // Notes this frame's part keys under `frame` (the target, its size and
    // whatever else every part's drawing depends on) and says what to do:
    // which copy to start from, and where to take a new one when `mayCapture`
    // (a whole frame). Copies are taken and used only before parts i with
    // splits[i] set (splits has a place after the last part too). `areas`
    // are the pixels each part covers; a copy is taken only where the parts
    // before it, from `firstDrawn` on, cover at least half the target
    // (copying the target costs about a quarter of filling it).
    Plan plan(std::uint64_t frame, std::span<const std::uint64_t> keys, std::span<const std::int64_t> areas,
              std::span<const std::uint8_t> splits, std::int32_t firstDrawn, std::int64_t targetArea,
              bool mayCapture);

    // Copies width x height pixels of the bound read framebuffer as the
    // picture of the first `parts` parts of the frame planned last.
    bool capture(std::int32_t parts, std::int32_t width, std::int32_t height);
    // The copy (rows as GL has them, from the bottom) and its size; 0 when
    // there is none. The renderer copies it back whole with a framebuffer
    // blit, and draws a box of it back as an opaque quad, in the same batch
    // of work as the parts after it.
    std::uint32_t texture() const { return hasCopy_ ? texture_ : 0; }
    std::uint32_t framebuffer() const { return hasCopy_ ? framebuffer_ : 0; }
    std::int32_t width() const { return width_; }
    std::int32_t height() const { return height_; }

    // Frees the copy (needs the GL context current: the owner calls it before
    // the context goes) and forgets the frames seen.
    void reset();

private:

    std::uint64_t frame_ = 0;
    std::vector<std::uint64_t> last_;    // the last frame's keys
    std::vector<std::int32_t> settled_;  // frames each key has stayed the same
    // The copy: the keys of the parts it holds, for frames of frameKept_.
    std::vector<std::uint64_t> kept_;
    std::uint64_t frameKept_ = 0;
    bool hasCopy_ = false;
    std::uint32_t texture_ = 0, framebuffer_ = 0;
    std::int32_t width_ = 0, height_ = 0;
};

}  // namespace platform
