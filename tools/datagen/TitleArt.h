#pragma once
// The pictures of the logo and the title menu, in the game's
// palette: the engine's logo, the title backdrop, the floating rocks, menu
// buttons with their caption drawn in, the panels (each one picture, cut into
// the tiles of a tileset of its own).

#include <string>
#include <vector>

#include "tools/datagen/Canvas.h"

namespace quarvel::datagen {

// The engine's logo on black.
Canvas logoPicture(int width, int height);
// The title scene's backdrop: sky, hills and the game's name.
Canvas titleBackdrop(int width, int height);
// One of the floating rocks of the title picture.
Canvas titleRock(int variant, int width, int height);
// A menu button with `caption` drawn in; state 0 idle, 1 selected, 2 pressed.
Canvas menuButton(const std::string& caption, int state, int width, int height);
// A panel: a framed board with a title and lines of text (each a left and a
// right column, the right one starting at `tab` pixels).
struct PanelLine {
    std::string left, right;
};
Canvas panelPicture(int width, int height, const std::string& title, const std::vector<PanelLine>& lines, int tab,
                    int lineTop, int lineStep, bool board);

// Tile `index` of a picture cut into 32 x 32 tiles, row by row.
Canvas pictureTile(const Canvas& picture, int index);

}  // namespace quarvel::datagen
