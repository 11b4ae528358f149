/*
 * Reads and writes the binary form with one sequence of calls, so the order of the fields is the
 * format itself.
 */
#include "emission/photometric_obj/photometric_obj.h"

namespace fixtara {

void CPhotometricObj::Serialize(CArchiveBase& archive) {
    Peak &peak = intensities_.peak, &brightest = luminances_.peak;
    archive.Fields(darkBand_.start, darkBand_.end, peak.value, peak.c, peak.gamma);
    archive.Fields(quarters_.c90, quarters_.c180, quarters_.c270, measureTilt_, cf_, deltaG_, deltaC_, symmetry_);
    archive.Fields(etaB_, etaA_, eta_, url_, measureProtocol_, name_, manufacturer_);

    auto planeCount = static_cast<long>(planes_.size()), gammaCount = static_cast<long>(gammas_.size());
    auto halfValueCount = static_cast<long>(halfValues_.size());
    archive.Fields(planeCount, gammaCount, halfValueCount, drr_);
    Require(planeCount >= 0 && gammaCount >= 0, STG_E_DOCFILECORRUPT);
    // Dropped before the lists change, so that a load that breaks off leaves no grid for the old
    // angles.
    if (archive.IsLoading()) grid_ = {};
    planes_.SerializeValues(archive, planeCount);
    gammas_.SerializeValues(archive, gammaCount);
    // CellCount uses the lists just read, so both must come first.
    intensities_.values.SerializeValues(archive, CellCount());
    if (archive.IsLoading()) PrepareLookup();
    if (halfValueCount > 0) halfValues_.SerializeValues(archive, halfValueCount);

    // Older data ends here, without luminances.
    if (!version_.Reaches(archive, {1, 1})) return;
    archive.Fields(luminances_.values, brightest.value, brightest.c, brightest.gamma);
}

void CPhotometricObj::LoadElements(IStorage* storage) {
    LoadFromContentsStream(storage);
    // Replaces the stored peaks, dark band and quarter planes with computed ones.
    RecalcDerivedValues();
}

}  // namespace fixtara
