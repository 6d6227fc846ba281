/*
 * Sets up the hub scene when it starts, then reports what the last level gained. init loads the
 * save, places the players, picks the music and sends the scene a message that
 * _customBlock_CalculateScore answers. That method totals the hub and starts a chain of delayed
 * steps, timeStep, starsStep and pointsStep, which read their gains from the shared LevelFactory.
 * Each gain above zero becomes a label, sent as a scene message to _customBlock_showFlyLabel. The
 * last step clears the level data, so it has to stay at the end of the chain. draw shows the star
 * count kept in _stars.
 */
#include "game/hub/MainLevel.h"

#include <cctype>
#include <vector>

#include "engine/world/TimedTask.h"
#include "engine/data/Sound.h"
#include "engine/data/ActorType.h"
#include "engine/graphics/G.h"
#include "engine/graphics/fonts/BitmapFont.h"
#include "engine/graphics/transitions/Transition.h"
#include "engine/data/Font.h"
#include "engine/world/Group.h"
#include "engine/collision/CollisionGroups.h"
#include "game/flow/LevelFactory.h"
#include "game/level/Reciever.h"
#include "game/services/BackMusic.h"
#include "game/services/Steam.h"
#include "game/support/BehaviorClass.h"
#include "game/support/BehaviorSupport.h"
#include "game/support/Names.h"
#include "platform/input/KeyboardEvent.h"
#include "runtime/Number.h"
#include "runtime/Trace.h"

namespace scripts {

using quarvel::Script;
using runtime::Dynamic;
using runtime::Ref;

namespace {

// A held reference can outlast the actor's life in the scene, so a non-null one still needs both
// flags checked before use.
bool live(const Ref<quarvel::Actor>& a) { return a && !a->dead && !a->recycled; }

// The live players, in list order.
std::vector<Ref<quarvel::Actor>> livePlayers() {
    // Collects into a vector of its own, so callers can move the actors without walking the
    // group's list. A missing group gives an empty result, and members that are not actors are
    // dropped by live().
    std::vector<Ref<quarvel::Actor>> out;
    Ref<quarvel::Group> group = runtime::cast<quarvel::Group>(Script::getActorGroup(quarvel::CollisionGroups::PLAYERS_ID));
    if (!group || !group->list) return out;
    for (const Dynamic& m : group->list->items)
        if (Ref<quarvel::Actor> a = m.as<quarvel::Actor>(); live(a)) out.push_back(a);
    return out;
}

// For load and save calls whose completion needs no reaction here.
Dynamic noOp() {
    return listener([](runtime::Args) {});
}

// An attribute's number truncated toward zero; anything else counts as 0.
std::int32_t wholeScore(const Dynamic& v) { return v.isNumber() ? runtime::truncate(v.toFloat()) : 0; }

// A missing attribute becomes the text "null", so the score line would read "SCORE:null" rather
// than fail.
std::string attributeText(const char* name) {
    Dynamic v = Script::getGameAttribute(name);
    return v.isNull() ? std::string("null") : v.isNumber() ? runtime::numberToString(v.toFloat()) : v.toString();
}

// A fly label's text: the sign, then the number.
std::string deltaLabelText(char sign, double n) { return std::string(1, sign).append(runtime::numberToString(n)); }

}  // namespace

const auto& Design_61_61_MainLevel::attributes() {
    // Static, so the reference returned stays valid after the call.
    static constexpr auto rows = scripts::attributes(
        attr("LastLevelDoor", "_LastLevelDoor", &Self::_LastLevelDoor), attr("LevelName", "_LevelName", &Self::_LevelName),
        attr("stars", "_stars", &Self::_stars), attr("player", "_player", &Self::_player),
        attr("waitTime", "_waitTime", &Self::_waitTime),
        attr("parentSceneName", "_parentSceneName", &Self::_parentSceneName));
    return rows;
}

void Design_61_61_MainLevel::init() {
    // Comes first because the attributes read further down belong to the saved game.
    Script::loadGame("mySave", noOp());
    // With several live players the last in the list stays in _player; with none the field keeps
    // its value.
    for (const Ref<quarvel::Actor>& p : livePlayers()) set(&Self::_player, p);
    Reciever::initRecievers();
    Script::hideCursor();
    std::string pending = attributeText("achive");
    // The cast to unsigned char is needed because toupper is undefined for negative char values.
    for (char& c : pending) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // "0" and an empty text both mean nothing is pending. Otherwise the reset is saved at once, so
    // that it is not left to a later save.
    if (pending != "0" && !pending.empty()) {
        Script::setGameAttribute("achive", Dynamic("0"));
        Script::saveGame("mySave", noOp());
    }
    Ref<LevelFactory> f = LevelFactory::getFactory();
    const std::string hub = Script::getCurrentSceneName();
    // Without a load point the players and the camera stay where the scene put them.
    if (f->hasLoadPoint(hub)) {
        const double x = f->getLoadPointX(hub), y = f->getLoadPointY(hub);
        for (const Ref<quarvel::Actor>& p : livePlayers()) {
            p->setY(y);
            p->setX(x);
        }
        if (Ref<quarvel::Actor> camera = Script::getCamera()) camera->setLocation(x, y);
    }
    BackMusic::getInstance()->selectMusic("main");
    // Reaches _customBlock_CalculateScore through the name registered in staticClass.
    Script::sayToScene(names::kMainLevel, names::kCalculateScore, nullptr);

    // The listeners capture this plain pointer, which keeps nothing alive: the behaviour has to
    // outlive them.
    Design_61_61_MainLevel* self = this;
    addAnyKeyPressedListener(listener([self](runtime::Args a) {
        if (!self->enabled()) return;
        Ref<platform::KeyboardEvent> e = runtime::arg(a, 0).as<platform::KeyboardEvent>();
        // A missing event counts as key code 0.
        const std::int32_t code = e ? e->keyCode : 0;
        QTRACE("key code = " + runtime::numberToString(code));
        if (code == 18 && Script::isCtrlDown()) QTRACE("control is down " + runtime::numberToString(code));
    }));
    addWhenDrawingListener(nullptr, listener([self](runtime::Args a) { self->draw(runtime::arg(a, 0)); }));
    addKeyStateListener("Exit", listener([self](runtime::Args a) {
                            // A false first argument is ignored, as is any input while the
                            // behaviour is disabled or the game is paused.
                            if (!self->enabled() || gamePaused() || !runtime::arg(a, 0).toBool()) return;
                            Script::switchScene(kTitleScene, Script::createFadeOut(0.1), Script::createFadeIn(0.01));
                        }));
}

void Design_61_61_MainLevel::_customBlock_CalculateScore() {
    Ref<LevelFactory> f = LevelFactory::getFactory();
    const std::string hub = Script::getCurrentSceneName();
    // Keep this ahead of the star and score reads below, which are meant to follow the new total.
    f->calcScore(hub);
    _stars = f->getStars(hub);
    const Dynamic score = Script::getGameAttribute("CurrentScore");
    // A missing, non-numeric, zero or negative score uploads neither the score nor the time.
    if (score.isNumber() && score.toFloat() > 0) {
        QTRACE("save leaderboards to Steam");
        // Fractions are cut, not rounded: 1234.9 is sent as 1234.
        Steam::getInstance()->setScore("SCORE_SCOREBOARD", wholeScore(score));
        Steam::getInstance()->setScore("TIME_SCOREBOARD", wholeScore(Script::getGameAttribute("TimeScore")));
        QTRACE("time score = " + attributeText("TimeScore"));
    }
    Design_61_61_MainLevel* self = this;
    // Starts the label chain 800 ms later.
    Script::runLater(kFirstLabelMs, listener([self](runtime::Args) { self->timeStep(); }));
}

bool Design_61_61_MainLevel::labelAtPlayer(const std::string& text, double type) {
    // The player may be gone (or not yet there): that label is skipped.
    if (!live(_player)) {
        QTRACE("MainLevel: no live player for the label \"" + text + "\"; skipped");
        return false;
    }
    // The arguments follow the parameter order of _customBlock_showFlyLabel: x, y, text, type,
    // time. A player at y 300 gets a label at 300 - 92 = 208, higher on the screen.
    Script::sayToScene(names::kMainLevel, names::kShowFlyLabel,
                       argList({Dynamic(_player->getX()), Dynamic(_player->getY() - kLabelLift), Dynamic(text), Dynamic(type),
                                Dynamic(kLabelTime)}));
    return true;
}

void Design_61_61_MainLevel::timeStep() {
    Ref<LevelFactory> f = LevelFactory::getFactory();
    set(&Self::_waitTime, 0);
    // A deltaTime of 12 shows "-12" and sets a gap of 0.5, so the next step runs 0.5 * 1000 = 500
    // ms later. With no gain the gap is 0 and the stars follow without a pause.
    if (f->deltaTime > 0) {
        set(&Self::_waitTime, kLabelGap);
        // The result is ignored, so the gap is kept even if no live player could show the label.
        labelAtPlayer(deltaLabelText('-', f->deltaTime), 1);
    }
    Design_61_61_MainLevel* self = this;
    Script::runLater(_waitTime * 1000, listener([self](runtime::Args) { self->starsStep(); }));
}

void Design_61_61_MainLevel::starsStep() {
    Ref<LevelFactory> f = LevelFactory::getFactory();
    set(&Self::_waitTime, 0);
    if (f->deltaStars > 0) {
        set(&Self::_waitTime, kLabelGap);
        labelAtPlayer(deltaLabelText('+', f->deltaStars), 2);
    }
    Design_61_61_MainLevel* self = this;
    // _waitTime is in seconds while runLater takes milliseconds.
    Script::runLater(_waitTime * 1000, listener([self](runtime::Args) { self->pointsStep(); }));
}

void Design_61_61_MainLevel::pointsStep() {
    Ref<LevelFactory> f = LevelFactory::getFactory();
    if (f->deltaPoints > 0) labelAtPlayer(deltaLabelText('+', f->deltaPoints), 0);
    // Wipes the gains once all three steps have read them; clearing earlier would lose the labels
    // still to come.
    f->clearLevelData();
}

void Design_61_61_MainLevel::_customBlock_showFlyLabel(double x, double y, const std::string& text, double type,
                                                       double time) {
    QTRACE("label text" + text);
    Script::createRecycledActor(Script::getActorType(kLabelType), x, y, Script::FRONT);
    // Fetched right after the creation, before another actor can become the last one created.
    Ref<quarvel::Actor> label = Script::getLastCreatedActor();
    if (!label) return;
    // Type, text and time are set before the message, so the label has them when it starts to fly.
    label->setValue(names::kLabelBehavior, "_type", Dynamic(type));
    label->setValue(names::kLabelBehavior, "_text", Dynamic(text));
    label->setValue(names::kLabelBehavior, "_time", Dynamic(time));
    label->say(names::kLabelBehavior, names::kFlyLabel, nullptr);
}

void Design_61_61_MainLevel::draw(const Dynamic& pen) {
    Ref<quarvel::G> g = pen.as<quarvel::G>();
    // A pen that is not a G draws nothing.
    if (!g || !enabled()) return;
    g->setFont(Script::getFont(kScoreFont));
    drawBandedString(*g, "SCORE:" + attributeText("CurrentScore"), 6, 2);
    g->setFont(Script::getFont(kTimeFont));
    const std::string time = "TOTAL TIME:" + attributeText("TimeScore");
    // The font is set before measuring because the width depends on it. On a screen 640 wide, a
    // text of 100 starts at 640 - 100 - 6 = 534.
    drawBandedString(*g, time, Script::getScreenWidth() - penTextWidth(*g, time) - 6, 2);  // as far from the edge as the score
    g->setFont(Script::getFont(kStarsFont));
    drawBandedString(*g, "STARS:" + runtime::numberToString(_stars), 6, 20);
}

const runtime::ClassInfo& Design_61_61_MainLevel::staticClass() {
    // Messages find methods by these names, so a handler called by message has to be listed; draw
    // and the steps are reached through listeners instead.
    return defineBehavior<Self>("scripts.Design_61_61_MainLevel", [](auto& b) {
        b.method("init", &Self::init)
            .method(names::kCalculateScore, &Self::_customBlock_CalculateScore)
            .method(names::kShowFlyLabel, &Self::_customBlock_showFlyLabel);
    });
}

}  // namespace scripts
