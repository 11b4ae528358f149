/*
 * Turns an EULUMDAT view into the file's text and saves it. Table first reads the planes, angles
 * and intensities and settles which planes are written; Writing then asks the view for everything
 * else and appends line by line to one text. The place of a line gives its meaning, so a number
 * that the view refuses still takes up its line, and the calls in WriteEulumdat have to keep their
 * order.
 */
#include "emission/eulumdat/writer.h"

#include <algorithm>
#include <cmath>

#include "com/query.h"
#include "foundation/storage/files.h"
#include "foundation/text/numbers.h"
#include "foundation/text/strings.h"
#include "photometry/distribution/direct_ratio_tables.h"
#include "photometry/import/expansion.h"

namespace fixtara {
namespace {

using LuminairePutInGraphs::RowsOfPlanes;

// A line break inside a text would shift all lines after it, so "A\r\nB" becomes "AB".
std::string BstrToAnsiLine(const Bstr& text) {
    std::string line = ToAnsi(View(text.Get()));
    std::erase_if(line, [](char c) { return c == '\r' || c == '\n'; });
    return line;
}

// The lists of the view, and which of the planes go into the file.
struct Table {
    explicit Table(IEulumdat& object) {
        Check(object.get_CPlanes(&planeCount, planes.Receive()));
        Check(object.get_GAngles(&gammaCount, gammas.Receive()));
        long rows = 0, columns = 0;
        Check(object.get_IValues(&rows, &columns, values.Receive()));
        // Row steps through the block by these counts, so another shape would be read out of
        // bounds or as the wrong planes.
        Require(values && rows == planeCount && columns == gammaCount, E_FAIL);

        if (const auto companion = TryAs<IEulumdatEx>(&object)) companion->GetSymmetry(&symmetry);
        const QuarterPlanes quarters = FindQuarterPlanes(Planes());
        // RowsOfPlanes gives the row that each plane is read from; if the highest is 12, 13 rows
        // are written.
        const auto countRows = [&] { rowCount = std::ranges::max(RowsOfPlanes(symmetry, planeCount, quarters)) + 1; };
        // A symmetry that a reader could not unfold is left out, and all planes are written.
        if (symmetry < LDTSYM_NOSYM || symmetry > LDTSYM_C0C90 || !Attempt(countRows)) {
            symmetry = LDTSYM_NOSYM;
            countRows();
        }
        firstPlane = symmetry == LDTSYM_C90C270 ? quarters.c270 : 0;
    }

    std::span<const double> Planes() const { return {planes.Get(), static_cast<std::size_t>(planeCount)}; }
    std::span<const double> Gammas() const { return {gammas.Get(), static_cast<std::size_t>(gammaCount)}; }
    std::span<const double> Row(std::size_t row) const {
        // Wraps past the last plane: with 24 planes, 37 angles and C270 at index 18, row 0 starts
        // at value 666 and row 6 is plane 0 again.
        return {values.Get() + (firstPlane + row) % planeCount * gammaCount, Gammas().size()};
    }

    TaskMem<double> planes, gammas, values;
    long planeCount = 0, gammaCount = 0;
    LDTSymmetry symmetry = LDTSYM_NOSYM;
    std::size_t firstPlane = 0, rowCount = 0;
};

class Writing {
public:
    explicit Writing(IEulumdat& object) : object_(object), table_(object) {}

    void Layout() {
        Text(&IEulumdat::get_Manufacturer);
        LDTType type = table_.symmetry == LDTSYM_ROTSYM ? LDTTYPE_POINT_ROTSYM : LDTTYPE_POINT_NOROTSYM;
        object_.get_Type(&type);
        Line(type, 0);
        // This is the symmetry that the rows were counted for, which may differ from the view's,
        // so a reader finds as many rows as it expects.
        Line(table_.symmetry, 0);
        Line(table_.planeCount, 0);
        Step(Ask<double>(&IEulumdat::get_DeltaC));
        Line(table_.gammaCount, 0);
        Step(Ask<double>(&IEulumdat::get_DeltaG));
    }

    void Luminaire() {
        using I = IEulumdat;
        for (const auto getter :
             {&I::get_MeasureProtocol, &I::get_LumName, &I::get_LumNr, &I::get_Filename, &I::get_DateOperator})
            Text(getter);
        for (const auto getter :
             {&I::get_Length, &I::get_Width, &I::get_Height, &I::get_LumLength, &I::get_LumWidth, &I::get_LumHeightC0,
              &I::get_LumHeightC90, &I::get_LumHeightC180, &I::get_LumHeightC270}) {
            Line(Ask<double>(getter), 0);
        }
        Line(Ask<double>(&I::get_EtaBelow), 1);
        Line(Ask<double>(&I::get_Eta), 1);
        Line(Ask<double>(&I::get_OBFactor), 3);
        Line(Ask<double>(&I::get_MeasureTilt), 1);
    }

    void LampSets() {
        const long count = Ask<long>(&IEulumdat::get_NrStdEquipments);
        Line(count, 0);
        for (long set = 0; set < count; ++set) {
            Line(Ask<long>(&IEulumdat::get_NrLamps, set), 0);
            Text(&IEulumdat::get_LampType, set);
            Line(Ask<double>(&IEulumdat::get_TotalFlux, set), 0);
            Text(&IEulumdat::get_LampColor, set);
            Line(Ask<long>(&IEulumdat::get_ColorIndex, set), 0);
            Line(Ask<double>(&IEulumdat::get_TotalLoad, set), 0);
        }
    }

    void Distribution() {
        double ratios[kRoomCount] = {};
        object_.get_Drr(ratios);
        Lines(ratios, 6);
        Angles(table_.Planes());
        Angles(table_.Gammas());
        // 9.99 gives three decimals and 10 gives one; a maximum that cannot be read counts as 0
        // and gives three.
        const int decimals = Ask<double>(&IEulumdat::get_IMax) < 10 ? 3 : 1;
        for (std::size_t row = 0; row < table_.rowCount; ++row) Lines(table_.Row(row), decimals);
    }

    std::string TakeText() { return std::move(text_); }

private:
    template <class T>
    T Ask(auto getter, auto... set) const {
        // The result of the call is ignored, so a getter that fails without writing reads as 0:
        // without a count of lamp sets, for example, none is written.
        T value{};
        (object_.*getter)(set..., &value);
        return value;
    }

    void Text(auto getter, auto... set) {
        Bstr text;
        Tolerate((object_.*getter)(set..., text.Receive()));
        text_ += BstrToAnsiLine(text) + "\r\n";
    }

    void Line(double value, int decimals) {
        AppendFixed(text_, value, decimals);
        text_ += "\r\n";
    }

    void Lines(std::span<const double> values, int decimals) {
        for (const double value : values) Line(value, decimals);
    }

    // A whole step of 10 degrees or more has no decimals; any other, like an angle, has as many as it needs.
    void Step(double degrees) {
        // 15 is written without decimals, 5 with one and 22.5 with one.
        Line(degrees, degrees >= 10 && degrees == std::floor(degrees) ? 0 : Decimals(degrees));
    }

    void Angles(std::span<const double> degrees) {
        for (const double angle : degrees) Line(angle, Decimals(angle));
    }

    // At least one, and more where the angle would not be read back as it is (11.25 for 32 planes), up to a millionth
    // of a degree.
    static int Decimals(double degrees) {
        constexpr int kMost = 6;
        int decimals = 1;
        // 11.25 * 10 is 112.5, not whole, so a second decimal is added; 1125 is whole and ends the
        // loop. One third never gets whole and stops at six.
        for (double scaled = degrees * 10; decimals < kMost && std::abs(std::round(scaled) - scaled) > 1e-6;
             scaled *= 10) {
            ++decimals;
        }
        return decimals;
    }

    IEulumdat& object_;
    Table table_;
    std::string text_;
};

}  // namespace

std::string WriteEulumdat(IEulumdat& object) {
    Writing write(object);
    write.Layout();
    write.Luminaire();
    write.LampSets();
    write.Distribution();
    return write.TakeText();
}

void SaveEulumdatFile(IEulumdat& object, const wchar_t* path) {
    Require(!IsEmpty(path), E_INVALIDARG);
    // The whole text is made before the file is touched, so a view that fails leaves an existing
    // file as it was.
    const std::string text = WriteEulumdat(object);
    SaveBytesToFile(path, AsBytes(std::span(text)));
}

}  // namespace fixtara
