/*
 * Tries library names in order through dlopen, then finds symbols in the handle that opened.
 */
#include "platform/core/SharedLibrary.h"

#include <dlfcn.h>

namespace platform {

void* openLibrary(std::span<const std::string> names, std::string& why) {
    why.clear();
    for (const std::string& name : names) {
        if (void* library = dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL)) return library;
        const char* error = dlerror();
        // A later name may still open, leaving this text behind: test the handle, not `why`.
        if (why.empty()) why = error ? error : "cannot open " + name;
    }
    if (why.empty()) why = "no library named";
    return nullptr;
}

void* librarySymbol(void* library, const char* symbol) { return library ? dlsym(library, symbol) : nullptr; }

}  // namespace platform
