// Small photometric files of our own, with LF line ends.
#pragma once

#include <functional>
#include <string>

namespace fixtara {

// Two lamp sets; planes 0, 90, 180, 270 of which the file holds two; gamma 0, 45, 90; conversion factor 2.
extern const std::string kEulumdat;

// 3000 lm; planes 0 and 90; gamma 0, 45, 90.
extern const std::string kIES;
extern const std::string kTM14;
extern const std::string kLTLI;

// An IES file of 1000 lm with even steps over the whole sphere. `width` and `length` in metres choose its type.
std::string IESOf(const std::function<double(double c, double gamma)>& intensity, double planeStep = 15,
                  double gammaStep = 5, const std::string& widthAndLength = "0.1 0.1");

// 1000 lm in all, straight down.
double CosineRadiator(double c, double gamma);

}  // namespace fixtara
