/*
 * Paints small pictures from rectangles, circles and text, each on a fresh canvas returned by
 * value. comicPanel lays out frame and caption band and leaves the space between to drawing, which
 * picks a scene and builds it from ground, hero, door, pan and arrow. controlIcon,
 * calibrationFigure and touchButton stand apart from the panels and choose their look by comparing
 * strings; one they do not know gets a default look. Later shapes cover earlier ones, so the order
 * of the calls is the layering.
 */
#include "tools/datagen/ComicArt.h"

#include <algorithm>
#include <cmath>

#include "tools/datagen/Fonts.h"
#include "tools/datagen/GameArt.h"

namespace quarvel::datagen {

namespace pal = palette;

namespace {

constexpr int kBorder = 4, kCaptionBand = 34, kUnit = 2;

// Ground along the bottom of the drawing area (grass on dirt), or along its
// top when `upturned`.
void ground(Canvas& c, int x, int y, int w, int h, bool upturned) {
    // drawing repeats this 18 in floorY and ceilingY, so the three must change together. Grass
    // goes on the edge facing the open area: the band's top 4 rows, or its rows 14 to 17 when
    // upturned.
    const int depth = 18;
    const int gy = upturned ? y : y + h - depth;
    c.fillRect(x, gy, w, depth, pal::DIRT);
    c.fillRect(x, upturned ? gy + depth - 4 : gy, w, 4, pal::GRASS);
}

// Copies the opaque pixels of `src` to (dx, dy): what is under its
// transparent ones shows through.
void stamp(Canvas& c, const Canvas& src, int dx, int dy) {
    // Alpha is only tested for zero, not blended: a half-transparent pixel replaces what is under
    // it.
    for (int y = 0; y < src.height(); ++y)
        for (int x = 0; x < src.width(); ++x)
            if (const Color p = src.get(x, y); p >> 24) c.set(dx + x, dy + y, p);
}

// feetY is the lower edge of the scaled frame whatever the gravity, so for a hero on the ceiling
// the caller passes the edge away from the ceiling.
void hero(Canvas& c, int cx, int feetY, int gravity, const char* state, int scale) {
    const Canvas h = heroFrame(state, gravity, 0, 1).scaled(scale);
    stamp(c, h, cx - h.width() / 2, feetY - h.height());
}

// The tip is at y1 and the head widens back towards y0. From y0 = 100 to y1 = 40 the shaft fills
// rows 40 to 99 and the head rows 40 to 48, growing from 1 to 17 pixels wide.
void arrow(Canvas& c, int x, int y0, int y1, Color ink) {
    c.fillRect(x - 2, std::min(y0, y1), 5, std::abs(y1 - y0), ink);
    const int dir = y1 > y0 ? -1 : 1;
    for (int i = 0; i < 9; ++i) c.fillRect(x - i, y1 + dir * i, 2 * i + 1, 1, ink);
}

void door(Canvas& c, int x, int y, int w, int h) {
    // The surround sticks out 4 pixels at the sides and on top, but ends at y + h with the leaf,
    // so there is no sill.
    c.fillRect(x - 4, y - 4, w + 8, h + 4, pal::STONE_DARK);
    c.fillRect(x, y, w, h, pal::EXIT_DARK);
    c.fillRect(x + 4, y + 4, w - 8, h - 4, pal::EXIT);
    c.fillCircle(x + w - 10, y + h / 2, 3, pal::GOLD);
}

void pan(Canvas& c, int cx, int cy, int r) {
    // Drawn first so that the disc covers its inner end, which starts 2 pixels inside the radius.
    c.fillRect(cx + r - 2, cy - 4, r + 20, 8, pal::DIRT_DARK);  // the handle
    c.fillCircle(cx, cy, r, pal::GREY);
    c.fillCircle(cx, cy, r - 5, pal::STONE_DARK);
    c.fillCircle(cx - r / 3, cy - r / 3, r / 5, pal::STONE);  // a shine
}

void drawing(Canvas& c, ComicPicture p, int x, int y, int w, int h) {
    const bool upturned = p == ComicPicture::GravityTurn || p == ComicPicture::Door;
    c.gradient(x, y, w, h, pal::SKY_TOP, pal::SKY_BOTTOM);
    // The closing panel has no ground, hence the return before it is drawn; the ink covers the
    // sky.
    if (p == ComicPicture::TheEnd) {
        c.fillRect(x, y, w, h, pal::INK);
        const std::string a = "THE END", b = "THANK YOU FOR PLAYING";
        drawText(c, x + (w - textWidth(a, 6)) / 2, y + h / 2 - 40, a, 6, pal::GOLD);
        drawText(c, x + (w - textWidth(b, 2)) / 2, y + h / 2 + 14, b, 2, pal::WHITE);
        hero(c, x + w / 2, y + h - 8, 0, "idle", 1);
        return;
    }
    ground(c, x, y, w, h, upturned);
    const int floorY = y + h - 18, ceilingY = y + 18;
    switch (p) {
        case ComicPicture::Hero:
            hero(c, x + w / 2, floorY, 0, "idle", 3);
            c.fillCircle(x + w - 40, y + 30, 14, pal::GOLD);  // the sun
            break;
        case ComicPicture::GravityTurn:
            // falling up, feet to the ceiling
            hero(c, x + w / 2, ceilingY + 96 + 20, 1, "fall", 3);
            arrow(c, x + 40, y + h - 30, ceilingY + 14, pal::GOLD);
            arrow(c, x + w - 40, y + h - 30, ceilingY + 14, pal::GOLD);
            break;
        case ComicPicture::Door:
            door(c, x + w - 110, ceilingY, 48, 70);
            hero(c, x + w / 2 - 70, ceilingY + 64, 1, "walk_right", 2);
            stamp(c, heroFrame("walk_right", 1, 0, 1).scaled(2), x + w / 2 - 102, ceilingY);
            break;
        case ComicPicture::Pan:
            pan(c, x + w / 2 + 60, floorY - 20, 22);
            hero(c, x + w / 2 - 50, floorY, 0, "walk_right", 3);
            break;
        case ComicPicture::Still:
            hero(c, x + w / 2, floorY, 0, "idle", 2);
            pan(c, x + w / 2 + 70, floorY - 16, 16);
            // Dots at x + 30, 80, 130, 180 and 230, in turn 26 and 38 below the top.
            for (int i = 0; i < 5; ++i) c.fillCircle(x + 30 + i * 50, y + 26 + (i % 2) * 12, 2, pal::WHITE);
            break;
        default: break;
    }
}

}  // namespace

Canvas comicPanel(ComicPicture p, const std::string& caption, int w, int h) {
    Canvas c(w, h, pal::INK);
    c.frameRect(1, 1, w - 2, h - 2, pal::WHITE);
    // For h = 240 this leaves 240 - 8 - 34 = 198 rows. The band is painted after the drawing and
    // so hides what reaches down into it.
    const int dh = h - 2 * kBorder - kCaptionBand;
    drawing(c, p, kBorder, kBorder, w - 2 * kBorder, dh);
    // the caption band
    c.fillRect(kBorder, kBorder + dh, w - 2 * kBorder, kCaptionBand, rgb(250, 240, 210));
    const int tx = (w - textWidth(caption, kUnit)) / 2;
    // Letters count as 5 units high: (34 - 10) / 2 leaves 12 rows above and below them.
    const int ty = kBorder + dh + (kCaptionBand - 5 * kUnit) / 2;
    drawText(c, tx, ty, caption, kUnit, pal::INK);
    return c;
}

}  // namespace quarvel::datagen

namespace quarvel::datagen {

namespace {

void glyphArrow(Canvas& c, int cx, int cy, int dir, Color ink) {
    // dir 0 left, 1 right, 2 up, 3 down: a triangle of 8 rows
    for (int i = 0; i < 9; ++i) {
        switch (dir) {
            case 0: c.fillRect(cx - 4 + i, cy - i, 1, 2 * i + 1, ink); break;
            case 1: c.fillRect(cx + 4 - i, cy - i, 1, 2 * i + 1, ink); break;
            case 2: c.fillRect(cx - i, cy - 4 + i, 2 * i + 1, 1, ink); break;
            default: c.fillRect(cx - i, cy + 4 - i, 2 * i + 1, 1, ink); break;
        }
    }
}

// The numbers are glyphArrow's directions; -1 makes controlIcon write a single character as text.
// Only a small v is an arrow, a capital V stays a letter.
int arrowOf(char ch) { return ch == '<' ? 0 : ch == '>' ? 1 : ch == '^' ? 2 : ch == 'v' ? 3 : -1; }

}  // namespace

Canvas controlIcon(const std::string& glyph, const std::string& state, const std::string& line1,
                   const std::string& line2, int w, int h) {
    Canvas c(w, h);
    const int box = 44, bx = (w - box) / 2;
    Color face = pal::STONE_DARK, rim = pal::GREY, ink = pal::WHITE;
    if (state == "wait_calibration") face = pal::GOLD_DARK, rim = pal::GOLD, ink = pal::INK;
    if (state == "calibrated") face = pal::EXIT_DARK, rim = pal::EXIT;
    if (state == "pressed") face = pal::GOLD, rim = pal::WHITE, ink = pal::INK;
    // Three stacked boxes make a raised key: the rim is inset by 2 and sits 2 higher than the ink,
    // which shows 2 wide at the sides and 4 deep at the bottom.
    c.fillRect(bx, 2, box, box, pal::INK);
    c.fillRect(bx + 2, 0, box - 4, box - 2, rim);
    c.fillRect(bx + 4, 2, box - 8, box - 6, face);
    const int cx = bx + box / 2, cy = 2 + (box - 6) / 2;
    if (glyph.size() == 2 && glyph[0] == 'G') {
        // a gravity arrow: the arrow over a bar
        drawText(c, cx - 13, cy - 5, "G", 2, ink);
        glyphArrow(c, cx + 6, cy, arrowOf(glyph[1]), ink);
    } else if (glyph.size() == 1 && arrowOf(glyph[0]) >= 0) {
        glyphArrow(c, cx, cy, arrowOf(glyph[0]), ink);
    } else {
        drawText(c, cx - textWidth(glyph, 2) / 2, cy - 5, glyph, 2, ink);
    }
    // Any state but idle and calibrated gets a gold label, even an unknown one, whose cap keeps
    // the idle colours.
    const Color label = state == "idle" ? pal::WHITE : state == "calibrated" ? pal::EXIT : pal::GOLD;
    drawText(c, (w - textWidth(line1, 2)) / 2, box + 8, line1, 2, label);
    drawText(c, (w - textWidth(line2, 2)) / 2, box + 22, line2, 2, label);
    return c;
}

Canvas calibrationFigure(const std::string& control, int w, int h) {
    Canvas c(w, h);
    int gravity = 0;
    std::string state = "idle";
    if (control == "left") state = "walk_left";
    if (control == "right") state = "walk_right";
    if (control == "up" || control == "gravityUp") gravity = 1;
    if (control == "gravityLeft" || control == "down") gravity = control == "down" ? 0 : 2;
    if (control == "gravityRight") gravity = 3;
    if (control == "DoorEnterKey" || control == "Exit") state = "exit";
    if (control == "Restart") state = "land";
    const Canvas hero = heroFrame(state, gravity, 0, 1).scaled(2);
    // The canvas is still empty, so blit's copying of transparent pixels wipes nothing out.
    c.blit(hero, (w - hero.width()) / 2, (h - hero.height()) / 2);
    return c;
}

Canvas gamepadIcon(bool on, int w, int h) {
    Canvas c(w, h);
    const Color body = on ? pal::HERO : pal::GREY, dark = on ? pal::HERO_DARK : pal::INK;
    c.fillCircle(18, h / 2 + 4, 16, body);
    c.fillCircle(w - 18, h / 2 + 4, 16, body);
    c.fillRect(18, h / 2 - 12, w - 36, 26, body);
    c.fillRect(12, h / 2 - 2, 14, 4, dark);  // the cross
    c.fillRect(17, h / 2 - 7, 4, 14, dark);
    // Buttons 0 and 1 lie 6 left and right of the middle at w - 22, where (i < 2) is 1; for 2 and
    // 3 it is 0, and they move 6 up and down instead.
    for (int i = 0; i < 4; ++i)
        c.fillCircle(w - 22 + (i % 2 ? 6 : -6) * (i < 2), h / 2 + (i == 2 ? -6 : i == 3 ? 6 : 0), 3,
                     on ? pal::GOLD : pal::STONE_DARK);
    c.fillCircle(w / 2, h / 2 - 4, 3, on ? pal::GRASS_LIGHT : pal::STONE_DARK);  // the light
    return c;
}

Canvas touchButton(const std::string& state, int w, int h) {
    Canvas c(w, h);
    // Half a pixel matters here: a button 64 x 64 has its centre at 31.5 and r = 31, and the
    // shadow, 2 lower with radius 30, still fits.
    const double cx = (w - 1) / 2.0, cy = (h - 1) / 2.0, r = std::min(w, h) / 2.0 - 1;
    // An unknown state counts as lit, but falls through to the same plain dot as released.
    const bool lit = state != "released";
    const Color face = lit ? pal::GOLD : pal::STONE_DARK, rim = lit ? pal::WHITE : pal::GREY,
                ink = lit ? pal::INK : pal::GREY;
    c.fillCircle(cx, cy + 2, r - 1, pal::INK);  // the shadow
    c.fillCircle(cx, cy, r - 2, rim);
    c.fillCircle(cx, cy, r - 5, face);
    const int x = static_cast<int>(cx), y = static_cast<int>(cy);
    if (state == "walk") {
        glyphArrow(c, x - 8, y, 0, ink);
        glyphArrow(c, x + 8, y, 1, ink);
    } else if (state == "door") {
        c.fillRect(x - 8, y - 12, 16, 24, ink);
        c.fillRect(x - 5, y - 9, 10, 21, pal::EXIT);
        c.fillRect(x + 1, y, 2, 2, pal::GOLD);
    } else if (state == "pause") {
        c.fillRect(x - 8, y - 10, 6, 20, ink);
        c.fillRect(x + 3, y - 10, 6, 20, ink);
    } else if (state == "menu") {
        for (int i = -1; i <= 1; ++i) c.fillRect(x - 10, y - 2 + 8 * i, 21, 4, ink);
    } else {
        c.fillCircle(cx, cy, 4, ink);
    }
    return c;
}

}  // namespace quarvel::datagen
