// The by-name table of BlendModes.
#include "engine/utils/BlendModes.h"

#include "runtime/ClassBuilder.h"

namespace quarvel {

using platform::BlendMode;

// Publishes BlendModes to by-name callers, with the static reference making the definition run on
// the first call only. Platform modes leave here as text, never as enum values, both in the map
// and from get.
const runtime::ClassInfo& BlendModes::staticClass() {
    using B = runtime::ClassBuilder<BlendModes>;
    static const runtime::ClassInfo& info =
        runtime::define<BlendModes>("com.quarvel.graphics.BlendModes", &runtime::Object::staticClass(), [](B& b) {
            b.factory([](runtime::Args) -> runtime::Ref<runtime::Object> { return runtime::make<BlendModes>(); })
                .staticValue("stringBlendMap",
                             [] {
                                 auto map = runtime::make<runtime::Map>();
                                 // Filled from the same table that get searches, so a key added
                                 // there shows up in both.
                                 for (const auto& [key, mode] : stringBlendMap())
                                     map->set(key, runtime::Dynamic(platform::blendModeName(mode)));
                                 return runtime::Dynamic(map);
                             })
                // By name a platform blend mode is its text form ("add").
                .staticFunction("get", 1, [](runtime::Args args) -> runtime::Dynamic {
                    // An unknown name yields an empty Dynamic, which by-name callers must tell
                    // apart from a mode's text.
                    std::optional<BlendMode> mode = get(runtime::arg(args, 0).toString());
                    return mode ? runtime::Dynamic(platform::blendModeName(*mode)) : runtime::Dynamic();
                });
        });
    return info;
}

}  // namespace quarvel
