#include "engine/event/ListenerCalls.h"

#include <algorithm>
#include <exception>
#include <string>

#include "runtime/Error.h"
#include "runtime/Trace.h"

namespace quarvel {

using runtime::Array;
using runtime::Dynamic;
using runtime::Ref;

void callListeners(const Dynamic& listeners, runtime::Args values, TraceSite site) {
    // Held for the whole pass: a listener may drop its owner's reference.
    Ref<Array> list = listeners.asArray();
    if (!list) return;
    std::vector<Dynamic> args(values.begin(), values.end());
    args.emplace_back(list);
    runtime::Args callArgs(args.data(), args.size());
    for (std::int32_t i = 0; i < list->length();) {
        Dynamic f = list->get(i);
        // The listener due after this one, to find the place again.
        Dynamic next = list->get(i + 1);
        const bool hasNext = i + 1 < list->length();
        const std::int32_t lengthBefore = list->length();
        try {
            Ref<runtime::Function> fn = f.asFunction();
            if (!fn) throw runtime::ScriptError("Null Function Pointer");
            fn->call(callArgs);
        } catch (const runtime::ScriptError& e) {
            runtime::trace(site.file, site.line, e.text());
        } catch (const std::exception& e) {
            runtime::trace(site.file, site.line, std::string("Error in listener: ") + e.what());
        } catch (...) {
            runtime::trace(site.file, site.line, "Error in listener: a value that is not an error was thrown");
        }
        if (list->get(i) == f) {
            ++i;
            continue;
        }
        // The list changed around the listener just called.
        const std::int32_t removed = std::max(0, lengthBefore - list->length());
        if (hasNext) {
            std::int32_t at = list->indexOf(next);
            if (at != -1) {
                // An equal element further back than the removals allow is
                // another entry of the same closure.
                i = std::max(at, i - removed);
                continue;
            }
        }
        // The next one is gone as well: go by the listener itself.
        std::int32_t at = list->indexOf(f);
        if (at == -1) continue;  // it left the list: what moved into place i is next
        if (at < i) i = std::max(at + 1, i - removed);
        else i = at + 1;
    }
}

void invokeListeners(const Ref<Array>& list, std::vector<Dynamic> args) {
    callListeners(Dynamic(list), runtime::Args(args.data(), args.size()), {__FILE__, __LINE__});
}

}  // namespace quarvel
