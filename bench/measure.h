// Timing on a noisy machine: every figure is the median of several runs.
#pragma once

#include <algorithm>
#include <chrono>
#include <vector>

namespace fixtara::bench {

// The time of one call of `work` in nanoseconds, averaged over `calls` calls.
template <class Work>
double Nanoseconds(Work&& work, int calls) {
    const auto start = std::chrono::steady_clock::now();
    for (int call = 0; call < calls; ++call) work();
    const std::chrono::duration<double, std::nano> taken = std::chrono::steady_clock::now() - start;
    return taken.count() / calls;
}

inline double Median(std::vector<double>& times) {
    std::ranges::nth_element(times, times.begin() + times.size() / 2);
    return times[times.size() / 2];
}

// The median time of one call of `work`, in nanoseconds, over `runs` runs of `calls` calls each.
template <class Work>
double MedianNanoseconds(Work&& work, int runs = 15, int calls = 1) {
    std::vector<double> times;
    work();  // warms the caches and the code
    for (int run = 0; run < runs; ++run) times.push_back(Nanoseconds(work, calls));
    return Median(times);
}

// The median times of `work` and of its floor, run by turns, so that a change in the load of the machine meets both.
template <class Work, class Floor>
std::pair<double, double> MedianNanosecondsByTurns(Work&& work, Floor&& floor, int runs = 15) {
    std::vector<double> works, floors;
    work();
    floor();
    for (int run = 0; run < runs; ++run) {
        works.push_back(Nanoseconds(work, 1));
        floors.push_back(Nanoseconds(floor, 1));
    }
    return {Median(works), Median(floors)};
}

}  // namespace fixtara::bench
