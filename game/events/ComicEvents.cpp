/*
 * Prepares a comic page: centres the camera, hides the panels, starts frames and buttons, selects
 * the music and then connects the two keys. Enter presses the page button, while "Exit" skips
 * through ComixFrame.
 */
#include "game/events/ComicEvents.h"

#include "engine/behavior/Behavior.h"
#include "engine/world/Actor.h"
#include "engine/world/ActorHost.h"
#include "game/events/ButtonKeys.h"
#include "game/menus/ScreenButton.h"
#include "game/presentation/ComixFrame.h"
#include "game/services/BackMusic.h"
#include "game/support/BehaviorSupport.h"

namespace scripts {

using quarvel::Script;

namespace {
constexpr const char* kComixFrame = "ComixFrame";
}

void SceneEvents64::init() {
    moveEngineCamera(Script::getSceneWidth() * 0.5, Script::getSceneHeight() * 0.5);
    // The data cannot give an actor's alpha: the panels start transparent
    // here, so that each fades in when it starts.
    if (quarvel::ActorHost* host = quarvel::ActorHost::current())
        host->state().allActors.walk([](std::int32_t, const runtime::Ref<quarvel::Actor>& a) {
            // Only actors carrying the panel behaviour are hidden; the others keep their alpha.
            if (a && a->hasBehavior(kComixFrame)) a->setAlpha(0);
        });
    // Comes after the hiding, which would otherwise overwrite any alpha set while the frames are
    // initialised.
    ComixFrame::initFrames();
    ScreenButton::initButtons();
    BackMusic::getInstance()->selectMusic("comix");
    pressOnEnter(*this, kPageButton, "SceneEvents_64");
    Script* self = this;
    addKeyStateListener("Exit", listener([self](runtime::Args a) {
                            // Reacts to the press and not the release, and only while the script
                            // is enabled.
                            if (!self->wrapper || !self->wrapper->enabled || !runtime::arg(a, 0).toBool()) return;
                            ComixFrame::skip();
                        }));
}

}  // namespace scripts
