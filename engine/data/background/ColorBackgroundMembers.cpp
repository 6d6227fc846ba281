// The by-name table of ColorBackground.
#include "engine/data/background/ColorBackground.h"

#include "platform/display/Graphics.h"
#include "runtime/ClassBuilder.h"

namespace quarvel {

using runtime::Dynamic;
using runtime::Ref;

// Registers the class on the first call; the sentinels are exposed as variables, so the
// comparisons here and in the constructor use their current values.
const runtime::ClassInfo& ColorBackground::staticClass() {
    static const runtime::ClassInfo& info = runtime::define<ColorBackground>(
        "com.quarvel.models.background.ColorBackground", &Resource::staticClass(),
        [](runtime::ClassBuilder<ColorBackground>& b) {
            b.constructor<std::int32_t>({Dynamic(0)})
                .computedField(
                    "bgColor", [](ColorBackground& c) { return Dynamic(c.bgColor); },
                    [](ColorBackground& c, const Dynamic& v) {
                        // Keeps the flag in step with the colour: writing -2 turns the fill off,
                        // another value turns it on again. Unlike in the constructor, WHITE is
                        // stored as -1, but draw() masks that to 0xFFFFFF and paints the same
                        // white.
                        c.bgColor = v.toInt();
                        c.transparent = c.bgColor == TRANSPARENT;
                    })
                .field("transparent", &ColorBackground::transparent)
                .method("update", &ColorBackground::update)
                .method("draw", 5,
                        [](ColorBackground& c, runtime::Args args) {
                            // Without a Graphics as argument 0 the call draws nothing and still
                            // returns an empty value.
                            if (Ref<platform::Graphics> g = runtime::arg(args, 0).as<platform::Graphics>())
                                c.draw(*g, runtime::arg(args, 1).toInt(), runtime::arg(args, 2).toInt(),
                                       runtime::arg(args, 3).toInt(), runtime::arg(args, 4).toInt());
                            return Dynamic();
                        })
                .staticVar("WHITE", &ColorBackground::WHITE)
                .staticVar("TRANSPARENT", &ColorBackground::TRANSPARENT);
        });
    return info;
}

}  // namespace quarvel
