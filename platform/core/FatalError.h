#pragma once
// An error after which the run cannot go on (the game's data cannot be read, a
// scene cannot be loaded). Listener guards that trace and go on let it pass, so
// it reaches the program entry: the "Error" message box and a non-zero exit.

#include <stdexcept>
#include <string>

namespace platform {

class FatalError : public std::runtime_error {
public:
    explicit FatalError(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace platform
