/*
 * Holds small photometric files as texts and writes IES files from a function of the two angles.
 * CosineRadiator is such a function and can be given to IESOf.
 */
#include "support/luminaires.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "foundation/constants.h"

namespace fixtara {

const std::string kEulumdat =
    "\"Example Lighting\" / data bank\n2\n4\n4\n90\n3\n45\nReport 7\n Tube 1200 \nT-12\n t12.ldt\n2024-01-01\n"
    "1200.7\n150\n80\n1180\n130\n1\n2\n3\n4\n99.5\n77.5\n2\n5\n2\n"
    "2\nT16\n5200.5\n4000K\n1A\n58.5\n"
    "1\nLED\n3000\n830\n3\n20\n"
    "0.1\n0.2\n0.3\n0.4\n0.5\n0.6\n0.7\n0.8\n0.9\n1\n"
    "0\n90\n180\n270\n0\n45\n90\n"
    "150\n100\n0\n150\n50\n0\n";

// Two lamps of 1500 lm make the 3000 lm. Commas and blanks both part the numbers.
const std::string kIES =
    "IESNA:LM-63-2002\n[TEST] ABC\n[MORE] DEF\n[manufac]\tExample Lighting \n[LUMCAT] D-1\n[LUMINAIRE] Downlight\n"
    "[ISSUEDATE] 2024\n[LAMP] LED\nTILT=INCLUDE\n1\n2\n0 90\n1 1\n"
    "2 1500 3 3 2 1 2 0.2 0.4 0.1\n1 1 25 99\n0 45 90\n0,90\n300 200\n0 300 100 0\n";

const std::string kTM14 =
    "CIBSE/1\n \"Report 7\"\nT-12\nTube\nT16\n-\n-\n-\n"
    "2 1 0.5 0.5 0.08 \n1 58 60 5 3 2\n0 45 90\n0 90\n300 200 0\n300 100 0\n1 4 3 0\n";

const std::string kLTLI =
    "LTLI  90  90  90  45   0 120  15   8\nReport: 7: a\nMaker: Example Lighting\nTube\nLamp: T16\n"
    " 300 300 100\n 200\n";

std::string IESOf(const std::function<double(double, double)>& intensity, double planeStep, double gammaStep,
                  const std::string& widthAndLength) {
    std::ostringstream text;
    // The default steps give 180 / 5 + 1 = 37 gammas and 360 / 15 = 24 planes, the last at 345.
    // The loops below add up the steps, so these must divide the angles exactly, or the counts
    // would not match the values.
    text << "TILT=NONE\n1 1000 1 " << 180 / gammaStep + 1 << ' ' << 360 / planeStep << " 1 2 " << widthAndLength
         << " 0\n1 1 10\n";
    for (double gamma = 0; gamma <= 180; gamma += gammaStep) text << gamma << ' ';
    text << '\n';
    for (double c = 0; c < 360; c += planeStep) text << c << ' ';
    for (double c = 0; c < 360; c += planeStep) {
        text << '\n';
        for (double gamma = 0; gamma <= 180; gamma += gammaStep) text << intensity(c, gamma) << ' ';
    }
    return text.str() + '\n';
}

// An intensity of 1000 / pi times the cosine sums to 1000 lm over the lower half of the sphere;
// the upper half is dark.
double CosineRadiator(double, double gamma) { return gamma < 90 ? 1000 / g_dPi * std::cos(gamma * g_dDegToRad) : 0; }

}  // namespace fixtara
