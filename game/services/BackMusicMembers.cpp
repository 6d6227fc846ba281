// The background music's by-name table.
#include "game/services/BackMusic.h"

#include "runtime/ClassBuilder.h"

namespace scripts {

using runtime::Dynamic;

// Makes the music service reachable by name; the strings must keep matching what callers look up.
const runtime::ClassInfo& BackMusic::staticClass() {
    using B = runtime::ClassBuilder<BackMusic>;
    static const runtime::ClassInfo& info =
        runtime::define<BackMusic>("scripts.BackMusic", &Object::staticClass(), [](B& b) {
            // Both fields are writable by name. Writing currentMusic starts no sound; it changes
            // what selectMusic compares with next, so a change of music belongs in selectMusic.
            b.constructor<>()
                .field("musicList", &BackMusic::musicList)
                .field("currentMusic", &BackMusic::currentMusic)
                .method("init", &BackMusic::init)
                .method("selectMusic", &BackMusic::selectMusic)
                .method("onStartLevel", &BackMusic::onStartLevel)
                .staticValue("instance", [] { return Dynamic(instance); })
                .staticFunction("getInstance", &BackMusic::getInstance);
        });
    return info;
}

}  // namespace scripts
