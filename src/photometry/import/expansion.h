// From the part of a table that a file holds to the whole table.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "com/property.h"
#include "photometry/distribution/statistics.h"
#include "typelib/interfaces.h"

namespace fixtara::LuminairePutInGraphs {

// Degrees. Type C planes go once round the luminaire, and gamma angles from straight down to straight up.
constexpr Range kPlaneRange{0, 360}, kGammaRange{0, 180};

// Whether every angle lies in `range`, in whatever order they come.
bool AllWithin(std::span<const double> angles, Range range) noexcept;

// The size of a table, which must not be empty (E_INVALIDARG) nor hold over 10 million values (kInvalidData).
std::size_t TableSize(std::int64_t rows, std::int64_t columns);

void ScaleValues(std::span<double> values, double factor);

// 0, `step`, 2 `step` ...
std::vector<double> EvenAngles(std::size_t count, double step, double first = 0);

// A table whose row i is the row `rowOf[i]` of the source.
std::vector<double> GatherRows(std::vector<double> source, std::size_t rowSize, std::span<const std::size_t> rowOf);

// For each plane, the row of an EULUMDAT file that holds it or its mirror image. E_FAIL when the planes have no such
// symmetry.
std::vector<std::size_t> RowsOfPlanes(LDTSymmetry symmetry, long count, QuarterPlanes at);

// Rows become columns.
std::vector<double> Transposed(std::span<const double> table, std::size_t rowSize);

// Continues a list of gamma angles down to 0, with no light at the angles it adds.
class GammaExtension {
public:
    // With the list's own step, or in five steps when it has none. A step that would add more angles than a measured
    // file holds is kInvalidData: it comes from a file that is not what it claims.
    std::vector<double> ExtendAngles(std::span<const double> angles, double step);
    std::vector<double> ExtendValues(std::size_t rows, std::vector<double> values) const;

private:
    std::size_t given_ = 0, added_ = 0;
};

// Completes C planes to the full circle. kInvalidData when they do not span what their symmetry needs.
class CSymmetryResolverC {
public:
    CSymmetryResolverC(LDTSymmetry symmetry, std::span<const double> planes);

    std::size_t ExpandedPlaneCount() const noexcept { return angles_.size(); }
    const std::vector<double>& ExpandAngles() const noexcept { return angles_; }
    std::vector<double> ExpandValues(std::vector<double> values, std::size_t rowSize) const {
        return GatherRows(std::move(values), rowSize, rowOf_);
    }

private:
    void Mirror(LDTSymmetry symmetry, std::span<const double> planes);

    std::vector<double> angles_;
    std::vector<std::size_t> rowOf_;
};

// Mirrors one list of Type B angles about 0, and the rows of a table with it; or leaves both as they are.
class CSymmetryResolverB {
public:
    CSymmetryResolverB(std::span<const double> angles, bool mirrored);

    const std::vector<double>& MirrorAngles() const noexcept { return angles_; }
    std::vector<double> MirrorValues(std::vector<double> values, std::size_t rowSize) const {
        return GatherRows(std::move(values), rowSize, rowOf_);
    }

private:
    std::vector<double> angles_;
    std::vector<std::size_t> rowOf_;
};

}  // namespace fixtara::LuminairePutInGraphs
