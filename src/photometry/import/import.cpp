/*
 * Finds the format of a photometric text, parses it once and writes the outcome into COM targets.
 * Markers decide the format first, then the plausibility of the lines, and the format picks the
 * parser. The reading's constructor runs that parser into a call record and a CLVKData, from which
 * the results are computed. Filling a target replays the record, or parses again where the target
 * has the extension interface, and puts the computed values last. The file is held by reference,
 * so it must outlive the reading.
 */
#include "photometry/import/import.h"

#include <cmath>

#include "com/query.h"
#include "foundation/arrays/variant_arrays.h"
#include "foundation/text/strings.h"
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
            // A count that is written but below 1 ends the check with the text accepted.
            if (!line.empty() && integer < 1) break;
            lastLampLine += kLinesPerLampSet * std::max(integer, 1L);
        }
        if (number > lastLampLine && ParseDouble(line) < 0) return false;  // A direct ratio.
    }
    return number >= 2;
}

constexpr std::size_t kMarkerBlock = 64;

// Whether a block holds a marker's first letter. Without a branch and of a fixed length, so that it is vector code.
bool MayHoldMarker(const wchar_t* block) noexcept {
    // These are the first letters of the markers in FormatByMarker. A marker with another first
    // letter must be added here too, or blocks that hold it are skipped.
    unsigned found = 0;
    for (std::size_t i = 0; i < kMarkerBlock; ++i)
        found |= (block[i] == L'T') | (block[i] == L'C') | (block[i] == L'L');
    return found != 0;
}

// The first marker in this order that the text holds anywhere. An EULUMDAT text holds none, so it is read through
// whole: in one pass for all three, in blocks, and letter by letter only where a block may hold one.
PhotometricFormat FormatByMarker(Text text) noexcept {
    bool tm14 = false, ltli = false;
    for (std::size_t start = 0; start < text.size(); start += kMarkerBlock) {
        const std::size_t end = std::min(start + kMarkerBlock, text.size());
        // A last block shorter than 64 is searched without the test, which reads 64 characters
        // regardless.
        if (end - start == kMarkerBlock && !MayHoldMarker(text.data() + start)) continue;
        for (std::size_t i = start; i < end; ++i) {
            // Runs to the end of the text, not of the block, so a marker that lies across two
            // blocks is found from its first letter.
            const Text rest = text.substr(i);
            // First in the order, so it can end the search; the other two are only noted, since a
            // TILT= may still follow them.
            if (rest.starts_with(L"TILT=")) return PhotometricFormat::IES;
            tm14 = tm14 || rest.starts_with(L"CIBSE/1");
            ltli = ltli || rest.starts_with(L"LTLI");
        }
    }
    return tm14 ? PhotometricFormat::TM14 : ltli ? PhotometricFormat::LTLI : PhotometricFormat::Unrecognised;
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

PhotometricResults ComputeResults(const CLVKData& data) {
    const CPhotometricCalc calc(data);
    const double flux = Finite(calc.GetFluxes().luminaire);
    // A luminaire flux of 850 gives an Eta of 85. Without flux the downward fraction is set to 0,
    // which avoids 0 / 0.
    PhotometricResults results{flux / 10, flux == 0 ? 0 : calc.GetFluxes().downward / flux, calc.ComputeDirectRatios()};
    // Written as a negation so that NaN, which fails the comparison, becomes 0 just as a ratio
    // above 1 does.
    std::ranges::replace_if(
        results.Drr, [](double ratio) { return !(ratio <= 1); }, 0.0);
    return results;
}

void WritePhotometricValues(PhotometricResults results, IEulumdat& target) {
    Check(target.put_Eta(results.Eta));
    Check(target.put_EtaBelow(results.DownwardFraction * 100));
    Check(target.put_Drr(results.Drr.data()));
}

}  // namespace

PhotometricFormat DetectPhotometricFormat(CTextFile& file) {
    const PhotometricFormat format = FormatByMarker(file.GetText());
    if (format != PhotometricFormat::Unrecognised) return format;
    return IsEulumdatText(file) ? PhotometricFormat::Eulumdat : PhotometricFormat::Unrecognised;
}

bool IsPhotometricFile(const wchar_t* path) {
    CTextFile file(path);
    return DetectPhotometricFormat(file) != PhotometricFormat::Unrecognised;
}

CPhotometricReading::CPhotometricReading(CTextFile& file)
    : file_(file), parser_(PrepareParser(DetectPhotometricFormat(file))), record_(Make<CCallRecord>()) {
    CLVKData data;
    parser_->Parse(file_, *record_.Get(), &data);
    Check(record_->Completeness());
    results_ = ComputeResults(data);
}

void CPhotometricReading::Fill(IUnknown* target) const {
    const auto eulumdat = As<IEulumdat>(target);
    TryAs<ILDTExtensionTarget>(target) ? parser_->Parse(file_, *eulumdat.Get(), nullptr)
                                       : record_->Replay(*eulumdat.Get());
    // Must follow the parser's calls, which may put the file's own Eta, EtaBelow and Drr and would
    // overwrite these.
    WritePhotometricValues(results_, *eulumdat.Get());
}

void ReadPhotometricFile(CTextFile& file, std::initializer_list<IUnknown*> targets) {
    if (targets.size() == 0) return;
    const CPhotometricReading reading(file);
    for (IUnknown* target : targets) reading.Fill(target);
}

CTextFile TextFromSafeArray(const VARIANT* bytes) {
    const SafeArrayAccessor access = AccessBytes(bytes);
    Require(access.Elements<std::uint8_t>().size() >= 2, E_INVALIDARG);
    CTextFile file;
    file.LoadFromBytes(access.Elements<std::uint8_t>());
    return file;
}

}  // namespace fixtara::LuminairePutInGraphs
