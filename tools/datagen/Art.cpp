/*
 * Draws the game's pictures in code: tiles, animated strips, autotile blocks, sprite frames,
 * backgrounds and the on-screen joystick. Callers pass an id and a frame number; a switch picks
 * the drawing, painted back to front on a new Canvas that is returned by value, so calls share no
 * changing state and may come in any order. Grain and stars come from generators with fixed seeds,
 * so equal arguments draw the same random pattern again. Most ids without a drawing get a tile
 * showing their number, while specialTile leaves them empty. Still previews are taken from the
 * animated and autotile drawings, so a change there shows in both. Many coordinates are written
 * out for 32-pixel tiles.
 */
#include "tools/datagen/Art.h"

#include <cmath>
#include <numbers>

#include "tools/datagen/Fonts.h"

namespace quarvel::datagen {

namespace {

// Shared palette: METAL, for one, colours the metal plate, the autotile box and the moving
// platform, so a change here reaches all three.
const Color DIRT = rgb(134, 88, 52), DIRT_DARK = rgb(104, 64, 36), GRASS = rgb(86, 170, 60),
            GRASS_LIGHT = rgb(140, 210, 90), STONE = rgb(128, 128, 136), STONE_DARK = rgb(88, 88, 98),
            BRICK = rgb(170, 70, 50), MORTAR = rgb(210, 190, 170), METAL = rgb(96, 120, 160),
            METAL_LIGHT = rgb(160, 190, 230), OUTLINE = rgb(24, 20, 28);

// The caller's seed fixes the grain: the same seed gives the same specks, and different seeds keep
// neighbouring pieces from looking alike. The fill comes first, or it would cover the specks.
void dirt(Canvas& c, int x, int y, int w, int h, std::uint32_t seed) {
    Rng rng(seed);
    c.fillRect(x, y, w, h, DIRT);
    c.speckle(rng, x, y, w, h, DIRT_DARK, 120);
}

// Like dirt, but framed last so that the dark edge stays unbroken over the specks.
void stone(Canvas& c, int x, int y, int w, int h, std::uint32_t seed) {
    Rng rng(seed);
    c.fillRect(x, y, w, h, STONE);
    c.speckle(rng, x, y, w, h, STONE_DARK, 90);
    c.frameRect(x, y, w, h, STONE_DARK);
}

// Keeps the pixels of `full` for which inside(x, y) holds.
Canvas cut(const Canvas& full, bool (*inside)(int x, int y)) {
    // Pixels that fail the test stay as the fresh canvas has them. The test is a plain function
    // pointer, so a lambda passed here cannot capture anything.
    Canvas out(full.width(), full.height());
    for (int y = 0; y < full.height(); ++y)
        for (int x = 0; x < full.width(); ++x)
            if (inside(x, y)) out.set(x, y, full.get(x, y));
    return out;
}

Canvas numbered(int n, Color back) {
    Canvas c(TILE, TILE, back);
    c.frameRect(0, 0, TILE, TILE, shade(back, -0.4));
    drawText(c, 4, 11, std::to_string(n), 2, rgb(255, 255, 255));
    return c;
}

}  // namespace

// One still ground tile. The slope shapes are cut from a full dirt tile, so their grain runs right
// up to the edge; a frame with no case shows its number.
Canvas groundTile(int frame) {
    Canvas c(TILE, TILE);
    switch (frame) {
        case 0:  // dirt with grass on top
            dirt(c, 0, 0, TILE, TILE, 11);
            c.fillRect(0, 0, TILE, 5, GRASS);
            // Every third pixel of the row below the turf, x = 0, 3, ... 30, gives the grass a
            // ragged lower edge.
            for (int x = 0; x < TILE; x += 3) c.set(x, 5, GRASS);
            c.fillRect(0, 0, TILE, 1, GRASS_LIGHT);
            break;
        case 1:  // bricks
            c.fillRect(0, 0, TILE, TILE, MORTAR);
            for (int row = 0; row < 4; ++row) {
                // Odd rows shift by half a brick. There col -1 starts at x = -7 and shows 0 to 6,
                // and col 1 starts at 25 and shows 25 to 31: two 7-pixel halves that make one
                // 14-pixel brick across the seam of neighbouring tiles. This leans on fillRect
                // clipping at the canvas edge.
                const int shift = row % 2 ? 8 : 0;
                for (int col = -1; col < 3; ++col) c.fillRect(col * 16 + shift + 1, row * 8 + 1, 14, 6, BRICK);
            }
            break;
        case 2: {  // slope rising to the right
            Canvas full(TILE, TILE);
            dirt(full, 0, 0, TILE, TILE, 12);
            // Column 0 keeps only its bottom pixel and column 31 all 32. The grass line then runs
            // along the topmost kept pixel of each column.
            c = cut(full, [](int x, int y) { return y >= TILE - 1 - x; });
            c.line(0, TILE - 1, TILE - 1, 0, GRASS);
            break;
        }
        case 3: {  // slope falling to the right
            Canvas full(TILE, TILE);
            dirt(full, 0, 0, TILE, TILE, 13);
            // Mirror of the rising slope: column x keeps 32 - x pixels, from all of column 0 down
            // to one pixel in column 31.
            c = cut(full, [](int x, int y) { return y >= x; });
            c.line(0, 0, TILE - 1, TILE - 1, GRASS);
            break;
        }
        case 4:  // half block
            stone(c, 0, TILE / 2, TILE, TILE / 2, 14);
            break;
        case 5:  // round boulder
            c.fillCircle(16, 16, 16, STONE_DARK);
            // The smaller circle sits up and to the left of the dark one, leaving a rim about 1
            // pixel wide on the left and 3 on the right, which reads as shade.
            c.fillCircle(15, 15, 14, STONE);
            c.fillCircle(11, 10, 4, shade(STONE, 0.4));
            break;
        case 6:  // block with a notch cut from the top
            stone(c, 0, 0, TILE, TILE, 15);
            // The fill has to replace the stone's pixels, not blend with them. It leaves 10 pixels
            // of stone on either side and 12 below.
            c.fillRect(10, 0, 12, 20, TRANSPARENT);
            break;
        case 7:
            stone(c, 0, 0, TILE, TILE, 16);
            c.line(4, 8, 12, 14, STONE_DARK);
            c.line(20, 22, 27, 26, STONE_DARK);
            break;
        case 8:  // flower
            c.line(16, 31, 16, 18, GRASS);
            c.fillCircle(16, 15, 5, rgb(240, 90, 150));
            c.fillCircle(16, 15, 2, rgb(255, 230, 80));
            break;
        case 9:  // grass tuft
            // Blades root 3 pixels apart on the bottom row; their tips lean left by 2, 1 or 0
            // pixels and end at row 22 or 18 in turn.
            for (int i = 0; i < 7; ++i) c.line(8 + i * 3, 31, 6 + i * 3 + (i % 3), 22 - (i % 2) * 4, GRASS);
            break;
        case 10:  // pebble
            c.fillCircle(16, 26, 6, STONE_DARK);
            c.fillCircle(15, 25, 4, STONE);
            break;
        default:
            c = numbered(frame, rgb(70, 70, 90));
            break;
    }
    return c;
}

// A frame without a case comes back empty, not numbered as in groundTile, so gaps in the sheet
// stay blank.
Canvas specialTile(int frame) {
    Canvas c(TILE, TILE);
    switch (frame) {
        case 0:  // ice
            c.fillRect(0, 0, TILE, TILE, rgb(170, 220, 250));
            c.line(4, 26, 26, 4, rgb(240, 250, 255));
            c.frameRect(0, 0, TILE, TILE, rgb(110, 170, 220));
            break;
        case 1:  // metal plate
            c.fillRect(0, 0, TILE, TILE, METAL);
            c.frameRect(0, 0, TILE, TILE, METAL_LIGHT);
            for (int p : {4, 27}) {
                c.fillRect(p, 4, 2, 2, METAL_LIGHT);
                c.fillRect(p, 27, 2, 2, METAL_LIGHT);
            }
            break;
        // A strip of one frame is exactly one tile in size, so the still picture is the
        // animation's first frame.
        case 4: return animatedTileStrip(4, 1);
        case 5: return animatedTileStrip(5, 1);
        case 6: return animatedTileStrip(6, 1);
        case 16: {  // preview of the grass blob: its fill piece
            Canvas block = autotileImage(1, 2, 3, 1);
            // The 2 x 2 patch starts at y = 32 in this 64 x 96 block, so its centre is (32, 64).
            // The tile cut from (16, 48) lies around that centre, clear of the 4-pixel grass edge.
            c.blit(block, 16, 48, TILE, TILE, 0, 0);
            break;
        }
        case 17: {
            Canvas block = autotileImage(2, 2, 2, 1);
            // The middle of the 64 x 64 box: the 3-pixel frame and the rivets lie outside the cut,
            // so plain metal is left.
            c.blit(block, 16, 16, TILE, TILE, 0, 0);
            break;
        }
        case 32:  // spikes
            for (int i = 0; i < 4; ++i) {
                for (int y = 0; y < 16; ++y) {
                    // Each row widens toward the base: y = 0 has width 0, y = 1 has 2 and y = 7
                    // has 8, where neighbouring spikes meet. Below that they overlap into a solid
                    // band, up to 16 wide at y = 15.
                    const int half = (y + 1) / 2;
                    c.fillRect(i * 8 + 4 - half, 31 - 15 + y, half * 2, 1, y < 2 ? rgb(240, 240, 250) : rgb(170, 170, 190));
                }
            }
            break;
        default: break;
    }
    return c;
}

// Frames fill the sheet row by row: with 8 across, frame 10 lands in column 2, row 1, at (64, 32).
// paint is called once per frame in rising order and should return a tile-sized picture, as its
// size is not checked here.
Canvas tileSheet(int across, int down, const std::function<Canvas(int frame)>& paint) {
    Canvas sheet(across * TILE, down * TILE);
    for (int f = 0; f < across * down; ++f) sheet.blit(paint(f), (f % across) * TILE, (f / across) * TILE);
    return sheet;
}

// Frames stand side by side in one row, frame f starting at x = f * TILE, so each drawing must add
// x0 to its coordinates.
Canvas animatedTileStrip(int tileID, int frames) {
    Canvas strip(frames * TILE, TILE);
    for (int f = 0; f < frames; ++f) {
        const int x0 = f * TILE;
        switch (tileID) {
            case 4:  // water: waves move one step per frame
                strip.fillRect(x0, 0, TILE, TILE, rgb(40, 100, 200));
                for (int x = 0; x < TILE; ++x) {
                    // The wave is 32 pixels long, so it joins up between neighbouring tiles, and 8
                    // pixels of shift per frame bring it round after four frames. The crest row
                    // runs from 1 to 5: in frame 0, x = 8 gives 5 and x = 24 gives 1.
                    const int y = static_cast<int>(std::lround(3 + 2 * std::sin((x + f * 8) * std::numbers::pi / 16)));
                    strip.fillRect(x0 + x, 0, 1, y, TRANSPARENT);
                    strip.set(x0 + x, y, rgb(160, 210, 255));
                }
                break;
            case 5: {  // lava: bubbles rise
                // A seed per frame makes the specks change from frame to frame.
                Rng rng(50 + f);
                strip.fillRect(x0, 0, TILE, TILE, rgb(220, 70, 20));
                strip.speckle(rng, x0, 0, TILE, TILE, rgb(255, 170, 40), 80);
                strip.fillCircle(x0 + 10, 24 - f * 8, 3, rgb(255, 220, 90));
                break;
            }
            case 6:  // torch: flame flickers
                strip.fillRect(x0 + 14, 16, 4, 16, rgb(110, 70, 40));
                // The centre rises as fast as the radius grows, so the flame's foot stays at row
                // 18, overlapping the stick, while its top climbs 2 pixels a frame.
                strip.fillCircle(x0 + 16, 12 - f, 6 + f, rgb(255, 140, 30));
                strip.fillCircle(x0 + 16, 13 - f, 3, rgb(255, 240, 120));
                break;
            default: strip.blit(numbered(tileID, rgb(90, 40, 90)), x0, 0); break;
        }
    }
    return strip;
}

// Format 1 is drawn at fixed places for a block 2 tiles across and 3 down, and its frames are all
// alike. Any other format gets a box that follows the block's size.
Canvas autotileImage(int formatID, int across, int down, int frames) {
    const int bw = across * TILE, bh = down * TILE;
    Canvas img(bw * frames, bh);
    for (int f = 0; f < frames; ++f) {
        const int x0 = f * bw;
        if (formatID == 1) {
            // Tile (0, 0): a lone blob; tile (1, 0): fill with grass in its four corners
            // (the inner corners); rows 1-2: a grass-edged 2 x 2 patch.
            dirt(img, x0 + 4, 4, TILE - 8, TILE - 8, 21);
            img.frameRect(x0 + 3, 3, TILE - 6, TILE - 6, GRASS);
            dirt(img, x0 + TILE, 0, TILE, TILE, 22);
            for (int cx : {0, TILE - 4})
                for (int cy : {0, TILE - 4}) img.fillRect(x0 + TILE + cx, cy, 4, 4, GRASS);
            dirt(img, x0, TILE, 2 * TILE, 2 * TILE, 23);
            // Four nested frames make a 4-pixel grass edge, as thick as the corner squares above.
            // The light outer line is drawn afterwards, or the first of these would cover it.
            for (int k = 0; k < 4; ++k) img.frameRect(x0 + k, TILE + k, 2 * TILE - 2 * k, 2 * TILE - 2 * k, GRASS);
            img.frameRect(x0, TILE, 2 * TILE, 2 * TILE, GRASS_LIGHT);
        } else {
            // A framed 2 x 2 box; the second frame lights the rivets.
            img.fillRect(x0, 0, bw, bh, METAL);
            for (int k = 0; k < 3; ++k) img.frameRect(x0 + k, k, bw - 2 * k, bh - 2 * k, k == 0 ? OUTLINE : METAL_LIGHT);
            const Color rivet = f % 2 ? rgb(255, 230, 90) : METAL_LIGHT;
            // A 2-pixel rivet at bw - 8 leaves 6 pixels to the right edge, the same as on the
            // left.
            for (int rx : {6, bw - 8})
                for (int ry : {6, bh - 8}) img.fillRect(x0 + rx, ry, 2, 2, rivet);
        }
    }
    return img;
}

// What animID means depends on the sprite. The crate, platform, door and button follow fw and fh,
// while the player, coin, bird and the logo's text sit at fixed coordinates and need a frame large
// enough for them.
Canvas spriteFrame(int spriteID, int animID, int frame, int frames, int fw, int fh) {
    Canvas c(fw, fh);
    switch (spriteID) {
        case 3: {  // player
            const Color body = rgb(60, 120, 220), dark = rgb(30, 60, 130);
            int bob = 0, leg = 0;
            double fade = 0.0;
            if (animID == 0) bob = frame % 2;
            // leg runs -1, 0, 1, 2, putting the feet at x = 9 and 19 in frame 0 and at 12 and 16
            // in frame 3, where the 4-pixel feet touch but do not cross.
            if (animID == 1) leg = (frame % 4) - 1;
            // The fade stops short of pure white while frame is below frames: frame 4 of 5 gives
            // 0.8. The max guards against dividing by zero.
            if (animID == 2) fade = static_cast<double>(frame) / std::max(1, frames);
            // In animation 2 the top drops 3 pixels a frame as the height loses 3, so the lower
            // edge stays at row 26 until the height reaches its minimum of 2.
            const int top = 4 + bob + (animID == 2 ? frame * 3 : 0);
            const int h = 22 - (animID == 2 ? frame * 3 : 0);
            c.fillRect(8, top, 16, std::max(2, h), mix(body, rgb(255, 255, 255), fade));
            c.frameRect(8, top, 16, std::max(2, h), dark);
            if (animID != 2 || frame < 3) {
                c.fillRect(12, top + 5, 3, 3, rgb(255, 255, 255));
                c.fillRect(18, top + 5, 3, 3, rgb(255, 255, 255));
                c.set(13 + (animID == 1 ? 1 : 0), top + 6, OUTLINE);
                c.set(19 + (animID == 1 ? 1 : 0), top + 6, OUTLINE);
            }
            if (animID != 2) {
                c.fillRect(10 + leg, 26, 4, 6, dark);
                c.fillRect(18 - leg, 26, 4, 6, dark);
            }
            break;
        }
        case 9:  // crate
            c.fillRect(0, 0, fw, fh, rgb(180, 130, 70));
            c.frameRect(0, 0, fw, fh, rgb(100, 60, 30));
            c.frameRect(3, 3, fw - 6, fh - 6, rgb(120, 80, 40));
            c.line(3, 3, fw - 4, fh - 4, rgb(120, 80, 40));
            c.line(fw - 4, 3, 3, fh - 4, rgb(120, 80, 40));
            break;
        case 15: {  // coin: width shrinks and grows as it turns
            static const int widths[] = {12, 8, 2, 8};
            const int w = widths[frame % 4];
            for (int y = 0; y < 12; ++y) {
                const double dy = (y + 0.5 - 6) / 6.0;
                // Half the ellipse's width at this row. For w = 12 the top row gives 2, so 4
                // pixels, and the middle rows 6, so 12 pixels. For w = 2 the top row rounds to 0,
                // and the minimum of 1 below keeps the edge-on coin from losing its ends.
                const int half = static_cast<int>(std::lround(w / 2.0 * std::sqrt(std::max(0.0, 1 - dy * dy))));
                c.fillRect(8 - half, 2 + y, std::max(1, half * 2), 1, y < 4 ? rgb(255, 240, 120) : rgb(240, 190, 40));
            }
            break;
        }
        case 17: {  // bird: wings up, level, down; gliding keeps them level
            const Color feathers = rgb(200, 60, 60);
            c.fillRect(6, 6, 12, 6, feathers);
            c.fillRect(18, 6, 4, 3, rgb(250, 190, 60));
            c.set(15, 7, OUTLINE);
            const int wing = animID == 0 ? (frame % 3) - 1 : 0;
            c.line(8, 8, 14, 8 - wing * 5, shade(feathers, -0.3));
            c.line(9, 8, 15, 8 - wing * 5, shade(feathers, -0.3));
            break;
        }
        case 19:  // moving platform
            c.fillRect(0, 0, fw, fh, METAL);
            c.frameRect(0, 0, fw, fh, OUTLINE);
            c.fillRect(1, 1, fw - 2, 2, METAL_LIGHT);
            for (int x = 6; x < fw; x += 12) c.fillRect(x, 8, 2, 2, METAL_LIGHT);
            break;
        case 21: {  // door: the open animation slides it up
            // Dividing by frames + 1 makes the first open frame already lifted and the last not
            // quite gone: with fh = 64 and 4 frames, the lift is 12, 25, 38, 51. Multiplying
            // before the integer division keeps the steps from rounding to nothing.
            const int lift = animID == 1 ? (frame + 1) * fh / (frames + 1) : 0;
            c.fillRect(0, 0, fw, fh, rgb(60, 40, 30));
            c.fillRect(3, 3, fw - 6, fh - 3, rgb(20, 14, 10));
            c.fillRect(4, 4, fw - 8, fh - 4 - lift, rgb(150, 100, 60));
            if (fh - 4 - lift > 20) c.fillRect(fw - 10, fh / 2 - lift, 3, 3, rgb(250, 210, 80));
            break;
        }
        case 27: {  // floor button, up or pressed
            // The cap is measured up from the base plate, so pressing it lowers its top by 3
            // pixels and leaves its foot in place.
            const int h = animID == 0 ? 6 : 3;
            c.fillRect(0, fh - 2, fw, 2, STONE_DARK);
            c.fillRect(6, fh - 2 - h, fw - 12, h, animID == 0 ? rgb(220, 50, 50) : rgb(120, 30, 30));
            break;
        }
        case 37:  // logo
            c.gradient(0, 0, fw, fh, rgb(40, 30, 80), rgb(10, 10, 30));
            c.frameRect(0, 0, fw, fh, rgb(250, 200, 60));
            drawText(c, 8, 12, "VEXTORRA", 3, rgb(250, 200, 60));
            drawText(c, 34, 40, "QUARVEL", 2, rgb(200, 200, 230));
            break;
        default: c = numbered(spriteID, rgb(120, 0, 120)); break;
    }
    return c;
}

// Sizes differ by background, so callers should read them from the canvas. Only the night sky
// depends on frame.
Canvas backgroundFrame(int backgroundID, int frame) {
    switch (backgroundID) {
        case 129: {  // sky, larger than the screen, smaller than the big scenes
            Canvas c(800, 600);
            c.gradient(0, 0, 800, 600, rgb(70, 130, 220), rgb(200, 230, 255));
            c.fillCircle(640, 110, 50, rgb(255, 240, 170));
            return c;
        }
        case 130: {  // clouds on transparent, tiled
            Canvas c(256, 128);
            const struct {
                int x, y, r;
            } puffs[] = {{40, 60, 18}, {62, 52, 24}, {88, 62, 16}, {170, 30, 12}, {186, 24, 16}, {204, 32, 11}};
            // The puffs stay within x 22 to 215 and y 8 to 78, clear of the canvas edges, so no
            // cloud is cut where the picture repeats.
            for (const auto& p : puffs) c.fillCircle(p.x, p.y, p.r, rgb(250, 250, 255));
            return c;
        }
        case 249: {  // rolling hills
            Canvas c(320, 120);
            for (int x = 0; x < 320; ++x) {
                // One and three whole waves fit in 320 pixels, so the left and right edges join
                // when repeated. At x = 80 the height is 60 + 22 - 10 = 72, which puts the top at
                // row 48.
                const double h = 60 + 22 * std::sin(x * 2 * std::numbers::pi / 320) + 10 * std::sin(x * 6 * std::numbers::pi / 320);
                const int top = static_cast<int>(std::lround(120 - h));
                c.fillRect(x, top, 1, 120 - top, rgb(60, 140, 70));
                c.set(x, top, rgb(120, 200, 110));
            }
            return c;
        }
        case 322: {  // night sky with stars that twinkle between the frames
            Canvas c(128, 128, rgb(10, 12, 40));
            // The seed leaves out frame, so the stars keep their places in every frame and only
            // their brightness moves on, repeating after three frames.
            Rng rng(322);
            for (int i = 0; i < 40; ++i) {
                const int x = rng.below(128), y = rng.below(128);
                const bool bright = (i + frame) % 3 == 0;
                c.set(x, y, bright ? rgb(255, 255, 255) : rgb(140, 140, 190));
                if (bright) {
                    c.set(x - 1, y, rgb(120, 120, 170));
                    c.set(x + 1, y, rgb(120, 120, 170));
                }
            }
            return c;
        }
        default: return numbered(backgroundID, rgb(0, 90, 90));
    }
}

// Sizes and line widths grow with scale, so the picture is drawn afresh at each size, not
// stretched.
Canvas joystickImage(bool outer, double scale) {
    const int size = static_cast<int>(std::lround((outer ? 128 : 64) * scale));
    Canvas c(size, size);
    const double r = size / 2.0;
    if (outer) {
        c.fillCircle(r, r, r, 0x60202030u);
        c.ring(r, r, r - 3 * scale, r, 0xC0E0E0F0u);
        for (int k = 0; k < 4; ++k) {  // direction marks
            const double a = k * std::numbers::pi / 2;
            // Marks go right, down, left and up. Their outer edge reaches r - 8 * scale, inside
            // the rim that starts at r - 3 * scale.
            c.fillCircle(r + std::cos(a) * (r - 12 * scale), r + std::sin(a) * (r - 12 * scale), 4 * scale, 0xA0FFFFFFu);
        }
    } else {
        c.fillCircle(r, r, r, 0xE0C0C8E0u);
        c.ring(r, r, r - 2 * scale, r, 0xFF404858u);
        // Highlight up and to the left: for a 64-pixel stick its centre is near (21, 21) with
        // radius 8, well inside the circle.
        c.fillCircle(r - r / 3, r - r / 3, r / 4, 0xFFFFFFFFu);
    }
    return c;
}

}  // namespace quarvel::datagen
