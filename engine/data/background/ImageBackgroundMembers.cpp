// The by-name table of ImageBackground.
#include "engine/data/background/ImageBackground.h"

#include "runtime/ClassBuilder.h"
#include "runtime/IntList.h"

namespace quarvel {

using runtime::Dynamic;
using runtime::make;
using runtime::Ref;
using runtime::intList;
using runtime::intsFrom;

// Registers the class on the first call, as a child of Resource. Writing durations by name changes
// frameCount() at once but does not reload the frames, so the two lists can differ in length until
// loadGraphics() runs. Calling draw by name does nothing, like the empty override in the class.
const runtime::ClassInfo& ImageBackground::staticClass() {
    static const runtime::ClassInfo& info = runtime::define<ImageBackground>(
        "com.quarvel.models.background.ImageBackground", &Resource::staticClass(),
        [](runtime::ClassBuilder<ImageBackground>& b) {
            // Arguments: 0 ID, 1 atlasID, 2 name, 3 durations, 4 and 5 parallax, 6 repeats.
            // Building one can load and tile its images right away, because the constructor does
            // so when the atlas is active.
            b.factory([](runtime::Args args) -> Ref<runtime::Object> {
                 // Null is tested first so that a missing name becomes an empty string.
                 const Dynamic& n = runtime::arg(args, 2);
                 return make<ImageBackground>(runtime::arg(args, 0).toInt(), runtime::arg(args, 1).toInt(),
                                              n.isNull() ? std::string() : n.toString(), intsFrom(runtime::arg(args, 3)),
                                              runtime::arg(args, 4).toFloat(), runtime::arg(args, 5).toFloat(),
                                              runtime::arg(args, 6).toBool());
             })
                .field("currFrame", &ImageBackground::currFrame)
                .field("currTime", &ImageBackground::currTime)
                .field("img", &ImageBackground::img)
                .computedField("frames",
                               [](ImageBackground& bg) {
                                   // A new array on every read: it refers to the current frames,
                                   // but adding or removing entries does not change the
                                   // background's list.
                                   auto a = make<runtime::Array>();
                                   for (const auto& f : bg.frames) a->push(Dynamic(f));
                                   return Dynamic(a);
                               })
                .computedField(
                    "durations", [](ImageBackground& bg) { return intList(bg.durations); },
                    [](ImageBackground& bg, const Dynamic& v) { bg.durations = intsFrom(v); })
                .field("parallaxX", &ImageBackground::parallaxX)
                .field("parallaxY", &ImageBackground::parallaxY)
                .field("repeats", &ImageBackground::repeats)
                .field("repeated", &ImageBackground::repeated)
                .method("update", &ImageBackground::update)
                .method("draw", 5, [](ImageBackground&, runtime::Args) { return Dynamic(); })
                .method("drawRepeated", &ImageBackground::drawRepeated, {}, runtime::CastMode::Lenient);
        });
    return info;
}

}  // namespace quarvel
