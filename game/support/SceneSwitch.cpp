#include "game/support/SceneSwitch.h"

#include "engine/behavior/Script.h"
#include "engine/graphics/transitions/Transition.h"
#include "engine/models/GameModel.h"
#include "engine/models/scene/Scene.h"
#include "runtime/Trace.h"

namespace scripts {

bool enterSceneNamed(const std::string& name, const runtime::Ref<quarvel::Transition>& leave,
                     const runtime::Ref<quarvel::Transition>& enter, const char* who) {
    quarvel::GameModel* model = quarvel::GameModel::instance.get();
    runtime::Ref<quarvel::Scene> scene;
    if (model && !name.empty()) {
        scene = model->scene(quarvel::Script::getIDForScene(name));
        // getIDForScene answers 0 for an unknown name, and 0 may be a scene.
        if (scene && scene->name != name) scene = nullptr;
    }
    if (!scene) {
        QTRACE(std::string(who) + ": no scene named \"" + name + "\"; staying");
        return false;
    }
    quarvel::Script::switchScene(scene->ID, leave, enter);
    return true;
}

}  // namespace scripts
