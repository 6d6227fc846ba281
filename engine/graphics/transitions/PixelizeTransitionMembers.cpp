// The by-name table of PixelizeTransition.
#include "engine/graphics/transitions/PixelizeTransition.h"

#include "platform/display/Bitmap.h"
#include "platform/display/BitmapData.h"
#include "platform/display/Shape.h"
#include "platform/display/Sprite.h"
#include "platform/geom/Matrix.h"
#include "platform/geom/Rectangle.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Number.h"

namespace quarvel {

using runtime::Dynamic;

// The record is built on the first call and the same reference is returned from then on.
const runtime::ClassInfo& PixelizeTransition::staticClass() {
    using B = runtime::ClassBuilder<PixelizeTransition>;
    static const runtime::ClassInfo& info = runtime::define<PixelizeTransition>(
        "com.quarvel.graphics.transitions.PixelizeTransition", &Transition::staticClass(), [](B& b) {
            // pixelSize goes through setPixelSize so that a write by name keeps it at 1 or more:
            // writing 0 stores 1. beginPixelSize and endPixelSize are plain fields, raised to 1
            // only by the constructor. The counts, overflows and halfSize are results of draw, so
            // a value written by name lasts until the next draw with a size above 1. A 640 by 480
            // layer at size 50 gives c 13, r 10, xOverflow 10, yOverflow 20 and halfSize 25.
            b.constructor<double, std::int32_t, std::int32_t>()
                .computedField(
                    "pixelSize", [](PixelizeTransition& t) { return Dynamic(t.pixelSize); },
                    [](PixelizeTransition& t, const Dynamic& v) { t.setPixelSize(v.toInt()); })
                .field("beginPixelSize", &PixelizeTransition::beginPixelSize)
                .field("endPixelSize", &PixelizeTransition::endPixelSize)
                .field("rect", &PixelizeTransition::rect)
                .field("graphics", &PixelizeTransition::graphics)
                .field("srcImg", &PixelizeTransition::srcImg)
                .field("c", &PixelizeTransition::c)
                .field("r", &PixelizeTransition::r)
                .field("xOverflow", &PixelizeTransition::xOverflow)
                .field("yOverflow", &PixelizeTransition::yOverflow)
                .field("pixelRect", &PixelizeTransition::pixelRect)
                .field("halfSize", &PixelizeTransition::halfSize)
                .method("start", &PixelizeTransition::start)
                .method("draw", &PixelizeTransition::draw)
                .method("cleanup", &PixelizeTransition::cleanup);
        });
    return info;
}

}  // namespace quarvel
