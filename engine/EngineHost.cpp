// Engine: what the lower layers ask of it. The scene's models reach it as a
// SceneHost; transitions and sounds through hooks the engine sets.
#include "engine/Engine.h"
#include "engine/graphics/transitions/Transition.h"
#include "engine/models/GameModel.h"
#include "engine/models/Sound.h"
#include "engine/models/actor/Actor.h"
#include "engine/models/actor/ActorType.h"
#include "engine/models/actor/Group.h"
#include "engine/models/actor/Sprite.h"
#include "engine/models/collision/Grid.h"
#include "engine/utils/Utils.h"
#include "platform/display/Sprite.h"

namespace quarvel {

using runtime::Dynamic;
using runtime::make;
using runtime::Ref;

SceneHost* SceneHost::of(Engine* engine) { return engine; }

SceneHost* SceneHost::current() { return Engine::engine.get(); }

Engine* SceneHost::engineIn(const Dynamic& value) { return value.as<Engine>().get(); }

void Engine::mountTerrainGrid(const Ref<Grid>& grid) {
    if (!grid) return;
    auto a = make<Actor>(this, Utils::INTEGER_MAX, GameModel::TERRAIN_ID, 0, 0, getTopLayer(), grid->get_width(),
                         grid->get_height(), nullptr, Dynamic(make<runtime::Map>()), nullptr, nullptr, false, true,
                         false, false, Dynamic(grid), -1, NO_PHYSICS);
    a->setName("Terrain");
    a->typeID = -1;
    a->setVisible(false);
    a->ignoreGravity = true;
    if (auto group = runtime::cast<Group>(getGroup(GameModel::TERRAIN_ID))) group->addChild(Dynamic(a));
}

void Engine::connectLowerLayers() {
    Transition::engineLayer = []() -> platform::DisplayObjectContainer* {
        return engine ? engine->transitionLayer.get() : nullptr;
    };
    Sound::channelHolder = []() -> Ref<runtime::Object> { return engine; };
}

}  // namespace quarvel
