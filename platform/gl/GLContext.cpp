/*
 * Answers the queries that are the same for every window back end: the remembered size and the
 * driver's text.
 */
#include "platform/gl/GLContext.h"

#include <epoxy/gl.h>

namespace platform {

void GLContext::lastDrawableSize(std::int32_t& width, std::int32_t& height) const {
    if (lastWidth_ < 0) return drawableSize(width, height);
    width = lastWidth_;
    height = lastHeight_;
}

std::string GLContext::description() const {
    // glGetString can give null, which std::string must not take.
    const char* v = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    const char* r = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    return std::string(v ? v : "?") + " / " + (r ? r : "?");
}

}  // namespace platform
