#pragma once
// Thrown values. A ScriptError carries a text: the engine's guards catch it,
// trace it and go on. Anything else thrown is of another kind and passes them.

#include <stdexcept>
#include <string>

namespace runtime {

class ScriptError : public std::runtime_error {
public:
    explicit ScriptError(const std::string& text) : std::runtime_error(text) {}
    const std::string text() const { return what(); }
};

}  // namespace runtime
