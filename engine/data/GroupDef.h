#pragma once
// Actor-group records of the game model: a group, and a pair of groups that collide.

#include <cstdint>
#include <string>

#include "runtime/ClassInfo.h"
#include "runtime/Object.h"

namespace quarvel {

class GroupDef : public runtime::Object {
    RUNTIME_CLASS()
public:
    GroupDef() = default;
    GroupDef(std::int32_t ID, std::string name) : ID(ID), name(std::move(name)) {}

    std::int32_t ID = 0;
    std::string name;
};

// The order of the two ids carries no meaning.
class CollisionGroupDef : public runtime::Object {
    RUNTIME_CLASS()
public:
    CollisionGroupDef() = default;
    CollisionGroupDef(std::int32_t group1, std::int32_t group2) : group1(group1), group2(group2) {}

    std::int32_t group1 = 0;
    std::int32_t group2 = 0;
};

}  // namespace quarvel
