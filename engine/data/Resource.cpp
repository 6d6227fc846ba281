/*
 * Builds a resource's text id and looks up its atlas state.
 */
#include "engine/data/Resource.h"

#include "engine/data/GameModel.h"

namespace quarvel {

Resource::Resource(std::int32_t ID, std::string name, std::int32_t atlasID)
    : ID(ID), atlasID(atlasID), name(std::move(name)) {
    // The parameter was moved from above, so the member is read: "7,hero".
    sID = std::to_string(ID) + "," + this->name;
}

bool Resource::isAtlasActive() {
    GameModel* model = GameModel::get();
    auto it = model->atlases.find(atlasID);
    return it != model->atlases.end() && it->second && it->second->active;
}

}  // namespace quarvel
