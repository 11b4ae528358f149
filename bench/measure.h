// Timing on a noisy machine: every figure is the median of several runs.
#pragma once

#include <algorithm>
#include <chrono>
#include <utility>
#include <vector>

namespace fixtara::bench {

// The time of one call of `work`, in nanoseconds.
template <class Work>
double Nanoseconds(Work&& work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    const std::chrono::duration<double, std::nano> taken = std::chrono::steady_clock::now() - start;
    return taken.count();
}

inline double Median(std::vector<double>& times) {
    std::ranges::nth_element(times, times.begin() + times.size() / 2);
    return times[times.size() / 2];
}

// The median times of `work` and of its floor, run by turns, so that a change in the load of the machine meets both.
template <class Work, class Floor>
std::pair<double, double> MedianNanosecondsByTurns(Work&& work, Floor&& floor, int runs = 15) {
    std::vector<double> works, floors;
    work();  // warms the caches and the code
    floor();
    for (int run = 0; run < runs; ++run) {
        works.push_back(Nanoseconds(work));
        floors.push_back(Nanoseconds(floor));
    }
    return {Median(works), Median(floors)};
}

}  // namespace fixtara::bench
