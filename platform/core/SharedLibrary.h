#pragma once
// Libraries the game uses rarely, opened when first needed rather than linked,
// so that a run that never needs them does not map them.

#include <span>
#include <string>

namespace platform {

// The first of `names` that opens (RTLD_NOW, RTLD_LOCAL); null otherwise, with
// the loader's reason for the first failure in `why`.
void* openLibrary(std::span<const std::string> names, std::string& why);

// The function `symbol` of an opened library into `out`; false when missing.
void* librarySymbol(void* library, const char* symbol);
template <typename F>
bool findSymbol(void* library, const char* symbol, F& out) {
    out = reinterpret_cast<F>(librarySymbol(library, symbol));
    return out != nullptr;
}

}  // namespace platform
