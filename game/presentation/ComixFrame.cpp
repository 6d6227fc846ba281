/*
 * Plays the panels of a comic one after another from a shared registry keyed by Order. Each panel
 * enters itself in init(); a timer from initFrames() starts the first, and each hold that ends
 * schedules the next through currentFrame. Panels must register after initFrames(), which empties
 * the registry, and before their turn comes. The shared skipped flag turns timers still pending
 * into no-ops.
 */
#include "game/presentation/ComixFrame.h"

#include <string>

#include "engine/script/Script.h"
#include "engine/world/TimedTask.h"
#include "game/menus/ScreenButton.h"
#include "game/support/BehaviorClass.h"
#include "game/support/BehaviorSupport.h"
#include "platform/tween/Ease.h"
#include "runtime/Trace.h"

namespace scripts {

using quarvel::Script;
using runtime::Ref;

std::int32_t ComixFrame::currentFrame = 0;
bool ComixFrame::skipped = false;

namespace {

struct ComixRegistry {
    bool made = false;
    std::map<std::int32_t, Ref<ComixFrame>> panels;
};

ComixRegistry& comixRegistry() {
    static ComixRegistry r;
    return r;
}

// The scene's panels go with the scene; the registry itself stays.
void forgetComixPanels() { comixRegistry().panels.clear(); }

}  // namespace

ComixFrame::ComixFrame(Ref<quarvel::Actor> a) : ActorBehavior<ComixFrame>(std::move(a)) {
    // The hooks of the class: both listeners do nothing.
    addWhenUpdatedListener(nullptr, runtime::Dynamic(listener([](runtime::Args) {})));
    addWhenDrawingListener(nullptr, runtime::Dynamic(listener([](runtime::Args) {})));
}

const std::map<std::int32_t, Ref<ComixFrame>>& ComixFrame::frames() { return comixRegistry().panels; }

// Stays true after a scene ends, because the end hook clears the panels and not this flag.
bool ComixFrame::hasRegistry() { return comixRegistry().made; }

void ComixFrame::resetForTesting() {
    comixRegistry() = ComixRegistry{};
    currentFrame = 0;
    skipped = false;
}

void ComixFrame::initFrames() {
    Script::addSceneEndHook(&forgetComixPanels);
    comixRegistry().made = true;
    comixRegistry().panels.clear();
    currentFrame = 0;
    skipped = false;
    Script::runLater(kStartDelay, listener([](runtime::Args) {
                         if (skipped) return;
                         ScreenButton::enableButtons(kNextGroup, false);
                         runOrder(++currentFrame);
                     }));
}

// An Order without a panel does nothing, and since the next start is scheduled by a panel's own
// hold, the chain ends there. With Orders 1, 2 and 4 it stops at 3; a call of next() would then
// start 4.
void ComixFrame::runOrder(std::int32_t order) {
    const auto& panels = comixRegistry().panels;
    if (auto it = panels.find(order); it != panels.end() && it->second) it->second->runFrame();
}

void ComixFrame::next() { runOrder(++currentFrame); }

void ComixFrame::skip() {
    ScreenButton::enableButtons(kNextGroup, true);
    skipped = true;
    // A copy: a panel's actor may go while the panels are visited.
    const auto panels = comixRegistry().panels;
    // The map is visited in rising Order and each panel moves itself to the top, so the highest
    // Order ends up in front.
    for (const auto& [order, panel] : panels)
        if (panel) panel->skipFrame();
}

void ComixFrame::init() {
    // The placed position is saved before runFrame() can centre the panel; holdEnded() and
    // skipFrame() bring it back here.
    x = actor->getX();
    y = actor->getY();
    QTRACE("init frame #" + std::to_string(Order));
    actor->disableActorDrawing();
    if (ShowTime <= 0) ShowTime = kDefaultShowTime;
    // A panel of a scene whose script never started a comic makes the registry.
    Script::addSceneEndHook(&forgetComixPanels);
    comixRegistry().made = true;
    // A second panel with the same Order replaces the first.
    comixRegistry().panels[Order] = Ref<ComixFrame>(this);
}

void ComixFrame::runFrame() {
    if (skipped) return;
    QTRACE("run frame #" + std::to_string(Order));
    actor->moveToTop();
    if (!DontMove) {
        actor->setX(Script::getSceneWidth() * 0.5 - actor->getWidth() * 0.5);
        actor->setY(Script::getSceneHeight() * 0.5 - actor->getHeight() * 0.5);
        actor->enableActorDrawing();
    }
    actor->fadeTo(1, kFadeIn, platform::Quad::easeOut());
    ComixFrame* self = this;
    // The hold runs alongside the fade, not after it. With the default 3 s, the fade ends at 2 s,
    // the hold at 3 s and the next panel starts at 4 s. Fades take seconds and runLater()
    // milliseconds, hence the factor.
    Script::runLater(ShowTime * 1000, listener([self](runtime::Args) { self->holdEnded(); }), actor);
}

void ComixFrame::holdEnded() {
    if (skipped) return;
    if (!DontMove) {
        actor->moveTo(x, y, kGlide, platform::Quad::easeOut());
    } else {
        actor->enableActorDrawing();
        ScreenButton::enableButtons(kNextGroup, true);
    }
    Script::runLater(kAdvance, listener([](runtime::Args) {
                         if (skipped) return;
                         runOrder(++currentFrame);
                     }));
}

void ComixFrame::skipFrame() {
    actor->enableActorDrawing();
    // A panel skipped before its fade-in ended is shown whole.
    actor->setAlpha(1);
    actor->setX(x);
    actor->setY(y);
    actor->moveToTop();
}

}  // namespace scripts
