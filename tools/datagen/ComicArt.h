#pragma once
// The pictures of the two comic pages: each panel a framed drawing with its
// caption in the game's letters along the bottom.

#include <string>

#include "tools/datagen/Canvas.h"

namespace quarvel::datagen {

enum class ComicPicture {
    Hero,         // the hero at home on the grass
    GravityTurn,  // the world turns: the hero falls to the ceiling
    Door,         // a door out of the upturned world
    Pan,          // the hero reaches the pan
    Still,        // the world at rest, the right way up
    TheEnd,       // the closing words
};

// A panel of `width` x `height` showing `picture` above `caption`.
Canvas comicPanel(ComicPicture picture, const std::string& caption, int width, int height);

}  // namespace quarvel::datagen

namespace quarvel::datagen {

// A control icon of the calibration scene: a key cap showing `glyph` ("<",
// ">", "^", "v" arrows, "G<" ... gravity arrows, or letters) in the look of
// `state` ("idle", "wait_calibration", "calibrated", "pressed"), with the two
// label lines below it.
Canvas controlIcon(const std::string& glyph, const std::string& state, const std::string& line1,
                   const std::string& line2, int width, int height);
// The calibration's player figure for a control: the hero as that control
// moves it.
Canvas calibrationFigure(const std::string& control, int width, int height);
// The gamepad icon, lit ("on") or grey ("off").
Canvas gamepadIcon(bool on, int width, int height);
// An on-screen touch button: a round key, dim when "released", lit with the
// sign of its kind when touched ("walk" arrows, "door", "pause" bars, "menu"
// lines).
Canvas touchButton(const std::string& state, int width, int height);

}  // namespace quarvel::datagen
