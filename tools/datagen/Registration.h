#pragma once
// The game's image and font registration list, made from a data set's resource
// list: the same files in the same order as the data gives them, so that the
// game's asset class and its data cannot drift apart.

#include <string>
#include <utility>
#include <vector>

namespace quarvel::datagen {

struct DataSet;

// Resource id and its files, in ascending resource id; within a resource a
// sprite's animations by id, a tileset's single tile images by tile id and
// then its sheet, a background's frames, a font's description and then its image.
std::vector<std::pair<int, std::vector<std::string>>> registrationFiles(const DataSet& set);

// The list as a C++ source defining scripts::registeredFiles() (game/MyAssetsFiles.h).
std::string registrationSource(const DataSet& set);

}  // namespace quarvel::datagen
