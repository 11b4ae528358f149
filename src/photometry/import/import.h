// The one door through which a photometric text comes in.
#pragma once

#include <initializer_list>
#include <memory>

#include "photometry/distribution/photometric_calc.h"
#include "photometry/import/call_record.h"
#include "photometry/import/parser.h"

namespace fixtara::LuminairePutInGraphs {

// By markers anywhere in the text; EULUMDAT, which has none, by whether its lines are plausible.
PhotometricFormat DetectPhotometricFormat(CTextFile& file);
bool IsPhotometricFile(const wchar_t* path);

struct PhotometricResults {
    double Eta;  // In percent.
    double DownwardFraction;
    DirectRatios Drr;
};

// One file on its way into any number of targets. It is read once, into a record of the calls that its parser makes,
// and its values are computed, before any target is written: a text that its parser refuses, or that ends early,
// changes nothing. The file is read again only for a target that takes the EULUMDAT/2 keys.
class CPhotometricReading {
public:
    explicit CPhotometricReading(CTextFile& file);

    // Through the target's IEulumdat, what its parser gives it, and then the light output ratio, the downward fraction
    // and the direct ratios as we compute them, over those that the file states.
    void Fill(IUnknown* target) const;

private:
    CTextFile& file_;
    std::unique_ptr<IParser> parser_;
    ComPtr<CCallRecord> record_;
    PhotometricResults results_;
};

// Writes the file into each target through its IEulumdat, and then the light output ratio, the downward fraction and
// the direct ratios as we compute them, over those that the file states. E_INVALIDARG for a text of no known format.
// A text that its parser refuses, or that ends early, writes nothing into any target.
void ReadPhotometricFile(CTextFile& file, std::initializer_list<IUnknown*> targets);

// The text in a caller's byte array, which must hold at least two bytes.
CTextFile TextFromSafeArray(const VARIANT* bytes);

}  // namespace fixtara::LuminairePutInGraphs
