#pragma once
// What a behaviour knows of the script it holds: the behaviour it belongs to,
// whether its init ran, and the calls the behaviours make on it. Script (the
// scripting interface) is the one class made from it.

#include <string>

#include "runtime/Object.h"

namespace quarvel {

class Behavior;

class BehaviorScript : public runtime::Object {
public:
    ~BehaviorScript() override = default;

    runtime::Ref<Behavior> wrapper;
    bool scriptInit = false;

    virtual void init() = 0;
    // The field that holds the attribute of that name.
    virtual std::string toInternalName(const std::string& name) = 0;
    // A message the script has no method for.
    virtual void forwardMessage(const std::string& message) = 0;
};

}  // namespace quarvel
