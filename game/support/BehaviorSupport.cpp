#include "game/support/BehaviorSupport.h"

#include <cstdio>

#include "engine/Engine.h"
#include "engine/graphics/G.h"
#include "engine/graphics/fonts/BitmapFont.h"
#include "engine/data/Font.h"
#include "engine/data/Sound.h"
#include "engine/world/Actor.h"
#include "engine/data/ActorType.h"
#include "engine/collision/Collision.h"
#include "runtime/Error.h"

namespace scripts {

using runtime::Dynamic;
using runtime::Ref;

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
    return Ref<quarvel::Actor>(dynamic_cast<quarvel::Actor*>(collision->otherActor));
}

bool actorInGroup(const Ref<quarvel::Actor>& actor, std::int32_t groupID) {
    if (!actor) return false;
    Ref<runtime::Object> group = quarvel::Script::getActorGroup(groupID);
    if (!group) return false;
    return quarvel::Script::sameAsAny(Dynamic(group), Dynamic(actor->getType()), Dynamic(actor->getGroup()));
}

bool gamePaused() { return quarvel::Engine::isPaused(); }

std::string numberText(double value) {
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.15g", value);
    return buf;
}

namespace {
double stageScale() { return quarvel::Engine::SCALE > 0 ? quarvel::Engine::SCALE : 1; }
}  // namespace

double penTextWidth(const quarvel::G& pen, const std::string& text) {
    return pen.font && pen.font->font ? pen.font->font->getTextWidth(text) / stageScale() : 0;
}

double penFontHeight(const quarvel::G& pen) { return pen.font ? pen.font->getHeight() / stageScale() : 0; }

}  // namespace scripts
