#pragma once
// The completion event that the URL statics hand to a script's handler: a
// heap record (the platform's own events live only while they are
// dispatched), with the loader's received text and status. `target` answers
// the event itself, so handlers written as `event.target.data` read the data.

#include <cstdint>
#include <string>

#include "runtime/ClassInfo.h"
#include "runtime/Dynamic.h"

namespace quarvel {

class URLEvent : public runtime::Object {
    RUNTIME_CLASS()
public:
    URLEvent(std::string type, std::string data, std::int32_t status)
        : type(std::move(type)), data(std::move(data)), status(status) {}

    std::string type;
    std::string data;
    std::int32_t status;
};

}  // namespace quarvel
