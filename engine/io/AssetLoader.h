#pragma once
// What the game's asset class does for the resource database: it registers the
// game's images (and font descriptions) and its scene list. The game's class is
// created by the name the application gives (GameSettings::use) and implements
// this beside Object.

#include "runtime/IntMap.h"
#include "runtime/Dynamic.h"

namespace quarvel {

class AssetLoader {
public:
    virtual ~AssetLoader() = default;
    // Puts images under their keys ("3-0.png" for animation 0 of sprite 3) and
    // font descriptions under "<font id>.fnt".
    virtual void loadResources(const runtime::Ref<runtime::Map>& map) = 0;
    // Puts every scene's id and name, in the order of the game's scene list.
    virtual void loadScenes(const runtime::Ref<runtime::IntMap>& map) = 0;
};

}  // namespace quarvel
