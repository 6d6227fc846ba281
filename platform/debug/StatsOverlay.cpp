/*
 * Registers the overlay's runtime class, derived from Sprite and built without arguments, once at
 * the first request for it.
 */
#include "platform/debug/StatsOverlay.h"

#include "runtime/ClassBuilder.h"

namespace platform {

const runtime::ClassInfo& StatsOverlay::staticClass() {
    static const runtime::ClassInfo& info = runtime::define<StatsOverlay>(
        "platform.debug.StatsOverlay", &Sprite::staticClass(),
        [](runtime::ClassBuilder<StatsOverlay>& b) { b.constructor<>(); });
    return info;
}

}  // namespace platform
