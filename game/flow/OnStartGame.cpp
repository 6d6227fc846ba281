#include "game/flow/OnStartGame.h"

#include "engine/world/Actor.h"
#include "game/MyAssets.h"
#include "game/services/Gamepad.h"
#include "game/services/Achieve.h"
#include "game/services/Analytics.h"
#include "game/services/Steam.h"
#include "runtime/ClassBuilder.h"

namespace scripts {

using runtime::Dynamic;

OnStartGame::OnStartGame() {
    OnStartGame* self = this;
    addWhenUpdatedListener(nullptr, Dynamic(runtime::fn([self](runtime::Args a) {
                               self->onUpdate(runtime::arg(a, 0).toFloat());
                               return Dynamic();
                           })));
    addWhenDrawingListener(nullptr, Dynamic(runtime::fn([self](runtime::Args a) {
                               self->onDraw(runtime::arg(a, 0), runtime::arg(a, 1).toFloat(),
                                            runtime::arg(a, 2).toFloat());
                               return Dynamic();
                           })));
}

void OnStartGame::init() {
    Achieve::getInstance();
    Steam::getInstance();
    Analytics::getInstance();
    Gamepad::getInstance();
}

void OnStartGame::onUpdate(double) {}
void OnStartGame::onDraw(const Dynamic&, double, double) {}
void OnStartGame::update(double) {}
void OnStartGame::draw(const Dynamic&, double, double) {}

const runtime::ClassInfo& OnStartGame::staticClass() {
    using B = runtime::ClassBuilder<OnStartGame>;
    static const runtime::ClassInfo& info = runtime::define<OnStartGame>(
        "scripts.OnStartGame", &quarvel::SceneScript::staticClass(), [](B& b) {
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
