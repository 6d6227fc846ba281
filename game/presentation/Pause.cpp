/*
 * Pauses and resumes the game from key and focus events, and draws the paused screen. The
 * listeners mostly record a wish in `pending_` or `resume_`, and update(), run at every step,
 * carries it out once the scene allows it. `pausedHere_` keeps update() from pausing the same
 * scene again, so resume() has to clear it together with the other flags.
 */
#include "game/presentation/Pause.h"

#include "engine/graphics/G.h"
#include "engine/graphics/fonts/BitmapFont.h"
#include "engine/data/Font.h"
#include "game/support/BehaviorClass.h"
#include "game/support/BehaviorSupport.h"

namespace scripts {

using quarvel::Script;
using runtime::Dynamic;
using runtime::Ref;

const auto& Design_805_805_Pause::attributes() {
    static constexpr auto rows = scripts::attributes();
    return rows;
}

void Design_805_805_Pause::init() {
    Design_805_805_Pause* self = this;
    addKeyStateListener("showPause", listener([self](runtime::Args a) {
                            if (self->enabled() && runtime::arg(a, 0).toBool()) self->toggle();
                        }));
    addKeyStateListener("hidePause", listener([self](runtime::Args a) {
                            // The test for a paused game makes toggle() take its resuming branch
                            // here.
                            if (self->enabled() && runtime::arg(a, 0).toBool() && gamePaused()) self->toggle();
                        }));
    // Escape resumes at the end of the key pass, so that no other "Exit"
    // listener of this step takes the same press for leaving the scene.
    addKeyStateListener("Exit", listener([self](runtime::Args a) {
                            if (self->enabled() && runtime::arg(a, 0).toBool() && gamePaused()) self->resume_ = true;
                        }));
    addFocusChangeListener(listener([self](runtime::Args a) {
        if (self->enabled() && runtime::arg(a, 0).toBool() && !gamePaused()) self->requestPause();
    }));
    everyStep(&Self::update);
    addWhenDrawingListener(nullptr, listener([self](runtime::Args a) { self->draw(runtime::arg(a, 0)); }));
}

void Design_805_805_Pause::toggle() {
    // A second press while a request still waits goes to resume(), which drops the request without
    // any pause having happened.
    if (!gamePaused() && !pending_) {
        requestPause();
        return;
    }
    resume();
}

void Design_805_805_Pause::resume() {
    resume_ = false;
    // If this stayed set, the next update() would pause the game again.
    pending_ = false;
    pausedHere_ = false;
    if (gamePaused()) Script::unpause();
}

void Design_805_805_Pause::requestPause() {
    pending_ = true;
    // Tried at once, so that outside a transition the pause does not wait for the next step.
    update();
}

void Design_805_805_Pause::update() {
    if (resume_) {
        if (enabled() && gamePaused()) resume();
        // The wish is dropped even if the game was resumed in another way meanwhile, so it cannot
        // end a later pause.
        resume_ = false;
        return;
    }
    if (!enabled() || pausedHere_ || (!pending_ && !gamePaused()) || Script::isTransitioning()) return;
    // Also when the engine is still paused from the scene before: the actors
    // made since have not been paused.
    Script::pause();
    pausedHere_ = gamePaused();
    // If the engine did not pause, the request stays and the next step tries again.
    pending_ = !pausedHere_;
}

void Design_805_805_Pause::draw(const Dynamic& pen) {
    Ref<quarvel::G> g = pen.as<quarvel::G>();
    if (!g || !enabled() || !gamePaused()) return;
    const double w = Script::getScreenWidth(), h = Script::getScreenHeight();
    // Kept and put back after the rectangle, so the texts are not drawn with the dimming's alpha.
    const double alpha = g->alpha;
    const std::int32_t color = g->fillColor;
    g->fillColor = 0x000000;
    g->alpha = kDimAlpha;
    g->fillRect(0, 0, w, h);
    g->alpha = alpha;
    g->fillColor = color;
    g->setFont(Script::getFont(kFont));
    const char* text = "PAUSED";
    const double tw = penTextWidth(*g, text), th = penFontHeight(*g);
    // Centred by the measured text, so the font has to be set first. With h 480 and th 20, y is
    // 230 and the keys line starts at 230 + 20 * 2 = 270.
    const double y = (h - th) / 2;
    g->drawString(text, (w - tw) / 2, y);
    g->drawString(kKeysText, (w - penTextWidth(*g, kKeysText)) / 2, y + th * kKeysGap);
}

const runtime::ClassInfo& Design_805_805_Pause::staticClass() {
    return defineBehavior<Self>("scripts.Design_805_805_Pause", [](auto& b) { b.method("init", &Self::init); });
}

}  // namespace scripts
