// The by-name tables of the start-up scene script and the script holder.
#include "game/flow/OnStartGame.h"

#include "engine/script/Script.h"
#include "game/MyAssets.h"
#include "runtime/ClassBuilder.h"

namespace scripts {

using runtime::Dynamic;

const runtime::ClassInfo& OnStartGame::staticClass() {
    using B = runtime::ClassBuilder<OnStartGame>;
    // A function-local static: the table is built on the first call, and later calls return the
    // same reference.
    static const runtime::ClassInfo& info = runtime::define<OnStartGame>(
        "scripts.OnStartGame", &quarvel::SceneScript::staticClass(), [](B& b) {
            // Creation by name ignores the arguments and runs the default constructor, so a script
            // made this way has its update and draw listeners registered as well.
            b.factory([](runtime::Args) -> runtime::Ref<runtime::Object> { return runtime::make<OnStartGame>(); })
                .method("init", &OnStartGame::init)
                .method("onUpdate", &OnStartGame::onUpdate)
                .method("onDraw", &OnStartGame::onDraw)
                .method("update", &OnStartGame::update)
                .method("draw", &OnStartGame::draw);
        });
    return info;
}

const runtime::ClassInfo& MyScripts::staticClass() {
    using B = runtime::ClassBuilder<MyScripts>;
    // Both fields go through getter and setter pairs: a read wraps the reference in a Dynamic, a
    // write casts the value to the field's own type, so the fields stay typed although callers
    // pass a Dynamic.
    static const runtime::ClassInfo& info =
        runtime::define<MyScripts>("scripts.MyScripts", &Object::staticClass(), [](B& b) {
            b.constructor<>()
                .computedField(
                    "s", [](MyScripts& m) { return Dynamic(m.s); },
                    [](MyScripts& m, const Dynamic& v) { m.s = v.as<quarvel::Script>(); })
                .computedField(
                    "a", [](MyScripts& m) { return Dynamic(m.a); },
                    [](MyScripts& m, const Dynamic& v) { m.a = v.as<MyAssets>(); });
        });
    return info;
}

}  // namespace scripts
