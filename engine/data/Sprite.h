#pragma once
// The look of an actor type: a resource owning its frame animations by id.

#include <cstdint>
#include <map>

#include "engine/data/Resource.h"
#include "engine/data/Animation.h"

namespace quarvel {

class Sprite : public Resource {
    RUNTIME_CLASS()
public:
    Sprite(std::int32_t ID, std::int32_t atlasID, std::string name, std::int32_t width, std::int32_t height,
           std::int32_t defaultAnimation);

    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int32_t defaultAnimation = 0;
    std::map<std::int32_t, runtime::Ref<Animation>> animations;

    void loadGraphics() override;
    void unloadGraphics() override;
};

}  // namespace quarvel
