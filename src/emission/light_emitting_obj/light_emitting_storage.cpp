/*
 * Keeps the object in structured storage: its own fields in a contents stream, the lamps and the
 * photometric object in storages beside it. One list of fields serves both loading and saving, so
 * their order is the file format, and new ones go at the end behind a higher version.
 */
#include "emission/light_emitting_obj/light_emitting_obj.h"

#include "foundation/constants.h"

namespace fixtara {
namespace {

constexpr wchar_t kLampPrefix[] = L"LampData";

// Without a photometric object there is no such element, or, in older files, an empty one.
bool HoldsPhotometry(IStorage* parent) {
    ComPtr<IStorage> storage;
    const HRESULT opened = OpenSubStorage(parent, true, L"PhotometricObj", &storage);
    // Other failures to open are thrown, so that a damaged file does not pass for one without
    // photometry.
    if (opened == STG_E_FILENOTFOUND) return false;
    Check(opened);
    return CStorageEnumHelper(storage).Next();
}

}  // namespace

void CLightEmittingObj::Serialize(CArchiveBase& archive) {
    // Holds a place in the format; without it the fields after it would shift.
    long reserved = 0;
    double parasiticPower = 0;
    archive.Fields(lumDistType_, lvkRotation_, rotDist_, rotMax_, rotMin_, tiltDist_, tiltMax_, tiltMin_, shape2D_);
    archive.Fields(size_, rotation_, position_, dimValue_, name_, reserved);
    if (version_.Reaches(archive, {1, 1})) archive.Fields(heightC0_, heightC90_, heightC180_, heightC270_);
    if (version_.Reaches(archive, {1, 2})) {
        texts_.SerializeEntries(archive, &Texts::displayName);
        SerializeMaintenance(archive);
    }
    if (version_.Reaches(archive, {1, 3})) archive.Fields(maintenanceLuminaireType_, parasiticPower, selection_);
    if (version_.Reaches(archive, {1, 4})) archive.Fields(lampCanOverridePhotometry_, lampUpdateFlags_);
    if (version_.Reaches(archive, {1, 5})) archive.Fields(standbyPower_, chargingPower_);
    // Must follow the 1.5 step, which reads the two powers. An older file with 2 gets a standby
    // power of 2; when saving, the value is 0 and nothing changes.
    AdoptParasiticPower(parasiticPower);
    if (version_.Reaches(archive, {1, 10})) archive.Fields(id_);
}

// Lists for conditions that we do not know are passed over.
void CLightEmittingObj::SerializeMaintenance(CArchiveBase& archive) {
    archive.Fields(intervals_);
    CountedArray<double> unknown;
    const std::size_t count = archive.Count(factors_.size(), sizeof(long));
    // Unknown lists are still read, to reach the fields behind them.
    for (std::size_t i = 0; i < count; ++i) archive.Fields(i < factors_.size() ? factors_[i] : unknown);
}

// Older files have one power for what is now two.
void CLightEmittingObj::AdoptParasiticPower(double watts) noexcept {
    if (IsNearZero(standbyPower_) && IsNearZero(chargingPower_) && std::abs(watts) >= Epsilon) standbyPower_ = watts;
}

void CLightEmittingObj::LoadElements(IStorage* storage) {
    LoadFromContentsStream(storage);
    lamps_.LoadStorages(storage, kLampPrefix, [&](ILampData* lamp) { lamp->put_LightEmittingObj(this); });
    if (HoldsPhotometry(storage)) put_PhotometricObj(LoadPhotometricObjStorage(storage).Get());
}

void CLightEmittingObj::SaveElements(IStorage* storage, BOOL sameAsLoad) {
    SaveToContentsStream(storage);
    FirstFailure steps;
    steps.Run([&] { lamps_.SaveStorages(storage, kLampPrefix, sameAsLoad); });
    // The photometry is tried even if saving the lamps failed; Report then raises the failure.
    steps.Run([&] { SavePhotometricObjStorage(storage, photometry_, sameAsLoad); });
    steps.Report();
}

}  // namespace fixtara
