#include "engine/event/ListenerCalls.h"

#include <algorithm>
#include <exception>
#include <memory>
#include <new>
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
    if (!list || list->length() == 0) return;
    // The values and the list, built in place: on the stack for the usual few values.
    constexpr std::size_t kInline = 5;
    const std::size_t count = values.size() + 1;
    alignas(Dynamic) unsigned char inlineArgs[kInline * sizeof(Dynamic)];
    std::unique_ptr<unsigned char[]> heapArgs;
    static_assert(alignof(Dynamic) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__);
    if (count > kInline) heapArgs.reset(new unsigned char[count * sizeof(Dynamic)]);
    Dynamic* args = reinterpret_cast<Dynamic*>(heapArgs ? heapArgs.get() : inlineArgs);
    struct Built {
        Dynamic* at;
        std::size_t n = 0;
        ~Built() {
            for (std::size_t k = 0; k < n; ++k) at[k].~Dynamic();
        }
    } built{args};
    for (const Dynamic& v : values) {
        new (args + built.n) Dynamic(v);
        ++built.n;
    }
    new (args + built.n) Dynamic(list);
    ++built.n;
    runtime::Args callArgs(args, count);
    // The element at i, or null, without a copy.
    static const Dynamic none;
    auto at = [&list](std::int32_t i) -> const Dynamic& {
        return i >= 0 && i < list->length() ? list->items[static_cast<std::size_t>(i)] : none;
    };
    for (std::int32_t i = 0; i < list->length();) {
        Dynamic f = at(i);
        // The listener due after this one, to find the place again.
        Dynamic next = at(i + 1);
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
        if (at(i) == f) {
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
