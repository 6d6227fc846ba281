#pragma once
// A method called by name on an object held as a value, the way scripts call it.

#include <vector>

#include "runtime/ClassInfo.h"
#include "runtime/Dynamic.h"

namespace testsupport {

inline runtime::Dynamic callByName(const runtime::Dynamic& o, const char* method,
                                   std::vector<runtime::Dynamic> args = {}) {
    return runtime::reflect::callMethod(o.objectValue(), method, runtime::Args(args.data(), args.size()));
}

}  // namespace testsupport
