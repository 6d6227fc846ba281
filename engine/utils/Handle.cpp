/*
 * Builds the trace text here, so the Handle template's header needs no trace include.
 */
#include "engine/utils/Handle.h"

#include <string>

#include "runtime/Trace.h"

namespace quarvel {

void traceGoneHandle(std::string_view className, std::string_view what) {
    QTRACE(std::string(className) + ": the " + std::string(what) + " is gone; the handle answers null");
}

}  // namespace quarvel
