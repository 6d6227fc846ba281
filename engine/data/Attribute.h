#pragma once
// One typed attribute of a behaviour, and one use of a behaviour by an actor type
// or a scene as read from the data.

#include <cstdint>
#include <string>

#include "runtime/ClassInfo.h"
#include "runtime/Dynamic.h"

namespace quarvel {

class Attribute : public runtime::Object {
    RUNTIME_CLASS()
public:
    Attribute() = default;
    // The parent argument is not kept: the owner sets `parent` itself.
    Attribute(std::int32_t ID, std::string fieldName, std::string fullName, runtime::Dynamic value, std::string type,
              runtime::Dynamic parent, bool hidden);

    std::int32_t ID = 0;
    std::string fieldName;
    std::string fullName;
    std::string type;
    std::string defaultValue;
    runtime::Dynamic value;
    runtime::Dynamic realValue;
    runtime::Dynamic parent;  // the owning actor, for the value "thisactor"
    bool hidden = false;

    // The value converted by `type`; a non-null result is kept.
    virtual runtime::Dynamic getRealValue();
};

class BehaviorInstance : public runtime::Object {
    RUNTIME_CLASS()
public:
    BehaviorInstance() = default;
    BehaviorInstance(std::int32_t behaviorID, runtime::Ref<runtime::Map> values)
        : behaviorID(behaviorID), values(std::move(values)) {}

    std::int32_t behaviorID = 0;
    runtime::Ref<runtime::Map> values;
    bool enabled = true;
};

// An integer read from the value's text form: "0x"/"0X" hexadecimal, otherwise an
// optional sign and leading digits; null when no digit is read.
runtime::Dynamic integerFromText(const runtime::Dynamic& value);

}  // namespace quarvel
