#include "photometry/import/import.h"

#include <cmath>
#include <memory>

#include "com/object.h"
#include "com/query.h"
#include "foundation/arrays/variant_arrays.h"
#include "foundation/eulumdat_impl.h"
#include "foundation/text/strings.h"
#include "photometry/distribution/photometric_calc.h"
#include "photometry/import/parsing.h"

namespace fixtara::LuminairePutInGraphs {
namespace {

bool IsEulumdatText(CTextFile& file) {
    constexpr std::int64_t kLampSetCountLine = 26, kLinesPerLampSet = 6;
    LineReader lines(file);
    std::int64_t number = 0, lastLampLine = kLampSetCountLine;
    for (Text line; number < lastLampLine + std::int64_t{kRoomCount} && lines.TryNext(line);) {
        TrimLeftWhitespace(line);
        const long integer = ParseLong(line);
        ++number;
        if (number == 2 && (integer < 0 || integer > 100)) return false;
        if (number == 3 && (integer < LDTSYM_NOSYM || integer > LDTSYM_C0C90)) return false;
        if (number == kLampSetCountLine) {
            if (!line.empty() && integer < 1) break;
            lastLampLine += kLinesPerLampSet * std::max(integer, 1L);
        }
        if (number > lastLampLine && ParseDouble(line) < 0) return false;  // A direct ratio.
    }
    return number >= 2;
}

std::unique_ptr<IParser> PrepareParser(PhotometricFormat format) {
    switch (format) {
        case PhotometricFormat::Eulumdat: return std::make_unique<CLDTParser>();
        case PhotometricFormat::IES: return std::make_unique<CIESParser>();
        case PhotometricFormat::TM14: return std::make_unique<CTM14Parser>();
        case PhotometricFormat::LTLI: return std::make_unique<CLTLIParser>();
        default: Throw(E_INVALIDARG);
    }
}

struct PhotometricResults {
    double Eta;  // In percent.
    double DownwardFraction;
    DirectRatios Drr;
};

PhotometricResults ComputeResults(const CLVKData& data) {
    const CPhotometricCalc calc(data);
    const double flux = Finite(calc.GetFluxes().luminaire);
    PhotometricResults results{flux / 10, flux == 0 ? 0 : calc.GetFluxes().downward / flux, calc.ComputeDirectRatios()};
    std::ranges::replace_if(
        results.Drr, [](double ratio) { return !(ratio <= 1); }, 0.0);
    return results;
}

void WritePhotometricValues(PhotometricResults results, IEulumdat& target) {
    Check(target.put_Eta(results.Eta));
    Check(target.put_EtaBelow(results.DownwardFraction * 100));
    Check(target.put_Drr(results.Drr.data()));
}

// Takes every value and keeps none.
class CNoTarget final : public Object<IEulumdatImpl> {};

// One file on its way into any number of targets. It is read once into no object at all, and its values computed,
// before any target is written: a text that ends early changes nothing.
class CPhotometricImporter {
public:
    explicit CPhotometricImporter(CTextFile& file)
        : file_(file), parser_(PrepareParser(DetectPhotometricFormat(file))), results_(ReadAside()) {}

    void Fill(IEulumdat& target) {
        parser_->Parse(file_, target, nullptr);
        WritePhotometricValues(results_, target);
    }

private:
    PhotometricResults ReadAside() {
        CLVKData data;
        parser_->Parse(file_, *Make<CNoTarget>().Get(), &data);
        return ComputeResults(data);
    }

    CTextFile& file_;
    std::unique_ptr<IParser> parser_;
    PhotometricResults results_;
};

}  // namespace

PhotometricFormat DetectPhotometricFormat(CTextFile& file) {
    if (Contains(file.GetText(), L"TILT=")) return PhotometricFormat::IES;
    if (Contains(file.GetText(), L"CIBSE/1")) return PhotometricFormat::TM14;
    if (Contains(file.GetText(), L"LTLI")) return PhotometricFormat::LTLI;
    return IsEulumdatText(file) ? PhotometricFormat::Eulumdat : PhotometricFormat::Unrecognised;
}

bool IsPhotometricFile(const wchar_t* path) {
    CTextFile file(path);
    return DetectPhotometricFormat(file) != PhotometricFormat::Unrecognised;
}

void ReadPhotometricFile(CTextFile& file, std::initializer_list<IUnknown*> targets) {
    if (targets.size() == 0) return;
    CPhotometricImporter importer(file);
    for (IUnknown* target : targets) importer.Fill(*As<IEulumdat>(target));
}

CTextFile TextFromSafeArray(const VARIANT* bytes) {
    const SafeArrayAccessor access = AccessBytes(bytes);
    Require(access.Elements<std::uint8_t>().size() >= 2, E_INVALIDARG);
    CTextFile file;
    file.LoadFromBytes(access.Elements<std::uint8_t>());
    return file;
}

}  // namespace fixtara::LuminairePutInGraphs
