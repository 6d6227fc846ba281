#pragma once
// The levels' backdrops: each a sky and the parallax layers in front of it,
// pictures 480 high that repeat sideways without a seam, in the game's
// palette; a sky is 1920 wide, wider than any screen, so that its sun, moon
// or island shows once, the nearer layers 640. A level's header picks one by name ("backdrop: dawn"); "night",
// the first, is the default and the hub's.

#include <array>
#include <string>
#include <vector>

#include "tools/datagen/Canvas.h"
#include "tools/datagen/Content.h"

namespace quarvel::datagen {

struct BackdropLayer {
    int background = 0;  // the image background's id
    std::string name;    // the scene layer's name
};

struct Backdrop {
    std::string name;
    std::array<int, 3> color{};          // the scene's colour behind the layers
    std::vector<BackdropLayer> layers;   // far to near, the sky first
};

// The backdrops, "night" first.
const std::vector<Backdrop>& backdrops();
// The backdrop of that name, or null.
const Backdrop* backdropNamed(const std::string& name);
// "night, dawn, ..." for messages.
std::string backdropNames();

// The image backgrounds the backdrops add to the game's set (the night sky,
// 129, is the set's own) and their pictures.
std::vector<BackgroundDef> backdropBackgrounds();
bool isBackdropBackground(int id);
Canvas backdropPicture(int backgroundID);

}  // namespace quarvel::datagen
