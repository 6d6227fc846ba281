#pragma once
// Writes the whole sample asset folder.

#include <filesystem>
#include <string>
#include <vector>

namespace quarvel::datagen {

// Writes everything under `out` (the folder that becomes "assets/"); the
// result lists what went wrong, empty on success.
std::vector<std::string> generate(const std::filesystem::path& out);

}  // namespace quarvel::datagen
