#pragma once
// A set of resources whose graphics are loaded and unloaded together.

#include <cstdint>
#include <string>
#include <vector>

#include "runtime/ClassInfo.h"
#include "runtime/Object.h"

namespace quarvel {

class Atlas : public runtime::Object {
    RUNTIME_CLASS()
public:
    Atlas() = default;
    // An atlas needed in every scene is active from the start.
    Atlas(std::int32_t ID, std::string name, bool allScenes, std::vector<std::int32_t> members)
        : ID(ID), name(std::move(name)), allScenes(allScenes), active(allScenes), members(std::move(members)) {}

    std::int32_t ID = 0;
    std::string name;
    bool allScenes = false;
    bool active = false;
    std::vector<std::int32_t> members;
};

}  // namespace quarvel
