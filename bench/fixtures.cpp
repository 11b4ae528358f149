/*
 * Computes an artificial light distribution on a grid of angles and writes it as IES or EULUMDAT
 * text. The grid fixes the angles, and both writers evaluate the same intensity formula at each
 * pair of them, plane by plane, so files of one grid carry the same values. Angles and intensities
 * go through one formatter with two decimals. Nothing is random or kept between calls, so equal
 * grids give equal text.
 */
#include "fixtures.h"

#include <charconv>
#include <cmath>
#include <fstream>
#include <numbers>
#include <sstream>
#include <stdexcept>

namespace fixtara::bench {

double Intensity(double c, double gamma) {
    // The bracket never falls below 0.5, so the cosine alone decides the sign: beyond gamma 90 the
    // first term is cut to 0 and the sine term remains. C 0 and gamma 0 give 300 * 1.7 = 510.
    const double g = gamma * std::numbers::pi / 180, a = c * std::numbers::pi / 180;
    return std::max(0.0, 300 * std::cos(g) * (1.2 + 0.5 * std::cos(a) + 0.2 * std::sin(2 * a))) + 20 * std::sin(g);
}

namespace {

// `count` angles from 0 to `end`; uneven ones crowd towards 0.
std::vector<double> Angles(int count, double end, bool even, bool includeEnd) {
    std::vector<double> angles;
    // C planes stop short of 360, which is the same plane as 0, while gamma needs both ends. With
    // the end included, `count` must be at least 2, or the division below is by 0.
    const int steps = includeEnd ? count - 1 : count;
    for (int i = 0; i < count; ++i) {
        const double share = static_cast<double>(i) / steps;
        // The uneven curve keeps 0 and 1 in place and pulls the rest down: a share of 0.5 becomes
        // 0.4, so gamma 90 moves to 72. Rounding to hundredths makes the angles in memory match
        // the two decimals in the files.
        angles.push_back(std::round(end * (even ? share : share * (0.6 + 0.4 * share)) * 100) / 100);
    }
    return angles;
}

void Append(std::string& text, double value, int decimals = 2) {
    char digits[32];
    const auto end = std::to_chars(digits, digits + sizeof digits, value, std::chars_format::fixed, decimals).ptr;
    text.append(digits, end).push_back('\n');
}

}  // namespace

Grid EvenGrid(int planes, int gammas) { return {Angles(planes, 360, true, false), Angles(gammas, 180, true, true)}; }
Grid UnevenGrid(int planes, int gammas) {
    return {Angles(planes, 360, false, false), Angles(gammas, 180, false, true)};
}

// The head counts gamma angles before planes, and the lists follow in that order.
std::string IESText(const Grid& grid) {
    std::ostringstream head;
    head << "IESNA:LM-63-2002\n[TEST] benchmark\n[MANUFAC] Fixtara\n[LUMINAIRE] benchmark\nTILT=NONE\n"
         << "1 1000 1 " << grid.gammas.size() << ' ' << grid.planes.size() << " 1 2 0.1 0.1 0\n1 1 50\n";
    std::string text = head.str();
    for (const double gamma : grid.gammas) Append(text, gamma);
    for (const double c : grid.planes) Append(text, c);
    for (const double c : grid.planes) {
        for (const double gamma : grid.gammas) Append(text, Intensity(c, gamma));
    }
    return text;
}

// The reverse of the IES order: planes come first. The head states one step for each axis, taken
// from the first two angles, so the grid must be even and have two of each.
std::string EulumdatText(const Grid& grid) {
    std::ostringstream head;
    head << "Fixtara\n1\n0\n"
         << grid.planes.size() << '\n'
         << grid.planes[1] - grid.planes[0] << '\n'
         << grid.gammas.size() << '\n'
         << grid.gammas[1] - grid.gammas[0] << '\n'
         << "benchmark\nBenchmark luminaire\nB-1\nbench.ldt\n29.12.2026\n"
         << "600\n600\n80\n600\n600\n0\n0\n0\n0\n100\n80\n1\n0\n1\n1\nLED\n1000\n3000\n80\n12\n";
    std::string text = head.str();
    for (int ratio = 0; ratio < 10; ++ratio) text += "0.5\n";
    for (const double c : grid.planes) Append(text, c);
    for (const double gamma : grid.gammas) Append(text, gamma);
    for (const double c : grid.planes) {
        for (const double gamma : grid.gammas) Append(text, Intensity(c, gamma));
    }
    return text;
}

// Binary mode keeps line ends as they are in the text. The flush comes before the test so that a
// failed write of buffered text is noticed.
void WriteFile(const std::filesystem::path& file, const std::string& text) {
    std::ofstream out(file, std::ios::binary);
    out << text;
    if (!out.flush()) throw std::runtime_error("cannot write " + file.string());
}

}  // namespace fixtara::bench
