// EULUMDAT: one field on each line.

#include <algorithm>

#include "com/query.h"
#include "foundation/constants.h"
#include "photometry/distribution/direct_ratio_tables.h"
#include "photometry/import/expansion.h"
#include "photometry/import/key_blocks.h"
#include "photometry/import/parser.h"
#include "photometry/import/target.h"

namespace fixtara::LuminairePutInGraphs {
namespace {

constexpr Text kVersion2 = L"EULUMDAT/2";

// A colour rendering index, or a colour rendering group, which stands for the lowest index in it.
long ColorRenderingCode(Text line) {
    // A name is compared as a whole, before any number is read: "1A" gives 90, whereas a plain 1
    // is worked out below as 80.
    constexpr std::pair<Text, long> kGroups[] = {{L"1A", 90}, {L"1B", 80}, {L"2A", 70}, {L"2B", 60}};
    const Text text = StripQuotes(line);
    for (const auto& [name, index] : kGroups) {
        if (text == name) return index;
    }
    const long number = ParseLong(text);
    // From 20 upwards the number is an index itself. Groups 1 to 4 give 80, 60, 40 and 20;
    // anything else, such as 7, gives 0.
    if (number >= 20) return number;
    return number >= 1 && number <= 4 ? 100 - 20 * number : 0;
}

// One pass over one file; the members are the fields that later ones depend on.
class Reading {
public:
    Reading(CTextFile& file, IEulumdat& target, CLVKData* data)
        : lines_(file), target_(target), data_(data), extension_(TryAs<ILDTExtensionTarget>(&target)) {}

    void Identification(const std::wstring& companionFolder) {
        const Text line = lines_.Next();
        hasKeyBlocks_ = Contains(line, kVersion2);
        if (!hasKeyBlocks_)
            return Hand(TrimString(Before(line, L"/"), kBlanksAndQuotes), target_, &IEulumdat::put_Manufacturer);

        const auto [text, keys] = SplitTextAndKeys(TrimString(line, kBlanksAndQuotes).substr(kVersion2.size()));
        // A target with the extension gets its manufacturer from the LMAN key; one without it gets
        // the plain text before the keys.
        extension_ ? ParseExtensionBlock1(keys, companionFolder, *extension_)
                   : Hand(text, target_, &IEulumdat::put_Manufacturer);
    }

    void Layout() {
        // Numbers above the last known type are taken as that type.
        target_.put_Type(type_ = static_cast<LDTType>(std::min<long>(lines_.NextInteger(), LDTTYPE_POINT_NOROTSYM)));
        SetSymmetry(target_, data_, symmetry_ = static_cast<LDTSymmetry>(lines_.NextInteger()));
        target_.put_NrCPlanes(planeCount_ = lines_.NextInteger());
        Tolerate(target_.put_DeltaC(lines_.NextReal()));
        target_.put_NrGAngles(gammaCount_ = lines_.NextInteger());
        Tolerate(target_.put_DeltaG(gammaStep_ = lines_.NextReal()));
    }

    void Texts() {
        const Text line = lines_.NextText();
        // Without key blocks the whole line is the report, even if it holds a "=", and the empty
        // keys put nothing.
        const auto [report, keys] = hasKeyBlocks_ ? SplitTextAndKeys(line) : TextAndKeys{line, {}};
        Hand(report, target_, &IEulumdat::put_MeasureProtocol);
        if (extension_) ParseExtensionBlock2(keys, *extension_);
        Hand(lines_.NextText(), target_, &IEulumdat::put_LumName);
        Hand(lines_.NextText(), target_, &IEulumdat::put_LumNr);
        Hand(lines_.Next(), target_, &IEulumdat::put_Filename);
        Hand(lines_.NextText(), target_, &IEulumdat::put_DateOperator);
    }

    // In whole millimetres: a fraction is dropped.
    void Dimensions() {
        target_.put_Length(lines_.NextInteger());
        target_.put_Width(lines_.NextInteger());
        target_.put_Height(lines_.NextInteger());
        target_.put_LumLength(lines_.NextInteger());
        const long luminousWidth = lines_.NextInteger();
        target_.put_LumWidth(luminousWidth);
        // Can be settled only here, once the luminous width is read. Just the calculation data
        // sees a line of zero width as a rotationally symmetric point; the target and type_, which
        // Planes tests, keep the file's type.
        if (data_) data_->Type = type_ == LDTTYPE_LINE && luminousWidth == 0 ? LDTTYPE_POINT_ROTSYM : type_;
        target_.put_LumHeightC0(lines_.NextInteger());
        target_.put_LumHeightC90(lines_.NextInteger());
        target_.put_LumHeightC180(lines_.NextInteger());
        target_.put_LumHeightC270(lines_.NextInteger());
    }

    void Factors() {
        target_.put_EtaBelow(lines_.NextReal());
        target_.put_Eta(lines_.NextReal());
        // A factor of 0 leaves factor_ at 1, since it later multiplies every intensity and would
        // wipe them out.
        if (const double factor = lines_.NextReal(); !IsNearZero(factor)) factor_ = factor;
        target_.put_OBFactor(factor_);
        target_.put_MeasureTilt(lines_.NextReal());
    }

    void LampSets() {
        const long count = lines_.NextInteger();
        Require(count <= kMostLampSets, kInvalidData);
        Tolerate(target_.put_NrStdEquipments(std::max(count, 1L)));
        // With no lamp set in the file the loop does not run, so set 0 gets its flux here.
        if (count < 1) target_.put_TotalFlux(0, 1000);
        for (long set = 0; set < count; ++set) {
            target_.put_NrLamps(set, lines_.NextInteger());
            HandLampType(lines_.NextText(), target_, set);
            const double flux = lines_.NextInteger();
            target_.put_TotalFlux(set, flux);
            // The calculation uses the flux of the first set alone.
            if (data_ && set == 0) data_->LampFlux = flux;
            Hand(lines_.NextText(), [&](BSTR color) { return target_.put_LampColor(set, color); });
            target_.put_ColorIndex(set, ColorRenderingCode(lines_.Next()));
            target_.put_TotalLoad(set, lines_.NextReal());
        }
    }

    void DirectRatios() { target_.put_Drr(lines_.NextColumn(kRoomCount).data()); }

    void Planes() {
        std::vector<double> planes = Angles(planeCount_, type_ != LDTTYPE_POINT_ROTSYM, kPlaneRange);
        // Must see the planes as the file lists them, before a closing 360 is removed.
        quarters_ = FindQuarterPlanes(planes);
        // 360 is the same plane as 0. A list of 0, 90, 180, 270, 360 loses its last entry, and the
        // count that Layout put is corrected from 5 to 4. The size test guards front and back
        // against an empty list.
        if (planes.size() >= 2 && planes.front() == 0 && planes.back() == 360) {
            planes.pop_back();
            target_.put_NrCPlanes(--planeCount_);
        }
        SetPlanes(target_, data_, std::move(planes));
    }

    void GammasAndIntensities() {
        GammaExtension extension;
        // The same extension object must take the angles first and the values afterwards, so that
        // both grow alike.
        SetGammas(target_, data_, extension.ExtendAngles(Angles(gammaCount_, true, kGammaRange), gammaStep_));

        TableSize(planeCount_, gammaCount_);
        const std::vector<std::size_t> rowOf = RowsOfPlanes(symmetry_, planeCount_, quarters_);
        // Symmetry lets several planes share one row, so only the rows up to the highest one used
        // are read: a highest row of 3 with 19 gammas takes 4 * 19 = 76 values.
        std::vector<double> values = lines_.NextColumn((std::ranges::max(rowOf) + 1) * gammaCount_);
        // Done on the rows of the file, before GatherRows repeats them for the other planes.
        ScaleValues(values, factor_);
        SetIntensities(target_, data_,
                       extension.ExtendValues(rowOf.size(), GatherRows(std::move(values), gammaCount_, rowOf)));
    }

private:
    // Those of a point source may come in any order.
    std::vector<double> Angles(long count, bool mustAscend, Range range) {
        // A negative count is read as an empty list.
        std::vector<double> angles = lines_.NextColumn(std::max(count, 0L));
        // Equal neighbours count as ascending.
        Require(AllWithin(angles, range) && (!mustAscend || std::ranges::is_sorted(angles)), E_FAIL);
        return angles;
    }

    LineReader lines_;
    IEulumdat& target_;
    CLVKData* data_;
    // Null if the target lacks the interface; the keys are then not handed on.
    ComPtr<ILDTExtensionTarget> extension_;

    bool hasKeyBlocks_ = false;
    LDTType type_{};
    LDTSymmetry symmetry_{};
    long planeCount_ = 0, gammaCount_ = 0;
    double gammaStep_ = 0, factor_ = 1;
    QuarterPlanes quarters_;
};

}  // namespace

void CLDTParser::Parse(CTextFile& file, IEulumdat& target, CLVKData* data) {
    // Each step takes the next lines from one shared reader, so these calls must keep the order of
    // the file. Later steps also use what earlier ones stored: counts and symmetry from Layout,
    // the factor from Factors, the quarter planes from Planes.
    Reading read(file, target, data);
    read.Identification(baseFolder_);
    read.Layout();
    read.Texts();
    read.Dimensions();
    read.Factors();
    read.LampSets();
    read.DirectRatios();
    read.Planes();
    read.GammasAndIntensities();
}

}  // namespace fixtara::LuminairePutInGraphs
