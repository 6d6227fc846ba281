#pragma once
// The generated pictures: tiles, tile animations, autotile blocks, sprite
// frames, backgrounds and the on-screen joystick. Everything is drawn at scale 1
// in whole pixels except the joystick, which is drawn at each scale.

#include <functional>
#include <string>

#include "tools/datagen/Canvas.h"

namespace quarvel::datagen {

constexpr int TILE = 32;

// Frame `frame` of a tileset sheet, painted into a 32 x 32 canvas.
Canvas groundTile(int frame);
Canvas specialTile(int frame);

// A sheet of framesAcross x framesDown tiles from a frame painter.
Canvas tileSheet(int across, int down, const std::function<Canvas(int frame)>& paint);

// Frame strip of an animated tile: `frames` tiles side by side.
Canvas animatedTileStrip(int tileID, int frames);

// Autotile source image: `frames` blocks of across x down tiles side by side.
Canvas autotileImage(int formatID, int across, int down, int frames);

// One frame of a sprite animation, drawn in a fw x fh canvas.
Canvas spriteFrame(int spriteID, int animID, int frame, int frames, int fw, int fh);

// Frame of an image background.
Canvas backgroundFrame(int backgroundID, int frame);

// Base (outer) or knob (inner) of the on-screen stick at a display scale.
Canvas joystickImage(bool outer, double scale);

}  // namespace quarvel::datagen
