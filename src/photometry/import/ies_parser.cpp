// IES LM-63.

#include <map>
#include <optional>

#include "foundation/constants.h"
#include "photometry/import/block_reader.h"
#include "photometry/import/parser.h"

namespace fixtara::LuminairePutInGraphs {
namespace {

constexpr Text kTilt = L"TILT=";

using Keywords = std::map<std::wstring, std::wstring, std::less<>>;

// The numbers between the tilt data and the angles.
enum Field {
    kLamps,
    kLumensPerLamp,
    kMultiplier,
    kVerticalCount,
    kHorizontalCount,
    kPhotometricType,
    kUnits,
    kWidth,
    kLength,
    kHeight,
    kBallastFactor,
    kBallastLampFactor,
    kWatts,
    kFieldCount
};

// "[keyword] text"; the keyword comes back in capitals.
std::optional<std::pair<std::wstring, Text>> SplitKeywordLine(Text line) {
    const std::size_t open = line.find(L'['), close = line.find(L']');
    if (close == line.npos || open > close) return std::nullopt;
    std::wstring keyword(line.substr(open + 1, close - open - 1));
    for (wchar_t& c : keyword) c -= c >= L'a' && c <= L'z' ? L'a' - L'A' : 0;
    return std::pair(std::move(keyword), TrimString(line.substr(close + 1), kBlanks));
}

// Answers what follows "TILT=", which ends the header. The first line names the format, and holds no keyword.
Text ReadHeader(LineReader& lines, Keywords& keywords) {
    Text line = lines.Next();
    for (std::wstring last; !Contains(line, kTilt);) {
        line = lines.Next();
        const auto entry = Contains(line, kTilt) ? std::nullopt : SplitKeywordLine(line);
        if (!entry) continue;
        if (entry->first == L"MORE") {
            (keywords[last] += L' ') += entry->second;
        } else {
            keywords[last = entry->first] = entry->second;
        }
    }
    return After(line, kTilt);
}

void HandKeywords(const Keywords& keywords, IEulumdat& target) {
    const auto hand = [&](Text keyword, auto setter) {
        if (const auto found = keywords.find(keyword); found != keywords.end()) Hand(found->second, target, setter);
    };
    hand(L"MANUFAC", &IEulumdat::put_Manufacturer);
    hand(L"TEST", &IEulumdat::put_MeasureProtocol);
    hand(L"LUMCAT", &IEulumdat::put_LumNr);
    hand(L"LUMINAIRE", &IEulumdat::put_LumName);
    hand(keywords.contains(L"DATE") ? L"DATE" : L"ISSUEDATE", &IEulumdat::put_DateOperator);
    Tolerate(target.put_NrStdEquipments(1));
    if (const auto lamp = keywords.find(L"LAMP"); lamp != keywords.end()) HandLampType(lamp->second, target, 0);
}

double MillimetresPerUnit(long units) {
    Require(units == 1 || units == 2, kInvalidData);
    // Not quite 304.8 for a foot, but catalogues were imported with it.
    return units == 1 ? kMillimetresPerMetre / 3.2808 : kMillimetresPerMetre;
}

// The signs of the three dimensions tell the shape. The file's width is our length.
LDTType DecodeIESShape(IEulumdat& target, double width, double length, double height) {
    const auto box = [&](double a, double b, double c) {
        SetLuminousRect(target, a, b, c);
        return SetLuminaireRect(target, a, b, c);
    };
    // The file's width, the diameter, is our length.
    // NOLINTBEGIN(readability-suspicious-call-argument)
    const auto round = [&](double across, double c) {
        SetLuminousRound(target, across, width, c);
        return SetLuminaireRound(target, across, width, c);
    };
    // NOLINTEND(readability-suspicious-call-argument)
    const bool flat = IsNearZero(height);
    if (flat && IsNearZero(length)) return width > 0 || !IsNearZero(width) ? round(0, 0) : box(100, 100, 100);
    if (IsNearZero(width) && height < 0 && length > 0) return box(width, length, height);
    if (width > 0) return box(length, width, height);
    if (width < 0 && length < 0 && flat) return round(length, 0);
    if (width < 0 && height != 0) return round(0, height < 0 ? width : height);
    return LDTTYPE_POINT_NOROTSYM;
}

}  // namespace

void CIESParser::Parse(CTextFile& file, IEulumdat& target, CLVKData* data) {
    LineReader lines(file);
    Keywords keywords;
    const Text tilt = ReadHeader(lines, keywords);
    HandKeywords(keywords, target);
    if (Contains(tilt, L"INCLUDE")) lines.Skip(4);

    // With absolute photometry each lamp is taken to give 1000 lm, so that intensity times flux is the file's candela.
    const Tokens fields = lines.NextTokens(kFieldCount);
    const long lamps = ParseLong(fields[kLamps]);
    const double lumens = Real(fields[kLumensPerLamp]), flux = Finite(lamps * (lumens == -1 ? 1000 : lumens));
    Require(flux > 0, kInvalidData);
    target.put_NrLamps(0, lamps);
    target.put_TotalFlux(0, flux);
    target.put_TotalLoad(0, Real(fields[kWatts]));

    const double unit = MillimetresPerUnit(ParseLong(fields[kUnits]));
    const LDTType type =
        DecodeIESShape(target, Real(fields[kWidth]) * unit, Real(fields[kLength]) * unit, Real(fields[kHeight]) * unit);
    if (data) {
        data->LampFlux = flux;
        data->Type = type;
    }

    const PhotometryTypeReader reader{lines,
                                      target,
                                      data,
                                      ParseLong(fields[kHorizontalCount]),
                                      ParseLong(fields[kVerticalCount]),
                                      Real(fields[kMultiplier]) / (flux / 1000)};
    reader.Read(ParseLong(fields[kPhotometricType]));
}

}  // namespace fixtara::LuminairePutInGraphs
