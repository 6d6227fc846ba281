/*
 * Carries out the engine and pen work behind the behaviours' helpers. The camera and frame-list
 * functions look up the engine anew on each call and do nothing when there is none, so callers
 * need no check of their own. The text functions divide font measurements by the stage scale, and
 * drawBandedString uses them to size its band before it draws the text.
 */
#include "game/support/BehaviorSupport.h"

#include <cstdio>

// The one game source that holds the engine itself: its pause flag, camera
// moves and frame listeners have no scripting counterpart.
#include "engine/Engine.h"
#include "engine/graphics/G.h"
#include "engine/graphics/fonts/BitmapFont.h"
#include "engine/data/Font.h"
#include "engine/data/Sound.h"
#include "engine/world/Actor.h"
#include "engine/data/ActorType.h"
#include "engine/run/RunValues.h"
#include "engine/collision/Collision.h"
#include "runtime/Error.h"

namespace scripts {

using runtime::Dynamic;
using runtime::Ref;

// The body is moved into the closure, which owns it from then on; the list always gets an empty
// answer back.
Dynamic listener(std::function<void(runtime::Args)> body) {
    return Dynamic(runtime::fn([body = std::move(body)](runtime::Args a) {
        body(a);
        return Dynamic();
    }));
}

Ref<runtime::Array> argList(std::initializer_list<Dynamic> items) { return runtime::make<runtime::Array>(items); }

bool boolAnswer(const Dynamic& answer) {
    if (!answer.isBool()) throw runtime::ScriptError("Invalid Cast");
    return answer.boolValue();
}

double numberAnswer(const Dynamic& answer) {
    if (!answer.isNumber()) throw runtime::ScriptError("Invalid Cast");
    return answer.toFloat();
}

Ref<quarvel::Actor> otherActorOf(const Ref<quarvel::Collision>& collision) {
    if (!collision) return {};
    // The cast gives null when the other party is not an Actor, so callers must test the result.
    return Ref<quarvel::Actor>(dynamic_cast<quarvel::Actor*>(collision->otherActor));
}

bool actorInGroup(const Ref<quarvel::Actor>& actor, std::int32_t groupID) {
    if (!actor) return false;
    Ref<runtime::Object> group = quarvel::Script::getActorGroup(groupID);
    if (!group) return false;
    // A match with either the actor's type or its group is enough. A null actor or an unknown
    // group has already answered false.
    return quarvel::Script::sameAsAny(Dynamic(group), Dynamic(actor->getType()), Dynamic(actor->getGroup()));
}

bool gamePaused() { return quarvel::RunValues::paused; }

void moveEngineCamera(double x, double y) {
    if (Ref<quarvel::Engine> e = quarvel::Engine::engine) e->camera().moveTo(x, y);
}

void engineCameraFollow(const Ref<quarvel::Actor>& actor) {
    if (Ref<quarvel::Engine> e = quarvel::Engine::engine) e->camera().follow(actor);
}

bool addEngineFrameListener(const Dynamic& fn) {
    quarvel::Engine* engine = quarvel::Engine::engine.get();
    if (!engine) return false;
    // The list is created by the first listener added, which is why removal tests for it too.
    if (!engine->frameListeners) engine->frameListeners = runtime::make<runtime::Array>();
    engine->frameListeners->push(fn);
    return true;
}

void removeEngineFrameListener(const Dynamic& fn) {
    if (quarvel::Engine::engine && quarvel::Engine::engine->frameListeners)
        quarvel::Engine::engine->frameListeners->remove(fn);
}

// Fifteen significant digits hide binary rounding: 0.1 + 0.2 gives "0.3", and 3.0 gives "3"
// without a decimal point.
std::string numberText(double value) {
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.15g", value);
    return buf;
}

namespace {
// A scale of zero or below counts as 1, so the divisions below never divide by zero.
double stageScale() { return quarvel::RunValues::SCALE > 0 ? quarvel::RunValues::SCALE : 1; }
}  // namespace

double penTextWidth(const quarvel::G& pen, const std::string& text) {
    return pen.font && pen.font->font ? pen.font->font->getTextWidth(text) / stageScale() : 0;
}

double penFontHeight(const quarvel::G& pen) { return pen.font ? pen.font->getHeight() / stageScale() : 0; }

void drawBandedString(quarvel::G& pen, const std::string& text, double x, double y) {
    constexpr std::int32_t kBand = 0x1A1C2C;  // the art's ink
    constexpr double kBandAlpha = 0.8, kPad = 3;
    // The fallback font has to be set before measuring, or both sizes would be 0 and the band left
    // out. It stays set on the pen afterwards.
    if (!pen.font) pen.font = pen.defaultFont;
    const double w = penTextWidth(pen, text), h = penFontHeight(pen);
    if (w > 0 && h > 0) {
        const std::int32_t fill = pen.fillColor, stroke = pen.strokeSize;
        const double alpha = pen.alpha;
        pen.fillColor = kBand;
        pen.strokeSize = 0;
        // The band's alpha is scaled by the pen's own, so it fades with the text: a pen at 0.5
        // draws the band at 0.4.
        pen.alpha = kBandAlpha * alpha;
        // Padding is added at the sides only: a text 40 wide gets a band 46 wide that starts 3 to
        // the left of x.
        pen.fillRect(x - kPad, y, w + 2 * kPad, h);
        // Restored before the text is drawn, so the band's settings do not affect it or later
        // drawing.
        pen.fillColor = fill;
        pen.strokeSize = stroke;
        pen.alpha = alpha;
    }
    pen.drawString(text, x, y);
}

}  // namespace scripts
