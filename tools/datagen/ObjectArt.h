#pragma once
// The pictures of the level objects: moving platforms, buttons and keys,
// doors, floor buttons, gates, signal lamps and breaking platforms, in the
// game's palette, one look per state.

#include <string>

#include "tools/datagen/Canvas.h"

namespace quarvel::datagen {

// Sprite ids of the level objects.
namespace object_sprites {
constexpr int PLATFORM = 344, FOLLOWER = 346, BUTTON = 348, KEY = 350, DOOR = 352, LASER_DOOR = 354,
              FLOOR_BUTTON = 356, GATE = 358, LAMP = 360, BREAKING = 362;
}

bool isObjectSprite(int spriteID);
Canvas objectSpriteFrame(int spriteID, const std::string& animation, int frame, int frames, int fw, int fh);

}  // namespace quarvel::datagen
