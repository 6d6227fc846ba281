#pragma once
// Writes a whole asset folder of one data set.

#include <filesystem>
#include <string>
#include <vector>

namespace quarvel::datagen {

struct DataSet;

// Writes everything of `set` under `out` (the folder that becomes "assets/");
// the result lists what went wrong, empty on success.
std::vector<std::string> generate(const std::filesystem::path& out, const DataSet& set);

}  // namespace quarvel::datagen
