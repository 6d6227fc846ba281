/*
 * Shows and hides a sign as the player enters or leaves a region or uses certain controls. Region
 * events go through isPlayer() to show() or to a delayed hide(), while key events go straight to
 * hide(). Both delayed tasks check the flags again when they run, because the player may have come
 * back in the meantime. A hint hidden by a key returns when the player enters the region anew.
 */
#include "game/presentation/ShowHint.h"

#include "engine/world/TimedTask.h"
#include "engine/world/Actor.h"
#include "game/flow/LevelFactory.h"
#include "game/support/BehaviorClass.h"
#include "game/support/BehaviorSupport.h"

namespace scripts {

using quarvel::Script;
using runtime::Dynamic;
using runtime::Ref;

const auto& ShowHint::attributes() {
    static constexpr auto rows = scripts::attributes(
        attr("LabelRegion", "LabelRegion", &Self::LabelRegion),
        attr("ControlListToHide", "ControlListToHide", &Self::ControlListToHide),
        attr("ShowCount", "ShowCount", &Self::ShowCount), attr("HideAfter", "HideAfter", &Self::HideAfter),
        attr("HideIfAway", "HideIfAway", &Self::HideIfAway), attr("ShowDelay", "ShowDelay", &Self::ShowDelay),
        attr("HideDelay", "HideDelay", &Self::HideDelay), attr("isShowing", "isShowing", &Self::isShowing),
        attr("playerHere", "playerHere", &Self::playerHere), attr("count", "count", &Self::count),
        attr("hidingLabel", "hidingLabel", &Self::hidingLabel));
    return rows;
}

void ShowHint::init() {
    count = ShowCount;
    isShowing = false;
    actor->disableActorDrawing();
    ShowHint* self = this;
    if (!ControlListToHide.empty()) {
        // Names are taken as written: "left, right" names " right".
        std::size_t from = 0;
        for (;;) {
            // For "up,left" the first comma is at 2, which gives "up" and moves `from` to 3; no
            // further comma is found, so the rest, "left", is the last name.
            const std::size_t comma = ControlListToHide.find(',', from);
            addKeyStateListener(ControlListToHide.substr(from, comma == std::string::npos ? std::string::npos : comma - from),
                                listener([self](runtime::Args a) {
                                    self->keyActionHide(runtime::arg(a, 0).toBool(), runtime::arg(a, 1).toBool());
                                }));
            if (comma == std::string::npos) break;
            from = comma + 1;
        }
    }
    // Without a region the controls are still listened to, but no player event shows the sign.
    if (!LabelRegion) return;
    addActorEntersRegionListener(LabelRegion, listener([self](runtime::Args a) { self->playerEntered(runtime::arg(a, 0)); }));
    if (HideIfAway)
        addActorExitsRegionListener(LabelRegion, listener([self](runtime::Args a) { self->playerLeft(runtime::arg(a, 0)); }));
}

bool ShowHint::isPlayer(const Dynamic& a) const {
    Ref<quarvel::Actor> player = LevelFactory::getFactory()->playerActor;
    // The test for a null player matters: an argument that is no actor would otherwise equal a
    // missing player.
    return player && a.as<quarvel::Actor>() == player;
}

void ShowHint::playerEntered(const Dynamic& a) {
    if (!enabled() || !isPlayer(a)) return;
    playerHere = true;
    show();
}

void ShowHint::playerLeft(const Dynamic& a) {
    if (!enabled() || !isPlayer(a)) return;
    // One timer at a time. With HideDelay 2 the task runs after 2000 ms; if the player is back by
    // then it just clears `hidingLabel`, and the sign stays. Leaving again before that starts no
    // second timer, so the delay counts from the first leaving.
    if (!hidingLabel) {
        hidingLabel = true;
        ShowHint* self = this;
        Script::runLater(HideDelay * 1000, listener([self](runtime::Args) {
                             if (self->hidingLabel && !self->playerHere) self->hide();
                             self->hidingLabel = false;
                         }),
                         actor);
    }
    playerHere = false;
}

void ShowHint::show() {
    // With ShowCount 2, two shows take `count` from 2 to 0 and the third returns here. At 0 or
    // below there is no limit and `count` is not used.
    if (ShowCount > 0) {
        if (count == 0) return;
        --count;
    }
    isShowing = true;
    actor->enableActorDrawing();
    actor->setAnimation("show");
}

void ShowHint::hide() {
    // Cleared before the task below is set up, as the task reads it to tell whether the sign was
    // shown again.
    isShowing = false;
    actor->setAnimation("hide");
    // The "hide" animation plays for that second; a hint shown again in the
    // meantime stays visible.
    ShowHint* self = this;
    Ref<quarvel::Actor> sign = actor;
    Script::runLater(1000, listener([self, sign](runtime::Args) {
                         if (!self->isShowing) sign->disableActorDrawing();
                     }),
                     actor);
}

void ShowHint::keyActionHide(bool, bool) {
    // Both arguments are ignored, so a release hides the hint just as a press does.
    if (isShowing) hide();
}

const runtime::ClassInfo& ShowHint::staticClass() {
    return defineBehavior<Self>("scripts.ShowHint", [](auto& b) {
        b.method("init", &Self::init);
        emptyHooks(b, Hooks::Update | Hooks::Draw);
        b.method("show", &Self::show).method("hide", &Self::hide).method("keyActionHide", &Self::keyActionHide);
        emptyHooks(b, Hooks::OnUpdate | Hooks::OnDraw);
    });
}

}  // namespace scripts
