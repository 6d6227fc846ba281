#pragma once
// Reads the behaviour definitions of behaviors.xml: a behaviour with its
// attribute definitions.

#include "engine/data/Attribute.h"
#include "engine/behavior/Behavior.h"
#include "engine/io/Xml.h"
#include "runtime/ClassInfo.h"
#include "runtime/Object.h"

namespace quarvel {

class BehaviorReader : public runtime::Object {
    RUNTIME_CLASS()
public:
    static runtime::Ref<Behavior> readBehavior(xml::Node xml);
    // forceHidden: every attribute of an event behaviour is hidden.
    static runtime::Ref<Attribute> readAttribute(xml::Node xml, bool forceHidden);
};

}  // namespace quarvel
