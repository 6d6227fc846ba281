#include "engine/utils/Random.h"

#include <random>

namespace quarvel {

namespace {

std::mt19937_64& generator() {
    static std::mt19937_64 rng{std::random_device{}()};
    return rng;
}

}  // namespace

double Random::nextFloat() {
    // The top 53 bits make an exact double in [0, 1); uniform_real_distribution
    // may round up to 1 for some generator values.
    return static_cast<double>(generator()() >> 11) * 0x1.0p-53;
}

void Random::seed(std::uint64_t value) { generator().seed(value); }

void Random::seedFromDevice() { generator().seed(std::random_device{}()); }

}  // namespace quarvel
