/*
 * Completes angle lists and tables from the part that a file stores. The central idea is a list of
 * source rows, one for each row of the result: the resolvers build it along with the completed
 * angles, and GatherRows applies it to the values, so angles and intensities stay in step.
 * GammaExtension instead widens each row, and its two methods must be called in order, angles
 * first.
 */
#include "photometry/import/expansion.h"

#include <algorithm>
#include <array>
#include <numeric>

#include "photometry/import/parsing.h"

namespace fixtara::LuminairePutInGraphs {
namespace {

constexpr std::int64_t kLargestTable = 10'000'000;

// A goniophotometer that stops every tenth of a degree from straight down to straight up.
constexpr double kMostMeasuredGammas = 1801;

// The planes that look like the plane `c`, itself among them.
struct Images {
    std::array<double, 4> angles;
    std::size_t count;

    auto begin() const noexcept { return angles.begin(); }
    auto end() const noexcept { return angles.begin() + static_cast<std::ptrdiff_t>(count); }
};

Images ImagesOf(double c, LDTSymmetry symmetry) {
    if (symmetry == LDTSYM_C0C180) return {{c, 360 - c}, 2};
    // Mirrors about the axis through 90 and 270, keeping the result within the circle: 120 gives
    // 60, and 200 gives 340.
    if (symmetry == LDTSYM_C90C270) return {{c, c <= 180 ? 180 - c : 540 - c}, 2};
    return {{c, 180 - c, 180 + c, 360 - c}, 4};
}

bool SpansItsSector(std::span<const double> planes, LDTSymmetry symmetry) {
    const double first = planes.front(), last = planes.back();
    if (symmetry == LDTSYM_C90C270 && first == 270 && last == 90) {
        // Lifts the planes past 0 by a full turn, so that 270, 315, 0, 45, 90 compares as 270,
        // 315, 360, 405, 450.
        const auto unwrapped = [](double c) { return c < 270 ? c + 360 : c; };
        return std::ranges::is_sorted(planes, {}, unwrapped) && std::ranges::max(planes) <= 360;
    }
    const double start = symmetry == LDTSYM_C90C270 ? 90 : 0, width = symmetry == LDTSYM_C0C90 ? 90 : 180;
    return first == start && last == start + width && std::ranges::is_sorted(planes);
}

}  // namespace

bool AllWithin(std::span<const double> angles, Range range) noexcept {
    return std::ranges::all_of(angles, [&](double angle) { return range.Contains(angle); });
}

std::size_t TableSize(std::int64_t rows, std::int64_t columns) {
    Require(rows > 0 && columns > 0, E_INVALIDARG);
    // Dividing the limit avoids a product that could overflow. With 181 columns, up to 55248 rows
    // pass.
    Require(rows <= kLargestTable / columns, kInvalidData);
    return static_cast<std::size_t>(rows * columns);
}

void ScaleValues(std::span<double> values, double factor) {
    for (double& value : values) value = Finite(value * factor);
}

std::vector<double> EvenAngles(std::size_t count, double step, double first) {
    std::vector<double> angles(count);
    for (std::size_t i = 0; i < count; ++i) angles[i] = first + static_cast<double>(i) * step;
    return angles;
}

std::vector<double> GatherRows(std::vector<double> source, std::size_t rowSize, std::span<const std::size_t> rowOf) {
    const std::size_t size = TableSize(std::ssize(rowOf), static_cast<std::int64_t>(rowSize));
    const auto isInPlace = [row = std::size_t{0}](std::size_t from) mutable { return from == row++; };
    // When each row would stay where it is, the source goes back without a copy. The size is
    // compared as well, because a shorter list could also start 0, 1, 2 and yet drop rows.
    if (size == source.size() && std::ranges::all_of(rowOf, isInPlace)) return source;

    std::vector<double> table;
    table.reserve(size);
    for (const std::size_t row : rowOf) {
        const auto values = std::span(source).subspan(row * rowSize, rowSize);
        table.insert(table.end(), values.begin(), values.end());
    }
    return table;
}

std::vector<std::size_t> RowsOfPlanes(LDTSymmetry symmetry, long count, QuarterPlanes at) {
    std::vector<std::size_t> rowOf(count);
    const auto mirror = [&](long axis, long last) {
        // The last condition keeps `2 * axis - plane` from falling below 0.
        Require(axis < count && last < count && 2 * axis >= last, E_FAIL);
        for (long plane = axis + 1; plane <= last; ++plane) rowOf[plane] = rowOf[2 * axis - plane];
    };
    if (symmetry != LDTSYM_ROTSYM) std::iota(rowOf.begin(), rowOf.end(), 0);
    // The half circle must be filled before the next line mirrors it into the other half. With
    // four planes the rows go from 0, 1, 2, 3 to 0, 1, 0, 3 and then to 0, 1, 0, 1.
    if (symmetry == LDTSYM_C0C90) mirror(at.c90, at.c180);
    if (symmetry == LDTSYM_C0C90 || symmetry == LDTSYM_C0C180) mirror(at.c180, count - 1);
    if (symmetry == LDTSYM_C90C270) {
        Require(at.c90 <= at.c270 && at.c270 < count && 2 * at.c90 < count, E_FAIL);
        // Row 0 belongs to the plane at 270, and the rows run back to the one at 90. With 24
        // planes, plane 18 takes row 0 and plane 6 row 12. The planes outside this range are
        // mirrored from it, so it comes first.
        for (long plane = at.c90; plane <= at.c270; ++plane) rowOf[plane] = at.c270 - plane;
        mirror(at.c270, count - 1);
        for (long plane = 0; plane < at.c90; ++plane) rowOf[plane] = rowOf[2 * at.c90 - plane];
    }
    return rowOf;
}

std::vector<double> Transposed(std::span<const double> table, std::size_t rowSize) {
    std::vector<double> result(table.size());
    const std::size_t rows = table.size() / rowSize;
    // In a table with rows of 3, the value at index 4 is in row 1, column 1. With two such rows it
    // moves to 1 * 2 + 1 = 3.
    for (std::size_t i = 0; i < table.size(); ++i) result[i % rowSize * rows + i / rowSize] = table[i];
    return result;
}

std::vector<double> GammaExtension::ExtendAngles(std::span<const double> angles, double step) {
    constexpr double kStepsWithoutOne = 5;
    Require(!angles.empty(), E_INVALIDARG);
    const double first = angles.front();
    const double steps = first > 0 ? (step > 0 ? first / step : kStepsWithoutOne) : 0;
    // Checked before the conversion to a count and before anything is allocated. A list from 90
    // with a step of 0.001 would need 90000 angles and is refused.
    Require(steps <= kMostMeasuredGammas, kInvalidData);

    given_ = angles.size();
    added_ = static_cast<std::size_t>(steps);
    // A list from 10 in steps of 5 gets 0 and 5 in front. One from 30 without a step gets 0, 6,
    // 12, 18 and 24.
    std::vector<double> extended = EvenAngles(added_, step > 0 ? step : first / kStepsWithoutOne);
    extended.insert(extended.end(), angles.begin(), angles.end());
    return extended;
}

std::vector<double> GammaExtension::ExtendValues(std::size_t rows, std::vector<double> values) const {
    const std::size_t size = TableSize(static_cast<std::int64_t>(rows), static_cast<std::int64_t>(added_ + given_));
    if (added_ == 0) return values;
    // The new table starts as zeros, so only the given values are copied, each row behind its
    // added angles.
    std::vector<double> extended(size);
    for (std::size_t row = 0; row < rows; ++row) {
        std::ranges::copy(std::span(values).subspan(row * given_, given_), &extended[row * (added_ + given_) + added_]);
    }
    return extended;
}

CSymmetryResolverC::CSymmetryResolverC(LDTSymmetry symmetry, std::span<const double> planes) {
    Require(!planes.empty(), E_INVALIDARG);
    if (symmetry == LDTSYM_ROTSYM) {
        // One measured plane stands for all: 24 planes from 0 to 345, each taking row 0.
        angles_ = EvenAngles(24, 15);
        rowOf_.assign(angles_.size(), 0);
    } else if (symmetry == LDTSYM_C0C180 || symmetry == LDTSYM_C90C270 || symmetry == LDTSYM_C0C90) {
        Mirror(symmetry, planes);
    } else {
        angles_.assign(planes.begin(), planes.end());
        rowOf_.resize(planes.size());
        std::iota(rowOf_.begin(), rowOf_.end(), 0);
    }
}

void CSymmetryResolverC::Mirror(LDTSymmetry symmetry, std::span<const double> planes) {
    Require(SpansItsSector(planes, symmetry), kInvalidData);
    std::vector<std::pair<double, std::size_t>> circle;
    circle.reserve(TableSize(std::ssize(planes), static_cast<std::int64_t>(ImagesOf(0, symmetry).count)));
    for (std::size_t row = 0; row < planes.size(); ++row) {
        // The image at 360 is stored as 0, so that plane 0 does not appear at both ends of the
        // circle.
        for (const double image : ImagesOf(planes[row], symmetry)) circle.emplace_back(image == 360 ? 0 : image, row);
    }
    // A plane on an axis of symmetry is its own image.
    std::ranges::sort(circle);
    circle.erase(std::unique(circle.begin(), circle.end()), circle.end());
    // Planes from 90 to 270 reach 0 only as the image of 180. A list such as 90, 135, 225, 270 has
    // no such plane and fails here.
    Require(circle.front().first == 0, kInvalidData);
    for (const auto& [angle, row] : circle) {
        angles_.push_back(angle);
        rowOf_.push_back(row);
    }
}

CSymmetryResolverB::CSymmetryResolverB(std::span<const double> angles, bool mirrored) {
    // Counting from `1 - size` uses the angle at 0 once: 0, 30, 60 becomes -60, -30, 0, 30, 60
    // with rows 2, 1, 0, 1, 2. A mirrored list must therefore start at 0.
    for (auto i = mirrored ? 1 - std::ssize(angles) : 0; i < std::ssize(angles); ++i) {
        rowOf_.push_back(std::abs(i));
        angles_.push_back(i < 0 ? -angles[-i] : angles[i]);
    }
}

}  // namespace fixtara::LuminairePutInGraphs
