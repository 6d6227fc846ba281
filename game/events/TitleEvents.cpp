#include "game/events/TitleEvents.h"

#include <string>

#include "engine/Engine.h"
#include "engine/behavior/TimedTask.h"
#include "engine/graphics/transitions/Transition.h"
#include "engine/models/actor/Actor.h"
#include "game/events/ButtonKeys.h"
#include "game/support/BehaviorSupport.h"
#include "platform/tween/Ease.h"
#include "runtime/Trace.h"

namespace scripts {

using quarvel::Script;
using runtime::Dynamic;
using runtime::Ref;

namespace {

// The scene's actor of that id with the camera on it; null (traced) when the
// scene has none.
Ref<quarvel::Actor> titleEventsFollow(std::int32_t id, const char* who) {
    Ref<quarvel::Actor> a = Script::getActor(id);
    if (!a) {
        QTRACE(std::string(who) + ": no actor " + std::to_string(id) + "; the camera stays");
        return nullptr;
    }
    if (quarvel::Engine::engine) quarvel::Engine::engine->cameraFollow(a);
    return a;
}

}  // namespace

void SceneEvents63::init() {
    Ref<quarvel::Actor> logo = titleEventsFollow(kLogo, "SceneEvents_63");
    if (logo) {
        // The scene data cannot give an actor's alpha: the logo starts hidden here.
        logo->setAlpha(0);
        logo->fadeTo(1, kFade / 1000, platform::Linear::easeNone());
    }
    Script::runLater(kShow, listener([logo](runtime::Args) {
                         if (logo) logo->fadeTo(0, kFade / 1000, platform::Linear::easeNone());
                         Script::runLater(kFade, listener([](runtime::Args) {
                                              Script::switchScene(kTitleScene, Script::createFadeOut(0.1, Dynamic(0)),
                                                                  Script::createFadeIn(1, Dynamic(0)));
                                          }));
                     }));
}

void SceneEvents62::init() {
    titleEventsFollow(kCameraTarget, "SceneEvents_62");
    Script::hideTileLayer(1, "about");
    Script::hideTileLayer(1, "settings");
    pressOnEnter(*this, kEnterButton, "SceneEvents_62");
}

}  // namespace scripts
