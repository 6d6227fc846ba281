// The by-name table of Pixelmask.
#include "engine/collision/Pixelmask.h"

#include "runtime/ClassBuilder.h"

namespace quarvel {

// The table is built on the first call, because info is a function-local static, and later calls
// return the same object. Hitbox's table is passed as the parent, so this one lists just what
// Pixelmask adds.
const runtime::ClassInfo& Pixelmask::staticClass() {
    using B = runtime::ClassBuilder<Pixelmask>;
    static const runtime::ClassInfo& info =
        runtime::define<Pixelmask>("com.quarvel.models.collision.Pixelmask", &Hitbox::staticClass(), [](B& b) {
            // The two zeros are the defaults of the trailing x and y, matching the C++
            // constructor, so a by-name caller may pass the source alone.
            b.constructor<runtime::Dynamic, std::int32_t, std::int32_t>({0, 0})
                .field("threshold", &Pixelmask::threshold)
                .property("data", &Pixelmask::get_data, &Pixelmask::set_data)
                .computedField(
                    "_data", [](Pixelmask& p) { return runtime::Dynamic(p.get_data()); },
                    [](Pixelmask& p, const runtime::Dynamic& v) {
                        // A value that is not an object is turned into a null reference, so
                        // set_data still runs and receives null.
                        p.set_data(v.isObject() ? v.objectValue() : runtime::Ref<runtime::Object>());
                    })
                .method("collidePixelmask", 1,
                        [](Pixelmask& p, runtime::Args a) {
                            return collideByName(p, &Pixelmask::collidePixelmask, runtime::arg(a, 0));
                        })
                .method("get_data", &Pixelmask::get_data)
                .method("set_data", &Pixelmask::set_data, {}, runtime::CastMode::Lenient);
        });
    return info;
}

}  // namespace quarvel
