/*
 * Drives the logo scene by two chained timers and sets up the title scene once, at its start.
 */
#include "game/events/TitleEvents.h"

#include <string>

#include "engine/world/TimedTask.h"
#include "engine/graphics/transitions/Transition.h"
#include "engine/world/Actor.h"
#include "game/events/ButtonKeys.h"
#include "game/support/BehaviorSupport.h"
#include "platform/tween/Ease.h"
#include "runtime/Trace.h"

namespace scripts {

using quarvel::Script;
using runtime::Dynamic;
using runtime::Ref;

void SceneEvents63::init() {
    Ref<quarvel::Actor> logo = followActor(kLogo, "SceneEvents_63");
    if (logo) {
        // The scene data cannot give an actor's alpha: the logo starts hidden here.
        logo->setAlpha(0);
        // The fade constant is in milliseconds and fadeTo takes seconds: 1000 / 1000 = 1.
        logo->fadeTo(1, kFade / 1000, platform::Linear::easeNone());
    }
    // Started even when there is no logo, so the game still reaches the title. The listener holds
    // its own reference to the actor.
    Script::runLater(kShow, listener([logo](runtime::Args) {
                         if (logo) logo->fadeTo(0, kFade / 1000, platform::Linear::easeNone());
                         // Counted from the moment the first timer fires: 4000 + 1000 = 5000 ms
                         // after init, just as the fade-out ends.
                         Script::runLater(kFade, listener([](runtime::Args) {
                                              Script::switchScene(kTitleScene, Script::createFadeOut(0.1, Dynamic(0)),
                                                                  Script::createFadeIn(1, Dynamic(0)));
                                          }));
                     }));
}

void SceneEvents62::init() {
    followActor(kCameraTarget, "SceneEvents_62");
    Script::hideTileLayer(1, "about");
    Script::hideTileLayer(1, "settings");
    pressOnEnter(*this, kEnterButton, "SceneEvents_62");
}

}  // namespace scripts
