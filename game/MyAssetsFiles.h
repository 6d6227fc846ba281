#pragma once
// The image and font files the game registers at start-up, made by the build
// from the game data's resource list.

#include <cstdint>
#include <vector>

namespace scripts {

// One graphic resource's files, in the order they are read.
struct ResourceFiles {
    std::int32_t id;
    std::vector<const char*> files;
};

// Every graphic resource of the game data, in ascending resource id.
const std::vector<ResourceFiles>& registeredFiles();

}  // namespace scripts
