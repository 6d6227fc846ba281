#pragma once
// Base of every resource kind: id (one id space for all kinds), atlas, name.

#include <cstdint>
#include <string>

#include "runtime/ClassInfo.h"
#include "runtime/Object.h"

namespace quarvel {

class Resource : public runtime::Object {
    RUNTIME_CLASS()
public:
    Resource() : Resource(0, "", 0) {}
    Resource(std::int32_t ID, std::string name, std::int32_t atlasID);

    std::int32_t ID = 0;
    std::int32_t atlasID = 0;
    std::string name;
    // "<ID>,<name>", fixed at construction.
    std::string sID;

    // Whether the game model's atlas `atlasID` exists and is active; builds the
    // game model when there is none yet.
    virtual bool isAtlasActive();
    virtual void loadGraphics() {}
    virtual void unloadGraphics() {}

    std::string toString() const override { return sID; }
};

}  // namespace quarvel
