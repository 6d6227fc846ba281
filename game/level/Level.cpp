/*
 * Carries one play of a level from its start to its recorded result and the change of scene. init
 * opens the run in the level table, resets the counters and registers the keys, the drawing and a
 * one-second timer; stars, exit and completion arrive as calls by name. Two flags split the
 * ending: recorded_ lets the result reach the table once and stops the clock, while
 * _isLevelComplete lets the scene change be queued once. The exit can therefore be reported first
 * and the completion still moves on.
 */
#include "game/level/Level.h"

#include "engine/world/TimedTask.h"
#include "engine/graphics/transitions/Transition.h"
#include "engine/data/Sound.h"
#include "engine/graphics/G.h"
#include "engine/graphics/fonts/BitmapFont.h"
#include "engine/data/Font.h"
#include "engine/data/Scene.h"
#include "game/level/Reciever.h"
#include "game/support/BehaviorClass.h"
#include "game/support/BehaviorSupport.h"
#include "game/support/Names.h"
#include "game/support/SceneSwitch.h"
#include "game/flow/LevelFactory.h"
#include "runtime/Number.h"
#include "runtime/Trace.h"

namespace scripts {

using quarvel::Script;
using runtime::Dynamic;
using runtime::Ref;

namespace {

void switchWithLevelFades(std::int32_t sceneID) {
    Script::switchScene(sceneID, Script::createFadeOut(0.1), Script::createFadeIn(0.01));
}

// Where a room the level table does not hold goes at its exit and on Escape.
constexpr const char* kTitleScene = "TitleScene";

}  // namespace

const auto& Design_48_48_Level::attributes() {
    static constexpr auto rows = scripts::attributes(
        attr("nextScene", "_nextScene", &Self::_nextScene),
        attr("levelNumber", "_levelNumber", &Self::_levelNumber),
        attr("stars", "_stars", &Self::_stars),
        attr("goOnMainMenu", "_goOnMainMenu", &Self::_goOnMainMenu),
        attr("hasDead", "_hasDead", &Self::_hasDead),
        attr("isDied", "_isDied", &Self::_isDied),
        attr("isBulk", "_isBulk", &Self::_isBulk),
        attr("parentScene", "_parentScene", &Self::_parentScene),
        attr("showKeyHelp", "_showKeyHelp", &Self::_showKeyHelp),
        attr("timer", "_timer", &Self::_timer),
        attr("isLevelComplete", "_isLevelComplete", &Self::_isLevelComplete),
        attr("parentSceneName", "_parentSceneName", &Self::_parentSceneName),
        attr("withoutHands", "_withoutHands", &Self::_withoutHands));
    return rows;
}

void Design_48_48_Level::enterSceneNamed(const std::string& name) {
    // The scripts:: prefix selects the free function. Without it the name would find this
    // one-argument member, which hides the other, and the call would not compile.
    scripts::enterSceneNamed(name, Script::createFadeOut(0.1), Script::createFadeIn(0.01), "Level");
}

void Design_48_48_Level::leave() {
    // init stores an empty name when the table gives no back scene, so empty means the title here.
    if (!_parentSceneName.empty()) {
        enterSceneNamed(_parentSceneName);
        return;
    }
    QTRACE("Level: \"" + Script::getCurrentSceneName() + "\" has no back scene in the level table; to the title");
    enterSceneNamed(kTitleScene);
}

void Design_48_48_Level::init() {
    Ref<LevelFactory> table = LevelFactory::getFactory();
    const std::string name = Script::getCurrentSceneName();
    QTRACE("Level: \"" + name + "\" starts");
    // Opens the run that recordRun later closes with endLevel under the same scene name.
    table->startLevel(name);
    Reciever::initRecievers();
    Script::hideCursor();
    set(&Self::_levelNumber, table->getID(name));
    // The answer may be null, which a std::string cannot hold; it is kept as an empty name for
    // leave to test.
    Dynamic back = table->getBackScene(name);
    set(&Self::_parentSceneName, back.isNull() ? std::string() : back.toString());
    set(&Self::_stars, 0);
    set(&Self::_timer, 0);
    set(&Self::_isLevelComplete, false);
    set(&Self::_withoutHands, true);
    Design_48_48_Level* self = this;
    addKeyStateListener("Restart", listener([self](runtime::Args a) {
                            if (!self->enabled() || gamePaused() || !runtime::arg(a, 0).toBool()) return;
                            // Neither this key nor "Exit" calls recordRun, so a run broken off
                            // before the exit gives the table no result.
                            Script::reloadCurrentScene(Script::createFadeOut(0.1), Script::createFadeIn(0.01));
                        }));
    addKeyStateListener("Exit", listener([self](runtime::Args a) {
                            if (!self->enabled() || gamePaused() || !runtime::arg(a, 0).toBool()) return;
                            self->leave();
                        }));
    addWhenDrawingListener(nullptr, listener([self](runtime::Args a) { self->draw(runtime::arg(a, 0)); }));
    // The exit report sets only recorded_, so that flag is tested too: the time on screen then
    // stays at the value the table was given while the exit sequence still runs.
    Script::runPeriodically(1000, listener([self](runtime::Args) {
                                if (self->enabled() && !self->_isLevelComplete && !self->recorded_)
                                    self->set(&Self::_timer, self->_timer + 1);
                            }));
}

void Design_48_48_Level::draw(const Dynamic& pen) {
    Ref<quarvel::G> g = pen.as<quarvel::G>();
    if (!g || !enabled()) return;
    if (_showKeyHelp) {
        // The font is set before the text is measured, because the height and width place the
        // strings: on a screen 640 wide, a text 200 wide starts at 440.
        g->setFont(Script::getFont(kHelpFont));
        const double h = penFontHeight(*g);
        const double bottom = Script::getScreenHeight() - h;
        drawBandedString(*g, "R - restart level", 4, bottom);
        const std::string esc = "ESCAPE - back to main level ";
        const double w = penTextWidth(*g, esc);
        drawBandedString(*g, esc, Script::getScreenWidth() - w, bottom);
    }
    // Set again for the time, as the key help may have left its own font on the pen.
    g->setFont(Script::getFont(kTimeFont));
    drawBandedString(*g, "TIME:" + runtime::numberToString(_timer), 4, 2);
}

// Each call adds one star. The count goes to the table when recordRun runs, so a star collected
// after that is missing from the result.
void Design_48_48_Level::_customBlock_collectStar() {
    set(&Self::_stars, _stars + 1);
    QTRACE(runtime::numberToString(_stars));
}

void Design_48_48_Level::_customBlock_CompleteLevel() {
    // Only the first completion of a scene counts: the exit is reported again
    // while the player stands in the door.
    if (_isLevelComplete) return;
    set(&Self::_isLevelComplete, true);
    // Recorded before the delay below, so the run counts even if the scene is left within that
    // second. If the exit was reported earlier, this call does nothing.
    recordRun();
    Design_48_48_Level* self = this;
    // _goOnMainMenu wins over a next scene that is set; without a next scene there is only the way
    // back.
    if (_goOnMainMenu || !_nextScene) {
        Script::runLater(1000, listener([self](runtime::Args) { self->leave(); }));
    } else {
        Script::runLater(1000, listener([self](runtime::Args) {
                             // The scene is looked up when the task runs, not when it is queued,
                             // so it is tested for null once more.
                             if (self->_nextScene) switchWithLevelFades(self->_nextScene->ID);
                             else self->leave();
                         }));
    }
}

void Design_48_48_Level::_customBlock_ReachExit() { recordRun(); }

void Design_48_48_Level::recordRun() {
    if (recorded_) return;
    // Set before the table is called, so a second report arriving meanwhile returns at once.
    recorded_ = true;
    Ref<LevelFactory> table = LevelFactory::getFactory();
    const std::string name = Script::getCurrentSceneName();
    table->levelComplete(name, _timer, _stars, _withoutHands);
    table->endLevel(name);
}

const runtime::ClassInfo& Design_48_48_Level::staticClass() {
    // Only these methods can be reached by name; draw and leave are called through the listeners
    // and tasks set up in this class.
    return defineBehavior<Self>("scripts.Design_48_48_Level", [](auto& b) {
        b.method("init", &Self::init)
            .method(names::kCollectStar, &Self::_customBlock_collectStar)
            .method(names::kCompleteLevel, &Self::_customBlock_CompleteLevel)
            .method(names::kReachExit, &Self::_customBlock_ReachExit);
    });
}

}  // namespace scripts
