// The photometric files that the benchmark works on, made afresh in a scratch folder.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace fixtara::bench {

// A smooth asymmetric distribution in cd/klm, for C and gamma in degrees.
double Intensity(double c, double gamma);

struct Grid {
    std::vector<double> planes, gammas;
    std::size_t Values() const { return planes.size() * gammas.size(); }
};

// Planes over the whole circle and gamma angles over the whole sphere, evenly or unevenly spaced.
Grid EvenGrid(int planes, int gammas);
Grid UnevenGrid(int planes, int gammas);

std::string IESText(const Grid& grid);
std::string EulumdatText(const Grid& grid);

void WriteFile(const std::filesystem::path& file, const std::string& text);

}  // namespace fixtara::bench
