#pragma once
// Paired timing for the benchmarks: two runs in turn, the order swapped every
// pair (A B, B A, A B, ...), so a change of machine load and any warm-cache
// advantage of going second hit both alike. Each figure is reported by its
// minimum and median over the pairs, the ratio pair by pair.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace benchpairs {

// 30 pairs; QUARVEL_BENCH_PAIRS sets another count (1 for a profile run).
inline const int kPairs = [] {
    const char* v = std::getenv("QUARVEL_BENCH_PAIRS");
    const int n = v ? std::atoi(v) : 0;
    return n > 0 ? n : 30;
}();

struct Spread {
    double min = 0, median = 0;
};

inline Spread spreadOf(std::vector<double> v) {
    Spread s;
    if (v.empty()) return s;
    std::sort(v.begin(), v.end());
    s.min = v.front();
    const std::size_t n = v.size();
    s.median = n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
    return s;
}

// Runs `first` and `second` `pairs` times each, in turn with the order swapped
// every pair; each returns its own figure (seconds, or anything per run).
template <class A, class B>
void alternate(int pairs, A&& first, B&& second) {
    for (int i = 0; i < pairs; ++i) {
        if (i % 2 == 0) {
            first();
            second();
        } else {
            second();
            first();
        }
    }
}

// Sets "<name>_min" and "<name>_median".
inline void report(benchmark::State& state, const std::string& name, const std::vector<double>& values,
                   double scale = 1) {
    const Spread s = spreadOf(values);
    state.counters[name + "_min"] = s.min * scale;
    state.counters[name + "_median"] = s.median * scale;
}

// Figure a / figure b, pair by pair.
inline std::vector<double> ratios(const std::vector<double>& a, const std::vector<double>& b) {
    std::vector<double> r;
    for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) r.push_back(b[i] > 0 ? a[i] / b[i] : 0);
    return r;
}

}  // namespace benchpairs
