/*
 * Decides when the first parts of a frame can come from a saved picture, and saves that picture in
 * a texture. plan compares the part keys with those of the previous call and names a count to
 * restore and a count to capture. capture relies on the keys that plan stored last, so it must
 * follow the plan it belongs to. reset drops both the GL objects and the key history.
 */
#include "platform/gl/FramePrefix.h"

#include <epoxy/gl.h>

#include <algorithm>

namespace platform {

FramePrefix::Plan FramePrefix::plan(std::uint64_t frame, std::span<const std::uint64_t> keys,
                                    std::span<const std::int64_t> areas, std::span<const std::uint8_t> splits,
                                    std::int32_t firstDrawn, std::int64_t targetArea, bool mayCapture) {
    // Under another frame value equal keys prove nothing, so counting restarts. The copy itself
    // stays and can serve again if its own frame value returns.
    if (frame != frame_) {
        frame_ = frame;
        last_.clear();
        settled_.clear();
    }
    const std::size_t n = keys.size();
    settled_.resize(n, 0);
    for (std::size_t i = 0; i < n; ++i) {
        const bool same = i < last_.size() && keys[i] == last_[i] && keys[i] != kUnkept;
        // A key seen first counts 0, then 1, then 2 on the third frame in a row, which is settled.
        // A change sets it back to 0.
        settled_[i] = same ? std::min(settled_[i] + 1, kSettledFrames) : 0;
    }
    last_.assign(keys.begin(), keys.end());
    Plan p;
    const std::int32_t kept = static_cast<std::int32_t>(kept_.size());
    auto split = [&](std::int32_t i) {
        return static_cast<std::size_t>(i) < splits.size() && splits[static_cast<std::size_t>(i)] != 0;
    };
    // The size test must precede the comparison, which reads as many keys as the copy holds.
    if (hasCopy_ && frameKept_ == frame && kept_.size() <= n && kept > firstDrawn && split(kept) &&
        std::equal(kept_.begin(), kept_.end(), keys.begin()))
        p.restore = kept;
    if (!mayCapture) return p;
    std::int32_t settled = 0;
    // A copy holds an unbroken run from part 0, so counting stops at the first unsettled part; the
    // next loop then backs up to an allowed split.
    while (static_cast<std::size_t>(settled) < n && settled_[static_cast<std::size_t>(settled)] >= kSettledFrames)
        ++settled;
    while (settled > 0 && !split(settled)) --settled;
    // A new copy must hold more than the one being restored.
    if (settled <= p.restore || settled <= firstDrawn) return p;
    std::int64_t area = 0;
    for (std::int32_t i = std::max(firstDrawn, 0); i < settled && static_cast<std::size_t>(i) < areas.size(); ++i)
        area += areas[static_cast<std::size_t>(i)];
    // Exactly half is enough: an area of 500 on a target of 1000 gives a capture.
    if (area * 2 >= targetArea) p.capture = settled;
    return p;
}

bool FramePrefix::capture(std::int32_t parts, std::int32_t width, std::int32_t height) {
    if (parts <= 0 || static_cast<std::size_t>(parts) > last_.size() || width <= 0 || height <= 0) return false;
    if (!texture_ || width != width_ || height != height_) {
        if (!texture_) glGenTextures(1, &texture_);
        glBindTexture(GL_TEXTURE_2D, texture_);
        // The layout of the renderer's targets, so that the copies are plain.
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, epoxy_is_desktop_gl() ? GL_BGRA : GL_RGBA,
                     GL_UNSIGNED_BYTE, nullptr);
        // GL's default minifying filter expects mipmaps, and this texture has one level.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        GLint bound = 0;
        // Only the draw binding is changed, and it is put back below; the read binding must stay,
        // as the copy reads from it. The texture binding is left changed.
        glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &bound);
        if (!framebuffer_) glGenFramebuffers(1, &framebuffer_);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, framebuffer_);
        glFramebufferTexture2D(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture_, 0);
        const bool complete = glCheckFramebufferStatus(GL_DRAW_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(bound));
        width_ = width;
        height_ = height;
        // New storage has lost the old picture.
        hasCopy_ = false;
        if (!complete) {
            reset();
            return false;
        }
    } else {
        glBindTexture(GL_TEXTURE_2D, texture_);
    }
    glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 0, 0, width, height);
    // The copy is tied to these keys and this frame value, which plan checks before offering it.
    kept_.assign(last_.begin(), last_.begin() + parts);
    frameKept_ = frame_;
    hasCopy_ = true;
    return true;
}

void FramePrefix::reset() {
    if (framebuffer_) glDeleteFramebuffers(1, &framebuffer_);
    if (texture_) glDeleteTextures(1, &texture_);
    framebuffer_ = texture_ = 0;
    width_ = height_ = 0;
    hasCopy_ = false;
    kept_.clear();
    last_.clear();
    settled_.clear();
    frame_ = frameKept_ = 0;
}

}  // namespace platform
