// The angles and intensities of an IES or TM14 file.
#pragma once

#include "photometry/import/target.h"

namespace fixtara::LuminairePutInGraphs {

struct PhotometryTypeReader {
    LineReader& lines;  // At the first line of the vertical angles.
    IEulumdat& target;
    CLVKData* data;
    long horizontalCount, verticalCount;
    double scale;  // From the file's unit to cd/klm.

    // Type 1 is Type C and 2 is Type B. Any other, Type A among them, fails with E_FAIL.
    void Read(long photometricType) const;

    void ReadTypeCBlock() const;
    void ReadTypeBBlock() const;
    // Angles that do not ascend fail with kInvalidData.
    enum class Order { Ascending, MayCrossC0 };
    std::vector<double> ReadAngles(long count, Order order = Order::Ascending) const;
    std::vector<double> ReadIntensities(std::size_t rows) const;
};

// The symmetry, the number of planes, the planes.
void SetCircle(IEulumdat& target, CLVKData* data, LDTSymmetry symmetry, const std::vector<double>& planes);

}  // namespace fixtara::LuminairePutInGraphs
