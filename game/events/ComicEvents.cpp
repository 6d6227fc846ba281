#include "game/events/ComicEvents.h"

#include "engine/Engine.h"
#include "game/events/ButtonKeys.h"
#include "game/menus/ScreenButton.h"
#include "game/services/BackMusic.h"

namespace scripts {

using quarvel::Script;

void SceneEvents64::init() {
    if (quarvel::Engine::engine)
        quarvel::Engine::engine->moveCamera(Script::getSceneWidth() * 0.5, Script::getSceneHeight() * 0.5);
    ScreenButton::initButtons();
    BackMusic::getInstance()->selectMusic("comix");
    pressOnEnter(*this, kPageButton, "SceneEvents_64");
}

}  // namespace scripts
