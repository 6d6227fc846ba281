#pragma once
// The engine's one way of calling a list of listeners. Every listener of the
// list gets the values and then the list itself. The length is read before
// every call; a listener that left the list during its call does not make the
// next one be skipped, nor does the removal of a listener that was already
// called. Whatever a listener throws is traced and the next listener runs. A
// null element traces "Null Function Pointer".

#include <initializer_list>
#include <string_view>
#include <vector>

#include "runtime/Dynamic.h"

namespace quarvel {

// Where the trace lines of a pass say they come from.
struct TraceSite {
    std::string_view file;
    int line = 0;
};

// Anything that is not an Array calls nothing.
void callListeners(const runtime::Dynamic& listeners, runtime::Args values, TraceSite site);
inline void callListeners(const runtime::Dynamic& listeners, std::initializer_list<runtime::Dynamic> values,
                          TraceSite site) {
    callListeners(listeners, runtime::Args(values.begin(), values.size()), site);
}

// The same for a list held in C++, traced from here.
void invokeListeners(const runtime::Ref<runtime::Array>& list, std::vector<runtime::Dynamic> args = {});

}  // namespace quarvel
