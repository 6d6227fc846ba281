#pragma once
// The game's pictures, all from one palette, drawn at scale 1 in whole pixels
// (the 2x folder is a nearest-neighbour copy, so nothing blurs): the player in
// four gravity directions, stars, spikes, the exit door, bricks, the spinning
// wheel, door badges and digits, debris, the ground tiles and the sky.

#include <string>

#include "tools/datagen/Canvas.h"

namespace quarvel::datagen {

namespace palette {
constexpr Color INK = rgb(26, 28, 44), WHITE = rgb(244, 244, 244), GRASS = rgb(56, 183, 100),
                GRASS_LIGHT = rgb(167, 240, 112), DIRT = rgb(139, 90, 60), DIRT_DARK = rgb(93, 58, 40),
                STONE = rgb(148, 176, 194), STONE_DARK = rgb(86, 108, 134), BRICK = rgb(177, 62, 83),
                BRICK_LIGHT = rgb(239, 125, 87), GOLD = rgb(255, 205, 117), GOLD_DARK = rgb(244, 162, 58),
                HERO = rgb(65, 166, 246), HERO_DARK = rgb(59, 93, 201), EXIT = rgb(115, 239, 247),
                EXIT_DARK = rgb(37, 113, 121), SKY_TOP = rgb(41, 54, 111), SKY_BOTTOM = rgb(59, 93, 201),
                GREY = rgb(51, 60, 87), WOOD = rgb(190, 130, 70), WOOD_DARK = rgb(120, 75, 40);
}  // namespace palette

// A player state's frame, feet toward gravity direction `gravity` (0 down,
// 1 up, 2 left, 3 right) in a 32 x 32 canvas. `state` is one of "idle",
// "walk_left", "walk_right", "fall", "land", "die", "exit", "bulk".
Canvas heroFrame(const std::string& state, int gravity, int frame, int frames);

// Every other game sprite's frame by sprite id and animation name.
Canvas gameSpriteFrame(int spriteID, const std::string& animation, int frame, int frames, int fw, int fh);

// The crusher, with a bracket on each side it is mounted on (a wall there) and
// teeth on every other side: all of them kill.
constexpr int CRUSHER_TOP = 1, CRUSHER_BOTTOM = 2, CRUSHER_LEFT = 4, CRUSHER_RIGHT = 8;
Canvas crusherFrame(int mountedSides);

// A statistics board: its caption painted on (unless not `captioned`), a chart
// ("SCORES") or a clock ("PLAY TIME").
Canvas boardFrame(bool playTime, int fw, int fh, bool captioned = true);

// A frame of the ground tileset.
Canvas gameTile(int frame);

// The sky behind the levels.
Canvas gameSky(int frame);

}  // namespace quarvel::datagen
