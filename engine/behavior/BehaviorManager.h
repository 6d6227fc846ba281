#pragma once
// The live behaviours of one owner, in creation order and by name: initialising,
// enabling, attribute access and messages by name.

#include <string>

#include "runtime/ClassInfo.h"
#include "runtime/Dynamic.h"

namespace quarvel {

class Behavior;

class BehaviorManager : public runtime::Object {
    RUNTIME_CLASS()
public:
    BehaviorManager();
    ~BehaviorManager() override;

    runtime::Ref<runtime::Array> behaviors;  // of Behavior, in order added
    runtime::Ref<runtime::Map> cache;        // name -> Behavior (the latest of a name)

    virtual void destroy();
    virtual void add(const runtime::Ref<Behavior>& b);
    virtual bool hasBehavior(const std::string& name);
    virtual void enableBehavior(const std::string& name);
    virtual void disableBehavior(const std::string& name);
    virtual bool isBehaviorEnabled(const std::string& name);
    virtual void initScripts();
    virtual runtime::Dynamic getAttribute(const std::string& behaviorName, const std::string& attributeName);
    virtual void setAttribute(const std::string& behaviorName, const std::string& attributeName,
                              const runtime::Dynamic& value);
    // A message to every enabled behaviour; the last result of a behaviour that had
    // the method.
    virtual runtime::Dynamic call(const std::string& message, const runtime::Ref<runtime::Array>& args);
    // A message to one behaviour.
    virtual runtime::Dynamic call2(const std::string& behaviorName, const std::string& message,
                                   const runtime::Ref<runtime::Array>& args);

private:
    runtime::Ref<Behavior> find(const std::string& name) const;
};

}  // namespace quarvel
