/*
 * Drives the title scene: the menu's button handlers, its panels, the volume settings and the
 * swinging rocks. ScreenButton calls the load and press methods by name, and they answer by
 * captioning ScreenButton::lastButton. Settings live in the LevelFactory, and update_sound applies
 * them to the channels and saves them. The panels are tile layers paired with button groups, with
 * panelOpen_ telling Escape whether there is one to close. The rocks move in an endless chain, in
 * which each swing schedules the opposite one.
 */
#include "game/menus/TitleScript.h"

#include "engine/script/Script.h"
#include "engine/world/TimedTask.h"
#include "engine/graphics/transitions/Transition.h"
#include "engine/data/Sound.h"
#include "game/flow/LevelFactory.h"
#include "game/menus/ScreenButton.h"
#include "game/menus/TitleRock.h"
#include "game/services/Achieve.h"
#include "game/services/BackMusic.h"
#include "game/services/Steam.h"
#include "game/support/BehaviorClass.h"
#include "game/support/BehaviorSupport.h"
#include "game/support/Names.h"
#include "game/support/SceneSwitch.h"
#include "platform/tween/Ease.h"
#include "runtime/Trace.h"

namespace scripts {

using quarvel::Script;
using runtime::Dynamic;
using runtime::Ref;

namespace {

constexpr std::int32_t kTitleByName = 1;

// The volume a percentage gives, or silence.
double titleChannelVolume(bool off, std::int32_t percent) { return off ? 0 : percent / 100.0; }

// Steps a volume by 25, past 100 back to 0.
std::int32_t titleNextVolume(std::int32_t v) {
    // Goes 75, 100, then 125, which is past the limit and becomes 0. An odd value such as 90 also
    // falls to 0.
    v += 25;
    return v > 100 ? 0 : v;
}

// Shows first and hides second, so a layer named in both lists ends up hidden.
void titleLayers(std::initializer_list<const char*> show, std::initializer_list<const char*> hide) {
    for (const char* l : show) Script::showTileLayer(kTitleByName, l);
    for (const char* l : hide) Script::hideTileLayer(kTitleByName, l);
}

// Sets all three groups at once, so a caller cannot leave an earlier panel's buttons active.
// Callers here pass true for exactly one group.
void titleGroups(bool mainMenu, bool about, bool settings) {
    ScreenButton::enableButtons("mainMenu", mainMenu);
    ScreenButton::enableButtons("about", about);
    ScreenButton::enableButtons("settings", settings);
}

bool titleFirstLevelDone() {
    Ref<LevelParams> p = LevelFactory::getFactory()->getParams(TitleScript::kFirstLevel);
    // A level without parameters counts as not completed, which leads to the comic and the "New"
    // caption.
    return p && p->completed;
}

// Sets the caption of the current button, when there is one.
void titleCaption(const std::string& prefix) {
    if (ScreenButton::lastButton) ScreenButton::lastButton->setCaption(prefix);
}

}  // namespace

const auto& TitleScript::attributes() {
    static constexpr auto rows = scripts::attributes(attr("dtime", "dtime", &Self::dtime),
                                                     attr("unit", "unit", &Self::unit),
                                                     attr("firstInit", "firstInit", &Self::firstInit));
    return rows;
}

void TitleScript::init() {
    LevelFactory::getFactory();
    // Replaces the registry, so it has to run before the buttons' own init: a button that joined
    // the previous map is not carried over and could not be locked. The same order holds for
    // clearRocks below and the rocks.
    ScreenButton::initButtons();
    Script::showCursor();
    titleLayers({}, {"black_back", "about", "settings", "settings_back"});
    TitleRock::clearRocks();
    // Zero means that the scene gave no value. Without the defaults, a zero dtime would stop the
    // swing from starting and a zero unit would leave the rocks still.
    if (dtime == 0) set(&Self::dtime, kDefaultSwing);
    if (unit == 0) set(&Self::unit, kDefaultUnit);
    QTRACE("Start Steam");
    Steam::getInstance();
    // Runs before selectMusic so that the music channel has its stored volume when the track is
    // chosen.
    update_sound();
    BackMusic::getInstance()->selectMusic("menu");
    everyStep(&Self::onUpdate);
    TitleScript* self = this;
    addKeyStateListener("Exit", listener([self](runtime::Args a) {
                            if (self->enabled() && runtime::arg(a, 0).toBool()) self->onEscape();
                        }));
}

void TitleScript::onUpdate() {
    if (enabled()) update();
}

void TitleScript::update() {
    // The first swing waits for a step, so rocks that register after this script's init still take
    // part. The flag keeps the chain single: every swing schedules its successor, and a second
    // start would run two chains against each other.
    if (firstInit) return;
    QTRACE("run moving right");
    moveRight(1);
    set(&Self::firstInit, true);
}

void TitleScript::load_newgame() { titleCaption(titleFirstLevelDone() ? "" : "New"); }

void TitleScript::press_newgame() {
    enterSceneNamed(titleFirstLevelDone() ? LevelFactory::kHubScene : kComic, Script::createFadeOut(1, Dynamic(0)),
                    Script::createFadeIn(2, Dynamic(0)), names::kTitleScript);
}

void TitleScript::load_music() {
    if (ScreenButton::lastButton) titleCaption(LevelFactory::getFactory()->musicOff ? "Off" : "On");
}

void TitleScript::press_music() {
    // Only a call that comes from a button flips the setting; without one the stored values are
    // merely applied again. The caption is set after the flip because load_music reads the new
    // value.
    if (ScreenButton::lastButton) {
        Ref<LevelFactory> f = LevelFactory::getFactory();
        f->musicOff = !f->musicOff;
        load_music();
    }
    update_sound();
}

void TitleScript::load_sound() {
    if (ScreenButton::lastButton) titleCaption(LevelFactory::getFactory()->soundOff ? "Off" : "On");
}

void TitleScript::press_sound() {
    if (ScreenButton::lastButton) {
        Ref<LevelFactory> f = LevelFactory::getFactory();
        f->soundOff = !f->soundOff;
        load_sound();
    }
    update_sound();
}

void TitleScript::load_music_scale() {
    if (ScreenButton::lastButton) titleCaption(std::to_string(LevelFactory::getFactory()->musicVolume));
}

void TitleScript::press_music_scale() {
    if (ScreenButton::lastButton) {
        Ref<LevelFactory> f = LevelFactory::getFactory();
        // Stored as a percentage from the button's point of view: 50 becomes 75, the caption reads
        // "75", and update_sound turns it into a channel volume of 0.75.
        f->musicVolume = titleNextVolume(f->musicVolume);
        load_music_scale();
    }
    update_sound();
}

void TitleScript::load_sound_scale() {
    if (ScreenButton::lastButton) titleCaption(std::to_string(LevelFactory::getFactory()->soundVolume));
}

void TitleScript::press_sound_scale() {
    if (ScreenButton::lastButton) {
        Ref<LevelFactory> f = LevelFactory::getFactory();
        f->soundVolume = titleNextVolume(f->soundVolume);
        load_sound_scale();
    }
    update_sound();
    // Played after update_sound, so the sample is heard at the volume just chosen.
    Script::playSound(Script::getSound(kVolumeSound));
}

void TitleScript::update_sound() {
    Ref<LevelFactory> f = LevelFactory::getFactory();
    const double effects = titleChannelVolume(f->soundOff, f->soundVolume);
    // Channels below kMusicChannel carry the effects and that channel the music, so the two
    // settings stay independent. With soundOff set the effects get 0, but soundVolume is kept for
    // when they return.
    for (std::int32_t c = 0; c < BackMusic::kMusicChannel; ++c) Script::setVolumeForChannel(effects, c);
    Script::setVolumeForChannel(titleChannelVolume(f->musicOff, f->musicVolume), BackMusic::kMusicChannel);
    f->saveParams();
}

void TitleScript::press_about() {
    QTRACE("press_about");
    titleLayers({"black_back"}, {"settings"});
    titleLayers({"about"}, {});
    titleGroups(false, true, false);
    // Lets Escape close the panel; closePanels resets it.
    panelOpen_ = true;
    Achieve::getInstance()->SetAchieve("ACH_ABOUT");
}

void TitleScript::close_about() {
    QTRACE("close_about");
    closePanels();
}

void TitleScript::press_settings() {
    QTRACE("press_settings");
    titleLayers({"black_back", "settings", "settings_back"}, {"about"});
    titleGroups(false, false, true);
    panelOpen_ = true;
}

void TitleScript::close_settings() {
    QTRACE("close_settings");
    closePanels();
}

void TitleScript::closePanels() {
    // Hides the layers of both panels, so the same call serves whichever is open, and then gives
    // the buttons back to the main menu.
    titleLayers({}, {"black_back", "about", "settings", "settings_back"});
    titleGroups(true, false, false);
    panelOpen_ = false;
}

// Escape never leaves the title from here: with no panel open it does nothing.
void TitleScript::onEscape() {
    // As the panel's CLOSE button: not while a press is pending.
    if (!panelOpen_ || ScreenButton::waitFor) return;
    closePanels();
}

// Despite the names, the rocks move along y: this direction adds deep times unit to the start
// height, and moveLeft subtracts it.
void TitleScript::moveRight(double n) { swing(n, 1); }

void TitleScript::moveLeft(double n) { swing(n, -1); }

void TitleScript::swing(double n, double direction) {
    // Returning before the task is scheduled ends the chain, so a dtime of zero cannot make swings
    // follow each other without pause. The negated test also turns away NaN.
    if (n < 1 || !(dtime > 0)) return;
    QTRACE(direction > 0 ? "moving right" : "moving left");
    // moveTo takes seconds and runLater milliseconds: a dtime of 2000 with n at 1 gives a move of
    // 2 seconds and a task after 2000, so the opposite swing begins as this one ends.
    const double seconds = dtime / 1000 * n;
    for (std::int32_t i = 0; i < TitleRock::rocks->length(); ++i) {
        Ref<TitleRock> rock = TitleRock::rocks->get(i).as<TitleRock>();
        if (!rock || !rock->actor) continue;
        // The target is counted from the stored start and not from the current place, so errors do
        // not add up. With y 100, deep 3 and unit 2, a rock goes to 106, then 94, then 106 again.
        rock->actor->moveTo(rock->x, rock->y + direction * rock->deep * unit, seconds, platform::Quad::easeInOut());
    }
    TitleScript* self = this;
    Script::runLater(dtime * n, listener([self, direction](runtime::Args) {
                         if (direction > 0) self->moveLeft(1);
                         else self->moveRight(1);
                     }));
}

const runtime::ClassInfo& TitleScript::staticClass() {
    return defineBehavior<Self>("scripts.TitleScript", [](auto& b) {
        // The lambda drops the arguments that come with the call, since update takes none.
        b.method("init", &Self::init).method("update", 2, [](TitleScript& t, runtime::Args) {
            t.update();
            return runtime::Dynamic();
        });
        emptyHooks(b, Hooks::Draw);
        b.method("load_newgame", &Self::load_newgame)
            .method("press_newgame", &Self::press_newgame)
            .method("load_music", &Self::load_music)
            .method("press_music", &Self::press_music)
            .method("load_sound", &Self::load_sound)
            .method("press_sound", &Self::press_sound)
            .method("load_music_scale", &Self::load_music_scale)
            .method("press_music_scale", &Self::press_music_scale)
            .method("load_sound_scale", &Self::load_sound_scale)
            .method("press_sound_scale", &Self::press_sound_scale)
            .method("update_sound", &Self::update_sound)
            .method("press_about", &Self::press_about)
            .method("close_about", &Self::close_about)
            .method("press_settings", &Self::press_settings)
            .method("close_settings", &Self::close_settings)
            .method("moveRight", &Self::moveRight)
            .method("moveLeft", &Self::moveLeft)
            .method("onUpdate", &Self::onUpdate);
        emptyHooks(b, Hooks::OnDraw);
    });
}

}  // namespace scripts
