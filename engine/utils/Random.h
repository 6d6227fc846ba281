#pragma once
// The engine's one source of random numbers: screen shake, transitions and the
// scripts' randomFloat/randomInt all draw from it, so a test can fix the whole
// run's sequence with one seed.

#include <cstdint>

namespace quarvel {

class Random {
public:
    // A uniform number in [0, 1); never 1.
    static double nextFloat();
    // Restarts the sequence from a fixed seed (tests).
    static void seed(std::uint64_t value);
    // Restarts the sequence from the system's entropy source (a normal run).
    static void seedFromDevice();

private:
    Random() = delete;
};

}  // namespace quarvel
