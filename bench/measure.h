// Timing on a noisy machine: every figure is the median of several runs.
#pragma once

#include <algorithm>
#include <chrono>
#include <vector>

namespace fixtara::bench {

// The median time of one call of `work`, in nanoseconds, over `runs` runs of `calls` calls each.
template <class Work>
double MedianNanoseconds(Work&& work, int runs = 15, int calls = 1) {
    std::vector<double> times;
    work();  // warms the caches and the code
    for (int run = 0; run < runs; ++run) {
        const auto start = std::chrono::steady_clock::now();
        for (int call = 0; call < calls; ++call) work();
        const std::chrono::duration<double, std::nano> taken = std::chrono::steady_clock::now() - start;
        times.push_back(taken.count() / calls);
    }
    std::ranges::nth_element(times, times.begin() + runs / 2);
    return times[runs / 2];
}

}  // namespace fixtara::bench
