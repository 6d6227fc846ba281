/*
 * Draws one animation frame of a level object from plain rectangles, circles and lines. The sprite
 * id picks the object, and the animation name and frame number pick its look. objectSpriteFrame()
 * paints back to front on a new canvas, so later shapes cover earlier ones. Objects that switch on
 * and off share one progress value from 0 to 1. Nothing is kept between calls, so frames can be
 * asked for in whatever order.
 */
#include "tools/datagen/ObjectArt.h"

#include <algorithm>

#include "tools/datagen/GameArt.h"

namespace quarvel::datagen {

namespace pal = palette;
namespace sp = object_sprites;

namespace {

constexpr Color RED = rgb(239, 70, 70), RED_DARK = rgb(150, 30, 50), GREEN = rgb(56, 183, 100);
using pal::WOOD, pal::WOOD_DARK;

// How far a state has gone from "off" to "on", 0 to 1.
double switchedOn(const std::string& anim, int frame, int frames) {
    // The last frame reaches exactly 1: with 5 frames, frame 1 gives 0.25, which leaves
    // "switch_off" at 0.75. A single frame counts as the end of the move, which also avoids a
    // division by zero.
    const double t = frames > 1 ? static_cast<double>(frame) / (frames - 1) : 1;
    if (anim == "on") return 1;
    if (anim == "switch_on") return t;
    if (anim == "switch_off") return 1 - t;
    return 0;
}

void platformFace(Canvas& c, int w, int h, bool running, int frame) {
    c.fillRect(0, 0, w, h, pal::STONE_DARK);
    c.fillRect(0, 0, w, 3, pal::STONE);
    c.frameRect(0, 0, w, h, pal::INK);
    // lights along the side, chasing while it travels
    for (int x = 4; x + 4 <= w; x += 8) {
        // The pattern repeats every three lights and moves one light to the left per frame: lights
        // 0 and 3 are lit in frame 0, light 2 in frame 1, light 1 in frame 2.
        const bool lit = running ? ((x / 8 + frame) % 3 == 0) : false;
        c.fillRect(x, h - 6, 4, 3, lit ? pal::GOLD : pal::GREY);
    }
}

}  // namespace

// Has to name the same ids as the switch in objectSpriteFrame(); an id added only here would be
// drawn as the magenta default.
bool isObjectSprite(int id) {
    return id == sp::PLATFORM || id == sp::FOLLOWER || id == sp::BUTTON || id == sp::KEY || id == sp::DOOR ||
           id == sp::LASER_DOOR || id == sp::FLOOR_BUTTON || id == sp::GATE || id == sp::LAMP || id == sp::BREAKING;
}

Canvas objectSpriteFrame(int id, const std::string& anim, int frame, int frames, int fw, int fh) {
    Canvas c(fw, fh);
    const bool running = anim == "running";
    switch (id) {
        case sp::PLATFORM:  // the deck fills the frame's top half
            platformFace(c, fw, fh / 2, running, frame);
            break;
        case sp::FOLLOWER:
            platformFace(c, fw, fh / 2, running, frame);
            // The stripe starts under the 3-pixel top edge and ends at fh / 2 - 6, where the row
            // of lights begins.
            c.fillRect(fw / 2 - 2, 3, 4, fh / 2 - 9, pal::EXIT_DARK);
            break;
        case sp::BUTTON: {  // a round push button on a base, pressed flat
            const bool down = anim == "down";
            c.fillRect(4, 28, 24, 4, pal::STONE_DARK);
            // Both looks end at y = 28, the top of the base: 20 + 8 when up, 26 + 2 when pressed.
            c.fillRect(8, down ? 26 : 20, 16, down ? 2 : 8, down ? RED_DARK : RED);
            if (!down) c.fillRect(10, 21, 6, 2, pal::WHITE);
            break;
        }
        case sp::KEY:  // a golden key; taken, only its sparkle is left
            if (anim == "down") {
                c.set(16, 16, pal::WHITE), c.set(15, 17, pal::WHITE), c.set(17, 17, pal::WHITE), c.set(16, 18, pal::WHITE);
            } else {
                c.ring(11, 18, 3, 6, pal::GOLD);
                c.fillRect(16, 17, 12, 3, pal::GOLD);
                c.fillRect(23, 20, 2, 4, pal::GOLD_DARK), c.fillRect(27, 20, 2, 3, pal::GOLD_DARK);
            }
            break;
        case sp::DOOR: {  // a shutter that slides up as it opens
            // The last frame lifts the shutter by fh - 8, so 8 pixels stay in view at the top.
            // With fh = 64 and 4 frames the lifts are 14, 28, 42 and 56.
            const int up = anim == "opening" ? (fh - 8) * (frame + 1) / std::max(1, frames) : 0;
            c.fillRect(0, 0, fw, fh, pal::INK);
            c.fillRect(4, 0, fw - 8, fh - up, pal::STONE_DARK);
            for (int y = 6; y < fh - up; y += 8) c.fillRect(4, y, fw - 8, 1, pal::STONE);
            // The handle rides 12 pixels above the shutter's lower edge. The bound of 2 keeps it
            // on the last 8 pixels, where the sum alone would give -4.
            c.fillRect(fw / 2 - 3, std::max(2, fh - up - 12), 6, 4, pal::GOLD);
            break;
        }
        case sp::LASER_DOOR: {  // two emitters with a beam between them; the beam fades as it opens
            c.fillRect(8, 0, 16, 4, pal::STONE_DARK), c.fillRect(8, fh - 4, 16, 4, pal::STONE_DARK);
            const bool fading = anim == "opening";
            if (!fading || frame % 2 == 0) {
                c.fillRect(13, 4, 6, fh - 8, fading ? RED_DARK : RED);
                c.fillRect(15, 4, 2, fh - 8, pal::WHITE);
            }
            break;
        }
        case sp::FLOOR_BUTTON: {  // a plate that sinks and lights green when on
            const double on = switchedOn(anim, frame, frames);
            // The top sinks from 24 to 28 while the bottom stays at 30. At exactly 0.5 the top is
            // at 26 and the plate is still red.
            const int top = 24 + static_cast<int>(on * 4);
            c.fillRect(0, 30, 32, 2, pal::STONE_DARK);
            c.fillRect(4, top, 24, 30 - top, on > 0.5 ? GREEN : RED);
            c.fillRect(4, top, 24, 1, pal::WHITE);
            break;
        }
        case sp::GATE: {  // bars that come down ("on": closed) or go up ("off": open)
            const double closed = switchedOn(anim, frame, frames);
            // At 1 the bars reach from the 4-pixel lintel to the bottom of the frame.
            const int len = static_cast<int>(closed * (fh - 4));
            c.fillRect(0, 0, fw, 4, pal::STONE_DARK);
            for (int x = 6; x < fw - 4; x += 7) c.fillRect(x, 4, 3, len, pal::STONE);
            if (closed > 0.9) c.fillRect(4, fh - 6, fw - 8, 2, pal::STONE_DARK);
            break;
        }
        case sp::LAMP: {  // a signal lamp on a post
            const double on = switchedOn(anim, frame, frames);
            c.fillRect(14, 16, 4, 16, pal::STONE_DARK);
            c.fillCircle(16, 10, 7, pal::INK);
            c.fillCircle(16, 10, 5.5, on > 0.5 ? pal::GOLD : pal::GREY);
            break;
        }
        case sp::BREAKING: {  // a wooden plank: whole, shaking with cracks, falling apart
            // Drawn on a canvas of its own so that the finished plank can be shifted whole or cut
            // into halves.
            Canvas plank(32, 12);
            plank.fillRect(0, 0, 32, 12, WOOD);
            plank.fillRect(0, 0, 32, 2, pal::GOLD);
            plank.frameRect(0, 0, 32, 12, WOOD_DARK);
            for (int x = 8; x < 32; x += 8) plank.fillRect(x, 2, 1, 10, WOOD_DARK);
            if (anim == "stay") {
                plank.line(6, 2, 12, 10, pal::INK);
                if (frame % 2) plank.line(20, 3, 25, 11, pal::INK);
                c.blit(plank, frame % 2 ? 1 : -1, 0);
            } else if (anim == "break") {
                // The halves drift apart and the right one falls faster: in frame 3 the left is at
                // (-3, 12), the right at (19, 15).
                const int fall = frame * 4;
                c.blit(plank, 0, 0, 16, 12, -frame, fall);
                c.blit(plank, 16, 0, 16, 12, 16 + frame, fall + frame);
            } else {
                c.blit(plank, 0, 0);
            }
            break;
        }
        default:
            c.fillRect(0, 0, fw, fh, rgb(255, 0, 255));
            break;
    }
    return c;
}

}  // namespace quarvel::datagen
