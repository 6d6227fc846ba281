/*
 * Brings the class records of the scene's data, layer, region and terrain types into being by
 * calling each type's staticClass; the records they return are ignored here.
 */
#include "engine/world/SceneClasses.h"

#include "engine/data/ActorInstance.h"
#include "engine/data/DeferredActor.h"
#include "engine/data/JointDefinition.h"
#include "engine/data/RegionDef.h"
#include "engine/data/Scene.h"
#include "engine/data/TerrainDef.h"
#include "engine/data/Wireframe.h"
#include "engine/layers/BackgroundLayer.h"
#include "engine/layers/Layer.h"
#include "engine/layers/RegularLayer.h"
#include "engine/layers/ScrollingBitmap.h"
#include "engine/layers/TileLayer.h"
#include "engine/world/Region.h"
#include "engine/world/Terrain.h"

namespace quarvel {

// Terrain's record, for one, is a function-local static, so a second call registers nothing twice.
// A scene class missing from this list is registered only if something else calls its staticClass.
void registerSceneClasses() {
    Scene::staticClass();
    ActorInstance::staticClass();
    DeferredActor::staticClass();
    RegionDef::staticClass();
    TerrainDef::staticClass();
    Wireframe::staticClass();
    JointDefinition::staticClass();
    Region::staticClass();
    Terrain::staticClass();
    TileLayer::staticClass();
    ScrollingBitmap::staticClass();
    RegularLayer::staticClass();
    Layer::staticClass();
    BackgroundLayer::staticClass();
}

}  // namespace quarvel
