/*
 * Runs a level scene from its start to the switch to the next one. init opens the level in the
 * LevelFactory table and sets up the keys, the drawing and the clock; the two custom blocks then
 * count stars and finish the level. Changes to the counters and flags made here go through
 * setNumber and setFlag, so that propertyChanged hears of them. Leaving the level goes through
 * enterSceneNamed or straight to a known next scene.
 */
#include "game/Level.h"

#include "engine/Engine.h"
#include "engine/behavior/TimedTask.h"
#include "engine/graphics/transitions/Transition.h"
#include "engine/models/Sound.h"
#include "engine/graphics/G.h"
#include "engine/graphics/fonts/BitmapFont.h"
#include "engine/models/Font.h"
#include "engine/models/GameModel.h"
#include "engine/models/scene/Scene.h"
#include "game/behaviors/BehaviorSupport.h"
#include "game/flow/LevelFactory.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Number.h"
#include "runtime/Trace.h"

namespace scripts {

using quarvel::Script;
using runtime::Dynamic;
using runtime::Ref;

namespace {

// Both ways of leaving for another scene use these fades; a restart passes the same two values to
// reloadCurrentScene.
void switchWithLevelFades(std::int32_t sceneID) {
    Script::switchScene(sceneID, Script::createFadeOut(0.1), Script::createFadeIn(0.01));
}

}  // namespace

// Maps each plain name to its field by adding an underscore, so "timer" leads to "_timer". The
// results have to match the field names registered in staticClass.
Design_48_48_Level::Design_48_48_Level() {
    static const char* const names[] = {"nextScene",   "levelNumber", "stars", "goOnMainMenu",   "hasDead",
                                        "isDied",      "isBulk",      "parentScene", "showKeyHelp", "timer",
                                        "isLevelComplete", "parentSceneName", "withoutHands"};
    for (const char* n : names) nameMap->set(n, Dynamic(std::string("_") + n));
}

// The field name and the slot must belong to the same member, as nothing here checks it. The slot
// is written first, so code called by propertyChanged already sees the new value.
void Design_48_48_Level::setNumber(const char* field, double& slot, double value) {
    slot = value;
    propertyChanged(field, Dynamic(value));
}

void Design_48_48_Level::setFlag(const char* field, bool& slot, bool value) {
    slot = value;
    propertyChanged(field, Dynamic(value));
}

// Switches only to a scene that really bears this name: the scene found by ID is compared with the
// name again, and a mismatch counts as not found. An empty name, a missing model or an unknown
// scene leaves the player where they are, with a trace.
void Design_48_48_Level::enterSceneNamed(const std::string& name) {
    quarvel::GameModel* model = quarvel::GameModel::instance.get();
    Ref<quarvel::Scene> scene;
    if (model && !name.empty()) {
        scene = model->scene(Script::getIDForScene(name));
        if (scene && scene->name != name) scene = nullptr;
    }
    if (!scene) {
        QTRACE("Level: no scene named \"" + name + "\"; staying");
        return;
    }
    switchWithLevelFades(scene->ID);
}

void Design_48_48_Level::init() {
    Ref<LevelFactory> table = LevelFactory::getFactory();
    const std::string name = Script::getCurrentSceneName();
    table->startLevel(name);
    Script::hideCursor();
    setNumber("_levelNumber", _levelNumber, table->getID(name));
    // A level without a back scene gets an empty name, and enterSceneNamed then stays in the level
    // when Exit is pressed.
    Dynamic back = table->getBackScene(name);
    _parentSceneName = back.isNull() ? std::string() : back.toString();
    propertyChanged("_parentSceneName", Dynamic(_parentSceneName));
    setNumber("_stars", _stars, 0);
    setNumber("_timer", _timer, 0);
    setFlag("_isLevelComplete", _isLevelComplete, false);
    setFlag("_withoutHands", _withoutHands, true);
    Design_48_48_Level* self = this;
    // The first argument must be true for the key to act, so a report of false is ignored; a
    // disabled behaviour ignores both.
    addKeyStateListener("Restart", listener([self](runtime::Args a) {
                            if (!behaviorEnabled(*self) || !runtime::arg(a, 0).toBool()) return;
                            Script::reloadCurrentScene(Script::createFadeOut(0.1), Script::createFadeIn(0.01));
                        }));
    // The parent's name is read when the key is pressed, not when the listener is added, so a
    // later change of the field counts.
    addKeyStateListener("Exit", listener([self](runtime::Args a) {
                            if (!behaviorEnabled(*self) || !runtime::arg(a, 0).toBool()) return;
                            enterSceneNamed(self->_parentSceneName);
                        }));
    // No check for an enabled behaviour is needed in this closure, because draw makes it itself.
    addWhenDrawingListener(nullptr, listener([self](runtime::Args a) { self->draw(runtime::arg(a, 0)); }));
    // Adds one to the timer at each run. The run goes on after the level is complete or while the
    // behaviour is disabled, but those ticks are not counted, so the recorded time stands still.
    Script::runPeriodically(1000, listener([self](runtime::Args) {
                                if (behaviorEnabled(*self) && !self->_isLevelComplete)
                                    self->setNumber("_timer", self->_timer, self->_timer + 1);
                            }));
}

void Design_48_48_Level::draw(const Dynamic& pen) {
    Ref<quarvel::G> g = pen.as<quarvel::G>();
    if (!g || !behaviorEnabled(*this)) return;
    // Font measurements are divided by the scale to match the screen coordinates used for drawing:
    // a height of 24 at scale 2 takes up 12. A scale that is not positive is replaced by 1, which
    // avoids dividing by zero.
    const double scale = quarvel::Engine::SCALE > 0 ? quarvel::Engine::SCALE : 1;
    if (_showKeyHelp) {
        g->setFont(Script::getFont(kHelpFont));
        const double h = g->font ? g->font->getHeight() / scale : 0;
        const double bottom = Script::getScreenHeight() - h;
        g->drawString("R - restart level", 4, bottom);
        const std::string esc = "ESCAPE - back to main level ";
        // The width is needed to align the text with the right edge: its start is the screen width
        // less the text width. Without a font the width counts as 0.
        const double w = g->font && g->font->font ? g->font->font->getTextWidth(esc) / scale : 0;
        g->drawString(esc, Script::getScreenWidth() - w, bottom);
    }
    // Set again here because the key help, when shown, has left its own font on the pen.
    g->setFont(Script::getFont(kTimeFont));
    g->drawString("TIME:" + runtime::numberToString(_timer), 4, 2);
}

// Stars are only counted here; they reach the table together with the time when the level is
// completed.
void Design_48_48_Level::_customBlock_collectStar() {
    setNumber("_stars", _stars, _stars + 1);
    QTRACE(runtime::numberToString(_stars));
}

void Design_48_48_Level::_customBlock_CompleteLevel() {
    // Only the first completion of a scene counts: the exit is reported again
    // while the player stands in the door.
    if (_isLevelComplete) return;
    // Raised before anything else, so that the clock stops and a repeated call returns at the
    // check above.
    setFlag("_isLevelComplete", _isLevelComplete, true);
    Ref<LevelFactory> table = LevelFactory::getFactory();
    const std::string name = Script::getCurrentSceneName();
    // The result goes to the table at once, before the delay, and levelComplete is called while
    // the level has not yet been ended by endLevel.
    table->levelComplete(name, _timer, _stars, _withoutHands);
    table->endLevel(name);
    Design_48_48_Level* self = this;
    // The parent scene is the target when the level asks for the main menu or has no next scene.
    if (_goOnMainMenu || !_nextScene) {
        Script::runLater(1000, listener([self](runtime::Args) { enterSceneNamed(self->_parentSceneName); }));
    } else {
        Script::runLater(1000, listener([self](runtime::Args) {
                             // Looked at again after the delay, since the field may have been
                             // cleared meanwhile; the parent scene is then the fallback.
                             if (self->_nextScene) switchWithLevelFades(self->_nextScene->ID);
                             else enterSceneNamed(self->_parentSceneName);
                         }));
    }
}

const runtime::ClassInfo& Design_48_48_Level::staticClass() {
    using C = Design_48_48_Level;
    using B = runtime::ClassBuilder<C>;
    static const runtime::ClassInfo& info =
        runtime::define<C>("scripts.Design_48_48_Level", &quarvel::SceneScript::staticClass(), [](B& b) {
            // The factory takes no notice of its arguments; the object starts with its defaults
            // and gets its level values in init.
            b.factory([](runtime::Args) -> Ref<runtime::Object> { return runtime::make<C>(); })
                .field("_nextScene", &C::_nextScene)
                .field("_levelNumber", &C::_levelNumber)
                .field("_stars", &C::_stars)
                .field("_goOnMainMenu", &C::_goOnMainMenu)
                .field("_hasDead", &C::_hasDead)
                .field("_isDied", &C::_isDied)
                .field("_isBulk", &C::_isBulk)
                .field("_parentScene", &C::_parentScene)
                .field("_showKeyHelp", &C::_showKeyHelp)
                .field("_timer", &C::_timer)
                .field("_isLevelComplete", &C::_isLevelComplete)
                .field("_parentSceneName", &C::_parentSceneName)
                .field("_withoutHands", &C::_withoutHands)
                .method("init", &C::init)
                .method("_customBlock_collectStar", &C::_customBlock_collectStar)
                .method("_customBlock_CompleteLevel", &C::_customBlock_CompleteLevel)
                .method("forwardMessage", &C::forwardMessage);
        });
    return info;
}

}  // namespace scripts
