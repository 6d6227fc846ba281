/*
 * Finds a scene by scanning the game model's table for its name, then hands the engine that
 * scene's ID to switch by.
 */
#include "game/support/SceneSwitch.h"

#include "engine/script/Script.h"
#include "engine/graphics/transitions/Transition.h"
#include "engine/data/GameModel.h"
#include "engine/data/Scene.h"
#include "runtime/Trace.h"

namespace scripts {

runtime::Ref<quarvel::Scene> sceneNamed(const std::string& name) {
    quarvel::GameModel* model = quarvel::GameModel::instance.get();
    // An empty name never matches, even if a scene's own name is empty.
    if (!model || name.empty()) return nullptr;
    // Null entries are skipped; where two scenes share a name, the first one iterated wins.
    for (const auto& [id, scene] : model->scenes)
        if (scene && scene->name == name) return scene;
    return nullptr;
}

bool enterSceneNamed(const std::string& name, const runtime::Ref<quarvel::Transition>& leave,
                     const runtime::Ref<quarvel::Transition>& enter, const char* who) {
    runtime::Ref<quarvel::Scene> scene = sceneNamed(name);
    if (!scene) {
        QTRACE(std::string(who) + ": no scene named \"" + name + "\"; staying");
        return false;
    }
    quarvel::Script::switchScene(scene->ID, leave, enter);
    return true;
}

}  // namespace scripts
