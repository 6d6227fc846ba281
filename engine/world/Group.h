#pragma once
// The run-time group of a scene: the actors added to it, in order.

#include <cstdint>
#include <string>

#include "runtime/ClassInfo.h"
#include "runtime/Dynamic.h"
#include "runtime/Object.h"

namespace quarvel {

class Group : public runtime::Object {
    RUNTIME_CLASS()
public:
    Group(std::int32_t ID, std::string name);

    runtime::Ref<runtime::Array> list;
    std::string name;
    std::int32_t ID = 0;
    // "[Group <ID>,<name>]", fixed at construction.
    std::string sID;

    // Appends, duplicates included.
    virtual void addChild(const runtime::Dynamic& actor);
    // Leaves the list as it is: a group keeps every actor added during the scene.
    virtual void removeChild(const runtime::Dynamic& actor);

    std::string toString() const override { return sID; }
};

}  // namespace quarvel
