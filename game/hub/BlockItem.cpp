/*
 * Decides at init whether a hub obstacle is open, then either recycles its actor or leaves it
 * standing. A closed one with a region in use gets three listeners: entering prepares the hint's
 * text and position and raises a flag, leaving lowers it, and drawing shows the hint while it is
 * up. The unlock rule is asked only in init, so progress made later counts when init runs again.
 */
#include "game/hub/BlockItem.h"

#include "engine/run/RunValues.h"
#include "engine/graphics/G.h"
#include "engine/data/ActorType.h"
#include "engine/graphics/fonts/BitmapFont.h"
#include "engine/data/Font.h"
#include "game/hub/Unlock.h"
#include "game/support/BehaviorClass.h"
#include "game/support/BehaviorSupport.h"
#include "runtime/Number.h"

namespace scripts {

using quarvel::Script;
using runtime::Dynamic;
using runtime::Ref;

namespace {

bool isPlayer(const Ref<quarvel::Actor>& a, std::int32_t type) {
    // The wanted type is compared with both the actor's type and its group; a null actor is no
    // player.
    return a && Script::sameAsAny(Dynamic(Script::getActorType(type)), Dynamic(a->getType()), Dynamic(a->getGroup()));
}

}  // namespace

const auto& Design_59_59_BlockItem::attributes() {
    static constexpr auto rows = scripts::attributes(
        attr("IdleAnimation", "_IdleAnimation", &Self::_IdleAnimation),
        attr("unlockLevel", "_unlockLevel", &Self::_unlockLevel), attr("isUnlocked", "_isUnlocked", &Self::_isUnlocked),
        attr("unlockLevels", "_unlockLevels", &Self::_unlockLevels),
        attr("unlockStars", "_unlockStars", &Self::_unlockStars), attr("useRegion", "_useRegion", &Self::_useRegion),
        attr("regionLabel", "_regionLabel", &Self::_regionLabel), attr("region", "_region", &Self::_region),
        attr("X", "_X", &Self::_X), attr("Y", "_Y", &Self::_Y), attr("playerHere", "_playerHere", &Self::_playerHere),
        attr("playerWasHere", "_playerWasHere", &Self::_playerWasHere), attr("font", "_font", &Self::_font));
    return rows;
}

void Design_59_59_BlockItem::init() {
    actor->setAnimation(_IdleAnimation.isNull() ? std::string("null") : _IdleAnimation.toString());
    _isUnlocked = hub::isUnlocked(_unlockLevel, _unlockLevels, _unlockStars);
    if (_isUnlocked) _customBlock_MakeEmpty();
    set(&Self::_playerWasHere, false);
    set(&Self::_playerHere, false);
    // An open blocker's actor has already been recycled, so no listener may be put on it. A closed
    // one without a usable region simply stands there, with no hint.
    if (!_region || !_useRegion || _isUnlocked) return;
    Design_59_59_BlockItem* self = this;
    addActorEntersRegionListener(_region, listener([self](runtime::Args a) {
                                     self->enter(runtime::arg(a, 0).as<quarvel::Actor>());
                                 }));
    addActorExitsRegionListener(_region, listener([self](runtime::Args a) {
                                    self->leave(runtime::arg(a, 0).as<quarvel::Actor>());
                                }));
    addWhenDrawingListener(actor, listener([self](runtime::Args a) { self->draw(runtime::arg(a, 0)); }));
}

void Design_59_59_BlockItem::_customBlock_MakeEmpty() {
    actor->setAnimation("empty");
    Script::recycleActor(actor);
}

void Design_59_59_BlockItem::enter(const Ref<quarvel::Actor>& who) {
    if (!enabled() || !isPlayer(who, kPlayerType)) return;
    set(&Self::_playerHere, true);
    // The text is built once and kept, and a label given as an attribute wins over it. Stars come
    // before the level: 12 stars and level 5 give " 12 stars to open". With neither above 0 the
    // label stays empty.
    if (_regionLabel.empty()) {
        if (_unlockStars > 0) set(&Self::_regionLabel, " " + runtime::numberToString(_unlockStars) + " stars to open");
        else if (_unlockLevel > 0)
            set(&Self::_regionLabel, "pass #" + runtime::numberToString(_unlockLevel) + " level to open");
    }
    // Without a font of its own the hint is measured (and drawn) in the default one.
    Ref<quarvel::fonts::BitmapFont> font = _font && _font->font ? _font->font : quarvel::Font::defaultFont;
    // A scale of 0 or less counts as 1, which keeps the division valid. A text 96 wide at scale 2
    // measures 48; over an actor 32 wide, _X becomes 16 - 24 = -8, which centres the hint.
    const double scale = quarvel::RunValues::SCALE > 0 ? quarvel::RunValues::SCALE : 1;
    const double width = font ? font->getTextWidth(_regionLabel) / scale : 0;
    set(&Self::_X, actor->getWidth() / 2 - width / 2);
    set(&Self::_Y, 0);
}

void Design_59_59_BlockItem::leave(const Ref<quarvel::Actor>& who) {
    // Only the flag changes here; the text stays for the next entry.
    if (!enabled() || !isPlayer(who, kPlayerType)) return;
    set(&Self::_playerHere, false);
}

void Design_59_59_BlockItem::draw(const Dynamic& pen) {
    Ref<quarvel::G> g = pen.as<quarvel::G>();
    if (!g || !enabled() || !_playerHere) return;
    g->setFont(_font && _font->font ? _font : g->defaultFont);
    drawBandedString(*g, _regionLabel, _X, _Y);
}

const runtime::ClassInfo& Design_59_59_BlockItem::staticClass() {
    return defineBehavior<Self>("scripts.Design_59_59_BlockItem", [](auto& b) {
        b.method("_customBlock_MakeEmpty", &Self::_customBlock_MakeEmpty).method("init", &Self::init);
    });
}

}  // namespace scripts
