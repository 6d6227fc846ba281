/*
 * Draws the logo and title menu pictures from code, each function returning a new Canvas. Shapes
 * are painted back to front, so the order of the calls decides what stays visible. The logo, the
 * backdrop and the panel titles share one helper for centred text, while buttons and panel lines
 * place their text themselves. pictureTile() then cuts a finished picture into tiles.
 */
#include "tools/datagen/TitleArt.h"

#include <algorithm>
#include <cmath>

#include "tools/datagen/Art.h"
#include "tools/datagen/Fonts.h"
#include "tools/datagen/GameArt.h"

namespace quarvel::datagen {

namespace pal = palette;

namespace {

// Centres by the text's width without its shadow. The shadow lies one unit right and down and is
// drawn first so the ink covers it; a colour of 0 means no shadow.
void titleCentredText(Canvas& c, int y, const std::string& text, int unit, Color ink, Color shadow) {
    const int x = (c.width() - textWidth(text, unit)) / 2;
    if (shadow) drawText(c, x + unit, y + unit, text, unit, shadow);
    drawText(c, x, y, text, unit, ink);
}

}  // namespace

Canvas logoPicture(int w, int h) {
    Canvas c(w, h, rgb(0, 0, 0));
    // an emblem: a ring with an arrow turning through it
    const double cx = w / 2.0, cy = h * 0.36, r = h * 0.24;
    // The ring is 5 pixels thick, so the dots below sit on its middle line at r - 2.5, a quarter
    // turn apart. The inner disc stops at r - 9, which leaves a 4 pixel gap.
    c.ring(cx, cy, r - 5, r, pal::EXIT);
    c.fillCircle(cx, cy, r - 9, pal::SKY_TOP);
    for (int i = 0; i < 4; ++i) {
        const double a = i * 1.5707963267948966 + 0.6;
        c.fillCircle(cx + std::cos(a) * (r - 2.5), cy + std::sin(a) * (r - 2.5), 5, pal::GOLD);
    }
    c.fillRect(static_cast<int>(cx) - 3, static_cast<int>(cy - r * 0.5), 6, static_cast<int>(r), pal::WHITE);
    titleCentredText(c, static_cast<int>(h * 0.7), "QUARVEL", 4, pal::WHITE, pal::GREY);
    titleCentredText(c, static_cast<int>(h * 0.7) + 26, "ENGINE", 2, pal::EXIT, 0);
    return c;
}

Canvas titleBackdrop(int w, int h) {
    Canvas c(w, h);
    c.gradient(0, 0, w, h, pal::SKY_TOP, pal::SKY_BOTTOM);
    Rng rng(62);
    // The star count follows the width: 60 at 640 pixels, 30 at 320. Multiplying before dividing
    // keeps the integer result from dropping to 0 on narrower pictures.
    for (int i = 0; i < 60 * w / 640; ++i) c.set(rng.below(w), rng.below(h / 2), mix(pal::WHITE, pal::SKY_TOP, 0.25));
    for (int x = 0; x < w; ++x) {
        // The far hills are at least 52 pixels high and the near ones at most 50, so the far ridge
        // shows above the near one in every column.
        const int far = 90 + static_cast<int>(26 * std::sin(x / 60.0) + 12 * std::sin(x / 19.0 + 2));
        c.fillRect(x, h - far, 1, far, mix(pal::SKY_BOTTOM, pal::INK, 0.4));
        const int near = 40 + static_cast<int>(10 * std::sin(x / 41.0 + 1));
        c.fillRect(x, h - near, 1, near, pal::DIRT_DARK);
        c.fillRect(x, h - near, 1, 3, pal::GRASS);
    }
    titleCentredText(c, 48, "VEXTORRA", 8, pal::GOLD, pal::INK);
    titleCentredText(c, 104, "TURN THE WORLD AROUND", 2, pal::WHITE, pal::INK);
    return c;
}

Canvas titleRock(int variant, int w, int h) {
    Canvas c(w, h);
    Rng rng(static_cast<std::uint32_t>(700 + variant));
    // a floating island: grass on top, a rocky body tapering down
    const int top = h / 4;
    for (int y = top; y < h; ++y) {
        // t runs from 0 at the top towards 1, and the square keeps the body wide before it narrows
        // quickly. With w = 64 the half width is 30 at the top and 22 halfway down. The rows also
        // lean by up to 2 pixels, right for odd variants and left for even ones.
        const double t = static_cast<double>(y - top) / std::max(1, h - top);
        const int half = static_cast<int>((w / 2 - 2) * (1 - t * t));
        const int x0 = w / 2 - half + (variant % 2 ? 1 : -1) * static_cast<int>(t * 3);
        c.fillRect(x0, y, half * 2, 1, mix(pal::STONE, pal::STONE_DARK, t));
    }
    c.speckle(rng, 0, top + 4, w, h - top - 4, pal::STONE_DARK, 90);
    c.fillRect(2, top - 2, w - 4, 5, pal::GRASS);
    c.fillRect(4, top - 3, w - 8, 1, pal::GRASS_LIGHT);
    return c;
}

Canvas menuButton(const std::string& caption, int state, int w, int h) {
    Canvas c(w, h);
    const Color face = state == 1 ? pal::GOLD : state == 2 ? pal::GOLD_DARK : pal::STONE_DARK;
    const Color ink = state == 0 ? pal::WHITE : pal::INK;
    // Pressing moves the face and caption 2 pixels right and down over the fixed shadow. The face
    // is 2 pixels narrower and 3 lower than the canvas, so it still fits when moved.
    const int sink = state == 2 ? 2 : 0;
    // shadow, then the face, rounded by one pixel
    c.fillRect(2, 3, w - 2, h - 3, pal::INK);
    // Two overlapping rectangles, one inset at the sides and one at top and bottom, leave the four
    // corner pixels of the face unpainted.
    c.fillRect(1 + sink, sink, w - 4, h - 3, face);
    c.fillRect(sink, 1 + sink, w - 2, h - 5, face);
    c.fillRect(1 + sink, sink, w - 4, 2, shade(face, 0.3));
    const int unit = 3;
    const int tx = (w - 2 - textWidth(caption, unit)) / 2 + sink;
    const int ty = (h - 3 - 5 * unit) / 2 + sink;
    drawText(c, tx, ty, caption, unit, ink);
    return c;
}

// Without the board only the texts are drawn. Line i starts at lineTop + i * lineStep, and nothing
// here checks that it fits the height.
Canvas panelPicture(int w, int h, const std::string& title, const std::vector<PanelLine>& lines, int tab, int lineTop,
                    int lineStep, bool board) {
    Canvas c(w, h);
    if (board) {
        c.fillRect(0, 0, w, h, pal::INK);
        c.fillRect(3, 3, w - 6, h - 6, mix(pal::SKY_TOP, pal::INK, 0.3));
        c.frameRect(6, 6, w - 12, h - 12, pal::GOLD_DARK);
    }
    if (!title.empty()) titleCentredText(c, 18, title, 4, pal::GOLD, pal::INK);
    int y = lineTop;
    for (const PanelLine& l : lines) {
        drawText(c, 24, y, l.left, 2, pal::EXIT);
        drawText(c, tab, y, l.right, 2, pal::WHITE);
        y += lineStep;
    }
    return c;
}

Canvas pictureTile(const Canvas& picture, int index) {
    Canvas t(TILE, TILE);
    // Only whole tiles count across. A 640 pixel wide picture has 20, so index 45 is column 5 of
    // row 2, taken from (160, 64). The lower limit of 1 prevents a division by zero for a picture
    // narrower than a tile.
    const int across = std::max(1, picture.width() / TILE);
    t.blit(picture, (index % across) * TILE, (index / across) * TILE, TILE, TILE, 0, 0);
    return t;
}

}  // namespace quarvel::datagen
