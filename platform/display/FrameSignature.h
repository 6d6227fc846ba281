#pragma once
// What a frame of a display tree draws, as a list of words in drawing order:
// every visible node's kind, transform fields, alpha, colour transform, blend
// mode and scroll rectangle; each image's identity and pixel version (which
// grows with CPU and GPU changes alike); each drawing's version and the
// versions of the images it fills with (a small drawing: its triangles); the
// target's size and clear colour.
// Two equal signatures draw the same picture, so a frame whose signature is
// the last drawn one's need not be drawn. A tree that holds a visible GL view
// (which draws with GL itself) has none: it is drawn every frame.

#include <cstdint>
#include <vector>

#include "platform/display/DisplayObject.h"

namespace platform {

class Graphics;

class FrameSignature {
public:
    // Takes root's signature; true when it differs from the one taken last
    // (or there is none, or invalidate() was called since).
    bool changed(const DisplayObject& root, std::int32_t width, std::int32_t height, std::uint32_t clearColor);
    // The next changed() reports a change (the window was exposed or resized).
    void invalidate() { valid_ = false; }

private:
    // False when the tree cannot be described (a GL view).
    bool add(const DisplayObject& node);
    void addGraphics(const Graphics& graphics);
    void word(std::uint64_t w) { words_.push_back(w); }
    void real(double v);

    std::vector<std::uint64_t> words_;
    std::vector<std::uint64_t> last_;
    bool valid_ = false;
};

}  // namespace platform
