/*
 * Brings up the game's services when the scene script is initialised. The constructor also
 * registers an update and a draw listener, which forward to handlers with empty bodies, so the
 * start-up work is all in init.
 */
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
    // The listeners keep this plain pointer, so they rely on the script outliving them.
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
    // The returned references are dropped; these calls matter only for what getInstance itself
    // does.
    Achieve::getInstance();
    Steam::getInstance();
    Analytics::getInstance();
    Gamepad::getInstance();
}

void OnStartGame::onUpdate(double) {}
void OnStartGame::onDraw(const Dynamic&, double, double) {}
void OnStartGame::update(double) {}
void OnStartGame::draw(const Dynamic&, double, double) {}

}  // namespace scripts
